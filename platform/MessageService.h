#pragma once
#include <string>
#include <vector>

namespace platform {

// Every message box and dialog of the module goes through this service, so that tests
// record the texts instead of blocking. Texts are UTF-8.
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, Cancel, OkCancel, YesNo };
enum class MessageResult { Ok, Cancel, Yes, No };

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual MessageResult Show(const std::string& text, const std::string& caption, MessageIcon icon,
                             MessageButtons buttons) = 0;
};

// The process-wide service. Until one is installed, messages go to standard error.
MessageService& Messages();
void SetMessageService(MessageService* service);  // null: back to standard error

// Convenience for the common box that only informs.
inline void ShowMessage(const std::string& text) {
  Messages().Show(text, std::string(), MessageIcon::None, MessageButtons::Ok);
}

// Records every message; answers with a preset result. For tests.
class RecordingMessageService : public MessageService {
 public:
  struct Message {
    std::string text, caption;
    MessageIcon icon;
    MessageButtons buttons;
  };
  MessageResult Show(const std::string& text, const std::string& caption, MessageIcon icon,
                     MessageButtons buttons) override {
    messages.push_back({text, caption, icon, buttons});
    return answer;
  }
  std::vector<Message> messages;
  MessageResult answer = MessageResult::Ok;
};

// Installs a recorder for the lifetime of the object.
class ScopedMessageRecorder : public RecordingMessageService {
 public:
  ScopedMessageRecorder() { SetMessageService(this); }
  ~ScopedMessageRecorder() override { SetMessageService(nullptr); }
  ScopedMessageRecorder(const ScopedMessageRecorder&) = delete;
  ScopedMessageRecorder& operator=(const ScopedMessageRecorder&) = delete;
};

}  // namespace platform

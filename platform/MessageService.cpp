/*
 * Routes messages to the installed service, or to a standard error fallback that never waits for
 * an answer. The choice is made at each Messages call, so a newly installed service takes effect
 * from the next call.
 */
#include "platform/MessageService.h"

#include <cstdio>

namespace platform {
namespace {

class StderrMessageService : public MessageService {
 public:
  MessageResult Show(const std::string& text, const std::string& caption, MessageIcon,
                     MessageButtons buttons) override {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    // With nobody to ask, YesNo is answered No and a lone Cancel with Cancel; the rest, OkCancel
    // included, get Ok.
    return buttons == MessageButtons::Cancel ? MessageResult::Cancel
           : buttons == MessageButtons::YesNo ? MessageResult::No
                                              : MessageResult::Ok;
  }
};

MessageService*& Installed() {
  static MessageService* service = nullptr;
  return service;
}

}  // namespace

MessageService& Messages() {
  static StderrMessageService fallback;
  return Installed() ? *Installed() : fallback;
}

// Only the pointer is kept, so the service must stay alive until it is replaced or reset with
// null.
void SetMessageService(MessageService* service) { Installed() = service; }

}  // namespace platform

/*
 * Puts the MessageService interface on Qt widgets, so a QApplication must exist before Show is
 * called.
 */
#pragma once
#include "platform/MessageService.h"

namespace platform {

// Shows real modal QMessageBoxes.
class QtMessageService : public MessageService {
 public:
  MessageResult Show(const std::string& text, const std::string& caption, MessageIcon icon,
                     MessageButtons buttons) override;
};

}  // namespace platform

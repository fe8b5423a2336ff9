// Serve-mode dialogs for tests (started with --test-dialogs): each dialog takes the next answer
// that a test queued and is recorded, so the test can check what was asked.
#pragma once

#include <deque>
#include <mutex>

#include "services/dialog/dialog_request.h"

namespace plinvoro::services::dialog {

class DialogTestQueue : public DialogPresenter {
 public:
  // Answers in the order dialogs will be shown: a path, a list of paths or null for open and
  // save; a button label or null (box closed) for message; {"error": text} makes the dialog fail.
  void push(const nlohmann::json& answers);
  // [{command, arguments}] of the dialogs shown since the last call, oldest first.
  nlohmann::json take_requests();

  void present(const DialogRequest& request, std::function<void(DialogAnswer)> done) override;

 private:
  std::mutex mutex_;
  std::deque<nlohmann::json> answers_;
  nlohmann::json requests_ = nlohmann::json::array();
};

}  // namespace plinvoro::services::dialog

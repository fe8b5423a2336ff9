// Serve-mode dialogs for tests (started with --test-dialogs): each dialog takes the next answer
// that a test queued and is recorded, so the test can check what was asked.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "ipc/service.h"
#include "services/dialog/dialog_request.h"

namespace plinvoro::services::dialog {

class DialogTestQueue : public DialogPresenter {
 public:
  // Answers in the order dialogs will be shown: a path, a list of paths or null for open and
  // save; a button label or null (box closed) for message; {"error": text} makes the dialog fail.
  void push(const nlohmann::json& answers);
  // [{command, arguments}] of the dialogs shown since the last call, oldest first.
  nlohmann::json take_requests();

  void present(const DialogRequest& request, DialogDone done) override;

 private:
  std::mutex mutex_;
  std::deque<nlohmann::json> answers_;
  nlohmann::json requests_ = nlohmann::json::array();
};

// The test run's seam into the queue, by bare name: "test_dialog_answers" {answers: [...]}
// queues answers, "test_dialog_requests" hands back (and forgets) what the dialogs were asked.
class DialogTestCommands : public ipc::Service {
 public:
  explicit DialogTestCommands(std::shared_ptr<DialogTestQueue> queue) : queue_(std::move(queue)) {}
  std::string_view name() const override { return "test_dialog"; }
  Addressing addressing() const override { return Addressing::Bare; }
  std::vector<std::string_view> commands() const override;
  void call(const ipc::Call& call, ipc::Reply reply) override;

 private:
  std::shared_ptr<DialogTestQueue> queue_;
};

}  // namespace plinvoro::services::dialog

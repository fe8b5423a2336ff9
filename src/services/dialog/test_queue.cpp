#include "services/dialog/test_queue.h"

#include "services/service_util.h"

namespace plinvoro::services::dialog {

namespace {

std::string_view command_of(DialogKind kind) {
  switch (kind) {
    case DialogKind::Open: return "open";
    case DialogKind::Save: return "save";
    case DialogKind::Message: return "message";
  }
  return "";
}

}  // namespace

void DialogTestQueue::push(const nlohmann::json& answers) {
  std::lock_guard lock(mutex_);
  for (const auto& answer : answers) answers_.push_back(answer);
}

nlohmann::json DialogTestQueue::take_requests() {
  std::lock_guard lock(mutex_);
  return std::exchange(requests_, nlohmann::json::array());
}

void DialogTestQueue::present(const DialogRequest& request, std::function<void(DialogAnswer)> done) {
  const std::string command(command_of(request.kind));
  DialogAnswer answer;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back({{"command", command}, {"arguments", request.arguments}});
    if (answers_.empty()) {
      answer.error = "no test answer queued for plugin:dialog|" + command;
    } else {
      answer.value = std::move(answers_.front());
      answers_.pop_front();
      if (answer.value.is_object() && answer.value.contains("error")) {
        answer.error = answer.value["error"].is_string() ? answer.value["error"].get<std::string>()
                                                         : answer.value["error"].dump();
      }
    }
  }
  done(std::move(answer));
}

void DialogTestCommands::call(const ipc::Call& call, ipc::Reply reply) {
  if (call.command == "test_dialog_requests") return reply(json_response(queue_->take_requests()));
  const auto arguments = parse_arguments(call.request.body);
  if (!arguments) return reply(ipc::Response::error(invalid_arguments("test_dialog_answers", arguments.error())));
  const auto answers = arguments->find("answers");
  if (answers == arguments->end() || !answers->is_array()) {
    return reply(ipc::Response::error(invalid_arguments("test_dialog_answers", "`answers` must be a list")));
  }
  queue_->push(*answers);
  reply(ipc::Response::json(nullptr));
}

}  // namespace plinvoro::services::dialog

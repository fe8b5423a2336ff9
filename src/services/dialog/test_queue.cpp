/*
 * Plays the user's part for tests: present() records the request, takes the oldest queued answer
 * and calls back before it returns. The two commands at the end fill answers_ and empty requests_
 * on the same queue, with mutex_ guarding both. Answers have to be queued before their dialog is
 * asked for, since a dialog that finds none fails at once instead of waiting.
 */
#include "services/dialog/test_queue.h"

#include <optional>

#include "ipc/command_table.h"
#include "services/service_util.h"

namespace plinvoro::services::dialog {

void DialogTestQueue::push(const nlohmann::json& answers) {
  std::lock_guard lock(mutex_);
  for (const auto& answer : answers) answers_.push_back(answer);
}

nlohmann::json DialogTestQueue::take_requests() {
  std::lock_guard lock(mutex_);
  // Reading and emptying under one lock puts a request recorded meanwhile in either this result or
  // the next.
  return std::exchange(requests_, nlohmann::json::array());
}

void DialogTestQueue::present(const DialogRequest& request, DialogDone done) {
  const std::string command(command_of(request.kind));
  // Kept optional because a queued null is an answer of its own, unlike an empty queue.
  std::optional<nlohmann::json> queued;
  {
    std::lock_guard lock(mutex_);
    // Recorded before an answer is looked for, so a dialog that fails for lack of one is still
    // listed.
    requests_.push_back({{"command", command}, {"arguments", request.arguments}});
    if (!answers_.empty()) {
      queued = std::move(answers_.front());
      answers_.pop_front();
    }
  }
  // Answered outside the lock: the next dialog may be asked for from within `done`.
  if (!queued) return done(Error{"no test answer queued for plugin:dialog|" + command});
  nlohmann::json& value = *queued;
  if (value.is_object() && value.contains("error")) {
    const auto& error = value["error"];
    // {"error": "busy"} fails with busy, and {"error": 5} with the text 5.
    return done(Error{error.is_string() ? error.get<std::string>() : error.dump()});
  }
  // The filter stays 0, so a save counts as made with the first filter.
  done(DialogAnswer{std::move(value)});
}

namespace {

using Handler = ipc::Response (*)(DialogTestQueue& queue, std::string_view body);

ipc::Response queue_answers(DialogTestQueue& queue, std::string_view body) {
  const auto arguments = parse_arguments(body);
  if (!arguments) return ipc::Response::error(invalid_arguments("test_dialog_answers", arguments.error()));
  const auto answers = arguments->find("answers");
  // Iterating an object would queue its member values, so only a list reaches push(); its entries
  // are checked when a dialog uses them.
  if (answers == arguments->end() || !answers->is_array()) {
    return ipc::Response::error(invalid_arguments("test_dialog_answers", "`answers` must be a list"));
  }
  queue.push(*answers);
  return ipc::Response::json(nullptr);
}

ipc::Response take_requests(DialogTestQueue& queue, std::string_view) {
  return json_response(queue.take_requests());
}

const ipc::CommandTable kCommands(std::array{
    ipc::Command<Handler>{"test_dialog_answers", queue_answers},
    ipc::Command<Handler>{"test_dialog_requests", take_requests},
});

}  // namespace

std::vector<std::string_view> DialogTestCommands::commands() const { return kCommands.names(); }

void DialogTestCommands::call(const ipc::Call& call, ipc::Reply reply) {
  const Handler* handler = kCommands.find(call.command);
  if (!handler) return reply(ipc::unknown_command(call.request));
  reply((*handler)(*queue_, call.request.body));
}

}  // namespace plinvoro::services::dialog

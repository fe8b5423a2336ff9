/*
 * Answers the page's window commands by routing each call to a small handler function. A call
 * passes through the command lookup, argument parsing and the window label check in that order,
 * and the first failure is answered at once. Only then does the handler get the window, the parsed
 * arguments and the reply. Handlers check their own arguments before they touch the window.
 */
#include "services/window/window_service.h"

#include "ipc/command_table.h"
#include "services/service_util.h"

namespace plinvoro::services::window {

using nlohmann::json;

namespace {

constexpr std::string_view kMainWindow = "main";

using Handler = void (*)(app::WindowControl& window, const json& arguments, const std::string& full,
                         ipc::Reply reply);

void title(app::WindowControl& window, const json&, const std::string&, ipc::Reply reply) {
  reply(json_response(json(window.title())));
}

void set_title(app::WindowControl& window, const json& arguments, const std::string& full, ipc::Reply reply) {
  const auto value = text_argument(arguments, "value");
  if (!value) return reply(ipc::Response::error(invalid_arguments(full, "`value` must be a text")));
  window.set_title(*value);
  reply(ipc::Response::json(nullptr));
}

void print(app::WindowControl& window, const json& arguments, const std::string& full, ipc::Reply reply) {
  // Only the two known papers reach the print set-up.
  const auto paper = text_argument(arguments, "paper");
  if (!paper || (*paper != "A3" && *paper != "A4"))
    return reply(ipc::Response::error(invalid_arguments(full, "`paper` must be \"A3\" or \"A4\"")));
  // The callback holds its own copy of the reply, as printing may finish after this function has
  // returned; the answer then carries the print's outcome.
  window.print_page(*paper == "A4" ? app::PrintPaper::A4 : app::PrintPaper::A3, [reply](Status printed) {
    reply(printed ? ipc::Response::json(nullptr) : ipc::Response::error(printed.failure()));
  });
}

// Both the list of names and the lookup read this table, so a new command needs just its handler
// and an entry here.
const ipc::CommandTable kCommands(std::array{
    ipc::Command<Handler>{"title", title},
    ipc::Command<Handler>{"set_title", set_title},
    ipc::Command<Handler>{"print", print},
});

}  // namespace

std::vector<std::string_view> WindowService::commands() const { return kCommands.names(); }

void WindowService::call(const ipc::Call& call, ipc::Reply reply) {
  const Handler* handler = kCommands.find(call.command);
  if (!handler) return reply(ipc::unknown_command(call.request));
  // The full name, such as "plugin:window|print", goes into the argument errors.
  const std::string full = "plugin:window|" + std::string(call.command);
  const auto arguments = parse_arguments(call.request.body);
  if (!arguments) return reply(ipc::Response::error(invalid_arguments(full, arguments.error())));
  // The page names its own window; without a label the calling window is meant.
  const std::string label = text_argument(*arguments, "label").value_or(call.request.window_label);
  // Checked before the handler runs, so a call meant for another window never changes this one.
  if (label != kMainWindow) return reply(ipc::Response::error("window not found: " + label, ErrorKind::NotFound));
  (*handler)(window_, *arguments, full, std::move(reply));
}

}  // namespace plinvoro::services::window

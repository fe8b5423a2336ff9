#include "services/window/window_service.h"

#include "services/service_util.h"

namespace plinvoro::services::window {

namespace {
constexpr std::string_view kMainWindow = "main";
}

void WindowService::call(const ipc::Call& call, ipc::Reply reply) {
  const std::string full = "plugin:window|" + std::string(call.command);
  const auto arguments = parse_arguments(call.request.body);
  if (!arguments) return reply(ipc::Response::error(invalid_arguments(full, arguments.error())));
  // The page names its own window; without a label the calling window is meant.
  const std::string label = text_argument(*arguments, "label").value_or(call.request.window_label);
  if (label != kMainWindow) return reply(ipc::Response::error("window not found: " + label));

  if (call.command == "title") return reply(json_response(nlohmann::json(window_.title())));
  if (call.command == "print") {
    // Only the two known papers reach the print set-up.
    const auto paper = text_argument(*arguments, "paper");
    if (!paper || (*paper != "A3" && *paper != "A4"))
      return reply(ipc::Response::error(invalid_arguments(full, "`paper` must be \"A3\" or \"A4\"")));
    window_.print_page(*paper == "A4" ? app::PrintPaper::A4 : app::PrintPaper::A3,
                       [reply](std::optional<std::string> error) {
                         reply(error ? ipc::Response::error(*error) : ipc::Response::json(nullptr));
                       });
    return;
  }
  const auto value = text_argument(*arguments, "value");
  if (!value) return reply(ipc::Response::error(invalid_arguments(full, "`value` must be a text")));
  window_.set_title(*value);
  reply(ipc::Response::json(nullptr));
}

}  // namespace plinvoro::services::window

/*
 * Answers two path commands from their JSON arguments, without touching the disk. A call looks the
 * command up in the table, parses the body and hands the result to the handler along with the full
 * command name, which is used in error texts; each way out replies once.
 */
#include "services/path/path_service.h"

#include <vector>

#include "ipc/command_table.h"
#include "services/fs/fs_service.h"
#include "services/service_util.h"

namespace plinvoro::services::path {

using nlohmann::json;

namespace {

using Handler = ipc::Response (*)(const std::filesystem::path& data_dir, const json& arguments,
                                  const std::string& full);

// A missing, non-integer or different directory is refused, and the refusal quotes what was sent,
// or says "none" when the key is absent.
ipc::Response resolve_directory(const std::filesystem::path& data_dir, const json& arguments, const std::string&) {
  const auto directory = arguments.find("directory");
  if (directory == arguments.end() || !directory->is_number_integer() ||
      directory->get<int>() != fs::kAppDataBaseDir) {
    return ipc::Response::error("unsupported base directory: " +
                                (directory == arguments.end() ? std::string("none") : directory->dump()));
  }
  return json_response(json(data_dir.string()));
}

ipc::Response join(const std::filesystem::path&, const json& arguments, const std::string& full) {
  const auto paths = arguments.find("paths");
  std::vector<std::string> parts;
  if (paths != arguments.end() && paths->is_array()) {
    for (const auto& part : *paths) {
      if (!part.is_string()) break;
      parts.push_back(part.get<std::string>());
    }
  }
  // The loop stops at the first part that is no text, so the lengths differ: ["a", 1, "b"] gives
  // one part against three and is refused. An empty list passes and joins to an empty text.
  if (paths == arguments.end() || !paths->is_array() || parts.size() != paths->size()) {
    return ipc::Response::error(invalid_arguments(full, "`paths` must be a list of texts"));
  }
  return json_response(json(join_paths(parts)));
}

const ipc::CommandTable kCommands(std::array{
    ipc::Command<Handler>{"resolve_directory", resolve_directory},
    ipc::Command<Handler>{"join", join},
});

}  // namespace

std::string join_paths(std::span<const std::string> parts) {
  std::filesystem::path joined;
  for (const auto& part : parts) {
    // Appending an empty path would add a trailing "/": "a" and "" would give "a/".
    if (!part.empty()) joined /= part;
  }
  return joined.string();
}

std::vector<std::string_view> PathService::commands() const { return kCommands.names(); }

void PathService::call(const ipc::Call& call, ipc::Reply reply) {
  const Handler* handler = kCommands.find(call.command);
  if (!handler) return reply(ipc::unknown_command(call.request));
  const std::string full = "plugin:path|" + std::string(call.command);
  const auto arguments = parse_arguments(call.request.body);
  if (!arguments) return reply(ipc::Response::error(invalid_arguments(full, arguments.error())));
  reply((*handler)(data_dir_, *arguments, full));
}

}  // namespace plinvoro::services::path

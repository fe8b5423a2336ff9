#include "services/path/path_service.h"

#include <vector>

#include "services/fs/fs_service.h"
#include "services/service_util.h"

namespace plinvoro::services::path {

using nlohmann::json;

std::string join_paths(std::span<const std::string> parts) {
  std::filesystem::path joined;
  for (const auto& part : parts) {
    if (!part.empty()) joined /= part;
  }
  return joined.string();
}

bool PathService::knows(std::string_view command) const {
  return command == "resolve_directory" || command == "join";
}

void PathService::call(const ipc::Call& call, ipc::Reply reply) {
  const std::string full = "plugin:path|" + std::string(call.command);
  const auto arguments = parse_arguments(call.request.body);
  if (!arguments) return reply(ipc::Response::error(invalid_arguments(full, arguments.error())));

  if (call.command == "resolve_directory") {
    const auto directory = arguments->find("directory");
    if (directory == arguments->end() || !directory->is_number_integer() ||
        directory->get<int>() != fs::kAppDataBaseDir) {
      return reply(ipc::Response::error(
          "unsupported base directory: " + (directory == arguments->end() ? std::string("none") : directory->dump())));
    }
    return reply(json_response(json(data_dir_.string())));
  }

  const auto paths = arguments->find("paths");
  std::vector<std::string> parts;
  if (paths != arguments->end() && paths->is_array()) {
    for (const auto& part : *paths) {
      if (!part.is_string()) break;
      parts.push_back(part.get<std::string>());
    }
  }
  if (paths == arguments->end() || !paths->is_array() || parts.size() != paths->size()) {
    return reply(ipc::Response::error(invalid_arguments(full, "`paths` must be a list of texts")));
  }
  reply(json_response(json(join_paths(parts))));
}

}  // namespace plinvoro::services::path

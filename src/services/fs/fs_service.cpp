#include "services/fs/fs_service.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "services/fs/file_ops.h"
#include "services/service_util.h"
#include "ipc/percent_encoding.h"

namespace plinvoro::services::fs {

namespace stdfs = std::filesystem;
using nlohmann::json;
using permissions::Access;

namespace {

// No request waits behind others for longer than this: reads never wait on a FIFO or device
// and stop at the size limit, so only a stalled disk takes this long.
constexpr auto kMaxQueueWait = std::chrono::seconds(60);

constexpr std::array<std::string_view, 9> kCommands = {"exists", "mkdir",  "read_dir",   "read_file",      "read_text_file",
                                                     "remove", "rename", "write_file", "write_text_file"};

bool is_write(std::string_view command) { return command == "write_file" || command == "write_text_file"; }

Access access_of(std::string_view command) {
  if (command == "read_file" || command == "read_text_file") return Access::Read;
  if (is_write(command)) return Access::Write;
  // A move takes the file away from where it was, like a removal: both ends in the data folder.
  if (command == "remove" || command == "rename") return Access::Remove;
  return Access::Other;
}

struct Target {
  stdfs::path path;
  bool recursive = false;
  stdfs::path new_path;  // rename only
};

// The system would end a path at a NUL, so it would act on another path than the one checked.
bool holds_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

// The path and options of a request: JSON body {path, options}, or for writes the headers
// beside the raw body (options that are absent or not JSON count as none).
std::optional<Target> read_target(std::string_view command, const ipc::Request& request,
                                  const stdfs::path& data_dir, std::string& error) {
  const std::string full = "plugin:fs|" + std::string(command);
  std::string path_text, new_path_text;
  json options = json::object();
  if (is_write(command)) {
    const auto header = request.headers.find(kPathHeader);
    const auto decoded = header == request.headers.end() ? std::nullopt : ipc::percent_decode(header->second);
    if (!decoded) {
      error = invalid_arguments(full, "the path header is missing or malformed");
      return std::nullopt;
    }
    path_text = *decoded;
    if (const auto found = request.headers.find(kOptionsHeader); found != request.headers.end()) {
      std::string ignored;
      auto parsed = parse_page_json(found->second, ignored);
      if (parsed && parsed->is_object()) options = std::move(*parsed);
    }
  } else {
    const auto arguments = parse_arguments(request.body);
    if (!arguments) {
      error = invalid_arguments(full, arguments.error());
      return std::nullopt;
    }
    const auto path = text_argument(*arguments, "path");
    if (!path) {
      error = invalid_arguments(full, "`path` must be a text");
      return std::nullopt;
    }
    path_text = *path;
    if (command == "rename") {
      const auto new_path = text_argument(*arguments, "newPath");
      if (!new_path || holds_nul(*new_path)) {
        error = invalid_arguments(full, "`newPath` must be a text without a NUL character");
        return std::nullopt;
      }
      new_path_text = *new_path;
    }
    if (const auto found = arguments->find("options"); found != arguments->end() && found->is_object()) {
      options = *found;
    }
  }

  if (holds_nul(path_text)) {
    error = invalid_arguments(full, "`path` may not hold a NUL character");
    return std::nullopt;
  }
  Target target{stdfs::path(path_text), false, stdfs::path(new_path_text)};
  if (const auto recursive = options.find("recursive"); recursive != options.end() && recursive->is_boolean()) {
    target.recursive = recursive->get<bool>();
  }
  if (const auto base = options.find("baseDir"); base != options.end() && !base->is_null()) {
    if (!base->is_number_integer() || base->get<int>() != kAppDataBaseDir) {
      error = "unsupported base directory: " + base->dump();
      return std::nullopt;
    }
    if (target.path.is_relative()) target.path = data_dir / target.path;
    if (target.new_path.is_relative() && !new_path_text.empty()) target.new_path = data_dir / target.new_path;
  }
  return target;
}

template <typename T>
ipc::Response answer(fs_ops::Result<T> result, ipc::Response (*on_ok)(T&)) {
  if (!result.ok()) return ipc::Response::error(result.error());
  return on_ok(result.get());
}

// `to` is the admitted new place of a rename, unused by the other commands.
ipc::Response run(std::string_view command, const fs_ops::Place& place, const fs_ops::Place* to, bool recursive,
                  const std::string& body) {
  const auto null_answer = [](fs_ops::Done&) { return ipc::Response::json(nullptr); };
  if (command == "exists") return ipc::Response::json(fs_ops::exists(place));
  if (command == "mkdir") return answer<fs_ops::Done>(fs_ops::make_directory(place, recursive), null_answer);
  if (command == "remove") return answer<fs_ops::Done>(fs_ops::remove(place, recursive), null_answer);
  if (command == "rename") return answer<fs_ops::Done>(fs_ops::rename_no_replace(place, *to), null_answer);
  if (command == "read_dir") {
    return answer<json>(fs_ops::read_directory(place), [](json& list) { return json_response(list); });
  }
  if (command == "read_file" || command == "read_text_file") {
    return answer<std::string>(fs_ops::read_file(place),
                               [](std::string& bytes) { return ipc::Response::bytes(std::move(bytes)); });
  }
  return answer<fs_ops::Done>(fs_ops::write_file_atomically(place, body), null_answer);
}

}  // namespace


FsService::FsService(permissions::FileScopes& scopes)
    : scopes_(scopes),
      queue_(kMaxQueueWait, "file request timed out", "the file service has stopped") {}

bool FsService::knows(std::string_view command) const {
  return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end();
}

void FsService::call(const ipc::Call& call, ipc::Reply reply) {
  std::string error;
  const auto target = read_target(call.command, call.request, scopes_.data_dir(), error);
  if (!target) return reply(ipc::Response::error(error));
  auto shared_reply = std::make_shared<ipc::Reply>(std::move(reply));
  std::string body = is_write(call.command) ? call.request.body : std::string();
  // The scope check looks at the disk too, so it waits for the worker like the work itself.
  queue_.push(JobQueue::Job{
      [this, command = std::string(call.command), target = *target, body = std::move(body),
       scopes = std::vector<int>(call.scopes.begin(), call.scopes.end()), shared_reply] {
        ipc::Response response;
        try {
          auto admitted = scopes_.admit(target.path, access_of(command), scopes);
          std::optional<fs_ops::Place> to;
          if (command == "rename" && std::holds_alternative<permissions::Admitted>(admitted)) {
            auto admitted_to = scopes_.admit(target.new_path, access_of(command), scopes);
            if (auto* refused = std::get_if<std::string>(&admitted_to)) {
              admitted = *refused;
            } else {
              to = fs_ops::Place{target.new_path, std::get<permissions::Admitted>(std::move(admitted_to))};
            }
          }
          if (auto* refused = std::get_if<std::string>(&admitted)) {
            response = ipc::Response::error(*refused);
          } else {
            // The work follows what was checked, never the path again.
            const fs_ops::Place place{target.path, std::get<permissions::Admitted>(std::move(admitted))};
            response = run(command, place, to ? &*to : nullptr, target.recursive, body);
          }
        } catch (const std::exception& error) {
          response = ipc::Response::error(std::string("internal error: ") + error.what());
        }
        (*shared_reply)(std::move(response));
      },
      [shared_reply](const std::string& failure) { (*shared_reply)(ipc::Response::error(failure)); },
  });
}

}  // namespace plinvoro::services::fs

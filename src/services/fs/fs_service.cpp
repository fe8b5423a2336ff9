#include "services/fs/fs_service.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ipc/command_table.h"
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

// What a command works on: the admitted place, and for a rename the admitted new place (`to`,
// null for the other commands).
struct Work {
  const fs_ops::Place& place;
  const fs_ops::Place* to;
  bool recursive;
  const std::string& body;
};

// A command's entry in the dispatch table: what it may do with its path, and its work.
struct FsCommand {
  Access access;
  // The contents travel as the raw body, the path and options in headers.
  bool writes_body;
  // It creates, replaces or takes away what lies at its path (and at a rename's new path).
  bool changes;
  ipc::Response (*run)(const Work& work);
};

ipc::Response done_or_error(const Status& status) {
  return status ? ipc::Response::json(nullptr) : ipc::Response::error(status.failure());
}

ipc::Response read_bytes(const Work& work) {
  auto bytes = fs_ops::read_file(work.place);
  if (!bytes) return ipc::Response::error(bytes.failure());
  return ipc::Response::bytes(*std::move(bytes));
}

ipc::Response write_bytes(const Work& work) {
  return done_or_error(fs_ops::write_file_atomically(work.place, work.body));
}

// The file commands. A move takes the file away from where it was, like a removal: both ends in
// the data folder.
const ipc::CommandTable kCommands(std::array{
    ipc::Command<FsCommand>{"exists", {Access::Other, false, false, [](const Work& work) {
                                         return ipc::Response::json(fs_ops::exists(work.place));
                                       }}},
    ipc::Command<FsCommand>{"mkdir", {Access::Other, false, true, [](const Work& work) {
                                        return done_or_error(fs_ops::make_directory(work.place, work.recursive));
                                      }}},
    ipc::Command<FsCommand>{"read_dir", {Access::Other, false, false, [](const Work& work) {
                                           auto list = fs_ops::read_directory(work.place);
                                           return list ? json_response(*list) : ipc::Response::error(list.failure());
                                         }}},
    ipc::Command<FsCommand>{"read_file", {Access::Read, false, false, read_bytes}},
    ipc::Command<FsCommand>{"read_text_file", {Access::Read, false, false, read_bytes}},
    ipc::Command<FsCommand>{"remove", {Access::Remove, false, true, [](const Work& work) {
                                         return done_or_error(fs_ops::remove(work.place, work.recursive));
                                       }}},
    ipc::Command<FsCommand>{"rename", {Access::Remove, false, true, [](const Work& work) {
                                         return done_or_error(fs_ops::rename_no_replace(work.place, *work.to));
                                       }}},
    ipc::Command<FsCommand>{"write_file", {Access::Write, true, true, write_bytes}},
    ipc::Command<FsCommand>{"write_text_file", {Access::Write, true, true, write_bytes}},
});

struct Target {
  stdfs::path path;
  bool recursive = false;
  std::optional<stdfs::path> new_path;  // rename only
};

// The system would end a path at a NUL, so it would act on another path than the one checked.
bool holds_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

// The path and options of a request: JSON body {path, options}, or for writes the headers
// beside the raw body (options that are absent or not JSON count as none).
Result<Target> read_target(std::string_view command, const FsCommand& kind, const ipc::Request& request,
                           const stdfs::path& data_dir) {
  const std::string full = "plugin:fs|" + std::string(command);
  std::string path_text, new_path_text;
  json options = json::object();
  if (kind.writes_body) {
    const auto header = request.headers.find(kPathHeader);
    const auto decoded = header == request.headers.end() ? std::nullopt : ipc::percent_decode(header->second);
    if (!decoded) return Error{invalid_arguments(full, "the path header is missing or malformed")};
    path_text = *decoded;
    if (const auto found = request.headers.find(kOptionsHeader); found != request.headers.end()) {
      auto parsed = parse_page_json(found->second);
      if (parsed && parsed->is_object()) options = *std::move(parsed);
    }
  } else {
    const auto arguments = parse_arguments(request.body);
    if (!arguments) return Error{invalid_arguments(full, arguments.error())};
    const auto path = text_argument(*arguments, "path");
    if (!path) return Error{invalid_arguments(full, "`path` must be a text")};
    path_text = *path;
    if (command == "rename") {
      const auto new_path = text_argument(*arguments, "newPath");
      if (!new_path || holds_nul(*new_path)) {
        return Error{invalid_arguments(full, "`newPath` must be a text without a NUL character")};
      }
      new_path_text = *new_path;
    }
    if (const auto found = arguments->find("options"); found != arguments->end() && found->is_object()) {
      options = *found;
    }
  }

  if (holds_nul(path_text)) return Error{invalid_arguments(full, "`path` may not hold a NUL character")};
  Target target{stdfs::path(path_text), false, std::nullopt};
  if (command == "rename") target.new_path = stdfs::path(new_path_text);
  if (const auto recursive = options.find("recursive"); recursive != options.end() && recursive->is_boolean()) {
    target.recursive = recursive->get<bool>();
  }
  if (const auto base = options.find("baseDir"); base != options.end() && !base->is_null()) {
    if (!base->is_number_integer() || base->get<int>() != kAppDataBaseDir) {
      return Error{"unsupported base directory: " + base->dump()};
    }
    if (target.path.is_relative()) target.path = data_dir / target.path;
    if (target.new_path && target.new_path->is_relative() && !new_path_text.empty()) {
      target.new_path = data_dir / *target.new_path;
    }
  }
  return target;
}

// Checks the target against the scopes and does the work on what they admitted.
ipc::Response run(const permissions::FileScopes& file_scopes, const permissions::HeldFiles* held,
                  const FsCommand& kind, const Target& target, const std::string& body, std::span<const int> scopes) {
  try {
    auto admitted = file_scopes.admit(target.path, kind.access, scopes);
    if (!admitted) return ipc::Response::error(admitted.failure());
    // The work follows what was checked, never the path again.
    const fs_ops::Place place{target.path, *std::move(admitted)};
    std::optional<fs_ops::Place> to;
    if (target.new_path) {
      auto admitted_to = file_scopes.admit(*target.new_path, kind.access, scopes);
      if (!admitted_to) return ipc::Response::error(admitted_to.failure());
      to = fs_ops::Place{*target.new_path, *std::move(admitted_to)};
    }
    if (kind.changes && held) {
      auto unheld = held->check_change(place.real(), place.shown, kind.access == Access::Remove);
      if (unheld && to) unheld = held->check_change(to->real(), to->shown, false);
      if (!unheld) return ipc::Response::error(unheld.error());
    }
    return kind.run(Work{place, to ? &*to : nullptr, target.recursive, body});
  } catch (const std::exception& error) {
    // std::filesystem and the JSON library throw; the page still gets its one answer.
    return ipc::Response::error(std::string("internal error: ") + error.what());
  }
}

}  // namespace

FsService::FsService(permissions::FileScopes& scopes, const permissions::HeldFiles* held)
    : scopes_(scopes),
      held_(held),
      queue_(kMaxQueueWait, "file request timed out", "the file service has stopped") {}

std::vector<std::string_view> FsService::commands() const { return kCommands.names(); }

void FsService::call(const ipc::Call& call, ipc::Reply reply) {
  const FsCommand* kind = kCommands.find(call.command);
  if (!kind) return reply(ipc::unknown_command(call.request));
  auto target = read_target(call.command, *kind, call.request, scopes_.data_dir());
  if (!target) return reply(ipc::Response::error(target.failure()));
  auto shared_reply = std::make_shared<ipc::Reply>(std::move(reply));
  std::string body = kind->writes_body ? call.request.body : std::string();
  // The scope check looks at the disk too, so it waits for the worker like the work itself.
  queue_.push(JobQueue::Job{
      [this, kind, target = *std::move(target), body = std::move(body),
       scopes = std::vector<int>(call.scopes.begin(), call.scopes.end()), shared_reply] {
        (*shared_reply)(run(scopes_, held_, *kind, target, body, scopes));
      },
      [shared_reply](const std::string& failure) { (*shared_reply)(ipc::Response::error(failure)); },
  });
}

}  // namespace plinvoro::services::fs

// "plugin:fs|…": exists, mkdir, read_dir, read_file, read_text_file, remove, rename (within the
// data folder, never over an existing name), write_file and write_text_file. Every path passes
// the file scopes first (and a command that changes it, the held files) and the work then acts
// on what they admitted; it runs on the service's
// own worker thread, one request after another in arrival order, and a request that waited a
// minute behind others is failed.
#pragma once

#include <string>
#include <string_view>

#include "ipc/service.h"
#include "permissions/file_scopes.h"
#include "permissions/held_files.h"
#include "services/job_queue.h"

namespace plinvoro::services::fs {

inline constexpr int kAppDataBaseDir = 14;
inline constexpr const char* kPathHeader = "x-plinvoro-path";
inline constexpr const char* kOptionsHeader = "x-plinvoro-options";

class FsService : public ipc::Service {
 public:
  // Without `held`, nothing is refused as held.
  explicit FsService(permissions::FileScopes& scopes, const permissions::HeldFiles* held = nullptr);

  std::string_view name() const override { return "fs"; }
  std::vector<std::string_view> commands() const override;
  void call(const ipc::Call& call, ipc::Reply reply) override;
  // Waiting requests are answered at once; one blocked on the disk is left to the watchdog.
  void shut_down() override { queue_.shut_down(); }

 private:
  permissions::FileScopes& scopes_;
  const permissions::HeldFiles* held_;
  JobQueue queue_;
};

}  // namespace plinvoro::services::fs

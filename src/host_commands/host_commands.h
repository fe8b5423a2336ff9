// The host's own commands, callable without the permission set: `support_log` writes one record
// of the page into the log, `support_log_tail` returns the newest log lines for a support report.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/service.h"
#include "log/logger.h"

namespace plinvoro::app { class Context; }

namespace plinvoro::host_commands {

// Both commands with the request body as their JSON arguments, by bare name.
class HostCommandService : public ipc::Service {
 public:
  explicit HostCommandService(app::Context& context) : context_(context) {}
  std::string_view name() const override { return "host"; }
  Addressing addressing() const override { return Addressing::Bare; }
  std::vector<std::string_view> commands() const override;
  void call(const ipc::Call& call, ipc::Reply reply) override;

 private:
  app::Context& context_;
};

// At most 4000 Unicode scalar values, then "…（以下省略）".
std::string cut_message(std::string_view message);
// "error" -> Error, "warn" -> Warn, anything else -> Info (exact, case-sensitive).
log::Level level_from_text(std::string_view level);
// Replaces the user's home folder, where it starts a path, by "<ファイルの場所は省略>".
std::string hide_home(std::string_view text, const std::filesystem::path& home);

struct LogTail {
  std::filesystem::path path;  // the current file, also when it does not exist
  std::vector<std::string> lines;
};
// Budget: 40 when absent; clamped to 1..200.
std::size_t line_budget(std::optional<std::uint64_t> max_lines);
LogTail read_log_tail(const std::filesystem::path& log_dir, std::size_t budget);

}  // namespace plinvoro::host_commands

// "plugin:path|resolve_directory" (the data folder, base directory 14) and "plugin:path|join".
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "ipc/service.h"

namespace plinvoro::services::path {

// The parts joined with "/"; an absolute part starts over, empty parts are skipped.
std::string join_paths(std::span<const std::string> parts);

class PathService : public ipc::Service {
 public:
  explicit PathService(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

  std::string_view name() const override { return "path"; }
  std::vector<std::string_view> commands() const override;
  void call(const ipc::Call& call, ipc::Reply reply) override;

 private:
  std::filesystem::path data_dir_;
};

}  // namespace plinvoro::services::path

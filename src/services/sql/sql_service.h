// "plugin:sql|…": load, execute, select, close and execute_batch. Every loaded database has one
// connection, used by one worker thread that runs the requests of all databases in arrival
// order, so the page's PRAGMAs hold for all its later statements and no caller thread ever
// waits on SQLite.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ipc/service.h"
#include "services/sql/connection.h"
#include "services/job_queue.h"

namespace plinvoro::services::sql {

inline constexpr const char* kPoolClosed = "attempted to acquire a connection on a closed pool";
inline constexpr const char* kPoolTimedOut = "pool timed out while waiting for an open connection";

// The database file of a URL "sqlite:<file name>" inside `data_dir`; nullopt for any other form
// (another scheme, folders, "..", an empty name).
std::optional<std::filesystem::path> database_file(std::string_view url,
                                                   const std::filesystem::path& data_dir);

class SqlService : public ipc::Service {
 public:
  struct Options {
    std::filesystem::path data_dir;
    std::chrono::steady_clock::duration max_wait = std::chrono::seconds(30);
    std::size_t statement_cache = 100;
  };
  explicit SqlService(Options options);
  ~SqlService() override;

  std::string_view name() const override { return "sql"; }
  bool knows(std::string_view command) const override;
  void call(const ipc::Call& call, ipc::Reply reply) override;

 private:
  // These run on the worker thread only.
  ipc::Response handle(const std::string& command, const std::string& body);
  ipc::Response load(const nlohmann::json& arguments);
  ipc::Response close(const nlohmann::json& arguments);
  Connection& connection_for(const nlohmann::json& arguments, const std::string& command);

  Options options_;
  // Loaded databases by handle text; a closed one stays registered with no connection.
  std::map<std::string, std::unique_ptr<Connection>, std::less<>> databases_;
  JobQueue queue_;  // last member: its threads stop before the connections close
};

}  // namespace plinvoro::services::sql

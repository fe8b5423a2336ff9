// "plugin:sql|load", "execute", "select", "close" and "execute_batch". Each loaded database
// has a writer connection, served by one writer thread in arrival order, so the page's PRAGMAs
// and attachments hold for all its later statements; plain reads run on reader threads with
// reader connections of their own (when the journal is a WAL), so one long read holds up no
// other request. Every command has a deadline; at shutdown running statements stop. No caller
// thread ever waits on SQLite.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ipc/service.h"
#include "permissions/held_files.h"
#include "services/job_queue.h"
#include "services/sql/connection.h"
#include "services/sql/database_pool.h"
#include "util/result.h"

namespace plinvoro::services::sql {

inline constexpr const char* kPoolTimedOut = "pool timed out while waiting for an open connection";

// The database file of a URL "sqlite:<file name>" inside `data_dir`; nullopt for any other form
// (another scheme, folders, "..", an empty name).
std::optional<std::filesystem::path> database_file(std::string_view url,
                                                   const std::filesystem::path& data_dir);

// The service's commands, named in its dispatch table.
enum class SqlCommand { Load, Execute, Select, Close, ExecuteBatch };

class SqlService : public ipc::Service {
 public:
  struct Options {
    std::filesystem::path data_dir;
    // How long a request may wait for a free connection.
    std::chrono::steady_clock::duration max_wait = std::chrono::seconds(30);
    StatementCacheLimits statement_cache{};
    // How long the statements of one command may run.
    std::chrono::steady_clock::duration deadline = std::chrono::seconds(30);
    // Reader threads, each with at most one connection per database: with the writer, a pool
    // of at most 10 connections.
    std::size_t readers = 9;
    // Where a loaded database's files are held against the file commands until it is closed.
    permissions::HeldFiles* held = nullptr;
  };
  explicit SqlService(Options options);
  ~SqlService() override;

  std::string_view name() const override { return "sql"; }
  std::vector<std::string_view> commands() const override;
  void call(const ipc::Call& call, ipc::Reply reply) override;
  void shut_down() override;

 private:
  // On the writer thread.
  ipc::Response write(SqlCommand command, const nlohmann::json& arguments);
  // Execute, select or execute_batch on the writer connection.
  ipc::Response run_on_writer(SqlCommand command, Connection& connection, const nlohmann::json& arguments);
  ipc::Response load(const nlohmann::json& arguments);
  ipc::Response close(const nlohmann::json& arguments);
  // On a reader thread: the rows, or nullopt when the statement must run on the writer.
  std::optional<ipc::Response> read(const nlohmann::json& arguments);
  // The open pool a request names, or why there is none.
  Result<std::shared_ptr<DatabasePool>> pool_for(const nlohmann::json& arguments, SqlCommand command);
  // Queues a request (its body, parsed there) for the writer thread.
  void push_write(SqlCommand command, std::string body, std::shared_ptr<ipc::Reply> reply);

  Options options_;
  std::shared_ptr<RunBounds> bounds_;
  std::mutex databases_mutex_;
  // Loaded databases by handle text; a closed one stays registered with no pool.
  std::map<std::string, std::shared_ptr<DatabasePool>, std::less<>> databases_;
  // Last members: their threads stop before the pools close.
  JobQueue writer_queue_;
  JobQueue reader_queue_;
};

}  // namespace plinvoro::services::sql

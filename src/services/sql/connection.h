// One SQLite connection of a loaded database, used by one thread at a time. It opens with
// foreign keys on, a busy timeout, defensive mode, no extension loading, no tokenizer
// addresses, and an authorizer that keeps page SQL inside its own database: listed PRAGMAs and
// functions only, ATTACH only of backups, no virtual tables. A progress handler stops a command
// that runs past its deadline or while the host shuts down.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/sql/sql_error.h"
#include "services/sql/statement_cache.h"
#include "util/result.h"

struct sqlite3;

namespace plinvoro::services::sql {

// What bounds the commands of every connection of the service.
struct RunBounds {
  // How long the statements of one command may run (waits in a queue not counted).
  std::chrono::steady_clock::duration deadline = std::chrono::seconds(30);
  // Set once at shutdown: every running statement stops at its next step.
  std::atomic<bool> stopping{false};
};

struct ConnectionOptions {
  std::filesystem::path file;
  // The only folder whose files may be attached (what VACUUM INTO does to write a backup).
  std::filesystem::path attach_folder;
  StatementCacheLimits statement_cache{};
  int busy_timeout_ms = 5000;
  // Null: the default deadline and no shutdown.
  std::shared_ptr<RunBounds> bounds{};
};

// PRAGMAs the page may run; every other one is refused.
bool pragma_allowed(std::string_view name);

// SQL functions the page may call; every other one is refused.
bool function_allowed(std::string_view name);

// Every failure below carries the page's text: "error returned from database: (code: N) …".
class Connection {
  struct Key {};  // only open() creates connections

 public:
  // The connection, or the engine's text when the file cannot be opened.
  static Result<std::unique_ptr<Connection>> open(ConnectionOptions options);
  Connection(Key, ConnectionOptions options);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // [rowsAffected, lastInsertId]. A statement that leaves a transaction open is rolled back and
  // fails.
  Result<nlohmann::json> execute(std::string_view query, const nlohmann::json& values);
  // The rows as JSON text: a list of objects keyed by column name in column order.
  Result<std::string> select(std::string_view query, const nlohmann::json& values);
  // All statements ({query, values}) in one transaction: one [rowsAffected, lastInsertId] each,
  // or, on the first failure, nothing written and that statement's error.
  Result<nlohmann::json> execute_batch(const nlohmann::json& statements);
  // As select, for a statement that only reads (see Prepared::reads_only); nullopt, with
  // nothing run, for any other.
  Result<std::optional<std::string>> select_if_reads_only(std::string_view query, const nlohmann::json& values);

  // What decides whether reads may go to other connections: the journal is a WAL, and nothing
  // is attached to this one (the page reads an attached file through the connection that
  // attached it).
  bool shares_reads() const;

  sqlite3* handle() const { return db_.get(); }

 private:
  struct Outcome {
    std::int64_t rows_affected = 0;
    std::int64_t last_insert_id = 0;
  };
  enum class Stop { None, Deadline, Shutdown };
  // Arms the deadline for the statements of one command.
  class Command;
  // Prepares (or takes from the cache) and runs one statement under the command's deadline.
  Result<Outcome> run_command(std::string_view query, const nlohmann::json& values, std::string* rows_json);
  // Runs one statement; with `rows_json`, its rows are appended there as a JSON list.
  Result<Outcome> run(const Prepared& prepared, const nlohmann::json& values, std::string* rows_json);
  // Opens the file and sets the connection up; the engine's text when either fails.
  Status open_file(const std::filesystem::path& file, int busy_timeout_ms);
  Status exec_plain(const char* sql);
  // Fails, having rolled it back, when a command left a transaction open.
  Status roll_back_open_transaction();
  // The error of the statement that just failed, saying so when a stop ended it.
  Error failure() const;
  bool attach_allowed(const char* file) const;
  static int authorize(void* self, int action, const char* first, const char* second,
                       const char* database, const char* trigger);
  static int on_progress(void* self);

  struct Closer {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Closer> db_;
  std::filesystem::path attach_folder_;
  std::shared_ptr<RunBounds> bounds_;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  Stop stopped_by_ = Stop::None;
  // Set by the authorizer while a statement compiles.
  CompileNotes notes_;
  bool in_batch_ = false;
  std::unique_ptr<StatementCache> cache_;
};

}  // namespace plinvoro::services::sql

// One SQLite connection of a loaded database, used only from the SQL service's worker thread.
// It opens with foreign keys on, a busy timeout, defensive mode, no extension loading, no
// tokenizer addresses, and an authorizer that keeps page SQL inside its own database: listed
// PRAGMAs and functions only, ATTACH only of backups, no virtual tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/sql/statement_cache.h"

struct sqlite3;

namespace plinvoro::services::sql {

struct ConnectionOptions {
  std::filesystem::path file;
  // The only folder whose files may be attached (what VACUUM INTO does to write a backup).
  std::filesystem::path attach_folder;
  std::size_t statement_cache = 100;
  int busy_timeout_ms = 5000;
};

// PRAGMAs the page may run; every other one is refused.
bool pragma_allowed(std::string_view name);

// SQL functions the page may call; every other one is refused.
bool function_allowed(std::string_view name);

class Connection {
 public:
  // Throws SqlError with the engine's text when the file cannot be opened.
  explicit Connection(ConnectionOptions options);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // [rowsAffected, lastInsertId]. A statement that leaves a transaction open is rolled back and
  // fails. Throws SqlError with the page's text.
  nlohmann::json execute(std::string_view query, const nlohmann::json& values);
  // The rows as JSON text: a list of objects keyed by column name in column order.
  std::string select(std::string_view query, const nlohmann::json& values);
  // All statements ({query, values}) in one transaction: one [rowsAffected, lastInsertId] each,
  // or, on the first failure, nothing written and that statement's error thrown.
  nlohmann::json execute_batch(const nlohmann::json& statements);

  sqlite3* handle() const { return db_.get(); }

 private:
  struct Outcome {
    std::int64_t rows_affected = 0;
    std::int64_t last_insert_id = 0;
  };
  // Runs one statement; with `rows_json`, its rows are appended there as a JSON list.
  Outcome run(std::string_view query, const nlohmann::json& values, std::string* rows_json);
  void exec_plain(const char* sql);
  void roll_back_open_transaction();
  bool attach_allowed(const char* file) const;
  static int authorize(void* self, int action, const char* first, const char* second,
                       const char* database, const char* trigger);

  struct Closer {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Closer> db_;
  std::filesystem::path attach_folder_;
  // Set by the authorizer while a statement that controls the transaction compiles.
  bool transaction_seen_ = false;
  bool in_batch_ = false;
  std::unique_ptr<StatementCache> cache_;
};

}  // namespace plinvoro::services::sql

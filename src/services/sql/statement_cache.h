// Least-recently-used cache of prepared statements of one connection, keyed by SQL text and
// bounded in count and in bytes (text plus the statement's own memory): a statement too large
// for the cache is handed out on its own and finalised after its one run.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "util/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plinvoro::services::sql {

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// What the connection's authorizer saw while a statement compiled; the cache clears it before
// each compilation.
struct CompileNotes {
  bool transaction = false;         // BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT or RELEASE
  bool connection_state = false;    // the above, a PRAGMA, ATTACH or DETACH
};

// A prepared statement and what is known of it.
struct Prepared {
  sqlite3_stmt* statement = nullptr;  // null for a text without any statement
  bool controls_transaction = false;
  // Reads the database and changes nothing, neither the files nor the connection's settings:
  // it may run on any connection of the database.
  bool reads_only = false;
};

// A statement ready to run: borrowed from the cache, or owned when it was too large to keep.
class Acquired {
 public:
  Acquired(Prepared prepared, StatementPtr owned) : prepared_(prepared), owned_(std::move(owned)) {}
  const Prepared& operator*() const { return prepared_; }
  const Prepared* operator->() const { return &prepared_; }

 private:
  Prepared prepared_;
  StatementPtr owned_;
};

struct StatementCacheLimits {
  std::size_t count = 100;
  std::size_t bytes = 4u << 20;
  // A statement costing more than this is never cached.
  std::size_t entry_bytes = 512u << 10;
};

class StatementCache {
 public:
  StatementCache(sqlite3* db, StatementCacheLimits limits, CompileNotes& notes)
      : db_(db), limits_(limits), notes_(notes) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The prepared statement for `query`, prepared on first use; the engine's error text when the
  // text does not prepare or holds more than one statement.
  Result<Acquired> acquire(std::string_view query);

  void clear();
  std::size_t size() const { return entries_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string query;
    StatementPtr statement;
    Prepared prepared;
    std::size_t bytes;
  };
  Result<StatementPtr> prepare(std::string_view query, Prepared& prepared);
  void evict_oldest();

  sqlite3* db_;
  StatementCacheLimits limits_;
  CompileNotes& notes_;
  std::size_t bytes_ = 0;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

}  // namespace plinvoro::services::sql

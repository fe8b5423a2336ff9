// Least-recently-used cache of prepared statements of one connection, keyed by SQL text.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace plinvoro::services::sql {

// A prepared statement and what the connection's authorizer saw while it compiled.
struct Prepared {
  sqlite3_stmt* statement = nullptr;
  bool controls_transaction = false;  // BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT or RELEASE
};

class StatementCache {
 public:
  // `transaction_seen` is the flag the connection's authorizer sets when a statement being
  // compiled begins, ends or nests a transaction; the cache clears it before each compilation.
  StatementCache(sqlite3* db, std::size_t capacity, bool& transaction_seen)
      : db_(db), capacity_(capacity), transaction_seen_(transaction_seen) {}
  ~StatementCache() { clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The prepared statement for `query`, prepared on first use. Throws SqlError when the text does
  // not prepare or holds more than one statement. Null for a text without any statement.
  Prepared acquire(std::string_view query);

  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string query;
    Prepared prepared;
  };
  Prepared prepare(std::string_view query);

  sqlite3* db_;
  std::size_t capacity_;
  bool& transaction_seen_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

}  // namespace plinvoro::services::sql

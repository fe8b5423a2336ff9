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

class StatementCache {
 public:
  StatementCache(sqlite3* db, std::size_t capacity) : db_(db), capacity_(capacity) {}
  ~StatementCache() { clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The prepared statement for `query`, prepared on first use. Throws SqlError when the text does
  // not prepare or holds more than one statement. Null for a text without any statement.
  sqlite3_stmt* acquire(std::string_view query);

  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string query;
    sqlite3_stmt* statement;
  };
  sqlite3_stmt* prepare(std::string_view query);

  sqlite3* db_;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

}  // namespace plinvoro::services::sql

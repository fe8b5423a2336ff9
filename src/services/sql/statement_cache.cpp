#include "services/sql/statement_cache.h"

#include <memory>

#include <sqlite3.h>

#include "services/sql/sql_error.h"

namespace plinvoro::services::sql {

namespace {

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using OwnedStatement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

bool only_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\f\v;") == std::string_view::npos;
}

}  // namespace

Prepared StatementCache::prepare(std::string_view query) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  transaction_seen_ = false;
  int rc = sqlite3_prepare_v3(db_, query.data(), static_cast<int>(query.size()),
                              SQLITE_PREPARE_PERSISTENT, &raw, &tail);
  OwnedStatement statement(raw);
  if (rc != SQLITE_OK) throw SqlError(engine_error_text(db_));
  const bool controls_transaction = transaction_seen_;

  // Whatever follows the first statement must be empty (blanks, semicolons or comments):
  // one command runs exactly one statement.
  std::string_view rest(tail, query.data() + query.size() - tail);
  if (!only_blank(rest)) {
    sqlite3_stmt* second = nullptr;
    rc = sqlite3_prepare_v2(db_, rest.data(), static_cast<int>(rest.size()), &second, nullptr);
    OwnedStatement second_owned(second);
    if (rc != SQLITE_OK || second != nullptr) {
      throw SqlError(engine_error_text(SQLITE_ERROR, "a query may hold only one statement"));
    }
  }
  return Prepared{statement.release(), controls_transaction};
}

Prepared StatementCache::acquire(std::string_view query) {
  if (auto found = index_.find(query); found != index_.end()) {
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->prepared;
  }
  const Prepared prepared = prepare(query);
  if (prepared.statement == nullptr) return prepared;  // comment or blanks only: nothing to cache
  if (capacity_ == 0) capacity_ = 1;
  while (entries_.size() >= capacity_) {
    Entry& oldest = entries_.back();
    index_.erase(oldest.query);
    sqlite3_finalize(oldest.prepared.statement);
    entries_.pop_back();
  }
  entries_.push_front(Entry{std::string(query), prepared});
  index_.emplace(entries_.front().query, entries_.begin());
  return prepared;
}

void StatementCache::clear() {
  index_.clear();
  for (Entry& entry : entries_) sqlite3_finalize(entry.prepared.statement);
  entries_.clear();
}

}  // namespace plinvoro::services::sql

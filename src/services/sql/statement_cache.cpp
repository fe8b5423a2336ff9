/*
 * Compiles queries and keeps the statements for reuse, bounded by count and bytes. A list holds
 * the entries, most recently used first, and an index finds them by query text; both and the byte
 * total must change together. Statements too large to keep go to the caller instead.
 */
#include "services/sql/statement_cache.h"

#include <sqlite3.h>

#include "services/sql/sql_error.h"

namespace plinvoro::services::sql {

namespace {

bool only_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\f\v;") == std::string_view::npos;
}

}  // namespace

void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Result<StatementPtr> StatementCache::prepare(std::string_view query, Prepared& prepared) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  // The authorizer fills these notes during compilation, so they must start empty for each query.
  notes_ = CompileNotes{};
  int rc = sqlite3_prepare_v3(db_, query.data(), static_cast<int>(query.size()),
                              SQLITE_PREPARE_PERSISTENT, &raw, &tail);
  StatementPtr statement(raw);
  if (rc != SQLITE_OK) return engine_error(db_);
  // Copied now, because compiling the tail below can run the authorizer again.
  const CompileNotes notes = notes_;

  // Whatever follows the first statement must be empty (blanks, semicolons or comments):
  // one command runs exactly one statement.
  std::string_view rest(tail, query.data() + query.size() - tail);
  // Comments are recognised by compiling them: "SELECT 1; -- done" leaves a tail that yields no
  // statement and passes, while "SELECT 1; SELECT 2" is refused.
  if (!only_blank(rest)) {
    sqlite3_stmt* second = nullptr;
    rc = sqlite3_prepare_v2(db_, rest.data(), static_cast<int>(rest.size()), &second, nullptr);
    StatementPtr second_owned(second);
    if (rc != SQLITE_OK || second != nullptr) {
      return engine_error(SQLITE_ERROR, "a query may hold only one statement");
    }
  }
  prepared = Prepared{statement.get(), notes.transaction,
                      !statement || (sqlite3_stmt_readonly(statement.get()) && !notes.connection_state)};
  return statement;
}

Result<Acquired> StatementCache::acquire(std::string_view query) {
  if (auto found = index_.find(query); found != index_.end()) {
    // Moves the entry to the front without invalidating iterators, so the index needs no update.
    entries_.splice(entries_.begin(), entries_, found->second);
    // The null owner means the cache keeps the statement; a later eviction or clear() finalizes
    // it.
    return Acquired(found->second->prepared, nullptr);
  }
  Prepared prepared;
  auto prepared_statement = prepare(query, prepared);
  if (!prepared_statement) return prepared_statement.failure();
  StatementPtr statement = *std::move(prepared_statement);
  if (!statement) return Acquired(prepared, nullptr);  // comment or blanks only: nothing to cache
  const std::size_t cost =
      query.size() + static_cast<std::size_t>(sqlite3_stmt_status(statement.get(), SQLITE_STMTSTATUS_MEMUSED, 0));
  if (cost > limits_.entry_bytes || cost > limits_.bytes || limits_.count == 0) {
    return Acquired(prepared, std::move(statement));
  }
  // Ends at the latest with an empty list, since the check above ensured that this entry fits
  // alone.
  while (!entries_.empty() && (entries_.size() >= limits_.count || bytes_ + cost > limits_.bytes)) {
    evict_oldest();
  }
  entries_.push_front(Entry{std::string(query), std::move(statement), prepared, cost});
  index_.emplace(entries_.front().query, entries_.begin());
  bytes_ += cost;
  return Acquired(prepared, nullptr);
}

void StatementCache::evict_oldest() {
  Entry& oldest = entries_.back();
  // Must precede pop_back(), which destroys the entry that `oldest` refers to.
  index_.erase(oldest.query);
  bytes_ -= oldest.bytes;
  entries_.pop_back();
}

void StatementCache::clear() {
  index_.clear();
  entries_.clear();
  bytes_ = 0;
}

}  // namespace plinvoro::services::sql

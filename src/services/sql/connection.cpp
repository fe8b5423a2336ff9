/*
 * Runs the page's SQL on one SQLite connection and returns results as JSON values or JSON text.
 * Opening sets the engine's limits and hooks; from then on a statement passes the authorizer while
 * it is prepared and the progress handler while it runs. A command takes its statement from the
 * cache, binds and steps it under a deadline, then checks that no transaction stayed open; a batch
 * puts its statements in one transaction. Hooks and commands share notes_, deadline_ and
 * stopped_by_, so the order in which these are set matters.
 */
#include "services/sql/connection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include <sqlite3.h>

#include "services/sql/sql_error.h"
#include "services/sql/values.h"

namespace plinvoro::services::sql {

namespace fs = std::filesystem;

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Resets the statement and drops its bindings however the run ends, so the cached statement
// releases its read or write lock at once.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// Virtual machine steps between two looks at the clock: often enough to stop within
// milliseconds, rarely enough to cost nothing measurable.
constexpr int kStepsPerCheck = 1000;

std::string seconds_text(std::chrono::steady_clock::duration duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(duration).count());
  return text;
}

}  // namespace

// The span in which the deadline counts. Building it forgets the reason of an earlier stop, so
// failure() cannot blame this command for it; ending it lifts the deadline, so that the rollback
// or commit which follows has no time limit.
class Connection::Command {
 public:
  explicit Command(Connection& connection) : connection_(connection) {
    connection_.stopped_by_ = Stop::None;
    connection_.deadline_ = std::chrono::steady_clock::now() + connection_.bounds_->deadline;
  }
  ~Command() { connection_.deadline_ = std::chrono::steady_clock::time_point::max(); }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

 private:
  Connection& connection_;
};

std::string engine_error_text(int extended_code, const std::string& message) {
  return "error returned from database: (code: " + std::to_string(extended_code) + ") " + message;
}

std::string engine_error_text(sqlite3* db) {
  return engine_error_text(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

// The low byte of an extended code is its primary code: a unique violation, 2067, is 8 * 256 + 19,
// where 19 stands for constraints in general. Exists compares the full code, so a failed CHECK or
// foreign key stays Other.
Error engine_error(int extended_code, const std::string& message) {
  ErrorKind kind = ErrorKind::Other;
  if (extended_code == SQLITE_CONSTRAINT_UNIQUE || extended_code == SQLITE_CONSTRAINT_PRIMARYKEY) kind = ErrorKind::Exists;
  if ((extended_code & 0xff) == SQLITE_AUTH) kind = ErrorKind::Refused;
  if ((extended_code & 0xff) == SQLITE_TOOBIG) kind = ErrorKind::TooLarge;
  return {engine_error_text(extended_code, message), kind};
}

Error engine_error(sqlite3* db) { return engine_error(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }

bool pragma_allowed(std::string_view name) {
  static constexpr std::array<std::string_view, 8> kAllowed = {
      "journal_mode", "busy_timeout",    "foreign_keys", "synchronous",
      "table_info",   "integrity_check", "quick_check",  "foreign_key_check"};
  return std::any_of(kAllowed.begin(), kAllowed.end(),
                     [&](std::string_view allowed) { return equals_ignoring_case(name, allowed); });
}

bool function_allowed(std::string_view name) {
  // The page's own functions (and typeof, with which tests read storage classes), then those of
  // the engine's own statements behind ALTER TABLE and VACUUM, which pass the authorizer too.
  // Everything else (fts3_tokenizer above all) is refused.
  // A page statement with a new function needs it added here.
  static constexpr std::array<std::string_view, 22> kAllowed = {
      "coalesce", "count", "datetime", "ifnull", "json_extract", "julianday", "max", "min", "sum", "typeof",
      "glob", "length", "like", "printf", "quote", "substr",
      "sqlite_drop_column", "sqlite_rename_column", "sqlite_rename_quotefix", "sqlite_rename_table",
      "sqlite_rename_test", "sqlite_rename_unquote"};
  return std::any_of(kAllowed.begin(), kAllowed.end(),
                     [&](std::string_view allowed) { return equals_ignoring_case(name, allowed); });
}

void Connection::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Result<std::unique_ptr<Connection>> Connection::open(ConnectionOptions options) {
  auto connection = std::make_unique<Connection>(Key{}, options);
  if (auto opened = connection->open_file(options.file, options.busy_timeout_ms); !opened) return opened.failure();
  connection->cache_ = std::make_unique<StatementCache>(connection->db_.get(), options.statement_cache, connection->notes_);
  return connection;
}

Connection::Connection(Key, ConnectionOptions options)
    : attach_folder_(std::move(options.attach_folder)),
      bounds_(options.bounds ? std::move(options.bounds) : std::make_shared<RunBounds>()) {}

Status Connection::open_file(const fs::path& file, int busy_timeout_ms) {
  sqlite3* raw = nullptr;
  // NOMUTEX leaves out the engine's lock per connection, so the caller must keep two threads from
  // using this object at once.
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  // The handle is owned before the result is checked: a failed open usually gives one too, which
  // holds the error text and must be closed.
  db_.reset(raw);
  if (rc != SQLITE_OK) {
    if (!raw) return engine_error(rc, sqlite3_errstr(rc));
    return engine_error(raw);
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  // The two-argument form hands out and takes raw addresses of tokenizer modules.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
  sqlite3_busy_timeout(raw, busy_timeout_ms);
  // SQLite's usual default is not to enforce foreign keys, so each connection asks for it. This
  // runs before the authorizer is set and so leaves no mark in notes_.
  if (auto foreign_keys = exec_plain("PRAGMA foreign_keys = ON;"); !foreign_keys) return foreign_keys;
  sqlite3_set_authorizer(raw, &Connection::authorize, this);
  sqlite3_progress_handler(raw, kStepsPerCheck, &Connection::on_progress, this);
  return Done{};
}

Connection::~Connection() {
  cache_.reset();  // statements go before the connection
}

Status Connection::exec_plain(const char* sql) {
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) return engine_error(db_.get());
  return Done{};
}

// The engine calls this between steps of a running statement; a result other than 0 ends it with
// SQLITE_INTERRUPT, and stopped_by_ keeps the reason for failure().
int Connection::on_progress(void* self) {
  auto* connection = static_cast<Connection*>(self);
  if (connection->bounds_->stopping.load(std::memory_order_relaxed)) {
    connection->stopped_by_ = Stop::Shutdown;
    return 1;
  }
  if (std::chrono::steady_clock::now() > connection->deadline_) {
    connection->stopped_by_ = Stop::Deadline;
    return 1;
  }
  return 0;
}

// Reads the error of the latest engine call, so it must be called before another call on this
// connection replaces it. An interrupt from any other cause keeps the engine's own text.
Error Connection::failure() const {
  if ((sqlite3_errcode(db_.get()) & 0xff) == SQLITE_INTERRUPT) {
    switch (stopped_by_) {
      case Stop::Deadline:
        return engine_error(
            SQLITE_INTERRUPT, "the statement ran longer than " + seconds_text(bounds_->deadline) + " and was stopped");
      case Stop::Shutdown:
        return engine_error(SQLITE_INTERRUPT, "the host is shutting down; the statement was stopped");
      case Stop::None:
        break;
    }
  }
  return engine_error(db_.get());
}

// True only when main is in WAL mode and nothing is attached; any failure to find out counts as
// no.
bool Connection::shares_reads() const {
  sqlite3* db = db_.get();
  if (sqlite3_db_name(db, 2) != nullptr) return false;  // 0 is main, 1 temp, then attachments
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &raw, nullptr) != SQLITE_OK) return false;
  const StatementPtr statement(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) return false;
  const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  return mode != nullptr && equals_ignoring_case(mode, "wal");
}

// Admits a file directly in the attach folder: with /data, "/data/b.db" passes, "/data/sub/b.db"
// and "/data/" do not. The name is null when ATTACH gets an expression instead of a literal, and
// is then refused, as its value is unknown while the statement is prepared.
bool Connection::attach_allowed(const char* file) const {
  if (file == nullptr || attach_folder_.empty()) return false;
  const fs::path path(file);
  if (!path.is_absolute()) return false;  // relative names would follow the process's folder
  for (const auto& part : path) {
    if (part == "..") return false;
  }
  std::error_code error;
  // Both folders are resolved before they are compared, so a link in either spelling makes no
  // difference.
  const fs::path folder = fs::weakly_canonical(path.parent_path(), error);
  if (error) return false;
  const fs::path allowed = fs::weakly_canonical(attach_folder_, error);
  return !error && folder == allowed && path.has_filename();
}

// Called while a statement is prepared, before any of it runs. A denial makes the preparation fail
// with SQLITE_AUTH, which engine_error() turns into Refused.
int Connection::authorize(void* self, int action, const char* first, const char* second, const char*,
                          const char*) {
  auto* connection = static_cast<Connection*>(self);
  switch (action) {
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      connection->notes_.transaction = true;
      connection->notes_.connection_state = true;
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      return second && function_allowed(second) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
      return SQLITE_DENY;  // the schema has no virtual tables
    case SQLITE_ATTACH:
      connection->notes_.connection_state = true;
      return connection->attach_allowed(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DETACH:
      // Detaching touches no file; it ends what an admitted ATTACH began (the engine itself
      // refuses to detach main and temp).
      connection->notes_.connection_state = true;
      return SQLITE_OK;
    case SQLITE_PRAGMA:
      // The page's PRAGMAs set or read its one session, so they never leave the writer.
      connection->notes_.connection_state = true;
      return first && pragma_allowed(first) ? SQLITE_OK : SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

// The deadline starts before the statement is fetched, so preparing it counts toward its time. It
// ends with this function, before the caller looks for an open transaction.
Result<Connection::Outcome> Connection::run_command(std::string_view query, const nlohmann::json& values,
                                                   std::string* rows_json) {
  Command command(*this);
  const auto statement = cache_->acquire(query);
  if (!statement) return statement.failure();
  return run(**statement, values, rows_json);
}

// Expects a live Command around it and leaves the transaction check to the caller. Without
// rows_json the rows are stepped through and dropped. On an error the text is left unfinished, and
// callers must not use it.
Result<Connection::Outcome> Connection::run(const Prepared& prepared, const nlohmann::json& values,
                                            std::string* rows_json) {
  sqlite3* db = db_.get();
  if (in_batch_ && prepared.controls_transaction) {
    return engine_error(SQLITE_ERROR, "a batch runs in one transaction and may not begin or end one");
  }
  sqlite3_stmt* statement = prepared.statement;
  if (rows_json) *rows_json = "[";
  // A query of only blanks or comments prepares to no statement; it succeeds with no rows and no
  // changes.
  if (statement == nullptr) {
    if (rows_json) rows_json->push_back(']');
    return Outcome{0, sqlite3_last_insert_rowid(db)};
  }
  StatementUse use(statement);
  try {
    bind_values(statement, values);
  } catch (const SqlError& error) {
    return Error{error.what()};  // a parameter name of another form
  }

  // sqlite3_changes64 keeps the count of the last writing statement: a SELECT after an UPDATE of 3
  // rows would report 3. The running total shows whether this statement changed anything, and
  // without a change the answer is 0.
  const auto changes_before = sqlite3_total_changes64(db);
  std::optional<RowShape> shape;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (rows_json) {
      if (shape) {
        rows_json->push_back(',');
      } else {
        shape.emplace(statement);
      }
      shape->append_row_json(*rows_json, statement);
    }
  }
  // The error is read before `use` resets the statement on the way out.
  if (rc != SQLITE_DONE) return failure();
  if (rows_json) rows_json->push_back(']');
  const bool changed = sqlite3_total_changes64(db) != changes_before;
  return Outcome{changed ? sqlite3_changes64(db) : 0, sqlite3_last_insert_rowid(db)};
}

// Autocommit is off while a transaction is open. A plain BEGIN runs without error, then is undone
// here and the command fails, so no later command inherits its lock.
Status Connection::roll_back_open_transaction() {
  if (sqlite3_get_autocommit(db_.get())) return Done{};
  sqlite3_exec(db_.get(), "ROLLBACK;", nullptr, nullptr, nullptr);
  return engine_error(SQLITE_ERROR, "a transaction may not stay open after a command; it was rolled back");
}

Result<nlohmann::json> Connection::execute(std::string_view query, const nlohmann::json& values) {
  const auto outcome = run_command(query, values, nullptr);
  if (!outcome) return outcome.failure();
  if (auto closed = roll_back_open_transaction(); !closed) return closed.failure();
  return nlohmann::json::array({outcome->rows_affected, outcome->last_insert_id});
}

Result<std::string> Connection::select(std::string_view query, const nlohmann::json& values) {
  std::string rows;
  if (auto outcome = run_command(query, values, &rows); !outcome) return outcome.failure();
  if (auto closed = roll_back_open_transaction(); !closed) return closed.failure();
  return rows;
}

Result<std::optional<std::string>> Connection::select_if_reads_only(std::string_view query,
                                                                    const nlohmann::json& values) {
  std::string rows;
  {
    Command command(*this);
    const auto statement = cache_->acquire(query);
    if (!statement) return statement.failure();
    // Nothing has run yet: an empty value, unlike "[]", says that the query was left alone because
    // it does more than read.
    if (!(*statement)->reads_only) return std::optional<std::string>();
    if (auto outcome = run(**statement, values, &rows); !outcome) return outcome.failure();
  }
  if (auto closed = roll_back_open_transaction(); !closed) return closed.failure();
  return std::optional(std::move(rows));
}

// All or nothing: the first failure returns its error, and the results so far are dropped with the
// rollback. Expects objects with a text "query" and optional "values"; at() and get_ref() throw on
// another form, and Batch then rolls back as well.
Result<nlohmann::json> Connection::execute_batch(const nlohmann::json& statements) {
  auto results = nlohmann::json::array();
  if (statements.empty()) return results;
  if (auto closed = roll_back_open_transaction(); !closed) return closed.failure();
  // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
  // halfway through the batch.
  if (auto begun = exec_plain("BEGIN IMMEDIATE;"); !begun) return begun.failure();
  // Until COMMIT succeeds, however this function is left (a failed statement, a throw), the
  // batch's transaction is rolled back.
  struct Batch {
    Connection& connection;
    bool committed = false;
    explicit Batch(Connection& c) : connection(c) { connection.in_batch_ = true; }
    ~Batch() {
      connection.in_batch_ = false;
      // Some errors make the engine roll back by itself; autocommit is then on again and a second
      // ROLLBACK would fail.
      if (!committed && !sqlite3_get_autocommit(connection.db_.get())) {
        sqlite3_exec(connection.db_.get(), "ROLLBACK;", nullptr, nullptr, nullptr);
      }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  } batch(*this);
  {
    // One deadline for the whole batch; COMMIT and ROLLBACK are never stopped.
    Command command(*this);
    for (const auto& item : statements) {
      const auto& query = item.at("query").get_ref<const std::string&>();
      static const nlohmann::json kNoValues = nlohmann::json::array();
      const auto values = item.find("values");
      const auto statement = cache_->acquire(query);
      if (!statement) return statement.failure();
      const auto outcome = run(**statement, values == item.end() ? kNoValues : *values, nullptr);
      if (!outcome) return outcome.failure();
      results.push_back(nlohmann::json::array({outcome->rows_affected, outcome->last_insert_id}));
    }
  }
  in_batch_ = false;
  // A failed COMMIT, for example on a busy file, can leave the transaction open; committed is
  // still false, so Batch rolls it back.
  if (auto committed = exec_plain("COMMIT;"); !committed) return committed.failure();
  batch.committed = true;
  return results;
}

}  // namespace plinvoro::services::sql

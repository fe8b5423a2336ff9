/*
 * Turns page requests into SQLite work on two queues and answers each through its reply callback.
 * A select starts on the reader queue; when it cannot run there, the same request body moves on to
 * the writer queue, where the other commands go directly. Jobs parse the body, look up the pool by
 * its `db` text and wrap the result as a response. Reader and writer threads share the map of
 * pools, touched only under its mutex, while loading and closing happen on the writer thread
 * alone.
 */
#include "services/sql/sql_service.h"

#include <array>
#include <algorithm>
#include <system_error>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>

#include "ipc/command_table.h"
#include "services/service_util.h"

namespace plinvoro::services::sql {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::string_view kScheme = "sqlite:";
const ipc::CommandTable kCommands(std::array{
    ipc::Command<SqlCommand>{"load", SqlCommand::Load},
    ipc::Command<SqlCommand>{"execute", SqlCommand::Execute},
    ipc::Command<SqlCommand>{"select", SqlCommand::Select},
    ipc::Command<SqlCommand>{"close", SqlCommand::Close},
    ipc::Command<SqlCommand>{"execute_batch", SqlCommand::ExecuteBatch},
});

// The answer of `work`; whatever a library throws (out of memory, say) still answers the page
// instead of ending the worker.
template <typename Work>
auto answer_of(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const std::exception& error) {
    // Converts to whatever `work` returns. For read() it becomes a filled optional, so an
    // exception there is answered as an error and does not send the select on to the writer.
    return ipc::Response::error(std::string("internal error: ") + error.what());
  }
}

// The memory a large request took (its text, parsed, and its statement) goes back to the
// system at once: otherwise each worker thread's malloc arena would keep as much as its
// largest request for good.
void release_request_memory(const std::string& body) {
  constexpr std::size_t kLargeRequest = 1u << 20;
  if (body.size() >= kLargeRequest) malloc_trim(0);
}

std::string full_name(std::string_view command) { return "plugin:sql|" + std::string(command); }

std::string_view command_name(SqlCommand command) { return kCommands.name_of(command); }

Result<const json*> values_of(const json& arguments, std::string_view command) {
  // Static, because callers receive a pointer: it must outlive this call, just as `arguments` must
  // outlive the pointer returned for a real list. Missing and null `values` both mean no
  // parameters.
  static const json kNone = json::array();
  const auto found = arguments.find("values");
  if (found == arguments.end() || found->is_null()) return &kNone;
  if (!found->is_array()) return Error{invalid_arguments(full_name(command), "`values` must be a list")};
  return &*found;
}

Result<std::string> query_of(const json& arguments, std::string_view command) {
  auto query = text_argument(arguments, "query");
  if (!query) return Error{invalid_arguments(full_name(command), "`query` must be a text")};
  return *std::move(query);
}

// The query and values of one statement.
struct Statement {
  std::string query;
  // Points into the parsed arguments or at the shared empty list, so a Statement must not outlive
  // the arguments it was read from.
  const json* values;
};

Result<Statement> statement_of(const json& arguments, std::string_view command) {
  auto query = query_of(arguments, command);
  if (!query) return query.failure();
  const auto values = values_of(arguments, command);
  if (!values) return values.failure();
  return Statement{*std::move(query), *values};
}

}  // namespace

// The name must be a single path component, which keeps the file directly inside `data_dir`:
// "sqlite:app.db" gives data_dir/app.db, while "sqlite:a/b.db" and "sqlite:.." give nullopt.
std::optional<fs::path> database_file(std::string_view url, const fs::path& data_dir) {
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  const std::string_view name = url.substr(kScheme.size());
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  // The explicit length 3 keeps the NUL in the set; without it the literal would end after the
  // backslash. A NUL inside the name would cut the path short once it is passed on as a C string.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
  return data_dir / fs::path(std::string(name));
}

SqlService::SqlService(Options options)
    : options_(std::move(options)),
      bounds_(std::make_shared<RunBounds>()),
      writer_queue_(options_.max_wait, kPoolTimedOut, kPoolClosed),
      reader_queue_(options_.max_wait, kPoolTimedOut, kPoolClosed, options_.readers) {
  // Set before any connection exists. load() hands this same object to every pool, so one deadline
  // and one stop flag govern them all.
  bounds_->deadline = options_.deadline;
}

SqlService::~SqlService() { shut_down(); }

void SqlService::shut_down() {
  // Raised before the queues shut down, so a statement already running stops at its next step
  // instead of using up its deadline.
  bounds_->stopping = true;
  writer_queue_.shut_down();
  reader_queue_.shut_down();
}

std::vector<std::string_view> SqlService::commands() const { return kCommands.names(); }

void SqlService::call(const ipc::Call& call, ipc::Reply reply) {
  const SqlCommand* command = kCommands.find(call.command);
  if (!command) return reply(ipc::unknown_command(call.request));
  // Parsing waits for a worker too: a large batch should not hold up the caller's thread.
  auto shared_reply = std::make_shared<ipc::Reply>(std::move(reply));
  // The reply is shared because either the job or this failure callback may have to answer, and a
  // select may also pass it to a second job on the writer queue.
  auto fail = [shared_reply](const std::string& error) { (*shared_reply)(ipc::Response::error(error)); };
  if (*command != SqlCommand::Select) {
    push_write(*command, call.request.body, std::move(shared_reply));
    return;
  }
  reader_queue_.push(JobQueue::Job{
      [this, body = call.request.body, shared_reply]() mutable {
        const auto arguments = parse_arguments(body);
        if (!arguments) {
          (*shared_reply)(ipc::Response::error(invalid_arguments(full_name("select"), arguments.error())));
          return;
        }
        // A filled result is final, whether rows or an error. Only nullopt falls through to the
        // writer, and it means that no statement has run yet.
        if (auto rows = read(*arguments)) {
          (*shared_reply)(std::move(*rows));
          release_request_memory(body);
          return;
        }
        // The body is moved, hence the mutable lambda, and parsed afresh by the writer job. Such a
        // select waits in both queues in turn.
        push_write(SqlCommand::Select, std::move(body), std::move(shared_reply));
      },
      std::move(fail),
  });
}

void SqlService::push_write(SqlCommand command, std::string body, std::shared_ptr<ipc::Reply> reply) {
  auto fail = [reply](const std::string& error) { (*reply)(ipc::Response::error(error)); };
  writer_queue_.push(JobQueue::Job{
      [this, command, body = std::move(body), reply] {
        const auto arguments = parse_arguments(body);
        if (!arguments) {
          (*reply)(ipc::Response::error(invalid_arguments(full_name(command_name(command)), arguments.error())));
          return;
        }
        (*reply)(write(command, *arguments));
        release_request_memory(body);
      },
      std::move(fail),
  });
}

std::optional<ipc::Response> SqlService::read(const json& arguments) {
  return answer_of([&]() -> std::optional<ipc::Response> {
    // This shared pointer is declared before the lease and so destroyed after it: the lease
    // returns its connection through a plain pointer to the pool.
    const auto pool = pool_for(arguments, SqlCommand::Select);
    if (!pool) return ipc::Response::error(pool.failure());
    if (!(*pool)->shares_reads()) return std::nullopt;
    const auto statement = statement_of(arguments, "select");
    if (!statement) return ipc::Response::error(statement.failure());
    const auto reader = (*pool)->reader();
    if (!reader) return ipc::Response::error(reader.failure());
    auto rows = (*reader)->select_if_reads_only(statement->query, *statement->values);
    if (!rows) return ipc::Response::error(rows.failure());
    // The inner nullopt marks a statement that does more than read. It was not run here, so
    // running it on the writer does not execute it twice.
    if (!*rows) return std::nullopt;
    return ipc::Response{ipc::Response::Kind::Json, std::move(**rows)};
  });
}

ipc::Response SqlService::write(SqlCommand command, const json& arguments) {
  // Load and close skip the pool lookup below because they change the map of pools themselves;
  // close must also accept a name whose pool is already gone.
  if (command == SqlCommand::Load) return answer_of([&] { return load(arguments); });
  if (command == SqlCommand::Close) return answer_of([&] { return close(arguments); });
  const auto pool = pool_for(arguments, command);
  if (!pool) return ipc::Response::error(pool.failure());
  // The response is kept until the pool has looked at its writer again. That happens after
  // failures too, since an attachment or journal change decides whether later selects may use
  // readers.
  auto response = answer_of([&] { return run_on_writer(command, (*pool)->writer(), arguments); });
  (*pool)->writer_changed();
  return response;
}

ipc::Response SqlService::run_on_writer(SqlCommand command, Connection& connection, const json& arguments) {
  const std::string_view name = command_name(command);
  if (command == SqlCommand::Execute || command == SqlCommand::Select) {
    const auto statement = statement_of(arguments, name);
    if (!statement) return ipc::Response::error(statement.failure());
    if (command == SqlCommand::Execute) {
      const auto outcome = connection.execute(statement->query, *statement->values);
      return outcome ? json_response(*outcome) : ipc::Response::error(outcome.failure());
    }
    auto rows = connection.select(statement->query, *statement->values);
    return rows ? ipc::Response{ipc::Response::Kind::Json, *std::move(rows)} : ipc::Response::error(rows.failure());
  }
  // execute_batch
  const auto statements = arguments.find("statements");
  if (statements == arguments.end() || !statements->is_array()) {
    return ipc::Response::error(invalid_arguments(full_name(name), "`statements` must be a list"));
  }
  // Checks the whole list before anything runs, so a malformed third item fails the request
  // without a transaction being opened for the first two. The parsed statements are dropped; the
  // connection gets the original list.
  for (const auto& item : *statements) {
    if (!item.is_object()) {
      return ipc::Response::error(invalid_arguments(full_name(name), "each statement must be {query, values}"));
    }
    if (const auto statement = statement_of(item, name); !statement) return ipc::Response::error(statement.failure());
  }
  const auto outcomes = connection.execute_batch(*statements);
  return outcomes ? json_response(*outcomes) : ipc::Response::error(outcomes.failure());
}

// Hands out a shared pointer, so the lock covers only the lookup and the pool outlives its
// replacement in the map. A name never loaded and a name since closed give different errors: the
// closed one is still in the map, with a null pool.
Result<std::shared_ptr<DatabasePool>> SqlService::pool_for(const json& arguments, SqlCommand command) {
  const auto db = text_argument(arguments, "db");
  if (!db) return Error{invalid_arguments(full_name(command_name(command)), "`db` must be a text")};
  std::lock_guard lock(databases_mutex_);
  const auto found = databases_.find(*db);
  if (found == databases_.end()) return Error{"database " + *db + " not loaded", ErrorKind::NotFound};
  if (!found->second) return Error{kPoolClosed};
  return found->second;
}

ipc::Response SqlService::load(const json& arguments) {
  const auto url = text_argument(arguments, "db");
  if (!url) return ipc::Response::error(invalid_arguments(full_name("load"), "`db` must be a text"));
  const auto file = database_file(*url, options_.data_dir);
  if (!file) return ipc::Response::error("invalid connection url: " + *url);

  std::error_code error;
  // True only when a folder was created, so an existing folder keeps its permissions. An error is
  // not reported here; opening the file below then decides the answer.
  if (fs::create_directories(options_.data_dir, error)) {
    ::chmod(options_.data_dir.c_str(), 0700);
  }
  // Loading a name again replaces its pool with a fresh one; reads still running on the old
  // one finish there.
  auto opened =
      DatabasePool::open(ConnectionOptions{*file, options_.data_dir / "backups", options_.statement_cache, 5000, bounds_});
  // The new pool opens before the old one is touched, so a failed reload leaves the loaded
  // database in use.
  if (!opened) return ipc::Response::error(opened.failure());
  std::shared_ptr<DatabasePool> pool = *std::move(opened);
  {
    std::lock_guard lock(databases_mutex_);
    // After the swap `pool` holds the previous pool, or null on a first load or after a close. It
    // is closed outside the lock, because closing waits for running reads and would otherwise
    // block every lookup meanwhile.
    databases_[*url].swap(pool);
  }
  // The file stays held while a pool of this name is open: a reload replaces one open pool.
  if (pool) pool->close();
  else if (options_.held) options_.held->hold_database(*file);
  return json_response(json(*url));
}

ipc::Response SqlService::close(const json& arguments) {
  const auto db = text_argument(arguments, "db");
  std::vector<std::shared_ptr<DatabasePool>> closing;
  {
    std::lock_guard lock(databases_mutex_);
    if (!db) {
      // Without a `db` text, every database is closed. Moving the pointer out leaves the name in
      // the map with a null pool.
      for (auto& [name, pool] : databases_) closing.push_back(std::move(pool));
    } else {
      const auto found = databases_.find(*db);
      if (found == databases_.end()) return ipc::Response::error("database " + *db + " not loaded", ErrorKind::NotFound);
      closing.push_back(std::move(found->second));
    }
  }
  for (const auto& pool : closing) {
    // Null when the name had been closed before; closing it again still answers true.
    if (!pool) continue;
    pool->close();
    // Released only after close() has returned, when no connection of the pool has the file open
    // any more.
    if (options_.held) options_.held->release_database(pool->file());
  }
  return json_response(json(true));
}

}  // namespace plinvoro::services::sql

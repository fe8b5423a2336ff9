#include "services/sql/sql_service.h"

#include <array>
#include <algorithm>
#include <system_error>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>

#include "services/service_util.h"
#include "services/sql/sql_error.h"

namespace plinvoro::services::sql {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::string_view kScheme = "sqlite:";
constexpr std::array<std::string_view, 5> kCommands = {"load", "execute", "select", "close",
                                                       "execute_batch"};

// Thrown for a request a worker answers with a plain text (not an engine error).
struct Refusal {
  std::string text;
};

// The answer of `work`, or the text of whatever it threw.
template <typename Work>
auto answer_of(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const Refusal& refusal) {
    return ipc::Response::error(refusal.text);
  } catch (const SqlError& error) {
    return ipc::Response::error(error.what());
  } catch (const std::exception& error) {
    // Anything else (out of memory, say) still answers the page instead of ending the worker.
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

const json& values_of(const json& arguments, const std::string& command) {
  static const json kNone = json::array();
  const auto found = arguments.find("values");
  if (found == arguments.end() || found->is_null()) return kNone;
  if (!found->is_array()) throw Refusal{invalid_arguments(full_name(command), "`values` must be a list")};
  return *found;
}

std::string query_of(const json& arguments, const std::string& command) {
  auto query = text_argument(arguments, "query");
  if (!query) throw Refusal{invalid_arguments(full_name(command), "`query` must be a text")};
  return *query;
}

}  // namespace

std::optional<fs::path> database_file(std::string_view url, const fs::path& data_dir) {
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  const std::string_view name = url.substr(kScheme.size());
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
  return data_dir / fs::path(std::string(name));
}

SqlService::SqlService(Options options)
    : options_(std::move(options)),
      bounds_(std::make_shared<RunBounds>()),
      writer_queue_(options_.max_wait, kPoolTimedOut, kPoolClosed),
      reader_queue_(options_.max_wait, kPoolTimedOut, kPoolClosed, options_.readers) {
  bounds_->deadline = options_.deadline;
}

SqlService::~SqlService() { shut_down(); }

void SqlService::shut_down() {
  bounds_->stopping = true;
  writer_queue_.shut_down();
  reader_queue_.shut_down();
}

bool SqlService::knows(std::string_view command) const {
  return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end();
}

void SqlService::call(const ipc::Call& call, ipc::Reply reply) {
  // Parsing waits for a worker too: a large batch should not hold up the caller's thread.
  auto shared_reply = std::make_shared<ipc::Reply>(std::move(reply));
  auto fail = [shared_reply](const std::string& error) { (*shared_reply)(ipc::Response::error(error)); };
  if (call.command != "select") {
    push_write(std::string(call.command), call.request.body, std::move(shared_reply));
    return;
  }
  reader_queue_.push(JobQueue::Job{
      [this, body = call.request.body, shared_reply]() mutable {
        const auto arguments = parse_arguments(body);
        if (!arguments) {
          (*shared_reply)(ipc::Response::error(invalid_arguments(full_name("select"), arguments.error())));
          return;
        }
        if (auto rows = read(*arguments)) {
          (*shared_reply)(std::move(*rows));
          release_request_memory(body);
          return;
        }
        push_write("select", std::move(body), std::move(shared_reply));
      },
      std::move(fail),
  });
}

void SqlService::push_write(std::string command, std::string body, std::shared_ptr<ipc::Reply> reply) {
  auto fail = [reply](const std::string& error) { (*reply)(ipc::Response::error(error)); };
  writer_queue_.push(JobQueue::Job{
      [this, command = std::move(command), body = std::move(body), reply] {
        const auto arguments = parse_arguments(body);
        if (!arguments) {
          (*reply)(ipc::Response::error(invalid_arguments(full_name(command), arguments.error())));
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
    const auto pool = pool_for(arguments, "select");
    if (!pool->shares_reads()) return std::nullopt;
    const auto reader = pool->reader();
    if (!reader) throw Refusal{kPoolClosed};
    auto rows = (*reader)->select_if_reads_only(query_of(arguments, "select"), values_of(arguments, "select"));
    if (!rows) return std::nullopt;
    return ipc::Response{ipc::Response::Kind::Json, std::move(*rows)};
  });
}

ipc::Response SqlService::write(const std::string& command, const json& arguments) {
  if (command == "load") return answer_of([&] { return load(arguments); });
  if (command == "close") return answer_of([&] { return close(arguments); });
  std::shared_ptr<DatabasePool> pool;
  auto response = answer_of([&] {
    pool = pool_for(arguments, command);
    Connection& connection = pool->writer();
    if (command == "execute") {
      return json_response(connection.execute(query_of(arguments, command), values_of(arguments, command)));
    }
    if (command == "select") {
      return ipc::Response{ipc::Response::Kind::Json,
                           connection.select(query_of(arguments, command), values_of(arguments, command))};
    }
    // execute_batch
    const auto statements = arguments.find("statements");
    if (statements == arguments.end() || !statements->is_array()) {
      throw Refusal{invalid_arguments(full_name(command), "`statements` must be a list")};
    }
    for (const auto& statement : *statements) {
      if (!statement.is_object()) {
        throw Refusal{invalid_arguments(full_name(command), "each statement must be {query, values}")};
      }
      query_of(statement, command);
      values_of(statement, command);
    }
    return json_response(connection.execute_batch(*statements));
  });
  if (pool) pool->writer_changed();
  return response;
}

std::shared_ptr<DatabasePool> SqlService::pool_for(const json& arguments, const std::string& command) {
  const auto db = text_argument(arguments, "db");
  if (!db) throw Refusal{invalid_arguments(full_name(command), "`db` must be a text")};
  std::lock_guard lock(databases_mutex_);
  const auto found = databases_.find(*db);
  if (found == databases_.end()) throw Refusal{"database " + *db + " not loaded"};
  if (!found->second) throw Refusal{kPoolClosed};
  return found->second;
}

ipc::Response SqlService::load(const json& arguments) {
  const auto url = text_argument(arguments, "db");
  if (!url) return ipc::Response::error(invalid_arguments(full_name("load"), "`db` must be a text"));
  const auto file = database_file(*url, options_.data_dir);
  if (!file) return ipc::Response::error("invalid connection url: " + *url);

  std::error_code error;
  if (fs::create_directories(options_.data_dir, error)) {
    ::chmod(options_.data_dir.c_str(), 0700);
  }
  // Loading a name again replaces its pool with a fresh one; reads still running on the old
  // one finish there.
  auto pool = std::make_shared<DatabasePool>(
      ConnectionOptions{*file, options_.data_dir / "backups", options_.statement_cache, 5000, bounds_});
  {
    std::lock_guard lock(databases_mutex_);
    databases_[*url].swap(pool);
  }
  if (pool) pool->close();
  return json_response(json(*url));
}

ipc::Response SqlService::close(const json& arguments) {
  const auto db = text_argument(arguments, "db");
  std::vector<std::shared_ptr<DatabasePool>> closing;
  {
    std::lock_guard lock(databases_mutex_);
    if (!db) {
      for (auto& [name, pool] : databases_) closing.push_back(std::move(pool));
    } else {
      const auto found = databases_.find(*db);
      if (found == databases_.end()) return ipc::Response::error("database " + *db + " not loaded");
      closing.push_back(std::move(found->second));
    }
  }
  for (const auto& pool : closing) {
    if (pool) pool->close();
  }
  return json_response(json(true));
}

}  // namespace plinvoro::services::sql

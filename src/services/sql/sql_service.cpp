#include "services/sql/sql_service.h"

#include <array>
#include <algorithm>
#include <system_error>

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

// Thrown for a request the worker answers with a plain text (not an engine error).
struct Refusal {
  std::string text;
};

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
    : options_(std::move(options)), queue_(options_.max_wait, kPoolTimedOut, kPoolClosed) {}

SqlService::~SqlService() = default;

bool SqlService::knows(std::string_view command) const {
  return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end();
}

void SqlService::call(const ipc::Call& call, ipc::Reply reply) {
  // Parsing waits for the worker too: a large batch should not hold up the caller's thread.
  auto shared_reply = std::make_shared<ipc::Reply>(std::move(reply));
  queue_.push(JobQueue::Job{
      [this, command = std::string(call.command), body = call.request.body, shared_reply] {
        (*shared_reply)(handle(command, body));
      },
      [shared_reply](const std::string& error) { (*shared_reply)(ipc::Response::error(error)); },
  });
}

ipc::Response SqlService::handle(const std::string& command, const std::string& body) {
  const auto arguments = parse_arguments(body);
  if (!arguments) return ipc::Response::error(invalid_arguments(full_name(command), arguments.error()));
  try {
    if (command == "load") return load(*arguments);
    if (command == "close") return close(*arguments);
    Connection& connection = connection_for(*arguments, command);
    if (command == "execute") {
      return json_response(connection.execute(query_of(*arguments, command), values_of(*arguments, command)));
    }
    if (command == "select") {
      return ipc::Response{ipc::Response::Kind::Json,
                           connection.select(query_of(*arguments, command), values_of(*arguments, command))};
    }
    // execute_batch
    const auto statements = arguments->find("statements");
    if (statements == arguments->end() || !statements->is_array()) {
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
  } catch (const Refusal& refusal) {
    return ipc::Response::error(refusal.text);
  } catch (const SqlError& error) {
    return ipc::Response::error(error.what());
  } catch (const std::exception& error) {
    // Anything else (out of memory, say) still answers the page instead of ending the worker.
    return ipc::Response::error(std::string("internal error: ") + error.what());
  }
}

Connection& SqlService::connection_for(const json& arguments, const std::string& command) {
  const auto db = text_argument(arguments, "db");
  if (!db) throw Refusal{invalid_arguments(full_name(command), "`db` must be a text")};
  const auto found = databases_.find(*db);
  if (found == databases_.end()) throw Refusal{"database " + *db + " not loaded"};
  if (!found->second) throw Refusal{kPoolClosed};
  return *found->second;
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
  // Loading a name again replaces its connection with a fresh one.
  auto connection = std::make_unique<Connection>(ConnectionOptions{
      *file, options_.data_dir / "backups", options_.statement_cache, 5000});
  databases_[*url] = std::move(connection);
  return json_response(json(*url));
}

ipc::Response SqlService::close(const json& arguments) {
  const auto db = text_argument(arguments, "db");
  if (!db) {
    for (auto& [name, connection] : databases_) connection.reset();
    return json_response(json(true));
  }
  const auto found = databases_.find(*db);
  if (found == databases_.end()) return ipc::Response::error("database " + *db + " not loaded");
  found->second.reset();
  return json_response(json(true));
}

}  // namespace plinvoro::services::sql

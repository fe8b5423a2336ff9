/*
 * Answers the identity commands from one table that maps a command name to a function choosing a
 * string. commands() lists that table and call() searches it, so a new entry shows up in both.
 */
#include "services/app/app_service.h"

#include "ipc/command_table.h"
#include "services/service_util.h"

namespace plinvoro::services::app {

namespace {

using Handler = const std::string& (*)(const std::string& product_name, const std::string& version);

const ipc::CommandTable kCommands(std::array{
    ipc::Command<Handler>{"version", [](const std::string&, const std::string& version) -> const std::string& {
                            // The explicit reference return type lets the lambda convert to
                            // Handler; a deduced one would be a value.
                            return version;
                          }},
    ipc::Command<Handler>{"name", [](const std::string& product_name, const std::string&) -> const std::string& {
                            return product_name;
                          }},
});

}  // namespace

std::vector<std::string_view> AppService::commands() const { return kCommands.names(); }

void AppService::call(const ipc::Call& call, ipc::Reply reply) {
  const Handler* handler = kCommands.find(call.command);
  if (!handler) return reply(ipc::unknown_command(call.request));
  reply(json_response(nlohmann::json((*handler)(product_name_, version_))));
}

}  // namespace plinvoro::services::app

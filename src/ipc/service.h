// A host service: "sql", "fs", "dialog", "path", "app", "window" behind
// "plugin:<name>|<command>" and the permission set, or the host's own commands, called by their
// bare names without the permission set ("support_log", the test run's dialog queue).
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/message.h"

namespace plinvoro::ipc {

struct Call {
  std::string_view command;  // the part after '|'
  const Request& request;
  // Command-scope numbers of the grants that matched (empty when the grant has none).
  std::span<const int> scopes;
};

class Service {
 public:
  virtual ~Service() = default;
  virtual std::string_view name() const = 0;
  enum class Addressing { Plugin, Bare };
  virtual Addressing addressing() const { return Addressing::Plugin; }
  // Every command the service has, read from its dispatch table (ipc/command_table.h).
  virtual std::vector<std::string_view> commands() const = 0;
  // Whether this service has the command at all ("Command … not found" otherwise).
  bool knows(std::string_view command) const {
    const auto names = commands();
    return std::find(names.begin(), names.end(), command) != names.end();
  }
  // Runs the command; must call `reply` exactly once, possibly later and on another thread. A
  // command missing from the table is answered with unknown_command, never taken for another.
  virtual void call(const Call& call, Reply reply) = 0;
  // The host is ending: stop running work where it can be stopped, answer what waits, and
  // take nothing new. Must not wait for work that may never end.
  virtual void shut_down() {}
};

// The answer to a command nobody has, as the page reads it: "Command <command> not found".
inline Response unknown_command(const Request& request) {
  return Response::error("Command " + request.command + " not found", ErrorKind::NotFound);
}

}  // namespace plinvoro::ipc

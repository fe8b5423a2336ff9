// A service's commands as one table from name to handler: the service looks its handler up there,
// and the names it knows (Service::commands) are read from the same table, so a command cannot be
// known without a handler nor handled without being listed.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace plinvoro::ipc {

template <typename Handler>
struct Command {
  std::string_view name;
  Handler handler;
};

template <typename Handler, std::size_t N>
class CommandTable {
 public:
  constexpr explicit CommandTable(std::array<Command<Handler>, N> commands) : commands_(commands) {}

  // The handler of `name`; null for a command the table does not hold.
  const Handler* find(std::string_view name) const {
    for (const auto& command : commands_) {
      if (command.name == name) return &command.handler;
    }
    return nullptr;
  }

  // The name of a handler, for tables whose handlers are plain values (an enum); empty if none.
  std::string_view name_of(const Handler& handler) const {
    for (const auto& command : commands_) {
      if (command.handler == handler) return command.name;
    }
    return {};
  }

  std::vector<std::string_view> names() const {
    std::vector<std::string_view> names;
    for (const auto& command : commands_) names.push_back(command.name);
    return names;
  }

 private:
  std::array<Command<Handler>, N> commands_;
};

}  // namespace plinvoro::ipc

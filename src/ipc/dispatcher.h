// Transport-neutral router of IPC requests: the host's own commands ("support_log",
// "support_log_tail") are always callable; "plugin:<service>|<command>" is checked against the
// permission set and handed to its service with the matching command-scope numbers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ipc/message.h"
#include "ipc/service.h"

namespace plinvoro::app { class Context; }

namespace plinvoro::ipc {

class Dispatcher {
 public:
  explicit Dispatcher(app::Context& context);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  void add_service(std::unique_ptr<Service> service);

  // A command outside the permission set, called by its bare name like the host's own commands.
  // Registered only for test runs (filling the dialog answer queue with --test-dialogs).
  using TestCommand = std::function<void(const Request&, Reply)>;
  void add_test_command(std::string name, TestCommand handler);

  // Answers through `reply` exactly once, possibly later and on another thread.
  void dispatch(Request request, Reply reply);

 private:
  void route(const Request& request, const Reply& reply);

  app::Context& context_;
  std::map<std::string, std::unique_ptr<Service>, std::less<>> services_;
  std::map<std::string, TestCommand, std::less<>> test_commands_;
};

}  // namespace plinvoro::ipc

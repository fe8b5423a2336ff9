// Transport-neutral router of IPC requests: "plugin:<service>|<command>" is checked against the
// permission set and handed to its service with the matching command-scope numbers; a bare name
// goes to the bare-addressed service that knows it (the host's own commands).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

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

  // Answers through `reply` exactly once, possibly later and on another thread.
  void dispatch(Request request, Reply reply);

  // Every command of the registered services as the page names it: "plugin:<service>|<command>",
  // or the bare name of a host's own command.
  std::vector<std::string> commands() const;

  // Tells every service that the host is ending (see Service::shut_down).
  void shut_down();

 private:
  void route(const Request& request, const Reply& reply);

  app::Context& context_;
  std::map<std::string, std::unique_ptr<Service>, std::less<>> services_;
  std::vector<std::unique_ptr<Service>> bare_services_;
};

}  // namespace plinvoro::ipc

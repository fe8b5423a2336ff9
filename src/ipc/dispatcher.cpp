/*
 * Sends each request to a service held in one of two sets: a map by name for plugin commands, and
 * a list in registration order for bare ones. dispatch wraps the caller's reply so that only its
 * first use gets through, then route picks the service and calls it on the same thread. Both sets
 * are read without a lock, so services have to be added before requests arrive.
 */
#include "ipc/dispatcher.h"

#include <atomic>
#include <vector>

#include "app/context.h"

namespace plinvoro::ipc {

Dispatcher::Dispatcher(app::Context& context) : context_(context) {}
Dispatcher::~Dispatcher() = default;

void Dispatcher::add_service(std::unique_ptr<Service> service) {
  if (service->addressing() == Service::Addressing::Bare) {
    bare_services_.push_back(std::move(service));
    return;
  }
  // The name is copied out before the pointer is moved. A second service of the same name replaces
  // the first.
  std::string name(service->name());
  services_[name] = std::move(service);
}

std::vector<std::string> Dispatcher::commands() const {
  std::vector<std::string> names;
  for (const auto& [name, service] : services_) {
    for (const auto command : service->commands()) names.push_back("plugin:" + name + "|" + std::string(command));
  }
  for (const auto& service : bare_services_) {
    for (const auto command : service->commands()) names.emplace_back(command);
  }
  return names;
}

void Dispatcher::shut_down() {
  for (auto& [name, service] : services_) service->shut_down();
  for (auto& service : bare_services_) service->shut_down();
}

void Dispatcher::dispatch(Request request, Reply reply) {
  // A command that throws instead of answering still answers once, with the exception's text.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  // Copies of this function share one flag, so a service may keep one while the catch below uses
  // another; the atomic exchange lets one answer through even if two threads race.
  Reply once = [answered, reply = std::move(reply)](Response response) {
    if (!answered->exchange(true)) reply(std::move(response));
  };
  try {
    route(request, once);
  } catch (const std::exception& e) {
    once(Response::error(e.what()));
  }
}

void Dispatcher::route(const Request& request, const Reply& reply) {
  const std::string& key = request.command;
  const auto not_found = [&] { reply(unknown_command(request)); };
  constexpr std::string_view kPrefix = "plugin:";
  const auto bar = key.find('|');
  // A key with the prefix but no bar, such as "plugin:sql", is looked up as a bare name too.
  if (!key.starts_with(kPrefix) || bar == std::string::npos) {
    for (const auto& service : bare_services_) {
      if (service->knows(key)) return service->call(Call{key, request, {}}, reply);
    }
    return not_found();
  }
  // In "plugin:sql|execute" the bar is at 10 and the prefix is 7 long, which leaves 3 characters,
  // "sql". The prefix itself holds no bar, so the length cannot go below zero.
  const std::string_view service_name = std::string_view(key).substr(kPrefix.size(), bar - kPrefix.size());
  const std::string_view command = std::string_view(key).substr(bar + 1);

  auto service = services_.find(service_name);
  const bool known = service != services_.end() && service->second->knows(command);
  const auto grants = context_.permissions().grants_for(key, request.window_label);
  if (!grants) {
    // Commands of a service the set knows are refused by the set; anything else does not exist.
    if (known || context_.permissions().knows_service(service_name))
      return reply(Response::error("Command " + key + " not allowed by ACL", ErrorKind::Refused));
    return not_found();
  }
  // An empty grant list is refused before the command is looked at, whether or not a service has
  // it.
  if (grants->empty()) return reply(Response::error("Command " + key + " not allowed by ACL", ErrorKind::Refused));
  if (!known) return not_found();

  std::vector<int> scopes;
  for (const auto& grant : *grants) {
    if (grant.scope) scopes.push_back(*grant.scope);
  }
  // The call only borrows: its command points into the request and its scopes into this frame. A
  // service that answers later must copy what it still needs before it returns.
  const Call call{command, request, scopes};
  service->second->call(call, reply);
}

}  // namespace plinvoro::ipc

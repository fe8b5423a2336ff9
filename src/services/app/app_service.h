// "plugin:app|version" and "plugin:app|name": the configured identity.
#pragma once

#include <string>

#include "ipc/service.h"

namespace plinvoro::services::app {

// The replies are fixed at construction: call() only reads the two strings, so they stay the same
// for the object's life.
class AppService : public ipc::Service {
 public:
  AppService(std::string product_name, std::string version)
      : product_name_(std::move(product_name)), version_(std::move(version)) {}

  // The service part of a request such as "plugin:app|version".
  std::string_view name() const override { return "app"; }
  std::vector<std::string_view> commands() const override;
  void call(const ipc::Call& call, ipc::Reply reply) override;

 private:
  std::string product_name_, version_;
};

}  // namespace plinvoro::services::app

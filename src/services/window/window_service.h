// "plugin:window|title", "plugin:window|set_title" and "plugin:window|print" of the page's
// window "main".
#pragma once

#include "app/window_control.h"
#include "ipc/service.h"

namespace plinvoro::services::window {

// Keeps nothing between calls, so an answer depends on the request and the window's present state.
class WindowService : public ipc::Service {
 public:
  explicit WindowService(plinvoro::app::WindowControl& window) : window_(window) {}

  std::string_view name() const override { return "window"; }
  std::vector<std::string_view> commands() const override;
  void call(const ipc::Call& call, ipc::Reply reply) override;

 private:
  // Borrowed, not owned: the window control must outlive the service.
  plinvoro::app::WindowControl& window_;
};

}  // namespace plinvoro::services::window

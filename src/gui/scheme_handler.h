// The window's transport: plinvoro://app/ requests go through the wire protocol (ipc/wire.h);
// answers are finished on the GTK main thread.
#pragma once

#include <webkit2/webkit2.h>

#include "ipc/wire.h"

namespace plinvoro::gui {

inline constexpr const char* kScheme = "plinvoro";
inline constexpr const char* kPageOrigin = "plinvoro://app";

class SchemeHandler {
 public:
  SchemeHandler(app::Context& context, ipc::Dispatcher& dispatcher)
      : endpoint_(context, dispatcher) {}

  // Registers the scheme on `web_context` as secure and CORS-enabled; `this` must outlive it.
  void install(WebKitWebContext* web_context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);

  ipc::wire::Endpoint endpoint_;
};

}  // namespace plinvoro::gui

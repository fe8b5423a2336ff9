// Answers the web view's plinvoro:// requests: GET serves the embedded page from the asset set,
// POST /__ipc/<command> hands the body to the dispatcher and answers with its reply.
#pragma once

#include <webkit2/webkit2.h>

namespace plinvoro::app { class Context; }
namespace plinvoro::ipc { class Dispatcher; }

namespace plinvoro::gui {

inline constexpr const char* kScheme = "plinvoro";
inline constexpr const char* kPageOrigin = "plinvoro://app";

class SchemeHandler {
 public:
  SchemeHandler(app::Context& context, ipc::Dispatcher& dispatcher)
      : context_(context), dispatcher_(dispatcher) {}

  // Registers the scheme on `web_context` as secure and CORS-enabled; `this` must outlive it.
  void install(WebKitWebContext* web_context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void serve_asset(WebKitURISchemeRequest* request, const char* path);
  void serve_ipc(WebKitURISchemeRequest* request, const char* path);

  app::Context& context_;
  ipc::Dispatcher& dispatcher_;
};

}  // namespace plinvoro::gui

// The web view of window "main": persistent storage in the local folder, the plinvoro://
// scheme, and the page kept inside plinvoro://app/ (no other navigation, new windows, dropped
// files or browser menu entries beyond copy, paste and select-all).
#pragma once

#include <webkit2/webkit2.h>

#include "gui/gobject_ptr.h"
#include "gui/scheme_handler.h"

namespace plinvoro::app { class Context; }
namespace plinvoro::ipc { class Dispatcher; }

namespace plinvoro::gui {

inline constexpr const char* kStartPage = "plinvoro://app/index.html";

class PageView {
 public:
  PageView(app::Context& context, ipc::Dispatcher& dispatcher);
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  GObjectPtr<WebKitWebView> view() const { return view_; }
  void load_start_page();

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                                  WebKitHitTestResult* hit, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer self);

  app::Context& context_;
  SchemeHandler scheme_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitWebView> view_;
};

// Whether the page may navigate to `uri`: only inside its own origin (and empty frames).
bool is_page_address(const char* uri);

}  // namespace plinvoro::gui

#include "gui/web_view.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/context.h"

namespace plinvoro::gui {

namespace {

constexpr const char* kLogTarget = "webkit";

const char* termination_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "the page's web process crashed; reloading the page";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "the page's web process exceeded its memory limit; reloading the page";
    default: return "the page's web process ended; reloading the page";
  }
}

}  // namespace

bool is_page_address(const char* uri) {
  if (!uri) return false;
  const std::string_view address(uri);
  // Empty frames hold nothing from elsewhere; WebKit uses them for blank iframes.
  if (address == "about:blank" || address == "about:srcdoc") return true;
  return address.starts_with("plinvoro://app/") || address == "plinvoro://app";
}

PageView::PageView(app::Context& context, ipc::Dispatcher& dispatcher)
    : context_(context), scheme_(context, dispatcher) {
  // Local storage and the other site data stay between runs, beside the log in the local folder.
  const std::string data_dir = (context.local_dir() / "webview").string();
  const std::string cache_dir = (context.local_dir() / "webview" / "cache").string();
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  web_context_ = GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager.get()));
  scheme_.install(web_context_.get());

  auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(), nullptr)));
  view_ = GObjectPtr<WebKitWebView>::adopt(view);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
#ifdef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#else
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The page is drawn by the processor. Bringing up GL for compositing held the first frame back
  // by about a second where GL is software only (virtual displays, remote desktops), and a page
  // of flat 2D drawing on canvas gains little from it.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // WebKitGTK binds no zoom keys of its own; the level stays at 1 and nothing here changes it.
  webkit_web_view_set_zoom_level(view, 1.0);

  // Dropped files do nothing: the view stops being a drop target.
  gtk_drag_dest_unset(GTK_WIDGET(view));

  g_signal_connect(view, "decide-policy", G_CALLBACK(&PageView::on_decide_policy), this);
  g_signal_connect(view, "context-menu", G_CALLBACK(&PageView::on_context_menu), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&PageView::on_web_process_terminated), this);
}

void PageView::load_start_page() { webkit_web_view_load_uri(view_.get(), kStartPage); }

gboolean PageView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (is_page_address(uri)) return FALSE;  // WebKit's default: go ahead
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

gboolean PageView::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                   WebKitHitTestResult*, gpointer) {
  std::vector<WebKitContextMenuItem*> unwanted;
  for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    switch (webkit_context_menu_item_get_stock_action(item)) {
      case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
        break;
      default:
        unwanted.push_back(item);
    }
  }
  for (auto* item : unwanted) webkit_context_menu_remove(menu, item);
  // Nothing left: no menu at all.
  return webkit_context_menu_get_n_items(menu) == 0;
}

void PageView::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                         gpointer self) {
  static_cast<PageView*>(self)->context_.log(log::Level::Warn, kLogTarget, termination_text(reason));
  if (is_page_address(webkit_web_view_get_uri(view))) webkit_web_view_reload(view);
  else webkit_web_view_load_uri(view, kStartPage);
}

}  // namespace plinvoro::gui

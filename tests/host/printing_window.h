// A window with its web view, printer and window service wired as the desktop backend wires
// them, for the print tests (they need a display).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/window_relay.h"
#include "gui/gobject_ptr.h"
#include "gui/main_window.h"
#include "gui/page_print.h"
#include "main_loop.h"
#include "services/window/window_service.h"

namespace plinvoro::testing {

class PrintingWindow {
 public:
  explicit PrintingWindow(const app::WindowConfig& config)
      : main_window_(config),
        window_(main_window_.handle()),
        view_(gui::GObjectPtr<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new())))),
        relay_("Plinvoro"),
        service_(relay_) {
    gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view_.get()));
    gtk_widget_show_all(GTK_WIDGET(window_.get()));
    main_window_.set_printer([view = view_, window = window_](app::PrintPaper paper, app::PrintDone done) {
      gui::print_page(view, window, paper, std::move(done));
    });
    relay_.attach(&main_window_);
  }
  ~PrintingWindow() {
    relay_.attach(nullptr);
    main_window_.set_printer(nullptr);
  }
  PrintingWindow(const PrintingWindow&) = delete;
  PrintingWindow& operator=(const PrintingWindow&) = delete;

  WebKitWebView* view() const { return view_.get(); }

  // Loads a page (an address, or HTML text when `html` is set) and answers whether it finished.
  bool load(const std::string& uri_or_html, bool html = false) {
    bool loaded = false;
    const gulong handler = g_signal_connect(
        view_.get(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
          if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
        }),
        &loaded);
    if (html) {
      webkit_web_view_load_html(view_.get(), uri_or_html.c_str(), "about:blank");
    } else {
      webkit_web_view_load_uri(view_.get(), uri_or_html.c_str());
    }
    const bool done = spin_until([&] { return loaded; }, 60);
    g_signal_handler_disconnect(view_.get(), handler);
    return done;
  }

  // Asks the window service to print on `paper`; the answer lands in `answer` once given.
  void print(const std::string& paper, std::optional<ipc::Response>& answer) {
    ipc::Request request;
    request.command = "plugin:window|print";
    request.body = nlohmann::json{{"label", "main"}, {"paper", paper}}.dump();
    service_.call(ipc::Call{"print", request, {}}, [&answer](ipc::Response response) { answer = std::move(response); });
  }

 private:
  gui::MainWindow main_window_;
  gui::GObjectPtr<GtkWindow> window_;
  gui::GObjectPtr<WebKitWebView> view_;
  app::WindowRelay relay_;
  services::window::WindowService service_;
};

}  // namespace plinvoro::testing

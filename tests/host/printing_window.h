// A window with its web view, printer and window service wired as the desktop backend wires
// them, for the print tests (they need a display).
#pragma once

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <filesystem>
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

// Answers the next print dialog as a user would: picks GTK's file printer, names the file and
// presses the print button, once the dialog shows that printer as chosen; with no file, cancels.
inline void answer_print_dialog_with_file(const std::filesystem::path& pdf) {
  struct Answer {
    std::string uri;
    bool named = false;
  };
  g_autofree gchar* uri = pdf.empty() ? g_strdup("") : g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 50,
      +[](gpointer data) -> gboolean {
        auto* answer = static_cast<Answer*>(data);
        GtkPrintUnixDialog* dialog = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
          if (GTK_IS_PRINT_UNIX_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data))) {
            dialog = GTK_PRINT_UNIX_DIALOG(item->data);
          }
        }
        g_list_free(windows);
        if (!dialog) return G_SOURCE_CONTINUE;
        if (answer->uri.empty()) {
          gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
          return G_SOURCE_REMOVE;
        }
        if (!answer->named) {
          GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
          gtk_print_settings_set_printer(settings, "Print to File");
          gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, answer->uri.c_str());
          gtk_print_unix_dialog_set_settings(dialog, settings);
          g_object_unref(settings);
          answer->named = true;
        }
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
        if (!printer || g_strcmp0(G_OBJECT_TYPE_NAME(gtk_printer_get_backend(printer)), "GtkPrintBackendFile") != 0) {
          return G_SOURCE_CONTINUE;
        }
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        return G_SOURCE_REMOVE;
      },
      new Answer{uri, false}, +[](gpointer data) { delete static_cast<Answer*>(data); });
}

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

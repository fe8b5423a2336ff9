#include "gui/desktop.h"

#include <gtk/gtk.h>

#include <exception>
#include <source_location>
#include <string>

#include "app/context.h"
#include "app/run.h"
#include "app/single_instance.h"
#include "app/window_relay.h"
#include "gui/glib_messages.h"
#include "gui/main_window.h"
#include "gui/page_print.h"
#include "gui/web_view.h"
#include "log/panic.h"

namespace plinvoro::gui {

int run_desktop(app::Context& context, ipc::Dispatcher& dispatcher, app::SingleInstance* instance,
                app::WindowRelay* relay) {
  // GLib, GTK and WebKit messages go to the log while the window lives.
  route_glib_messages(context.logger());
  struct Unroute {
    ~Unroute() { route_glib_messages(nullptr); }
  } unroute;
  if (!gtk_init_check(nullptr, nullptr)) {
    panic::report("cannot open the display (start with --serve to use a browser instead)",
                  std::source_location::current());
    return 101;
  }
  try {
    MainWindow window(context.window());
    if (relay) {
      // The page may have set a title before the window existed.
      window.set_title(relay->title());
      relay->attach(&window);
    }
    struct Detach {
      app::WindowRelay* relay;
      ~Detach() { if (relay) relay->attach(nullptr); }
    } detach{relay};
    PageView page(context, dispatcher);
    window.set_printer([view = page.view(), parent = window.handle()](app::PrintPaper paper, app::PrintDone done) {
      print_page(view, parent, paper, std::move(done));
    });
    struct ForgetPrinter {
      MainWindow& window;
      ~ForgetPrinter() { window.set_printer(nullptr); }
    } forget_printer{window};
    gtk_container_add(GTK_CONTAINER(window.widget()), page.widget());
    g_signal_connect(window.widget(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    page.load_start_page();
    gtk_widget_show_all(GTK_WIDGET(window.widget()));

    // Setup once the window exists: the start record, then centring (which never stops the start).
    app::setup_app(context, &window);
    window.center();

    // Arguments and working directory of a second start have no effect: it only brings us forward.
    if (instance)
      instance->set_handler([handle = window.handle()](auto&&, auto&&) { MainWindow::bring_forward(handle); });
    gtk_main();
    if (instance) instance->set_handler(nullptr);
    return 0;
  } catch (const std::exception& e) {
    // A window that cannot be made is a failed start: recorded like any fatal error.
    panic::report(std::string("the window could not be created: ") + e.what(), std::source_location::current());
    return 101;
  }
}

}  // namespace plinvoro::gui

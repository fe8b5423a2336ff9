/*
 * Wraps the GTK toplevel so that other threads can use parts of it. The title and printer are
 * members guarded by mutex_, while the GTK calls of set_title and bring_forward run through
 * on_main_thread with a counted window reference, so a late task still finds a valid object. The
 * constructor, destructor and center call GTK directly and belong on the main thread.
 */
#include "gui/main_window.h"

#include <algorithm>

#include "app/context.h"
#include "gui/main_thread.h"
#include "gui/window_icon.h"

namespace plinvoro::gui {

namespace {

// The mark sits on the GObject because bring_forward is static and has only the window handle.
constexpr const char* kClosedKey = "plinvoro-closed";

// GTK needs valid UTF-8; page text may not be.
std::string valid_utf8(const std::string& text) {
  // With an explicit length, an embedded NUL also counts as invalid.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  g_autofree gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  return fixed;
}

}  // namespace

MainWindow::MainWindow(const app::WindowConfig& config) : title_(config.title) {
  // GTK owns the reference behind a new toplevel, so share takes another one that outlasts the
  // window's destruction.
  window_ = GObjectPtr<GtkWindow>::share(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  GtkWindow* window = window_.get();
  gtk_widget_set_name(GTK_WIDGET(window), config.label.c_str());
  gtk_window_set_role(window, config.label.c_str());
  gtk_window_set_title(window, valid_utf8(config.title).c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  // Only the minimum size is flagged as set, so GTK ignores the zeroed fields.
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, TRUE);
  // A closed window must not come back through a late hand-over.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     g_object_set_data(G_OBJECT(widget), kClosedKey, GINT_TO_POINTER(1));
                   }), nullptr);
  if (auto icon = GObjectPtr<GdkPixbuf>::adopt(window_icon_pixbuf(32))) gtk_window_set_icon(window, icon.get());
}

MainWindow::~MainWindow() {
  // GTK owns toplevels until they are destroyed; a closed window already is.
  if (GTK_IS_WIDGET(window_.get()) && !gtk_widget_in_destruction(GTK_WIDGET(window_.get())))
    gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

// May run ahead of the visible title while the update from set_title is still queued.
std::string MainWindow::title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

void MainWindow::set_title(const std::string& title) {
  std::string text = valid_utf8(title);
  {
    std::lock_guard lock(mutex_);
    title_ = text;
  }
  // The text goes in as data, never as a format string.
  on_main_thread([window = window_, text = std::move(text)] {
    gtk_window_set_title(window.get(), text.c_str());
  });
}

void MainWindow::set_printer(std::function<void(app::PrintPaper, app::PrintDone)> printer) {
  std::lock_guard lock(mutex_);
  printer_ = std::move(printer);
}

void MainWindow::print_page(app::PrintPaper paper, app::PrintDone done) {
  std::function<void(app::PrintPaper, app::PrintDone)> printer;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the printer runs unlocked; one that called title() or set_title() under this
    // mutex would deadlock.
    printer = printer_;
  }
  if (!printer) return done(Error{app::kPrintNeedsWindow});
  printer(paper, std::move(done));
}

void MainWindow::center() {
  GtkWindow* window = window_.get();
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  // Before the window is realized it has no surface, so the primary monitor stands in. Some
  // displays report none, hence the fallback to the first monitor.
  GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_window(display, surface)
                                : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    return;
  }
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  // In a 1920 wide area starting at 0, a 1280 wide window lands at 320. A 2000 wide one would land
  // at -40 and is held at 0.
  const int x = std::max(area.x, area.x + (area.width - width) / 2);
  const int y = std::max(area.y, area.y + (area.height - height) / 2);
  gtk_window_move(window, x, y);
}

void MainWindow::bring_forward(GObjectPtr<GtkWindow> window) {
  on_main_thread([window = std::move(window)] {
    // Tested inside the task, because the window may close between the request and its turn on the
    // main thread.
    if (g_object_get_data(G_OBJECT(window.get()), kClosedKey)) return;
    gtk_window_deiconify(window.get());
    gtk_widget_show(GTK_WIDGET(window.get()));
    gtk_window_present(window.get());
  });
}

}  // namespace plinvoro::gui

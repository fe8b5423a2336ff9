// The GTK window "main": size limits, title and icon from the context, and what the services
// and the single-instance hand-over ask of it.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <mutex>
#include <string>

#include "app/window_control.h"
#include "gui/gobject_ptr.h"

namespace plinvoro::app { struct WindowConfig; }

namespace plinvoro::gui {

class MainWindow : public app::WindowControl {
 public:
  explicit MainWindow(const app::WindowConfig& config);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* widget() const { return window_.get(); }
  // A reference that stays valid after this object is gone (for other threads).
  GObjectPtr<GtkWindow> handle() const { return window_; }

  // Safe from any thread: the title is kept here and applied on the main thread.
  std::string title() const override;
  void set_title(const std::string& title) override;

  // Printing is the web view's; the backend hands in how (none: printing fails with a message).
  void set_printer(std::function<void(app::PrintPaper, app::PrintDone)> printer);
  void print_page(app::PrintPaper paper, app::PrintDone done) override;

  // Main thread only. Centres the window on its monitor, keeping its top-left corner on screen.
  void center();
  // Any thread: un-minimise, show and focus, each step on its own, on the main thread.
  static void bring_forward(GObjectPtr<GtkWindow> window);

 private:
  GObjectPtr<GtkWindow> window_;
  mutable std::mutex mutex_;
  std::string title_;
  std::function<void(app::PrintPaper, app::PrintDone)> printer_;
};

}  // namespace plinvoro::gui

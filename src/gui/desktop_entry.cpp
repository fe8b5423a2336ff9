// The window module's entry point, which app::load_desktop looks up once the program knows it
// opens a window. Only the module holds it; the tests link the window code directly.
#include <memory>

#include "app/desktop.h"
#include "gui/desktop.h"
#include "gui/gtk_presenter.h"
#include "gui/start_refusal.h"

namespace {

std::shared_ptr<plinvoro::services::dialog::DialogPresenter> window_dialogs() {
  return std::make_shared<plinvoro::gui::GtkPresenter>();
}

constexpr plinvoro::app::Desktop kDesktop{&window_dialogs, &plinvoro::gui::run_desktop,
                                          &plinvoro::gui::show_start_refusal};

}  // namespace

extern "C" __attribute__((visibility("default"))) const plinvoro::app::Desktop* plinvoro_desktop() {
  return &kDesktop;
}

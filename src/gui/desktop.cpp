#include "gui/desktop.h"

#include <gtk/gtk.h>

namespace plinvoro::gui {

int run_desktop(app::Context& /*context*/, ipc::Dispatcher& /*dispatcher*/,
                app::SingleInstance* /*instance*/) {
  if (!gtk_init_check(nullptr, nullptr)) return 101;
  return 0;
}

}  // namespace plinvoro::gui

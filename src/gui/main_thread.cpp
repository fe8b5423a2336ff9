#include "gui/main_thread.h"

#include <glib.h>

#include <memory>

namespace plinvoro::gui {

void on_main_thread(std::function<void()> work) {
  auto task = std::make_unique<std::function<void()>>(std::move(work));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace plinvoro::gui

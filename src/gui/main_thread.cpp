#include "gui/main_thread.h"

#include <glib.h>

#include <memory>

namespace plinvoro::gui {

void on_main_thread(std::function<void()> work) {
  // At once only on the thread that runs the loop. Anything else waits for the loop: invoking
  // through the context would run the work right on the calling thread whenever no loop is
  // running (before the window's loop starts, or once it has ended while a reply arrives late),
  // touching GTK and WebKit from a worker.
  if (g_main_context_is_owner(g_main_context_default())) {
    work();
    return;
  }
  auto task = std::make_unique<std::function<void()>>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace plinvoro::gui

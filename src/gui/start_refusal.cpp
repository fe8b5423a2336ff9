#include "gui/start_refusal.h"

#include <gtk/gtk.h>

namespace plinvoro::gui {

void show_start_refusal(const std::string& title, const std::string& message) {
  if (!gtk_init_check(nullptr, nullptr)) return;
  // The text goes in as an argument of "%s", never as the format or as markup.
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
                                          message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_dialog_add_button(GTK_DIALOG(box), "OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  // Its own loop: the window's main loop never runs in a refused start.
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace plinvoro::gui

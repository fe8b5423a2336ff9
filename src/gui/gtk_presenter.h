// Dialogs of the desktop window: GTK file choosers and message boxes, shown asynchronously on
// the GTK main thread over the window "main". Page text is shown as plain text only.
#pragma once

#include "services/dialog/dialog_request.h"

namespace plinvoro::gui {

class GtkPresenter : public services::dialog::DialogPresenter {
 public:
  void present(const services::dialog::DialogRequest& request, services::dialog::DialogDone done) override;
};

// A case-insensitive glob for an extension: "xlsx" -> "*.[xX][lL][sS][xX]".
std::string extension_pattern(std::string_view extension);

}  // namespace plinvoro::gui

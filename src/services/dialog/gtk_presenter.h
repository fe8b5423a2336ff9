// Dialogs of the desktop window: GTK file choosers and message boxes, shown asynchronously on
// the GTK main thread over the window "main". Page text is shown as plain text only.
#pragma once

#include "services/dialog/dialog_request.h"

namespace plinvoro::services::dialog {

class GtkPresenter : public DialogPresenter {
 public:
  void present(const DialogRequest& request, DialogDone done) override;
};

// A case-insensitive glob for an extension: "xlsx" -> "*.[xX][lL][sS][xX]".
std::string extension_pattern(std::string_view extension);

}  // namespace plinvoro::services::dialog

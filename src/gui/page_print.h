// Printing the page from the window: WebKitGTK ignores a CSS page size, so the paper (A3 or A4,
// landscape, 8 mm margins all round) is set on the print operation.
#pragma once

#include <webkit2/webkit2.h>

#include "app/window_control.h"
#include "gui/gobject_ptr.h"

namespace plinvoro::gui {

// The answer to a print asked for while another one runs.
inline constexpr const char* kPrintBusyText = "印刷中です。終わってから、もう一度お試しください。";

// Any thread: runs the print dialog on the main thread; `done` is called once printing has
// finished, failed or been cancelled. When PLINVORO_TEST_PRINT_TO names a PDF file (tests
// only), the page is printed to that file as if the dialog had been answered with it. One print runs at a time: while one
// runs, `done` answers a further one at once with kPrintBusyText.
void print_page(GObjectPtr<WebKitWebView> view, GObjectPtr<GtkWindow> parent, app::PrintPaper paper,
                app::PrintDone done);

}  // namespace plinvoro::gui

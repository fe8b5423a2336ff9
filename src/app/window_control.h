// What services need of the window "main": the desktop backend drives GTK, serve mode keeps
// the title in memory.
#pragma once

#include <functional>
#include <string>

#include "util/result.h"

namespace plinvoro::app {

// The two sheets the page prints on, always landscape.
enum class PrintPaper { A3, A4 };

// Called once when printing has ended: ok after success or a cancelled dialog, else the error.
using PrintDone = std::function<void(Status printed)>;

inline constexpr const char* kPrintNeedsWindow = "printing needs the application window";

class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual std::string title() const = 0;
  virtual void set_title(const std::string& title) = 0;
  // Prints the page through the window's print dialog with the paper set up. Any thread.
  virtual void print_page(PrintPaper, PrintDone done) { done(Error{kPrintNeedsWindow}); }
};

}  // namespace plinvoro::app

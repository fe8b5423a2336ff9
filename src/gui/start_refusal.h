// The message box of a refused start, shown before any window exists.
#pragma once

#include <string>

namespace plinvoro::gui {

// Opens the display, shows `message` as an error box titled `title` and returns once the user
// closed it; returns at once when no display can be opened.
void show_start_refusal(const std::string& title, const std::string& message);

}  // namespace plinvoro::gui

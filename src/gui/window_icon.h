// The application icon, drawn in code: a navy hexagon with a thin gold edge holding short
// schedule bars and a row of four dots, the right two gold.
#pragma once

#include <cstdint>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace plinvoro::gui {

// size x size pixels, 8-bit RGBA with straight alpha, rows from the top (32 gives 4,096 bytes).
std::vector<std::uint8_t> draw_window_icon(int size);

// The same pixels as a pixbuf for the window (caller owns the reference).
GdkPixbuf* window_icon_pixbuf(int size);

}  // namespace plinvoro::gui

// Writes the application icon as PNG files for packaging: plinvoro_icons <folder>.
#include <cstdio>
#include <string>

#include "gui/window_icon.h"

// Renders the window icon at 32, 128 and 256 pixels and saves each as icon-<size>.png in the
// folder named by the first argument, or the current one; the first failure ends with exit code 1.
int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  for (int size : {32, 128, 256}) {
    g_autoptr(GdkPixbuf) pixbuf = plinvoro::gui::window_icon_pixbuf(size);
    const std::string path = folder + "/icon-" + std::to_string(size) + ".png";
    g_autoptr(GError) error = nullptr;
    if (!pixbuf || !gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr)) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error ? error->message : "no image");
      return 1;
    }
  }
  return 0;
}

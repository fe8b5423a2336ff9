// What services need of the window "main": the desktop backend drives GTK, serve mode keeps
// the title in memory.
#pragma once

#include <string>

namespace plinvoro::app {

class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual std::string title() const = 0;
  virtual void set_title(const std::string& title) = 0;
};

}  // namespace plinvoro::app

#include "app/desktop.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace plinvoro::app {

namespace {

// Beside the program in the build folder and wherever both are installed together.
constexpr const char* kModuleName = "plinvoro-window.so";

}  // namespace

Result<const Desktop*> load_desktop() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Error{"the program's own path is unknown: " + ec.message()};
  const std::string module = (program.parent_path() / kModuleName).string();
  // Never unloaded: GTK and WebKit cannot be.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return Error{std::string("the window module could not be loaded: ") + dlerror()};
  auto* entry = reinterpret_cast<const Desktop* (*)()>(dlsym(handle, kDesktopEntry));
  if (!entry) return Error{module + " has no window entry point"};
  return entry();
}

}  // namespace plinvoro::app

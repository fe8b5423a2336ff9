#include "app/run.h"

#if __has_include("gui/desktop.h")
#include "gui/desktop.h"
constexpr plinvoro::app::DesktopRunner kDesktop = &plinvoro::gui::run_desktop;
#else
constexpr plinvoro::app::DesktopRunner kDesktop = nullptr;
#endif

int main(int argc, char** argv) { return plinvoro::app::run(argc, argv, kDesktop); }

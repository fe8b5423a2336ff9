#include "app/services.h"

namespace plinvoro::app {

void register_services(ipc::Dispatcher&, Context&, WindowControl&, DialogMode) {}

}  // namespace plinvoro::app

#include "services/app/app_service.h"

#include "services/service_util.h"

namespace plinvoro::services::app {

void AppService::call(const ipc::Call& call, ipc::Reply reply) {
  reply(json_response(nlohmann::json(call.command == "version" ? version_ : product_name_)));
}

}  // namespace plinvoro::services::app

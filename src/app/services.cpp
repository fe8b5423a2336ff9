#include "app/services.h"

#include <memory>

#include "app/context.h"
#include "app/window_control.h"
#include "ipc/dispatcher.h"
#include "services/app/app_service.h"
#include "services/dialog/dialog_service.h"
#include "services/dialog/gtk_presenter.h"
#include "services/dialog/test_queue.h"
#include "services/fs/fs_service.h"
#include "services/path/path_service.h"
#include "services/service_util.h"
#include "services/sql/sql_service.h"
#include "services/window/window_service.h"

namespace plinvoro::app {

namespace {

// The test run's seam into the dialog queue: "test_dialog_answers" {answers: [...]} queues
// answers, "test_dialog_requests" hands back (and forgets) what the dialogs were asked.
void add_dialog_test_commands(ipc::Dispatcher& dispatcher, std::shared_ptr<services::dialog::DialogTestQueue> queue) {
  dispatcher.add_test_command("test_dialog_answers", [queue](const ipc::Request& request, ipc::Reply reply) {
    const auto arguments = services::parse_arguments(request.body);
    const auto answers = arguments ? arguments->find("answers") : nlohmann::json::const_iterator{};
    if (!arguments || answers == arguments->end() || !answers->is_array()) {
      return reply(ipc::Response::error(services::invalid_arguments("test_dialog_answers", "`answers` must be a list")));
    }
    queue->push(*answers);
    reply(ipc::Response::json(nullptr));
  });
  dispatcher.add_test_command("test_dialog_requests", [queue](const ipc::Request&, ipc::Reply reply) {
    reply(services::json_response(queue->take_requests()));
  });
}

}  // namespace

void register_services(ipc::Dispatcher& dispatcher, Context& context, WindowControl& window, DialogMode dialogs) {
  dispatcher.add_service(std::make_unique<services::sql::SqlService>(
      services::sql::SqlService::Options{context.data_dir()}));

  std::shared_ptr<services::dialog::DialogPresenter> presenter;
  switch (dialogs) {
    case DialogMode::Gtk:
      presenter = std::make_shared<services::dialog::GtkPresenter>();
      break;
    case DialogMode::TestQueue: {
      auto queue = std::make_shared<services::dialog::DialogTestQueue>();
      add_dialog_test_commands(dispatcher, queue);
      presenter = std::move(queue);
      break;
    }
    case DialogMode::Unavailable:
      presenter = std::make_shared<services::dialog::UnavailablePresenter>();
      break;
  }
  dispatcher.add_service(std::make_unique<services::dialog::DialogService>(context.file_scopes(), presenter));
  dispatcher.add_service(std::make_unique<services::fs::FsService>(context.file_scopes()));
  dispatcher.add_service(std::make_unique<services::path::PathService>(context.data_dir()));
  dispatcher.add_service(std::make_unique<services::app::AppService>(context.identity().product_name,
                                                                     context.identity().version));
  dispatcher.add_service(std::make_unique<services::window::WindowService>(window));
}

}  // namespace plinvoro::app

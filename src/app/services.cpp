#include "app/services.h"

#include <memory>

#include "app/context.h"
#include "app/window_control.h"
#include "host_commands/host_commands.h"
#include "ipc/dispatcher.h"
#include "services/app/app_service.h"
#include "services/dialog/dialog_service.h"
#include "services/dialog/gtk_presenter.h"
#include "services/dialog/test_queue.h"
#include "services/fs/fs_service.h"
#include "services/path/path_service.h"
#include "services/sql/sql_service.h"
#include "services/window/window_service.h"

namespace plinvoro::app {

void register_services(ipc::Dispatcher& dispatcher, Context& context, WindowControl& window, DialogMode dialogs) {
  dispatcher.add_service(std::make_unique<host_commands::HostCommandService>(context));
  dispatcher.add_service(std::make_unique<services::sql::SqlService>(
      services::sql::SqlService::Options{context.data_dir()}));

  std::shared_ptr<services::dialog::DialogPresenter> presenter;
  switch (dialogs) {
    case DialogMode::Gtk:
      presenter = std::make_shared<services::dialog::GtkPresenter>();
      break;
    case DialogMode::TestQueue: {
      auto queue = std::make_shared<services::dialog::DialogTestQueue>();
      dispatcher.add_service(std::make_unique<services::dialog::DialogTestCommands>(queue));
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

/*
 * Builds the services one after another and passes each to the dispatcher as a unique_ptr. They
 * are tied together through the Context rather than through each other: sql and fs get a pointer
 * to the same held-files object, and dialog and fs get the same file scopes. The dialog mode alone
 * decides which presenter answers dialogs, and it has to be settled before the dialog service is
 * built.
 */
#include "app/services.h"

#include <chrono>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/context.h"
#include "app/window_control.h"
#include "host_commands/host_commands.h"
#include "ipc/dispatcher.h"
#include "services/app/app_service.h"
#include "services/dialog/dialog_service.h"
#include "services/dialog/test_queue.h"
#include "services/fs/fs_service.h"
#include "services/path/path_service.h"
#include "services/sql/sql_service.h"
#include "services/window/window_service.h"

namespace plinvoro::app {

namespace {

// How long one SQL command may run: 30 s, or the milliseconds in PLINVORO_SQL_DEADLINE_MS, with
// which tests shorten it.
std::chrono::steady_clock::duration sql_deadline() {
  const char* value = std::getenv("PLINVORO_SQL_DEADLINE_MS");
  // getenv() gives null for an unset variable, and a string_view must not be built from null.
  const std::string_view text = value ? value : "";
  long milliseconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  // The whole text has to be one positive number: "1500" gives 1.5 s, while "1500ms", "0", "-5" or
  // a value too large for long falls back to 30 s.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || milliseconds <= 0) {
    return std::chrono::seconds(30);
  }
  return std::chrono::milliseconds(milliseconds);
}

}  // namespace

void register_services(ipc::Dispatcher& dispatcher, Context& context, WindowControl& window, DialogMode dialogs,
                       std::shared_ptr<services::dialog::DialogPresenter> window_dialogs) {
  dispatcher.add_service(std::make_unique<host_commands::HostCommandService>(context));
  services::sql::SqlService::Options sql;
  sql.data_dir = context.data_dir();
  sql.deadline = sql_deadline();
  sql.held = &context.held_files();
  dispatcher.add_service(std::make_unique<services::sql::SqlService>(std::move(sql)));

  std::shared_ptr<services::dialog::DialogPresenter> presenter;
  switch (dialogs) {
    case DialogMode::Window:
      // The parameter defaults to nullptr, so a caller that chooses this mode has to hand in its
      // presenter.
      presenter = std::move(window_dialogs);
      break;
    case DialogMode::TestQueue: {
      auto queue = std::make_shared<services::dialog::DialogTestQueue>();
      // The test commands and the presenter share one queue object, so what a test puts in is what
      // the dialog service later draws on.
      dispatcher.add_service(std::make_unique<services::dialog::DialogTestCommands>(queue));
      presenter = std::move(queue);
      break;
    }
    case DialogMode::Unavailable:
      presenter = std::make_shared<services::dialog::UnavailablePresenter>();
      break;
  }
  dispatcher.add_service(std::make_unique<services::dialog::DialogService>(context.file_scopes(), presenter));
  dispatcher.add_service(std::make_unique<services::fs::FsService>(context.file_scopes(), &context.held_files()));
  dispatcher.add_service(std::make_unique<services::path::PathService>(context.data_dir()));
  dispatcher.add_service(std::make_unique<services::app::AppService>(context.identity().product_name,
                                                                     context.identity().version));
  dispatcher.add_service(std::make_unique<services::window::WindowService>(window));
}

}  // namespace plinvoro::app

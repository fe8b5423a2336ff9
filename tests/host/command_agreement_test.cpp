// The three lists of command names agree: what the page's bindings call (web/), what the host's
// services implement (their dispatch tables) and what the permission set grants
// (config/permissions.json, compiled in). Grants the host does not implement come from the
// product's permission manifest and may stay.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/context.h"
#include "app/services.h"
#include "core_temp_dir.h"
#include "host_commands/host_commands.h"
#include "ipc/dispatcher.h"
#include "service_test_support.h"
#include "services/app/app_service.h"
#include "services/dialog/dialog_service.h"
#include "services/dialog/test_queue.h"
#include "services/fs/fs_service.h"
#include "services/path/path_service.h"
#include "services/sql/sql_service.h"
#include "services/window/window_service.h"

namespace plinvoro {
namespace {

namespace fs = std::filesystem;
using testing::CoreTempDir;

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct PageCommands {
  std::set<std::string> names;
  std::vector<std::string> unreadable;  // calls whose command the scan cannot read
};

// Every command named in the page's sources: "plugin:<service>|<command>" literals and the
// literal first argument of invoke(…) (the host's bare commands). A name put together at run
// time cannot be checked, so a template literal that builds one counts as a fault.
PageCommands page_commands(const fs::path& web) {
  static const std::regex plugin_literal(R"(['"`](plugin:[A-Za-z0-9_-]+\|[A-Za-z0-9_-]+)['"`])");
  static const std::regex invoked(R"(\binvoke(?:Raw)?\s*(?:<[^()]*?>)?\s*\(\s*['"]([A-Za-z0-9_:|-]+)['"])");
  static const std::regex built(R"(`plugin:[^`]*\$\{)");
  PageCommands found;
  for (const auto& entry : fs::recursive_directory_iterator(web)) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".ts" && extension != ".tsx")) continue;
    const std::string text = read_text(entry.path());
    for (const auto* pattern : {&plugin_literal, &invoked}) {
      for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it) {
        found.names.insert((*it)[1]);
      }
    }
    for (std::sregex_iterator it(text.begin(), text.end(), built), end; it != end; ++it) {
      found.unreadable.push_back(entry.path().string() + ": " + it->str());
    }
  }
  return found;
}

class CommandAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    env.home = dir.path().string();
    env.xdg_data_home = (dir / "data").string();
    env.xdg_state_home = (dir / "state").string();
    context = app::Context::build(env, assets::AssetSet::from_files({}));
  }

  bool granted(const std::string& command) const {
    const auto grants = context->permissions().grants_for(command, "main");
    return grants && !grants->empty();
  }

  CoreTempDir dir;
  app::Environment env;
  std::unique_ptr<app::Context> context;
};

TEST_F(CommandAgreement, PageHostAndPermissionSetNameTheSameCommands) {
  ipc::Dispatcher dispatcher(*context);
  app::register_services(dispatcher, *context, context->window_relay(), app::DialogMode::TestQueue);
  const auto host_list = dispatcher.commands();
  const std::set<std::string> host(host_list.begin(), host_list.end());
  EXPECT_EQ(host.size(), host_list.size()) << "a command is registered twice";

  // Every command the host implements is granted, or is one of its own bare commands.
  for (const auto& command : host) {
    if (command.starts_with("plugin:")) {
      EXPECT_TRUE(granted(command)) << command << " is implemented but not granted";
    }
  }

  const PageCommands page = page_commands(fs::path(PLINVORO_SOURCE_DIR) / "web");
  EXPECT_EQ(page.unreadable, std::vector<std::string>{}) << "name each command as one literal";
  // The scan reads the bindings at all: a few names every page needs.
  for (const char* known : {"plugin:sql|select", "plugin:fs|write_file", "plugin:window|print", "support_log"}) {
    EXPECT_TRUE(page.names.contains(known)) << known << " not found in web/";
  }
  // Every command the page calls is implemented, and granted unless it is a bare one.
  for (const auto& command : page.names) {
    EXPECT_TRUE(host.contains(command)) << command << " is called by the page but not implemented";
    if (command.starts_with("plugin:")) {
      EXPECT_TRUE(granted(command)) << command << " is called by the page but not granted";
    }
  }
}

// A command a service's table lacks is unknown to the service itself, not taken for another.
TEST_F(CommandAgreement, EveryServiceAnswersAnUnknownCommandAsUnknown) {
  services::sql::SqlService::Options sql;
  sql.data_dir = context->data_dir();
  std::vector<std::unique_ptr<ipc::Service>> services;
  services.push_back(std::make_unique<services::sql::SqlService>(sql));
  services.push_back(std::make_unique<services::dialog::DialogService>(
      context->file_scopes(), std::make_shared<services::dialog::UnavailablePresenter>()));
  services.push_back(std::make_unique<services::fs::FsService>(context->file_scopes()));
  services.push_back(std::make_unique<services::path::PathService>(context->data_dir()));
  services.push_back(std::make_unique<services::app::AppService>("Plinvoro", "1.0.0"));
  services.push_back(std::make_unique<services::window::WindowService>(context->window_relay()));
  services.push_back(std::make_unique<host_commands::HostCommandService>(*context));
  services.push_back(std::make_unique<services::dialog::DialogTestCommands>(
      std::make_shared<services::dialog::DialogTestQueue>()));
  for (const auto& service : services) {
    for (const char* command : {"minimize", "set_titles", ""}) {
      const std::string full = "plugin:" + std::string(service->name()) + "|" + command;
      EXPECT_FALSE(service->knows(command)) << full;
      EXPECT_EQ(testing_support::error_text(testing_support::call_service(
                    *service, command, std::string(R"({"label":"main","value":"x","db":"sqlite:a.db","path":"/tmp/x"})"))),
                "Command " + full + " not found");
    }
  }
}

}  // namespace
}  // namespace plinvoro

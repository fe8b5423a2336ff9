/*
 * Drives the path, app and window services the way the page does: a command name and a JSON object
 * go in through `call_service`, and `ok_json` or `error_text` unpacks the answer. Refusals are
 * compared as whole texts, so rewording a message breaks a test here. The window tests pass in
 * small local `WindowControl` types that keep what reached them, which lets a test check both the
 * answer and the effect on the window.
 */
#include "service_test_support.h"
#include "services/app/app_service.h"
#include "services/path/path_service.h"
#include "services/window/window_service.h"
#include "app/window_relay.h"

namespace plinvoro {
namespace {

using nlohmann::json;
using testing_support::call_service;
using testing_support::error_text;
using testing_support::ok_json;

TEST(PathService, ResolvesTheDataFolderAndJoins) {
  services::path::PathService service("/home/u/.local/share/com.varumbo.plinvoro");
  EXPECT_EQ(ok_json(call_service(service, "resolve_directory", json{{"directory", 14}})),
            "/home/u/.local/share/com.varumbo.plinvoro");
  EXPECT_EQ(error_text(call_service(service, "resolve_directory", json{{"directory", 3}})),
            "unsupported base directory: 3");
  struct Case {
    std::vector<std::string> parts;
    const char* joined;
  };
  // Empty parts add no separator, a trailing slash is not doubled, and an absolute part discards
  // what came before it: "/data" then "/abs" gives "/abs". An empty list gives an empty text, not
  // an error.
  const Case cases[] = {
      {{"/data", "backups", "auto-20261216.db"}, "/data/backups/auto-20261216.db"},
      {{"/data/", "backups"}, "/data/backups"},
      {{"/data", "", "x"}, "/data/x"},
      {{"/data", "/abs"}, "/abs"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ok_json(call_service(service, "join", json{{"paths", c.parts}})), c.joined);
  }
  // One element that is not a text refuses the whole list; the number is not converted.
  EXPECT_EQ(error_text(call_service(service, "join", json{{"paths", {"a", 1}}})),
            "invalid arguments for plugin:path|join: `paths` must be a list of texts");
}

TEST(AppService, AnswersTheConfiguredIdentity) {
  services::app::AppService service("Plinvoro", PLINVORO_VERSION);
  EXPECT_EQ(ok_json(call_service(service, "version", json::object())), PLINVORO_VERSION);
  EXPECT_EQ(ok_json(call_service(service, "name", json::object())), "Plinvoro");
}

TEST(WindowService, ReadsAndSetsTheTitleOfMain) {
  struct Title : app::WindowControl {
    std::string value = "Plinvoro - 建設工程表";
    std::string title() const override { return value; }
    void set_title(const std::string& title) override { value = title; }
  } window;
  services::window::WindowService service(window);
  EXPECT_EQ(ok_json(call_service(service, "title", json{{"label", "main"}})), "Plinvoro - 建設工程表");
  // Success without a value is JSON null, which is what `nullptr` compares equal to.
  EXPECT_EQ(ok_json(call_service(service, "set_title", json{{"label", "main"}, {"value", "Plinvoro v" PLINVORO_VERSION}})), nullptr);
  EXPECT_EQ(window.value, "Plinvoro v" PLINVORO_VERSION);
  EXPECT_EQ(error_text(call_service(service, "title", json{{"label", "other"}})), "window not found: other");
}

TEST(WindowService, PrintsOnlyOnTheTwoPapers) {
  struct Printer : app::WindowControl {
    std::vector<app::PrintPaper> printed;
    Status outcome = Done{};
    std::string title() const override { return ""; }
    void set_title(const std::string&) override {}
    void print_page(app::PrintPaper paper, app::PrintDone done) override {
      printed.push_back(paper);
      // Answers before `print_page` returns, with whatever `outcome` holds at that moment, so a
      // test can change the result between calls.
      done(outcome);
    }
  } window;
  services::window::WindowService service(window);
  EXPECT_EQ(ok_json(call_service(service, "print", json{{"label", "main"}, {"paper", "A4"}})), nullptr);
  // Without a label the call still reaches the window.
  EXPECT_EQ(ok_json(call_service(service, "print", json{{"paper", "A3"}})), nullptr);
  EXPECT_EQ(window.printed, (std::vector{app::PrintPaper::A4, app::PrintPaper::A3}));

  const std::string wrong = "invalid arguments for plugin:window|print: `paper` must be \"A3\" or \"A4\"";
  // The paper must match exactly: other case, trailing text, a number and null all get the same
  // refusal.
  for (const json& paper : {json("A5"), json("a4"), json("A4 landscape; margin: 0"), json(3), json(nullptr)})
    EXPECT_EQ(error_text(call_service(service, "print", json{{"label", "main"}, {"paper", paper}})), wrong) << paper;
  EXPECT_EQ(error_text(call_service(service, "print", json{{"label", "main"}})), wrong);
  EXPECT_EQ(error_text(call_service(service, "print", json{{"label", "other"}, {"paper", "A4"}})), "window not found: other");
  // Still the two prints from above, so no refused call got as far as the printer.
  EXPECT_EQ(window.printed.size(), 2u);

  window.outcome = Error{"printing failed: no printer"};
  EXPECT_EQ(error_text(call_service(service, "print", json{{"paper", "A4"}})), "printing failed: no printer");
}

TEST(WindowService, PrintingWithoutTheWindowSaysSo) {
  app::WindowRelay relay("Plinvoro");
  services::window::WindowService service(relay);
  // No window was attached to the relay, and the call must still be answered.
  EXPECT_EQ(error_text(call_service(service, "print", json{{"paper", "A3"}})), "printing needs the application window");
}

}  // namespace
}  // namespace plinvoro

// The window's print command on a chart print laid out by the page's own print rules: a page
// served by the browser test tests/e2e/window-print.e2e.test.ts (PLINVORO_PRINT_FIXTURE_URL) is
// loaded into a web view in the application's window at its configured size; for each kind and
// paper in PLINVORO_PRINT_CASES ("kind:paper,…") the page lays the print out and the window
// service prints it to <PLINVORO_PRINT_OUT>/window-print-<kind>-<paper>.pdf; a case written
// "kind:paper:dialog" prints through the print dialog, answered with the file printer, to
// window-print-<kind>-<paper>-dialog.pdf. The browser test measures the PDFs. Skipped without those variables or without a display.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "assets/asset_set.h"
#include "core_temp_dir.h"
#include "gui/gobject_ptr.h"
#include "gui/page_print.h"
#include <gtest/gtest.h>

#include "main_loop.h"
#include "printing_window.h"

namespace plinvoro {
namespace {

namespace fs = std::filesystem;
using gui::GObjectPtr;

bool spin_until(const auto& done, int seconds = 60) { return ::plinvoro::testing::spin_until(done, seconds); }

struct ScriptResult {
  bool done = false;
  std::string error;
};

// Runs an async function body in the page with string arguments and waits for its promise.
std::string run_script(WebKitWebView* view, const std::string& body, const std::vector<std::pair<std::string, std::string>>& args) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [name, value] : args) g_variant_builder_add(&builder, "{sv}", name.c_str(), g_variant_new_string(value.c_str()));
  ScriptResult result;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, g_variant_builder_end(&builder), nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* res, gpointer data) {
        auto* out = static_cast<ScriptResult*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, &error);
        if (error) {
          out->error = error->message;
          g_error_free(error);
        }
        if (value) g_object_unref(value);
        out->done = true;
      },
      &result);
  if (!spin_until([&] { return result.done; })) return "script timed out";
  return result.error;
}

struct PrintCase {
  std::string kind, paper;
  bool dialog = false;
};

std::vector<PrintCase> print_cases(const std::string& text) {
  std::vector<PrintCase> cases;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    std::stringstream parts(item);
    PrintCase c;
    std::string how;
    if (std::getline(parts, c.kind, ':') && std::getline(parts, c.paper, ':')) {
      c.dialog = std::getline(parts, how) && how == "dialog";
      cases.push_back(c);
    }
  }
  return cases;
}

TEST(WindowPrintFixture, PrintsEachKindOfTheFixturePageToAPdf) {
  const char* url = std::getenv("PLINVORO_PRINT_FIXTURE_URL");
  const char* out_dir = std::getenv("PLINVORO_PRINT_OUT");
  const char* cases_text = std::getenv("PLINVORO_PRINT_CASES");
  if (!url || !out_dir || !cases_text) GTEST_SKIP() << "run by tests/e2e/window-print.e2e.test.ts";
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";

  // The application's window at its configured size (config/app.json), wired as the desktop
  // backend wires it.
  testing::CoreTempDir dir;
  app::Environment env;
  env.home = (dir / "home").string();
  const auto context = app::Context::build(env, assets::AssetSet::from_files({}));
  testing::PrintingWindow printing(context->window());
  ASSERT_TRUE(printing.load(url));
  WebKitWebView* view = printing.view();
  ASSERT_EQ(run_script(view,
                       "for (let i = 0; document.getElementById('status')?.textContent !== 'ready'; i++) {"
                       "  if (i > 600) throw new Error('page not ready: ' + document.getElementById('status')?.textContent);"
                       "  await new Promise((r) => setTimeout(r, 50));"
                       "}",
                       {}),
            "");

  for (const auto& [kind, paper, dialog] : print_cases(cases_text)) {
    const fs::path pdf = fs::path(out_dir) / ("window-print-" + kind + "-" + paper + (dialog ? "-dialog" : "") + ".pdf");
    fs::remove(pdf);
    ASSERT_EQ(run_script(view, "await window.holdPrint(kind, paper);", {{"kind", kind}, {"paper", paper}}), "") << pdf;
    if (dialog) {
      unsetenv("PLINVORO_TEST_PRINT_TO");
      testing::answer_print_dialog_with_file(pdf);
    } else {
      setenv("PLINVORO_TEST_PRINT_TO", pdf.c_str(), 1);
    }
    std::optional<ipc::Response> answer;
    printing.print(paper, answer);
    ASSERT_TRUE(spin_until([&] { return answer.has_value(); })) << pdf;
    EXPECT_EQ(answer->kind, ipc::Response::Kind::Json) << answer->body;
    // The file is complete once cairo has written its trailer.
    ASSERT_TRUE(spin_until([&] {
      std::ifstream in(pdf, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return text.find("%%EOF") != std::string::npos;
    })) << pdf;
    ASSERT_EQ(run_script(view, "window.releasePrint();", {}), "") << pdf;
  }
  unsetenv("PLINVORO_TEST_PRINT_TO");
}

}  // namespace
}  // namespace plinvoro

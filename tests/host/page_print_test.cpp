// Printing the page with the window's print operation, to a PDF instead of a printer; skipped
// without a display (ctest runs it again under xvfb-run).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "core_temp_dir.h"
#include "gui/gobject_ptr.h"
#include "gui/page_print.h"
#include <gtest/gtest.h>

namespace plinvoro {
namespace {

namespace fs = std::filesystem;
using gui::GObjectPtr;

template <typename Predicate>
bool spin_until(Predicate done, int seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return done();
}

// Width and height in points of every page of a PDF as cairo writes it (uncompressed MediaBox).
std::vector<std::pair<double, double>> page_sizes(const fs::path& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::regex box(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
  std::vector<std::pair<double, double>> sizes;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), box); it != std::sregex_iterator(); ++it)
    sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return sizes;
}

TEST(GtkPrint, PrintsThePageOnALandscapeSheetOfThePaper) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  plinvoro::testing::CoreTempDir dir;
  auto window = GObjectPtr<GtkWindow>::share(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  auto* raw_view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
  auto view = GObjectPtr<WebKitWebView>::adopt(raw_view);
  gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(view.get()));
  gtk_widget_show_all(GTK_WIDGET(window.get()));
  bool loaded = false;
  g_signal_connect(view.get(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                   }), &loaded);
  webkit_web_view_load_html(view.get(), "<body style='margin:0'><div style='width:100%;height:90vh;background:#333'></div></body>",
                            "about:blank");
  ASSERT_TRUE(spin_until([&] { return loaded; }));

  struct Case {
    app::PrintPaper paper;
    const char* file;
    double width, height;  // points
  };
  for (const Case& c : {Case{app::PrintPaper::A4, "a4.pdf", 841.89, 595.28}, Case{app::PrintPaper::A3, "a3.pdf", 1190.55, 841.89}}) {
    const fs::path out = dir.path() / c.file;
    setenv("PLINVORO_TEST_PRINT_TO", out.c_str(), 1);
    bool finished = false;
    std::optional<std::string> error;
    gui::print_page(view, window, c.paper, [&](std::optional<std::string> e) {
      error = std::move(e);
      finished = true;
    });
    ASSERT_TRUE(spin_until([&] { return finished; })) << c.file;
    EXPECT_EQ(error, std::nullopt);
    ASSERT_TRUE(spin_until([&] { return fs::exists(out) && !page_sizes(out).empty(); })) << c.file;
    const auto sizes = page_sizes(out);
    ASSERT_EQ(sizes.size(), 1u) << c.file;
    EXPECT_NEAR(sizes[0].first, c.width, 1) << c.file;
    EXPECT_NEAR(sizes[0].second, c.height, 1) << c.file;
  }
  unsetenv("PLINVORO_TEST_PRINT_TO");
  gtk_widget_destroy(GTK_WIDGET(window.get()));
}

}  // namespace
}  // namespace plinvoro

// The window's print command end to end in one process: the service, the window's printer and
// WebKit's print operation, printing to a PDF instead of a printer. Skipped without a display
// (ctest runs it again under xvfb-run).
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
#include "app/context.h"
#include "gui/page_print.h"
#include <gtest/gtest.h>

#include "main_loop.h"
#include "printing_window.h"

namespace plinvoro {
namespace {

namespace fs = std::filesystem;
using gui::GObjectPtr;

bool spin_until(const auto& done, int seconds = 30) { return ::plinvoro::testing::spin_until(done, seconds); }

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

bool written(const fs::path& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("%%EOF") != std::string::npos;
}

struct Gray {
  int width = 0, height = 0;
  std::string pixels;
  unsigned char at(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]); }
};

// The first page drawn in grey by pdftoppm at 20 dpi.
Gray drawn(const fs::path& pdf) {
  const fs::path base = fs::path(pdf).replace_extension();
  const std::string command = "pdftoppm -r 20 -gray -singlefile '" + pdf.string() + "' '" + base.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(base.string() + ".pgm", std::ios::binary);
  std::string magic;
  int max = 0;
  Gray gray;
  in >> magic >> gray.width >> gray.height >> max;
  in.get();
  gray.pixels.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(magic, "P5");
  EXPECT_EQ(gray.pixels.size(), static_cast<size_t>(gray.width) * gray.height);
  return gray;
}

TEST(GtkPrint, PrintsThePageOnALandscapeSheetOfThePaper) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  plinvoro::testing::CoreTempDir dir;
  testing::PrintingWindow printing(app::WindowConfig{"main", "Plinvoro", 800, 600, 400, 300});
  ASSERT_TRUE(printing.load("<body style='margin:0'><div style='width:100%;height:90vh;background:#333'></div></body>", true));

  struct Case {
    const char* paper;
    const char* file;
    double width, height;  // points
  };
  for (const Case& c : {Case{"A4", "a4.pdf", 841.89, 595.28}, Case{"A3", "a3.pdf", 1190.55, 841.89}}) {
    const fs::path out = dir.path() / c.file;
    setenv("PLINVORO_TEST_PRINT_TO", out.c_str(), 1);
    std::optional<ipc::Response> answer;
    printing.print(c.paper, answer);
    ASSERT_TRUE(spin_until([&] { return answer.has_value(); })) << c.file;
    EXPECT_EQ(answer->kind, ipc::Response::Kind::Json) << answer->body;
    ASSERT_TRUE(spin_until([&] { return fs::exists(out) && !page_sizes(out).empty(); })) << c.file;
    const auto sizes = page_sizes(out);
    ASSERT_EQ(sizes.size(), 1u) << c.file;
    EXPECT_NEAR(sizes[0].first, c.width, 1) << c.file;
    EXPECT_NEAR(sizes[0].second, c.height, 1) << c.file;
  }

  // Two prints asked for at once (a double click): the second is refused while the first runs,
  // and once it has ended printing works again.
  const fs::path twice = dir.path() / "twice.pdf";
  setenv("PLINVORO_TEST_PRINT_TO", twice.c_str(), 1);
  std::optional<ipc::Response> first, second, third;
  printing.print("A4", first);
  printing.print("A4", second);
  ASSERT_TRUE(spin_until([&] { return first.has_value() && second.has_value(); }));
  EXPECT_EQ(first->kind, ipc::Response::Kind::Json) << first->body;
  EXPECT_EQ(second->kind, ipc::Response::Kind::Error);
  EXPECT_EQ(second->body, gui::kPrintBusyText);
  printing.print("A4", third);
  ASSERT_TRUE(spin_until([&] { return third.has_value(); }));
  EXPECT_EQ(third->kind, ipc::Response::Kind::Json) << third->body;
  ASSERT_TRUE(spin_until([&] { return fs::exists(twice) && page_sizes(twice).size() == 1; }));

  unsetenv("PLINVORO_TEST_PRINT_TO");
}

// Through the print dialog, answered with GTK's file printer as a user answers it, the page
// prints as it does without the dialog (WebKit needs the file format that the dialog leaves out).
TEST(GtkPrint, TheDialogPrintsWhatPrintingWithoutItPrints) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  if (std::system("command -v pdftoppm >/dev/null") != 0) GTEST_SKIP() << "no pdftoppm";
  plinvoro::testing::CoreTempDir dir;
  testing::PrintingWindow printing(app::WindowConfig{"main", "Plinvoro", 800, 600, 400, 300});
  ASSERT_TRUE(printing.load("<body style='margin:0'><div style='margin-left:40%;width:60%;height:90vh;background:#333'></div></body>", true));

  const fs::path plain = dir.path() / "plain.pdf";
  setenv("PLINVORO_TEST_PRINT_TO", plain.c_str(), 1);
  std::optional<ipc::Response> first;
  printing.print("A4", first);
  ASSERT_TRUE(spin_until([&] { return first.has_value(); }));
  unsetenv("PLINVORO_TEST_PRINT_TO");
  ASSERT_TRUE(spin_until([&] { return written(plain); }));

  // A cancelled dialog ends the print: it is answered, and the next one is not refused as busy.
  testing::answer_print_dialog_with_file({});
  std::optional<ipc::Response> cancelled;
  printing.print("A4", cancelled);
  ASSERT_TRUE(spin_until([&] { return cancelled.has_value(); }));
  EXPECT_EQ(cancelled->kind, ipc::Response::Kind::Json) << cancelled->body;

  const fs::path chosen = dir.path() / "chosen.pdf";
  testing::answer_print_dialog_with_file(chosen);
  std::optional<ipc::Response> second;
  printing.print("A4", second);
  ASSERT_TRUE(spin_until([&] { return second.has_value(); }));
  EXPECT_EQ(second->kind, ipc::Response::Kind::Json) << second->body;
  ASSERT_TRUE(spin_until([&] { return written(chosen); }));

  const Gray expected = drawn(plain);
  const Gray got = drawn(chosen);
  // The box is on the page: dark at its middle, white to its left.
  ASSERT_GT(expected.width, 0);
  EXPECT_LT(expected.at(expected.width * 3 / 4, expected.height / 2), 128);
  EXPECT_GT(expected.at(expected.width / 5, expected.height / 2), 200);
  EXPECT_EQ(got.width, expected.width);
  EXPECT_EQ(got.height, expected.height);
  EXPECT_TRUE(got.pixels == expected.pixels) << "the dialog's print differs from the print without it";
}

}  // namespace
}  // namespace plinvoro

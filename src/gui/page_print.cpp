#include "gui/page_print.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "gui/main_thread.h"

namespace plinvoro::gui {

namespace {

// Equal margins all round: WebKitGTK scales a landscape page to the paper's width less the top and
// bottom margins but places it after the left one, so unequal margins push the print over the right
// edge. The page sizes its print layer for these margins (web/output/printChartImage.ts).
constexpr double kMarginTopBottomMm = 8;
constexpr double kMarginLeftRightMm = 8;
constexpr const char* kTestOutputVariable = "PLINVORO_TEST_PRINT_TO";

GObjectPtr<GtkPageSetup> page_setup_for(app::PrintPaper paper) {
  auto setup = GObjectPtr<GtkPageSetup>::adopt(gtk_page_setup_new());
  GtkPaperSize* size = gtk_paper_size_new(paper == app::PrintPaper::A4 ? GTK_PAPER_NAME_A4 : GTK_PAPER_NAME_A3);
  gtk_page_setup_set_paper_size(setup.get(), size);
  gtk_paper_size_free(size);
  gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_LANDSCAPE);
  gtk_page_setup_set_top_margin(setup.get(), kMarginTopBottomMm, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup.get(), kMarginTopBottomMm, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup.get(), kMarginLeftRightMm, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup.get(), kMarginLeftRightMm, GTK_UNIT_MM);
  return setup;
}

GObjectPtr<GtkPrintSettings> print_settings_for(GtkPageSetup* setup) {
  auto settings = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
  gtk_print_settings_set_paper_size(settings.get(), gtk_page_setup_get_paper_size(setup));
  gtk_print_settings_set_orientation(settings.get(), GTK_PAGE_ORIENTATION_LANDSCAPE);
  return settings;
}

// The reply waits for the print operation's end; this record lives until then and takes its
// signal handlers and its reference to the operation with it.
struct PrintJob {
  GObjectPtr<WebKitPrintOperation> operation;
  app::PrintDone done;
  bool answered = false;

  PrintJob(GObjectPtr<WebKitPrintOperation> op, app::PrintDone on_done)
      : operation(std::move(op)), done(std::move(on_done)) {}
  ~PrintJob() { g_signal_handlers_disconnect_by_data(operation.get(), this); }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  void answer(Status printed) {
    if (answered) return;
    answered = true;
    done(std::move(printed));
  }
};

// The print running now (main thread only). A second print operation on the same view while one
// runs crashes the page's web process, so prints run one at a time and a second is refused.
std::unique_ptr<PrintJob>& current_job() {
  static std::unique_ptr<PrintJob> job;
  return job;
}

// Answers the page and lets the next print start.
void end_current(Status printed) {
  std::unique_ptr<PrintJob> job = std::move(current_job());
  if (job) job->answer(std::move(printed));
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  // "finished" follows and ends the job.
  static_cast<PrintJob*>(data)->answer(
      Error{std::string("printing failed: ") + (error ? error->message : "unknown error")});
}

void on_finished(WebKitPrintOperation*, gpointer) { end_current(Done{}); }

void run(GObjectPtr<WebKitWebView> view, GObjectPtr<GtkWindow> parent, app::PrintPaper paper, app::PrintDone done) {
  if (current_job()) return done(Error{kPrintBusyText});
  auto setup = page_setup_for(paper);
  auto settings = print_settings_for(setup.get());
  current_job() = std::make_unique<PrintJob>(
      GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(view.get())), std::move(done));
  PrintJob* job = current_job().get();
  WebKitPrintOperation* operation = job->operation.get();
  webkit_print_operation_set_page_setup(operation, setup.get());
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);

  const char* test_output = std::getenv(kTestOutputVariable);
  if (test_output && *test_output) {
    g_autofree gchar* uri = g_filename_to_uri(test_output, nullptr, nullptr);
    gtk_print_settings_set_printer(settings.get(), "Print to File");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri : "");
    webkit_print_operation_set_print_settings(operation, settings.get());
    webkit_print_operation_print(operation);
    return;
  }
  webkit_print_operation_set_print_settings(operation, settings.get());
  // The dialog runs modally; printing itself goes on afterwards and ends with "finished".
  if (webkit_print_operation_run_dialog(operation, parent.get()) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    // A cancelled dialog emits no "finished": the job ends here.
    end_current(Done{});
  }
}

}  // namespace

void print_page(GObjectPtr<WebKitWebView> view, GObjectPtr<GtkWindow> parent, app::PrintPaper paper,
                app::PrintDone done) {
  on_main_thread([view = std::move(view), parent = std::move(parent), paper, done = std::move(done)]() mutable {
    run(std::move(view), std::move(parent), paper, std::move(done));
  });
}

}  // namespace plinvoro::gui

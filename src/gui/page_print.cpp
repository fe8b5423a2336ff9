#include "gui/page_print.h"

#include <gtk/gtkunixprint.h>

#include <cstdlib>
#include <memory>
#include <optional>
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
// The printer GTK offers for printing to a file (the name is English outside a translated locale).
constexpr const char* kFilePrinter = "Print to File";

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

// Where and how to print, as the print dialog answers it.
struct PrintChoice {
  GObjectPtr<GtkPrintSettings> settings;
  GObjectPtr<GtkPageSetup> setup;
};

// The print dialog; nothing when it is cancelled or closed. WebKit's own dialog is not used: it
// hands its answer to the printer before the answer can be completed.
std::optional<PrintChoice> ask(GtkWindow* parent, GtkPrintSettings* settings, GtkPageSetup* setup) {
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, parent);
  auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  // WebKit writes PDF alone (nothing at all for PostScript) and lays out copies, page order,
  // pages per sheet and scale itself.
  gtk_print_unix_dialog_set_manual_capabilities(
      print_dialog,
      static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_NUMBER_UP |
                                        GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT | GTK_PRINT_CAPABILITY_PAGE_SET |
                                        GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_COPIES |
                                        GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_SCALE));
  gtk_print_unix_dialog_set_embed_page_setup(print_dialog, TRUE);
  gtk_print_unix_dialog_set_settings(print_dialog, settings);
  gtk_print_unix_dialog_set_page_setup(print_dialog, setup);
  std::optional<PrintChoice> choice;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
    choice = PrintChoice{GObjectPtr<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(print_dialog)),
                         GObjectPtr<GtkPageSetup>::share(gtk_print_unix_dialog_get_page_setup(print_dialog))};
  }
  gtk_widget_destroy(dialog);
  return choice;
}

// Tests only: the file printer and the file, as the dialog answers them when the user picks them.
PrintChoice to_file(const char* path, GObjectPtr<GtkPrintSettings> settings, GObjectPtr<GtkPageSetup> setup) {
  g_autofree gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
  gtk_print_settings_set_printer(settings.get(), kFilePrinter);
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri : "");
  return PrintChoice{std::move(settings), std::move(setup)};
}

// The dialog offers only PDF for a file and so leaves the format out of its answer; WebKit then
// writes a page with nothing on it.
void complete_file_output(GtkPrintSettings* settings) {
  if (gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) &&
      !gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT)) {
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  }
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
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);

  const char* test_output = std::getenv(kTestOutputVariable);
  // The dialog runs modally; a second print asked for meanwhile is refused as busy.
  std::optional<PrintChoice> choice = test_output && *test_output
                                          ? to_file(test_output, std::move(settings), std::move(setup))
                                          : ask(parent.get(), settings.get(), setup.get());
  // Nothing to print: no "finished" follows, so the job ends here.
  if (!choice) return end_current(Done{});
  complete_file_output(choice->settings.get());
  webkit_print_operation_set_print_settings(operation, choice->settings.get());
  webkit_print_operation_set_page_setup(operation, choice->setup.get());
  webkit_print_operation_print(operation);
}

}  // namespace

void print_page(GObjectPtr<WebKitWebView> view, GObjectPtr<GtkWindow> parent, app::PrintPaper paper,
                app::PrintDone done) {
  on_main_thread([view = std::move(view), parent = std::move(parent), paper, done = std::move(done)]() mutable {
    run(std::move(view), std::move(parent), paper, std::move(done));
  });
}

}  // namespace plinvoro::gui

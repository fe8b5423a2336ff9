#include "app/run.h"

#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/context.h"
#include "app/desktop.h"
#include "app/leftovers.h"
#include "app/services.h"
#include "app/shutdown_watchdog.h"
#include "app/single_instance.h"
#include "ipc/dispatcher.h"
#include "log/panic.h"
#include "transport/loopback/http.h"
#include "transport/loopback/server.h"
#include "util/file_descriptor.h"

namespace plinvoro::app {

namespace {

constexpr int kExitFailure = 101;
constexpr int kOwnMappingBytes = 1 << 20;
constexpr std::size_t kContextStack = 8u * 1024 * 1024;
// How long an orderly end may take once it began; then blocked work is abandoned, so that the
// host is gone within 2 s of SIGTERM.
constexpr std::chrono::milliseconds kShutdownGrace{1000};

struct ContextBuild {
  Environment env;
  std::unique_ptr<Context> context;
  std::string error;
};

void* build_context_thread(void* arg) {
  auto* build = static_cast<ContextBuild*>(arg);
  panic::install_thread_stack();
  try {
    build->context = Context::build(build->env);
  } catch (const std::exception& e) {
    build->error = e.what();
  }
  return nullptr;
}

// The context is built on its own thread with an 8 MiB stack, while this thread waits.
Result<std::unique_ptr<Context>> build_context_on_large_stack() {
  ContextBuild build{Environment::from_process(), nullptr, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, build_context_thread, &build);
  pthread_attr_destroy(&attr);
  if (created != 0) fatal("unable to create thread with 8MiB stack");
  pthread_setname_np(thread, "gen-context");
  pthread_join(thread, nullptr);
  if (!build.context) return Error{build.error};
  return std::move(build.context);
}

// Tests point XDG_RUNTIME_DIR at a fresh folder; create it (private) so that each such run
// gets its own hand-over socket instead of sharing the fallback folder.
void ensure_runtime_folder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (!value || !*value) return;
  const std::filesystem::path folder(value);
  std::error_code ec;
  if (!folder.is_absolute() || std::filesystem::exists(folder, ec)) return;
  if (std::filesystem::create_directories(folder, ec)) ::chmod(folder.c_str(), 0700);
}

// SIGTERM and SIGINT only write to a pipe (some libraries start threads before main, so
// blocking the signals everywhere is not possible); a thread reads it and stops the server.
std::atomic<int> g_stop_fd{-1};

void on_termination_signal(int) {
  const int fd = g_stop_fd.load();
  const char byte = 1;
  if (fd >= 0) [[maybe_unused]] auto ignored = ::write(fd, &byte, 1);
}

// The refusal as the window shows it: a user who starts from a menu sees no standard error.
std::string refusal_message(SingleInstance::Refusal refusal, const std::filesystem::path& data_folder,
                            const std::string& detail) {
  switch (refusal) {
    case SingleInstance::Refusal::Held:
      return "Plinvoro は別のログインセッションなどで既に起動しています。そちらを終了してから、もう一度起動してください。";
    case SingleInstance::Refusal::Unwritable:
      return "データフォルダに書き込めないため、Plinvoro を起動できません。読み取り専用になっていないか確かめてください。\n" +
             data_folder.string();
    case SingleInstance::Refusal::NoRuntimeFolder:
      break;
  }
  return "Plinvoro を起動できません。\n" + detail;
}

// Tests shorten the time a request without the token has, so that its end can be awaited.
std::chrono::milliseconds untokened_deadline() {
  const char* value = std::getenv("PLINVORO_TEST_UNTOKENED_MS");
  if (!value || !*value) return transport::loopback::kUntokenedDeadline;
  char* end = nullptr;
  const long milliseconds = std::strtol(value, &end, 10);
  if (*end != '\0' || milliseconds <= 0) return transport::loopback::kUntokenedDeadline;
  return std::chrono::milliseconds(milliseconds);
}

int run_serve(Context& context, ipc::Dispatcher& dispatcher, ShutdownWatchdog& watchdog, const Options& options) {
  const std::string token = transport::loopback::random_token();
  transport::loopback::Server server(context, dispatcher, token, untokened_deadline());
  const auto listening = server.listen(options.port);
  if (!listening) {
    std::cerr << "plinvoro: " << listening.error() << '\n';
    return kExitFailure;
  }
  const std::uint16_t port = *listening;

  // Everything that stops the server cleanly is in place before the address line: a launcher may
  // send SIGTERM the moment it reads it.
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    std::cerr << "plinvoro: pipe: " << std::strerror(errno) << '\n';
    return kExitFailure;
  }
  const FileDescriptor stop_read(pipe_ends[0]), stop_write(pipe_ends[1]);
  g_stop_fd = stop_write.get();
  struct sigaction action{};
  action.sa_handler = on_termination_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  setup_app(context, &context.window_relay());
  std::cout << "Plinvoro serving at http://127.0.0.1:" << port << "/?token=" << token << std::endl;
  std::thread waiter([&server, &dispatcher, &watchdog, fd = stop_read.get()] {
    panic::install_thread_stack();
    char byte;
    while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    // Running statements stop and waiting requests are answered, so the connections the
    // server waits for end at once.
    watchdog.arm();
    dispatcher.shut_down();
    server.stop();
  });
  server.run();
  // run() only ends after stop(), which only the waiter calls.
  waiter.join();
  g_stop_fd = -1;
  return 0;
}

}  // namespace

Result<Options> parse_options(std::span<const std::string> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--serve") {
      options.serve = true;
    } else if (arg == "--test-dialogs") {
      options.test_dialogs = true;
    } else if (arg == "--port" || arg.starts_with("--port=")) {
      std::string value;
      if (arg == "--port") {
        if (i + 1 >= args.size()) return Error{"--port needs a number"};
        value = args[++i];
      } else {
        value = arg.substr(7);
      }
      if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos ||
          std::stoul(value) > 65535) {
        return Error{"--port needs a number from 0 to 65535, not " + value};
      }
      options.port = static_cast<std::uint16_t>(std::stoul(value));
    }
    // Anything else (a file handed over by the desktop, for example) has no effect.
  }
  return options;
}

void setup_app(Context& context, WindowControl* /*window*/) {
  context.log(log::Level::Info, "app_lib", "起動: " + context.identity().product_name + " " + context.identity().version);
}

int run(int argc, char** argv) {
  // Temporaries older than this were left by an earlier run.
  const auto start = std::filesystem::file_time_type::clock::now();
  panic::install();
  // A peer that went away is an error on that write, not the end of the process.
  signal(SIGPIPE, SIG_IGN);
  // Blocks from 1 MB up (a whole project's rows as an answer) are mapped on their own and given
  // back when freed. Left to itself the allocator raises this bound after the first such free,
  // and each SQL worker thread's arena then keeps the peak of the answers it built.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);

  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto options = parse_options(args);
  if (!options) {
    std::cerr << "plinvoro: " << options.error() << '\n';
    return kExitFailure;
  }
  // GTK and WebKit take long to load; the window's module loads while the start goes on.
  std::future<Result<const Desktop*>> desktop;
  if (!options->serve) {
    // The web view draws without GL (gui/web_view.cpp), yet WebKit's DMA-BUF renderer would bring
    // up EGL in this process when the view's context is made, holding the page's start back by
    // about 80 ms (software GL). Set here, before any thread runs, as setenv is unsafe beside them;
    // a value already set is kept.
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    desktop = std::async(std::launch::async, [] {
      panic::install_thread_stack();
      return load_desktop();
    });
  }
  auto built = build_context_on_large_stack();
  if (!built) {
    std::cerr << "plinvoro: creating the generated application context failed: " << built.error() << '\n';
    return kExitFailure;
  }
  std::unique_ptr<Context> context = *std::move(built);

  ensure_runtime_folder();
  // The data folder's lock is held from here to the end: the settling below and every page after.
  auto claim = SingleInstance::claim(context->identity().identifier, context->data_dir(), args);
  switch (claim.outcome) {
    case SingleInstance::Outcome::HandedOver:
      if (options->serve) std::cerr << "plinvoro: already running; handed over to the running instance\n";
      return 0;
    case SingleInstance::Outcome::Refused:
      std::cerr << "plinvoro: " << claim.error << '\n';
      if (!options->serve) {
        if (const auto window = desktop.get()) {
          (*window)->refuse(context->identity().product_name,
                            refusal_message(claim.refusal, context->data_dir(), claim.error));
        }
      }
      return kExitFailure;
    case SingleInstance::Outcome::First:
      break;
  }
  // Removing, renaming or replacing the lock file would let a second start take a new lock.
  context->held_files().hold(context->data_dir() / kInstanceLockName);

  try {
    context->open_log();
  } catch (const std::exception& e) {
    panic::report(std::string("the log could not be set up: ") + e.what(), std::source_location::current());
    return kExitFailure;
  }

  const auto settled = settle_leftovers(context->data_dir(), start);
  if (!settled.removed.empty()) {
    context->log(log::Level::Info, "app_lib",
                 "中断された書き込みの残り（一時ファイル・取り込み途中の写真フォルダ）を削除: " +
                     std::to_string(settled.removed.size()) + " 件");
  }
  if (!settled.moved.empty()) {
    context->log(log::Level::Info, "app_lib",
                 "取り込み済みプロジェクトの写真フォルダを所定の場所へ移動: " + std::to_string(settled.moved.size()) + " 件");
  }

  // Outlives the dispatcher, whose services' threads it may have to abandon.
  ShutdownWatchdog watchdog(*context, kShutdownGrace);
  ipc::Dispatcher dispatcher(*context);
  if (options->serve) {
    register_services(dispatcher, *context, context->window_relay(),
                      options->test_dialogs ? DialogMode::TestQueue : DialogMode::Unavailable);
    return run_serve(*context, dispatcher, watchdog, *options);
  }
  const auto window = desktop.get();
  if (!window) {
    context->log(log::Level::Error, "app_lib", window.error());
    std::cerr << "plinvoro: " << window.error() << "; start it with --serve to use a browser instead\n";
    return kExitFailure;
  }
  register_services(dispatcher, *context, context->window_relay(), DialogMode::Window, (*window)->dialogs());
  const int code = (*window)->run(*context, dispatcher, claim.instance.get(), &context->window_relay());
  // The window is gone; what still runs for it stops now.
  watchdog.arm();
  dispatcher.shut_down();
  return code;
}

}  // namespace plinvoro::app

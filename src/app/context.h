// The application context: built once at start, before the window or the server runs, and
// handed whole to the transports and services. Identity, folders, the page's assets and policy,
// the permission set, the file scopes (with their run-time grants) and the log.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/window_relay.h"
#include "assets/asset_set.h"
#include "log/logger.h"
#include "permissions/file_scopes.h"
#include "permissions/held_files.h"
#include "permissions/permission_set.h"

namespace plinvoro::app {

struct Identity {
  std::string product_name;  // "Plinvoro"
  std::string version;       // as config/app.json gives it
  std::string identifier;    // "com.varumbo.plinvoro"
  std::string description;
  std::string short_name;    // "plinvoro"
  std::string authors;
};

struct WindowConfig {
  std::string label;  // "main"
  std::string title;  // "Plinvoro - 建設工程表"
  int width = 0, height = 0;
  int min_width = 0, min_height = 0;
};

// What the context reads from the process environment, so tests can pass their own.
struct Environment {
  std::optional<std::string> home;
  std::optional<std::string> xdg_data_home;
  std::optional<std::string> xdg_state_home;
  std::optional<std::string> xdg_config_home;
  // XDG_DOCUMENTS_DIR, XDG_DOWNLOAD_DIR, XDG_DESKTOP_DIR when set in the environment.
  std::map<std::string, std::string> user_dir_overrides;

  static Environment from_process();
};

// $XDG_DOCUMENTS_DIR etc.: the environment first, else $XDG_CONFIG_HOME/user-dirs.dirs.
// Folders unset, relative, equal to or above home are left out.
std::vector<std::filesystem::path> user_folders(const Environment& env);

class Context {
  struct Key {
    explicit Key() = default;
  };

 public:
  Context(Key, assets::AssetSet assets) : assets_(std::move(assets)) {}
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Throws std::runtime_error when a compiled-in value does not parse (a build defect).
  static std::unique_ptr<Context> build(const Environment& env, assets::AssetSet assets);
  static std::unique_ptr<Context> build(const Environment& env) {
    return build(env, assets::AssetSet::embedded());
  }

  const Identity& identity() const { return identity_; }
  const WindowConfig& window() const { return window_; }

  const std::filesystem::path& home_dir() const { return home_dir_; }   // may be empty
  // $APPDATA, its links resolved once at start.
  const std::filesystem::path& data_dir() const { return data_dir_; }
  const std::filesystem::path& local_dir() const { return local_dir_; } // logs live below
  std::filesystem::path log_dir() const { return local_dir_ / "logs"; }

  const assets::AssetSet& assets() const { return assets_; }
  // The page's content security policy (IPC goes to the page's own origin: connect-src 'self').
  const std::string& csp() const { return csp_; }
  const permissions::PermissionSet& permissions() const { return permissions_; }
  permissions::FileScopes& file_scopes() { return *file_scopes_; }
  const permissions::FileScopes& file_scopes() const { return *file_scopes_; }
  // What the file commands may not change: the instance lock and the loaded databases.
  permissions::HeldFiles& held_files() { return held_files_; }

  // The window "main" for the services: the desktop backend attaches the real one.
  WindowRelay& window_relay() { return *window_relay_; }

  // The log: absent until open_log() (records written before are dropped).
  void open_log();  // throws std::runtime_error when the folder or file cannot be opened
  log::Logger* logger() { return logger_.get(); }
  void log(log::Level level, std::string_view target, std::string_view message) {
    if (logger_) logger_->write(level, target, message);
  }

 private:

  Identity identity_;
  WindowConfig window_;
  std::filesystem::path home_dir_, data_dir_, local_dir_;
  assets::AssetSet assets_;
  std::string csp_;
  permissions::PermissionSet permissions_;
  std::unique_ptr<permissions::FileScopes> file_scopes_;
  permissions::HeldFiles held_files_;
  std::unique_ptr<WindowRelay> window_relay_;
  std::unique_ptr<log::Logger> logger_;
};

}  // namespace plinvoro::app

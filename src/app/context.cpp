/*
 * Turns the process environment and the two compiled-in JSON texts into one Context. Environment
 * values are captured first and judged later, so the same code runs on values a test supplies.
 * Context::build reads identity and window, derives the per-user folders from them, and only then
 * resolves the file scope patterns, which need those folders. User folders come from the
 * environment or user-dirs.dirs and are dropped when unusable, while faulty configuration throws.
 * The log is opened separately and shared with the panic code by raw pointer until the context is
 * destroyed.
 */
#include "app/context.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/config_data.h"
#include "log/panic.h"

namespace plinvoro::app {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> env_value(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so an empty XDG_DESKTOP_DIR still lets
  // user-dirs.dirs decide.
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// $XDG_* base folder: the variable when set and absolute, else home + fallback.
fs::path base_dir(const std::optional<std::string>& value, const fs::path& home, const char* fallback) {
  if (value && fs::path(*value).is_absolute()) return fs::path(*value);
  return home / fallback;
}

// Reads XDG_<NAME>_DIR="..." lines of user-dirs.dirs ("$HOME/…" or absolute paths).
std::map<std::string, std::string> read_user_dirs_file(const fs::path& file, const std::string& home) {
  std::map<std::string, std::string> dirs;
  // A missing or unreadable file makes the first getline fail, which gives an empty map rather
  // than an error.
  std::ifstream in(file);
  static const std::regex kLine(R"(^\s*(XDG_[A-Z]+_DIR)\s*=\s*"([^"]*)\"\s*$)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, kLine)) continue;
    std::string value = m[2];
    // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs". An unset home would give "/Docs",
    // which user_folder later drops because it requires a home.
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    dirs[m[1]] = value;
  }
  return dirs;
}

// Compares the normalized paths part by part. For home "/home/u", "/home" runs out first and is
// above it, "/home/u/" leaves only the empty part of its trailing slash and is home itself,
// "/home/x" differs at the last part, and "/home/u/Docs" has a part left over, so neither of those
// two matches.
bool is_same_or_above(const fs::path& folder, const fs::path& home) {
  const fs::path f = folder.lexically_normal(), h = home.lexically_normal();
  auto fi = f.begin();
  for (auto hi = h.begin(); hi != h.end(); ++hi) {
    if (hi->empty()) continue;
    if (fi == f.end() || (fi->empty())) return true;  // folder ended first: it is above home
    if (*fi != *hi) return false;
    ++fi;
  }
  // Home consumed: the folder is home itself when nothing (or only a trailing slash) remains.
  return fi == f.end() || (fi->empty() && std::next(fi) == f.end());
}

// "$VAR/**" patterns resolved to folders; unknown or unavailable variables are dropped.
std::vector<fs::path> resolve_patterns(const nlohmann::json& patterns,
                                       const std::map<std::string, std::optional<fs::path>>& vars) {
  std::vector<fs::path> folders;
  for (const auto& item : patterns) {
    const std::string pattern = item.get<std::string>();
    if (!pattern.starts_with("$") || !pattern.ends_with("/**"))
      throw std::runtime_error("unsupported scope pattern " + pattern);
    const auto found = vars.find(pattern.substr(0, pattern.size() - 3));
    // A variable missing from the map stops the start, whereas one present without a folder only
    // adds nothing to the scope.
    if (found == vars.end()) throw std::runtime_error("unknown scope variable in " + pattern);
    if (found->second) folders.push_back(*found->second);
  }
  return folders;
}

// The environment wins over the file outright: if its value is relative or otherwise refused, the
// file's entry is not tried instead.
std::optional<fs::path> user_folder(const Environment& env, const std::map<std::string, std::string>& file_dirs,
                                    const std::string& name) {
  std::optional<std::string> value;
  if (auto it = env.user_dir_overrides.find(name); it != env.user_dir_overrides.end()) value = it->second;
  else if (auto it2 = file_dirs.find(name); it2 != file_dirs.end()) value = it2->second;
  if (!value || value->empty()) return std::nullopt;
  const fs::path folder(*value);
  if (!folder.is_absolute()) return std::nullopt;
  if (!env.home || fs::path(*env.home).empty()) return std::nullopt;
  // Scope patterns cover everything below a folder, so accepting home or a parent of it would open
  // the user's whole home.
  if (is_same_or_above(folder, *env.home)) return std::nullopt;
  return folder.lexically_normal();
}

// The three user folders by their scope variable; a folder that is not usable is absent.
std::map<std::string, std::optional<fs::path>> user_folder_variables(const Environment& env) {
  const std::string home = env.home.value_or("");
  const auto file_dirs = read_user_dirs_file(base_dir(env.xdg_config_home, home, ".config") / "user-dirs.dirs", home);
  return {{"$DOCUMENT", user_folder(env, file_dirs, "XDG_DOCUMENTS_DIR")},
          {"$DOWNLOAD", user_folder(env, file_dirs, "XDG_DOWNLOAD_DIR")},
          {"$DESKTOP", user_folder(env, file_dirs, "XDG_DESKTOP_DIR")}};
}

// The folder with every link in its existing part resolved, so that whatever works in it (the
// lock, the clean-up, the file commands that walk without following links) sees one path.
fs::path resolved(const fs::path& folder) {
  // A relative path goes back unchanged so that build's absolute check can refuse it; resolving
  // could anchor it to the current folder and let it pass.
  if (!folder.is_absolute()) return folder;
  std::error_code ec;
  fs::path real = fs::weakly_canonical(folder, ec);
  return ec ? folder : real;
}

}  // namespace

Environment Environment::from_process() {
  Environment env;
  env.home = env_value("HOME");
  env.xdg_data_home = env_value("XDG_DATA_HOME");
  env.xdg_state_home = env_value("XDG_STATE_HOME");
  env.xdg_config_home = env_value("XDG_CONFIG_HOME");
  for (const char* name : {"XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_DESKTOP_DIR"}) {
    if (auto value = env_value(name)) env.user_dir_overrides[name] = *value;
  }
  return env;
}

std::vector<fs::path> user_folders(const Environment& env) {
  const auto named = user_folder_variables(env);
  std::vector<fs::path> out;
  // at() cannot throw here, since all three keys exist even when their folder is absent. The
  // result keeps this order.
  for (const char* name : {"$DOCUMENT", "$DOWNLOAD", "$DESKTOP"}) {
    if (const auto& folder = named.at(name)) out.push_back(*folder);
  }
  return out;
}

std::unique_ptr<Context> Context::build(const Environment& env, assets::AssetSet assets) {
  // make_unique needs a public constructor; the private Key type keeps code outside the class from
  // calling it.
  auto context = std::make_unique<Context>(Key{}, std::move(assets));
  try {
    const auto app = nlohmann::json::parse(config_data::kAppJson);
    const auto& id = app.at("identity");
    context->identity_ = {id.at("productName"), id.at("version"),  id.at("identifier"),
                          id.at("description"), id.at("shortName"), id.at("authors")};
    // Accepts "1.20.3" but not "1.02.3" or "1.2.3-beta": no leading zeros and no suffix.
    static const std::regex kSemver(R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)$)");
    if (!std::regex_match(context->identity_.version, kSemver))
      throw std::runtime_error("version is not major.minor.patch: " + context->identity_.version);
    const auto& w = app.at("window");
    context->window_ = {w.at("label"), w.at("title"), w.at("width"), w.at("height"), w.at("minWidth"),
                        w.at("minHeight")};
    context->csp_ = app.at("csp");
    // Must follow the window settings, whose title it takes.
    context->window_relay_ = std::make_unique<WindowRelay>(context->window_.title);

    context->permissions_ = permissions::PermissionSet::from_json(config_data::kPermissionsJson);

    // An unset or relative HOME becomes an empty path. The folders below then stay relative and
    // are refused, unless XDG_DATA_HOME and XDG_STATE_HOME are both absolute.
    const fs::path home = env.home && fs::path(*env.home).is_absolute() ? fs::path(*env.home) : fs::path();
    context->home_dir_ = home;
    context->data_dir_ = resolved(base_dir(env.xdg_data_home, home, ".local/share") / context->identity_.identifier);
    context->local_dir_ = base_dir(env.xdg_state_home, home, ".local/state") / context->identity_.identifier;
    if (!context->data_dir_.is_absolute() || !context->local_dir_.is_absolute())
      throw std::runtime_error("no per-user folders: HOME is not an absolute folder");

    // The file scopes: "$VAR/**" patterns of the permission set resolved to folders.
    auto users = user_folder_variables(env);
    // Both names must be in the map before any pattern is resolved, as a missing one throws. They
    // share the resolved data folder.
    users["$APPDATA"] = context->data_dir_;
    users["$APPCONFIG"] = context->data_dir_;
    const auto doc = nlohmann::json::parse(config_data::kPermissionsJson);
    permissions::ScopeRules rules;
    const auto allow_list = [](const nlohmann::json& scope) -> const nlohmann::json& {
      // The page's scopes deny nothing; a deny entry would need checking that does not exist.
      if (!scope.at("deny").empty()) throw std::runtime_error("deny entries in file scopes are not supported");
      return scope.at("allow");
    };
    rules.global = resolve_patterns(allow_list(doc.at("globalScopes").at("fs")), users);
    // JSON object keys are strings, so the key "7" is converted and its folders are stored under
    // number 7.
    for (const auto& [number, scope] : doc.at("commandScopes").items())
      rules.commands[std::stoi(number)] = resolve_patterns(allow_list(scope), users);
    context->file_scopes_ = std::make_unique<permissions::FileScopes>(context->data_dir_, std::move(rules));
  } catch (const nlohmann::json::exception& e) {
    // The JSON library's exceptions do not derive from std::runtime_error, so they are rewrapped
    // to keep the type that build promises.
    throw std::runtime_error(std::string("configuration: ") + e.what());
  }
  return context;
}

// Members are destroyed after this body runs, so the panic code lets go of the logger while it
// still exists.
Context::~Context() {
  if (logger_) panic::attach_logger(nullptr);
}

void Context::open_log() {
  log::LoggerOptions options;
  options.folder = log_dir();
  // If this throws, logger_ stays as it was and the panic code is not given a new pointer.
  logger_ = std::make_unique<log::Logger>(std::move(options));
  panic::attach_logger(logger_.get());
}

}  // namespace plinvoro::app

#include "permissions/file_scopes.h"

#include <algorithm>
#include <deque>

namespace plinvoro::permissions {

namespace fs = std::filesystem;

namespace {

bool has_parent_step(const fs::path& path) {
  return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// Whether `path` is `folder` or lies below it, comparing whole components.
bool is_within(const fs::path& path, const fs::path& folder) {
  if (folder.empty()) return false;
  auto p = path.begin();
  for (const auto& part : folder) {
    if (part.empty()) continue;  // trailing separator of the folder
    if (p == path.end() || *p != part) return false;
    ++p;
  }
  return true;
}

// The path with every symbolic link resolved, also a dangling one at the end (weakly_canonical
// would keep that as written, and a write through it would land wherever it points). Parts that
// do not exist yet stay as written. Empty when the links loop.
fs::path resolve_links(const fs::path& path) {
  std::deque<fs::path> parts(path.begin(), path.end());
  fs::path resolved = "/";
  if (!parts.empty() && parts.front() == "/") parts.pop_front();
  int hops = 0;
  while (!parts.empty()) {
    const fs::path part = parts.front();
    parts.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      resolved = resolved.parent_path();
      continue;
    }
    const fs::path candidate = resolved / part;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(candidate, ec))) {
      resolved = candidate;
      continue;
    }
    if (++hops > 40) return {};
    const fs::path target = fs::read_symlink(candidate, ec);
    if (ec) return {};
    parts.insert(parts.begin(), target.begin(), target.end());
    if (target.is_absolute()) {
      parts.pop_front();  // the root
      resolved = "/";
    }
  }
  return resolved;
}

}  // namespace

FileScopes::Entry FileScopes::entry_for(const fs::path& path) {
  return Entry{path.lexically_normal(), resolve_links(path)};
}

FileScopes::FileScopes(fs::path data_dir, ScopeRules rules) : data_dir_(std::move(data_dir)) {
  for (const auto& folder : rules.global) global_.push_back(entry_for(folder));
  for (const auto& [number, folders] : rules.commands) {
    auto& list = commands_[number];
    for (const auto& folder : folders) list.push_back(entry_for(folder));
  }
}

FileScopes::FileScopes(fs::path data_dir, std::vector<fs::path> user_folders)
    : FileScopes(data_dir, [&] {
        ScopeRules rules;
        rules.global = {data_dir};
        std::vector<fs::path> wide{data_dir};
        wide.insert(wide.end(), user_folders.begin(), user_folders.end());
        for (int scope = 1; scope <= 4; ++scope) rules.commands[scope] = wide;
        return rules;
      }()) {}

bool FileScopes::in_folders(const Entry& path, const std::vector<Entry>& folders) const {
  // Both forms must fall inside one of the folders, each compared with its own kind.
  bool lexical = false, canonical = false;
  for (const auto& folder : folders) {
    lexical = lexical || is_within(path.lexical, folder.lexical);
    canonical = canonical || (!path.canonical.empty() && !folder.canonical.empty() &&
                              is_within(path.canonical, folder.canonical));
  }
  return lexical && canonical;
}

bool FileScopes::in_grants(const Entry& path, const std::vector<Entry>& grants) const {
  return std::any_of(grants.begin(), grants.end(), [&](const Entry& grant) {
    return grant.lexical == path.lexical && !grant.canonical.empty() &&
           grant.canonical == path.canonical;
  });
}

std::optional<std::string> FileScopes::check(const fs::path& path, Access access,
                                             std::span<const int> command_scopes) const {
  if (has_parent_step(path)) return std::string(kUnsafePathText);
  const std::string forbidden = "forbidden path: " + path.string();
  if (!path.is_absolute()) return forbidden;
  const Entry entry = entry_for(path);

  if (in_folders(entry, global_)) return std::nullopt;
  if (access == Access::Remove) return forbidden;

  for (int scope : command_scopes) {
    auto found = commands_.find(scope);
    if (found != commands_.end() && in_folders(entry, found->second)) return std::nullopt;
  }

  std::lock_guard lock(mutex_);
  const bool readable = in_grants(entry, read_grants_);
  const bool writable = in_grants(entry, write_grants_);
  switch (access) {
    case Access::Read: if (readable) return std::nullopt; break;
    case Access::Write: if (writable) return std::nullopt; break;
    case Access::Other: if (readable || writable) return std::nullopt; break;
    case Access::Remove: break;
  }
  return forbidden;
}

void FileScopes::grant_read(const fs::path& file) {
  if (has_parent_step(file) || !file.is_absolute()) return;
  std::lock_guard lock(mutex_);
  read_grants_.push_back(entry_for(file));
}

void FileScopes::grant_write(const fs::path& file) {
  if (has_parent_step(file) || !file.is_absolute()) return;
  std::lock_guard lock(mutex_);
  write_grants_.push_back(entry_for(file));
}

}  // namespace plinvoro::permissions

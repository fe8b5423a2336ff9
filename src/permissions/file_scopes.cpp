#include "permissions/file_scopes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "util/file_descriptor.h"

namespace plinvoro::permissions {

namespace fs = std::filesystem;

namespace {

bool has_parent_step(const fs::path& path) {
  return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// Directory handles of the walk below.
FileDescriptor open_directory(const char* path) {
  return FileDescriptor(::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC));
}
FileDescriptor open_directory_in(int at, const char* name) {
  return FileDescriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The path with every symbolic link resolved, also a dangling one at the end (weakly_canonical
// would keep that as written, and a write through it would land wherever it points). Parts that
// do not exist yet stay as written. Empty when the links loop or the result grows past the
// system's limit. One pass: each part is looked up once, relative to its folder's handle.
fs::path resolve_links(const fs::path& path) {
  std::deque<std::string> parts;
  for (const auto& part : path) parts.push_back(part.string());
  std::string resolved = "/";
  if (!parts.empty() && parts.front() == "/") parts.pop_front();
  FileDescriptor folder = open_directory("/");
  bool missing = false;  // an earlier part does not exist (or is no folder): the rest stays as written
  int hops = 0;
  const auto append = [&](const std::string& part) {
    if (resolved.back() != '/') resolved.push_back('/');
    resolved += part;
  };
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    if (part.empty() || part == ".") continue;
    if (resolved.size() + part.size() + 1 > kMaxPathBytes) return {};
    if (part == "..") {
      const auto slash = resolved.find_last_of('/');
      resolved.erase(slash == 0 ? 1 : slash);
      folder = open_directory(resolved.c_str());
      missing = folder.get() < 0;
      continue;
    }
    struct stat st{};
    if (missing || ::fstatat(folder.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      missing = true;
      append(part);
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > 40) return {};
      std::string target(static_cast<std::size_t>(kMaxPathBytes), '\0');
      const ssize_t length = ::readlinkat(folder.get(), part.c_str(), target.data(), target.size());
      if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
      target.resize(static_cast<std::size_t>(length));
      const fs::path link(target);
      std::vector<std::string> link_parts;
      for (const auto& p : link) link_parts.push_back(p.string());
      if (link.is_absolute()) {
        link_parts.erase(link_parts.begin());  // the root
        resolved = "/";
        folder = open_directory("/");
      }
      parts.insert(parts.begin(), link_parts.begin(), link_parts.end());
      continue;
    }
    append(part);
    if (S_ISDIR(st.st_mode)) {
      folder = open_directory_in(folder.get(), part.c_str());
      missing = folder.get() < 0;
    } else {
      missing = true;  // nothing lies below a file
    }
  }
  return resolved;
}

}  // namespace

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

FileScopes::Entry FileScopes::entry_for(const fs::path& path) {
  return Entry{path.lexically_normal(), resolve_links(path), std::nullopt};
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

const FileScopes::Entry* FileScopes::in_grants(const Entry& path, const std::vector<Entry>& grants) const {
  // The latest pick of a file counts: the file may have been replaced between two picks.
  const auto found = std::find_if(grants.rbegin(), grants.rend(), [&](const Entry& grant) {
    return grant.lexical == path.lexical && !grant.canonical.empty() &&
           grant.canonical == path.canonical;
  });
  return found == grants.rend() ? nullptr : &*found;
}

Status FileScopes::check(const fs::path& path, Access access, std::span<const int> command_scopes) const {
  auto admitted = admit(path, access, command_scopes);
  if (!admitted) return admitted.failure();
  return Done{};
}

Result<Admitted> FileScopes::admit(const fs::path& path, Access access, std::span<const int> command_scopes) const {
  if (path.native().size() > kMaxPathBytes) return Error{kTooLongPathText, ErrorKind::Refused};
  if (has_parent_step(path)) return Error{kUnsafePathText, ErrorKind::Refused};
  const Error forbidden{"forbidden path: " + path.string(), ErrorKind::Refused};
  if (!path.is_absolute()) return forbidden;
  const Entry entry = entry_for(path);
  if (entry.canonical.empty()) return forbidden;
  const Admitted in_scope{entry.canonical, std::nullopt};

  if (access == Access::Remove) {
    // Removal acts on the last part itself (a link goes, its target stays): the folder holding
    // it must lie in the scope as well.
    if (!in_folders(entry, global_)) return forbidden;
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();
    const fs::path folder = resolve_links(normal.parent_path());
    const fs::path last = folder.empty() || !normal.has_filename() ? fs::path() : folder / normal.filename();
    const bool inside = !last.empty() && std::any_of(global_.begin(), global_.end(), [&](const Entry& scope) {
      return !scope.canonical.empty() && is_within(last, scope.canonical);
    });
    if (!inside) return forbidden;
    return Admitted{last, std::nullopt};
  }
  if (in_folders(entry, global_)) return in_scope;

  for (int scope : command_scopes) {
    auto found = commands_.find(scope);
    if (found != commands_.end() && in_folders(entry, found->second)) return in_scope;
  }

  std::lock_guard lock(mutex_);
  const Entry* readable = in_grants(entry, read_grants_);
  const Entry* writable = in_grants(entry, write_grants_);
  switch (access) {
    case Access::Read:
      if (readable) return Admitted{entry.canonical, readable->identity};
      break;
    case Access::Write: if (writable) return in_scope; break;
    case Access::Other: if (readable || writable) return in_scope; break;
    case Access::Remove: break;
  }
  return forbidden;
}

void FileScopes::grant_read(const fs::path& file) {
  if (file.native().size() > kMaxPathBytes || has_parent_step(file) || !file.is_absolute()) return;
  Entry entry = entry_for(file);
  struct stat info{};
  if (!entry.canonical.empty() && ::lstat(entry.canonical.c_str(), &info) == 0)
    entry.identity = FileIdentity{info.st_dev, info.st_ino};
  std::lock_guard lock(mutex_);
  read_grants_.push_back(std::move(entry));
}

void FileScopes::grant_write(const fs::path& file) {
  if (file.native().size() > kMaxPathBytes || has_parent_step(file) || !file.is_absolute()) return;
  std::lock_guard lock(mutex_);
  write_grants_.push_back(entry_for(file));
}

}  // namespace plinvoro::permissions

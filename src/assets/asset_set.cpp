/*
 * Looks up files by URL path, from a table built into the program or from a list given at run
 * time. Embedded files stay compressed until resolve() first picks them; a once_flag per entry
 * makes that safe when several threads ask at the same time. resolve() normalizes the path, tries
 * a fixed list of keys and derives the content type from the key that matched.
 */
#include "assets/asset_set.h"

#include <zlib.h>

#include <map>
#include <mutex>
#include <stdexcept>

#include "assets/embedded_table.h"

namespace plinvoro::assets {

namespace {

std::string inflate_bytes(std::string_view packed, std::size_t raw_size) {
  std::string out(raw_size, '\0');
  uLongf size = static_cast<uLongf>(raw_size);
  // zlib fails if the data needs more than raw_size bytes; the size comparison catches data that
  // yields fewer.
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      size != raw_size)
    throw std::runtime_error("embedded asset is damaged");
  return out;
}

}  // namespace

struct AssetSet::Impl {
  struct Entry {
    std::string_view packed;  // empty for files given uncompressed
    std::size_t raw_size = 0;
    // Can be neither copied nor moved, so entries are created in place by the map's operator[].
    std::once_flag inflated;
    std::string content;
  };
  std::map<std::string, Entry, std::less<>> entries;

  std::string_view content(Entry& entry) {
    // If inflating throws, the flag stays unset and the next request tries again.
    std::call_once(entry.inflated, [&] {
      if (!entry.packed.empty() || entry.raw_size > 0) entry.content = inflate_bytes(entry.packed, entry.raw_size);
    });
    return entry.content;
  }
};

std::string content_type_for(std::string_view path) {
  static const std::map<std::string_view, std::string_view> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".wasm", "application/wasm"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
  };
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // The dot must come after the last slash: "/v1.2/readme" has no extension. The lookup is
  // case-sensitive, so ".PNG" gets the fallback type.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    auto found = kTypes.find(path.substr(dot));
    if (found != kTypes.end()) return std::string(found->second);
  }
  return "application/octet-stream";
}

// "/about/?x=1" becomes "/about", "docs" becomes "/docs" and an empty target becomes "/". Only one
// trailing slash is dropped.
std::string normalize_request_path(std::string_view target) {
  const auto cut = target.find_first_of("?#");
  std::string path(target.substr(0, cut));
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  return path;
}

AssetSet::AssetSet(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because unique_ptr needs the complete Impl to destroy it.
AssetSet::AssetSet(AssetSet&&) noexcept = default;
AssetSet& AssetSet::operator=(AssetSet&&) noexcept = default;
AssetSet::~AssetSet() = default;

AssetSet AssetSet::embedded() {
  auto impl = std::make_unique<Impl>();
  for (std::size_t i = 0; i < generated::kFileCount; ++i) {
    const auto& file = generated::kFiles[i];
    auto& entry = impl->entries[file.key];
    // Only a view of the table; nothing is copied or inflated yet.
    entry.packed = std::string_view(file.data, file.size);
    entry.raw_size = file.raw_size;
  }
  return AssetSet(std::move(impl));
}

AssetSet AssetSet::from_files(std::vector<std::pair<std::string, std::string>> files) {
  auto impl = std::make_unique<Impl>();
  for (auto& [key, content] : files) {
    auto& entry = impl->entries[key];
    // Using up the flag keeps content() from inflating over this text. For a repeated key the
    // first content stays.
    std::call_once(entry.inflated, [&] { entry.content = std::move(content); });
  }
  return AssetSet(std::move(impl));
}

std::optional<ResolvedAsset> AssetSet::resolve(std::string_view url_path) const {
  const std::string path = normalize_request_path(url_path);
  // "/about" tries "/about", "/about.html", "/about/index.html" and then "/index.html". Unknown
  // paths thus get the start page, and nullopt is left for a set without one.
  const std::string candidates[] = {path, path + ".html", (path == "/" ? "" : path) + "/index.html",
                                    "/index.html"};
  for (const auto& key : candidates) {
    auto found = impl_->entries.find(key);
    if (found == impl_->entries.end()) continue;
    ResolvedAsset asset;
    asset.key = key;
    asset.content = impl_->content(found->second);
    asset.content_type = content_type_for(key);
    asset.host_page = key.ends_with(".html");
    return asset;
  }
  return std::nullopt;
}

std::vector<std::string> AssetSet::keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, entry] : impl_->entries) keys.push_back(key);
  return keys;
}

}  // namespace plinvoro::assets

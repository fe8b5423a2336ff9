// The built page, compiled into the executable compressed and inflated once on first use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plinvoro::assets {

struct ResolvedAsset {
  std::string key;               // the table key that matched, e.g. "/index.html"
  std::string_view content;      // inflated bytes; valid as long as the AssetSet lives
  std::string content_type;
  bool host_page = false;        // an HTML page: gets the Content-Security-Policy header
};

// Content type by extension; module workers need text/javascript.
std::string content_type_for(std::string_view path);

// Strips query and fragment and one trailing '/'.
std::string normalize_request_path(std::string_view target);

class AssetSet {
 public:
  // The table generated from dist/ at build time.
  static AssetSet embedded();

  // For tests: a set from (key, uncompressed bytes) pairs.
  static AssetSet from_files(std::vector<std::pair<std::string, std::string>> files);

  AssetSet(AssetSet&&) noexcept;
  AssetSet& operator=(AssetSet&&) noexcept;
  ~AssetSet();

  // Lookup order: path, path + ".html", path + "/index.html", "/index.html".
  std::optional<ResolvedAsset> resolve(std::string_view url_path) const;
  std::vector<std::string> keys() const;

 private:
  struct Impl;
  explicit AssetSet(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace plinvoro::assets

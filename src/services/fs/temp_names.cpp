/*
 * Builds and recognises temporary names as a pair: what the first function makes, once its X's are
 * filled in, the second takes apart again. Both use the same marker and letter count, so a change
 * to either constant changes both sides.
 */
#include "services/fs/temp_names.h"

#include <algorithm>
#include <cctype>

namespace plinvoro::services::fs_ops {

namespace {

constexpr std::string_view kMarker = ".tmp-";
constexpr std::size_t kRandomLetters = 6;
constexpr std::size_t kLongestStem = 200;

}  // namespace

std::string atomic_temp_template(std::string_view file_name) {
  return "." + std::string(file_name.substr(0, kLongestStem)) + std::string(kMarker) +
         std::string(kRandomLetters, 'X');
}

std::optional<std::string_view> atomic_temp_target(std::string_view name) {
  // For "a.txt" the finished name has 17 characters; less the fixed 12, that leaves 5.
  const std::size_t fixed = 1 + kMarker.size() + kRandomLetters;
  if (name.size() <= fixed || name.front() != '.') return std::nullopt;
  const std::string_view random = name.substr(name.size() - kRandomLetters);
  const std::string_view marker = name.substr(name.size() - kRandomLetters - kMarker.size(), kMarker.size());
  if (marker != kMarker ||
      !std::all_of(random.begin(), random.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  return name.substr(1, name.size() - fixed);
}

}  // namespace plinvoro::services::fs_ops

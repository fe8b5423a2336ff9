// A temporary folder for one test, removed afterwards, and small file helpers.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace plinvoro::testing {

// Owns its folder for as long as it lives. It cannot be copied, as two owners would each delete
// the same tree.
class CoreTempDir {
 public:
  CoreTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plinvoro-core-XXXXXX").string();
    // mkdtemp creates the folder under a unique name, so tests running at once do not share one.
    path_ = mkdtemp(pattern.data());
  }
  ~CoreTempDir() {
    std::error_code ec;
    // The error_code form reports a failure without throwing, which would end the program from a
    // destructor.
    std::filesystem::remove_all(path_, ec);
  }
  CoreTempDir(const CoreTempDir&) = delete;
  CoreTempDir& operator=(const CoreTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& part) const { return path_ / part; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes with this statement, so the content can be read back on return.
  std::ofstream(file, std::ios::binary) << content;
}

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace plinvoro::testing

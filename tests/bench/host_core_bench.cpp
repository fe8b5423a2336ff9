// Prints figures of the host core: first and cached asset answers, log throughput with
// rotation, and a full support-log tail (three files of 256 KiB). Asserts nothing.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/asset_set.h"
#include "host_commands/host_commands.h"
#include "log/logger.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
  // A double count keeps the fraction, so a cached pass shorter than a millisecond does not print
  // as zero.
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  using namespace plinvoro;
  std::string pattern = (fs::temp_directory_path() / "plinvoro-bench-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a mutable string.
  const fs::path dir = mkdtemp(pattern.data());

  const auto assets = assets::AssetSet::embedded();
  // Summed over both passes and tested at the end: the exit code is 1 only when the assets held no
  // bytes.
  std::size_t bytes = 0;
  auto start = Clock::now();
  for (const auto& key : assets.keys()) bytes += assets.resolve(key)->content.size();
  const double first = ms_since(start);
  start = Clock::now();
  // The same keys on the same set, so this pass finds what the first one left cached.
  for (const auto& key : assets.keys()) bytes += assets.resolve(key)->content.size();
  std::printf("host core: assets: %zu files, first answers %.2f ms (inflating), cached answers %.3f ms\n",
              assets.keys().size(), first, ms_since(start));

  {
    // The block ends the logger's life before its folder is removed below.
    log::LoggerOptions options;
    options.folder = dir / "logs";
    log::Logger logger(options);
    const std::string message(200, 'x');
    const int records = 20000;
    start = Clock::now();
    for (int i = 0; i < records; ++i) logger.info("画面", message);
    const double elapsed = ms_since(start);
    // The elapsed time is in milliseconds, hence the factor: 20000 records in 400 ms give 50000
    // records/s.
    std::printf("host core: log: %d records of 200 bytes in %.1f ms (%.0f records/s, with rotations)\n", records,
                elapsed, records / elapsed * 1000);

    start = Clock::now();
    // Reads the files the loop above has just filled, so it has to come after it.
    const auto tail = host_commands::read_log_tail(options.folder, 200);
    std::printf("host core: support_log_tail: 200 lines in %.2f ms\n", ms_since(start));
  }
  fs::remove_all(dir);
  return bytes > 0 ? 0 : 1;
}

// The table that tools/embed generates from the built page.
#pragma once

#include <cstddef>

namespace plinvoro::assets::generated {

struct EmbeddedFile {
  const char* key;   // "/index.html", "/assets/index-<hash>.js", …
  const char* data;  // deflate stream
  std::size_t size;
  std::size_t raw_size;
};

extern const EmbeddedFile kFiles[];
extern const std::size_t kFileCount;

}  // namespace plinvoro::assets::generated

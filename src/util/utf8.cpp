/*
 * Turns UTF-8 bytes into code points, with decode_at replacing what is ill-formed, and code points
 * back into bytes.
 */
#include "util/utf8.h"

namespace plinvoro::utf8 {

std::u32string decode(std::string_view bytes) {
  std::u32string out;
  // A code point takes at least one byte, so this capacity suffices.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Step step = decode_at(bytes, i);
    out.push_back(step.code_point);
    // At least 1 even for an ill-formed byte, so the loop ends.
    i += step.length;
  }
  return out;
}

// Expects a valid code point, as nothing is replaced here. U+20AC becomes E2 82 AC.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace plinvoro::utf8

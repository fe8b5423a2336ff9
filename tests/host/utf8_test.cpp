#include "util/utf8.h"

#include <gtest/gtest.h>

namespace plinvoro {
namespace {

std::string round_trip(std::string_view bytes) {
  std::string out;
  for (const char32_t c : utf8::decode(bytes)) utf8::append(out, c);
  return out;
}

TEST(Utf8, OneReplacementPerMaximalSubpart) {
  const std::string r = "\uFFFD";
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"a\xff" "b", "a" + r + "b"},                    // a byte that starts nothing
      {"\xe3\x81" "x", r + "x"},                       // cut short: one for the valid start
      {"\xe3\x81", r},                                 // cut short by the end
      {"\xf0\x9f\x98" "\xe5\xb7\xa5", r + "工"},
      {"\x80\x80", r + r},                             // lone continuation bytes
      {"\xc0\x80", r + r},                             // overlong
      {"\xe0\x80\x80", r + r + r},                     // overlong, three bytes
      {"\xed\xa0\x80", r + r + r},                     // surrogate
      {"\xf4\x90\x80\x80", r + r + r + r},             // past U+10FFFF
      {"\xf0\x9f\x98\x80\xe5\xb7\xa5\xc3\xa9", "😀工é"},
      {"\xef\xbf\xbd", r},                             // U+FFFD itself
  };
  for (const auto& c : cases) EXPECT_EQ(round_trip(c.bytes), c.text) << c.text;
}

}  // namespace
}  // namespace plinvoro

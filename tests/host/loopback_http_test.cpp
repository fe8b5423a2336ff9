/*
 * Checks the parts of the loopback HTTP transport on plain strings, without a socket: request
 * heads, percent decoding, chunked bodies and tokens. The chunk decoder keeps state between calls
 * and is handed the whole buffer received so far each time; its body and consumed length are read
 * once it reports Done.
 */
#include <gtest/gtest.h>

#include "ipc/percent_encoding.h"
#include "transport/loopback/http.h"

namespace plinvoro::transport::loopback {
namespace {

TEST(LoopbackHttp, ParsesHeadsAndRejectsAmbiguousOnes) {
  auto head = parse_head("POST /__ipc/plugin%3Asql%7Cselect HTTP/1.1\r\nHost: 127.0.0.1:5\r\n"
                         "X-Plinvoro-Token:  abc \r\nContent-Length: 2");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "POST");
  EXPECT_EQ(head->target, "/__ipc/plugin%3Asql%7Cselect");
  // Header names are stored in lower case, and the spaces around the value are dropped.
  EXPECT_EQ(head->headers.at("x-plinvoro-token"), "abc");
  EXPECT_FALSE(head->ambiguous);

  // A repeated header still parses but marks the head as ambiguous, even if the two names differ
  // in case. A malformed head gives no result at all.
  EXPECT_TRUE(parse_head("GET / HTTP/1.1\r\nHost: a\r\nHost: b")->ambiguous);
  EXPECT_TRUE(parse_head("GET / HTTP/1.1\r\nOrigin: a\r\norigin: b")->ambiguous);
  for (const char* bad : {"GET /", "GET / HTTP/2", "GET http://x/ HTTP/1.1", "GET / HTTP/1.1\r\nNo colon",
                          "GET / HTTP/1.1\r\nBad Name: x", "G(T / HTTP/1.1"})
    EXPECT_FALSE(parse_head(bad)) << bad;
}

TEST(LoopbackHttp, PercentDecoding) {
  EXPECT_EQ(ipc::percent_decode("plugin%3Afs%7Cwrite_file"), "plugin:fs|write_file");
  // A plus sign stays a plus: only form encoding turns it into a space.
  EXPECT_EQ(ipc::percent_decode("a+b%20c"), "a+b c");
  EXPECT_FALSE(ipc::percent_decode("bad%2"));
  EXPECT_FALSE(ipc::percent_decode("bad%zz"));
}

TEST(LoopbackHttp, ChunkedBodiesInPieces) {
  const std::string wire = "4;ext=1\r\nWiki\r\n5\r\npedia\r\n0\r\nTrailer: x\r\n\r\nNEXT";
  ChunkedDecoder decoder(100);
  std::string received;
  ChunkedDecoder::State state = ChunkedDecoder::State::NeedMore;
  for (char c : wire) {  // one byte at a time, as a slow client sends it
    received.push_back(c);
    state = decoder.feed(received);
    if (state != ChunkedDecoder::State::NeedMore) break;
  }
  ASSERT_EQ(state, ChunkedDecoder::State::Done);
  EXPECT_EQ(decoder.body(), "Wikipedia");
  // Done comes with the very byte that ends the trailer, so NEXT is never fed. The consumed length
  // counts sizes, extension and trailer as well as the body.
  EXPECT_EQ(received.size(), decoder.consumed());

  ChunkedDecoder small(8);
  // The chunks add up to 9 bytes, one more than the limit.
  EXPECT_EQ(small.feed("4\r\nWiki\r\n5\r\npedia\r\n"), ChunkedDecoder::State::TooLarge);
  ChunkedDecoder broken(100);
  // The 4 announced bytes are complete, so a line break must follow; XX is refused without waiting
  // for more.
  EXPECT_EQ(broken.feed("4\r\nWikiXX"), ChunkedDecoder::State::Malformed);
  ChunkedDecoder nonhex(100);
  EXPECT_EQ(nonhex.feed("g\r\n"), ChunkedDecoder::State::Malformed);
}

TEST(LoopbackHttp, TokenComparisonAndGeneration) {
  EXPECT_TRUE(constant_time_equal("abc", "abc"));
  EXPECT_FALSE(constant_time_equal("abc", "abd"));
  EXPECT_FALSE(constant_time_equal("abc", "abcd"));
  EXPECT_FALSE(constant_time_equal("", "a"));
  const std::string a = random_token(), b = random_token();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace plinvoro::transport::loopback

/*
 * Pins down how request targets, HTTP methods and command responses map onto the wire, using plain
 * calls with no server running.
 */
#include <gtest/gtest.h>

#include "ipc/wire.h"

namespace plinvoro::ipc::wire {
namespace {

// The name is what follows "/__ipc/", cut at "?" and percent-decoded, so "plugin%3Asql%7Cexecute"
// gives "plugin:sql|execute"; an empty name, a truncated escape such as "%2" or another path gives
// nullopt.
TEST(Wire, CommandNamesFromTargets) {
  const struct {
    const char* target;
    std::optional<std::string> command;
  } cases[] = {
      {"/__ipc/plugin%3Asql%7Cexecute", "plugin:sql|execute"},
      {"/__ipc/support_log?x=1", "support_log"},
      {"/__ipc/", std::nullopt},
      {"/__ipc/?x", std::nullopt},
      {"/__ipc/bad%2", std::nullopt},
      {"/index.html", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(command_of(c.target), c.command) << c.target;
}

TEST(Wire, MethodsAndAnswers) {
  // An empty result means the method is allowed; otherwise it holds the refusal to send.
  EXPECT_FALSE(check_method("POST", "/__ipc/x"));
  EXPECT_FALSE(check_method("HEAD", "/"));
  const auto get_ipc = check_method("GET", "/__ipc/x");
  ASSERT_TRUE(get_ipc);
  EXPECT_EQ(get_ipc->status, 405);
  EXPECT_EQ(get_ipc->headers.at("Allow"), "POST");
  EXPECT_EQ(check_method("POST", "/")->headers.at("Allow"), "GET, HEAD");

  EXPECT_EQ(answer_of(Response::json(1)).content_type, "application/json");
  EXPECT_EQ(answer_of(Response::bytes("b")).content_type, "application/octet-stream");
  const auto error = answer_of(Response::error("nope"));
  EXPECT_EQ(error.status, 400);
  EXPECT_EQ(error.content_type, "text/plain; charset=utf-8");
  EXPECT_EQ(error.bytes(), "nope");
  // The kind header is left out when the error was made without a kind.
  EXPECT_FALSE(error.headers.contains(kErrorKindHeader));
  EXPECT_EQ(answer_of(Response::error("gone", ErrorKind::NotFound)).headers.at(kErrorKindHeader), "not-found");
}

}  // namespace
}  // namespace plinvoro::ipc::wire

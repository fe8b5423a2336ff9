// The wire protocol shared by every transport: GET serves the embedded page (with the content
// security policy on host pages), POST /__ipc/<command> hands the body to the dispatcher, and a
// service's response becomes a status, a content type and a body. A transport only moves bytes
// and adds its own gatekeeping (the window's origin, the loopback token, Host and Origin).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/message.h"

namespace plinvoro::app { class Context; }

namespace plinvoro::ipc {

class Dispatcher;

namespace wire {

inline constexpr std::string_view kIpcPrefix = "/__ipc/";
inline constexpr std::string_view kTextType = "text/plain; charset=utf-8";
// Beside an error answer's text: its kind ("not-found", "exists", "refused", "too-large"), if any.
inline constexpr const char* kErrorKindHeader = "X-Plinvoro-Error-Kind";

struct Answer {
  int status = 200;
  std::string content_type;
  std::string body;
  // Bytes that live as long as the context (embedded assets): served without a copy.
  std::string_view static_body;
  std::map<std::string, std::string> headers;  // Allow, Content-Security-Policy, the error kind

  std::string_view bytes() const { return static_body.data() ? static_body : std::string_view(body); }
};

Answer text(int status, std::string message);

bool is_ipc(std::string_view target);

// IPC only by POST, the page only by GET or HEAD: a 405 with its Allow header otherwise.
std::optional<Answer> check_method(std::string_view method, std::string_view target);

// "/__ipc/plugin%3Asql%7Cexecute?x" -> "plugin:sql|execute"; nullopt for a broken escape or
// an empty name.
std::optional<std::string> command_of(std::string_view target);

// Json and Bytes answer 200, an error 400 with its text and its kind in a header.
Answer answer_of(Response response);

struct Incoming {
  std::string_view method;
  std::string_view target;  // path, possibly with a query
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
};

class Endpoint {
 public:
  Endpoint(const app::Context& context, Dispatcher& dispatcher) : context_(context), dispatcher_(dispatcher) {}

  // Calls `answer` exactly once: at once for the page and refusals, possibly later and on
  // another thread for IPC.
  void handle(Incoming request, std::function<void(Answer)> answer);

 private:
  Answer serve_asset(std::string_view target) const;

  const app::Context& context_;
  Dispatcher& dispatcher_;
};

}  // namespace wire
}  // namespace plinvoro::ipc

/*
 * Turns one HTTP-like request into one Answer without knowing which transport carried it.
 * Endpoint::handle checks the method first, then splits on the path prefix: other paths are
 * answered at once from the embedded assets, IPC paths become a Request for the dispatcher. The
 * dispatcher's Response comes back through answer_of, possibly after handle has returned.
 */
#include "ipc/wire.h"

#include <exception>
#include <memory>

#include "app/context.h"
#include "ipc/dispatcher.h"
#include "ipc/percent_encoding.h"

namespace plinvoro::ipc::wire {

Answer text(int status, std::string message) {
  return {status, std::string(kTextType), std::move(message), {}, {}};
}

bool is_ipc(std::string_view target) { return target.starts_with(kIpcPrefix); }

std::optional<Answer> check_method(std::string_view method, std::string_view target) {
  const bool ipc = is_ipc(target);
  if (ipc ? method == "POST" : (method == "GET" || method == "HEAD")) return std::nullopt;
  Answer refused = text(405, "method not allowed");
  refused.headers["Allow"] = ipc ? "POST" : "GET, HEAD";
  return refused;
}

std::optional<std::string> command_of(std::string_view target) {
  if (!is_ipc(target)) return std::nullopt;
  target.remove_prefix(kIpcPrefix.size());
  // The query is cut off before decoding, so an escaped question mark stays in the name: "a%3Fb?x"
  // gives "a?b". Without a query find returns npos and the whole rest is taken.
  auto command = percent_decode(target.substr(0, target.find('?')));
  if (!command || command->empty()) return std::nullopt;
  return command;
}

Answer answer_of(Response response) {
  switch (response.kind) {
    case Response::Kind::Json: return {200, "application/json", std::move(response.body), {}, {}};
    case Response::Kind::Bytes: return {200, "application/octet-stream", std::move(response.body), {}, {}};
    case Response::Kind::Error: break;
  }
  Answer failed = text(400, std::move(response.body));
  // An error whose kind has no name gets no header, so the page sees only its text.
  if (const auto kind = kind_name(response.error_kind); !kind.empty()) failed.headers[kErrorKindHeader] = kind;
  return failed;
}

void Endpoint::handle(Incoming request, std::function<void(Answer)> answer) {
  // The method is checked before the path is read further, so a GET on an IPC path ends as a 405
  // and never reaches the asset lookup.
  if (auto refused = check_method(request.method, request.target)) return answer(std::move(*refused));
  if (!is_ipc(request.target)) return answer(serve_asset(request.target));

  const auto command = command_of(request.target);
  if (!command) return answer(text(400, "invalid command name"));
  Request message;
  message.command = *command;
  message.body = std::move(request.body);
  // method and target are only views, but the command was decoded into its own string, so the
  // message owns all it carries into a later answer.
  message.headers = std::move(request.headers);
  // The dispatcher answers once; a throw before it routes still answers, as a 500.
  auto once = std::make_shared<std::function<void(Answer)>>(std::move(answer));
  try {
    dispatcher_.dispatch(std::move(message), [once](Response response) { (*once)(answer_of(std::move(response))); });
  } catch (const std::exception& e) {
    (*once)(text(500, std::string("internal error: ") + e.what()));
  }
}

Answer Endpoint::serve_asset(std::string_view target) const {
  const auto asset = context_.assets().resolve(target);
  if (!asset) return text(404, "not found");
  // The asset goes into static_body and body stays empty, so nothing is copied. HEAD gets the same
  // answer as GET here, since the method is not passed on.
  Answer found{200, asset->content_type, {}, asset->content, {}};
  if (asset->host_page) found.headers["Content-Security-Policy"] = context_.csp();
  return found;
}

}  // namespace plinvoro::ipc::wire

/*
 * Serves the page's requests inside the process. WebKit calls on_request, which answers 404 to
 * foreign hosts and otherwise packs the request into an Incoming for the endpoint. The endpoint's
 * callback posts the answer to the main thread, where respond builds the WebKit response from it.
 * The callback holds its own reference to the request, so the reply may come after on_request has
 * returned.
 */
#include "gui/scheme_handler.h"

#include <map>
#include <string>
#include <string_view>

#include "app/context.h"
#include "gui/gobject_ptr.h"
#include "gui/main_thread.h"
#include "ipc/wire.h"

namespace plinvoro::gui {

namespace {

// WebKit takes the bare MIME type; a charset travels in the Content-Type header.
void respond(WebKitURISchemeRequest* request, const ipc::wire::Answer& answer) {
  const std::string_view body = answer.bytes();
  // Asset bytes live as long as the context, which outlives the window; others are copied.
  g_autoptr(GBytes) bytes = answer.static_body.data() ? g_bytes_new_static(body.data(), body.size())
                                                      : g_bytes_new(body.data(), body.size());
  GObjectPtr<GInputStream> stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  GObjectPtr<WebKitURISchemeResponse> response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  // Without a ';' find gives npos and substr keeps the whole type; "text/html; charset=utf-8"
  // becomes "text/html".
  const std::string mime_type = answer.content_type.substr(0, answer.content_type.find(';'));
  webkit_uri_scheme_response_set_content_type(response.get(), mime_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", answer.content_type.c_str());
  // Runs after Content-Type is set, so an answer header of the same name wins; of two equal names
  // the later one stays.
  for (const auto& [name, value] : answer.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

std::string read_body(WebKitURISchemeRequest* request) {
  std::string body;
  // The getter hands over a reference, which adopt takes without adding another. A request without
  // a body gives null and so an empty string.
  GObjectPtr<GInputStream> stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) return body;
  char buffer[64 * 1024];
  for (;;) {
    gssize n = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  return body;
}

std::map<std::string, std::string> request_headers(WebKitURISchemeRequest* request) {
  std::map<std::string, std::string> result;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (!headers) return result;
  soup_message_headers_foreach(
      headers,
      [](const char* name, const char* value, gpointer out) {
        // HTTP header names ignore case, so they are stored in lower case for lookup:
        // "Content-Type" is found as "content-type". A header sent twice keeps its last value.
        g_autofree gchar* lower = g_ascii_strdown(name, -1);
        (*static_cast<std::map<std::string, std::string>*>(out))[lower] = value;
      },
      &result);
  return result;
}

// Only the page's own host "app" exists under the scheme.
bool is_page_host(const char* uri) {
  constexpr std::string_view prefix = "plinvoro://app/";
  return uri && std::string_view(uri).starts_with(prefix);
}

}  // namespace

void SchemeHandler::install(WebKitWebContext* web_context) {
  webkit_web_context_register_uri_scheme(web_context, kScheme, &SchemeHandler::on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

void SchemeHandler::on_request(WebKitURISchemeRequest* request, gpointer self) {
  auto& handler = *static_cast<SchemeHandler*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!is_page_host(uri) || !path) {
    respond(request, ipc::wire::text(404, "not found"));
    return;
  }
  // Body and headers start empty and stay so for non-IPC paths, which the endpoint answers from
  // method and path alone.
  ipc::wire::Incoming incoming{method ? method : "GET", path, {}, {}};
  if (ipc::wire::is_ipc(path)) {
    incoming.body = read_body(request);
    incoming.headers = request_headers(request);
  }
  // An IPC reply may come from a worker thread; WebKit is answered on the main thread.
  auto pending = GObjectPtr<WebKitURISchemeRequest>::share(request);
  // Each copy of the callback shares ownership of the request, which keeps it valid until respond
  // has finished it.
  handler.endpoint_.handle(std::move(incoming), [pending](ipc::wire::Answer answer) {
    on_main_thread([pending, answer = std::move(answer)] { respond(pending.get(), answer); });
  });
}

}  // namespace plinvoro::gui

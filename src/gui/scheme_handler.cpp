#include "gui/scheme_handler.h"

#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <string_view>

#include "app/context.h"
#include "gui/gobject_ptr.h"
#include "app/main_thread.h"
#include "ipc/dispatcher.h"

namespace plinvoro::gui {

namespace {

constexpr std::string_view kIpcPrefix = "/__ipc/";

// WebKit takes the bare MIME type; a charset travels in the Content-Type header.
void respond(WebKitURISchemeRequest* request, int status, std::string_view content_type,
             GBytes* body, const char* csp = nullptr) {
  GObjectPtr<GInputStream> stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body));
  GObjectPtr<WebKitURISchemeResponse> response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  const std::string full_type(content_type);
  const std::string mime_type = full_type.substr(0, full_type.find(';'));
  webkit_uri_scheme_response_set_content_type(response.get(), mime_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", full_type.c_str());
  if (csp) soup_message_headers_replace(headers, "Content-Security-Policy", csp);
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void respond_text(WebKitURISchemeRequest* request, int status, std::string_view text) {
  g_autoptr(GBytes) bytes = g_bytes_new(text.data(), text.size());
  respond(request, status, "text/plain; charset=utf-8", bytes);
}

void respond_ipc(WebKitURISchemeRequest* request, ipc::Response response) {
  using Kind = ipc::Response::Kind;
  g_autoptr(GBytes) bytes = g_bytes_new(response.body.data(), response.body.size());
  switch (response.kind) {
    case Kind::Json: respond(request, 200, "application/json", bytes); break;
    case Kind::Bytes: respond(request, 200, "application/octet-stream", bytes); break;
    case Kind::Error: respond(request, 400, "text/plain; charset=utf-8", bytes); break;
  }
}

std::string read_body(WebKitURISchemeRequest* request) {
  std::string body;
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
  if (!is_page_host(uri) || !path) {
    respond_text(request, 404, "not found");
    return;
  }
  if (std::string_view(path).starts_with(kIpcPrefix)) handler.serve_ipc(request, path);
  else handler.serve_asset(request, path);
}

void SchemeHandler::serve_asset(WebKitURISchemeRequest* request, const char* path) {
  const auto asset = context_.assets().resolve(path);
  if (!asset) {
    respond_text(request, 404, "not found");
    return;
  }
  // The asset's bytes live as long as the context, which outlives the window.
  g_autoptr(GBytes) bytes = g_bytes_new_static(asset->content.data(), asset->content.size());
  respond(request, 200, asset->content_type, bytes, asset->host_page ? context_.csp().c_str() : nullptr);
}

void SchemeHandler::serve_ipc(WebKitURISchemeRequest* request, const char* path) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!method || std::strcmp(method, "POST") != 0) {
    respond_text(request, 405, "method not allowed");
    return;
  }
  g_autofree gchar* command = g_uri_unescape_string(path + kIpcPrefix.size(), nullptr);
  if (!command || !*command) {
    respond_text(request, 400, "invalid command");
    return;
  }
  ipc::Request message;
  message.command = command;
  message.body = read_body(request);
  message.headers = request_headers(request);

  // The reply may come from a worker thread; WebKit is answered on the main thread.
  auto pending = GObjectPtr<WebKitURISchemeRequest>::share(request);
  auto reply = [pending](ipc::Response response) {
    app::on_main_thread([pending, response = std::move(response)]() mutable {
      respond_ipc(pending.get(), std::move(response));
    });
  };
  try {
    dispatcher_.dispatch(std::move(message), reply);
  } catch (const std::exception& e) {
    respond_text(request, 500, std::string("internal error: ") + e.what());
  }
}

}  // namespace plinvoro::gui

/*
 * Checks each dialog request as it arrives, queues the valid ones and hands them to the presenter
 * one by one. call() appends to pending_, and show_next() takes the front entry unless showing_ is
 * set. The presenter's callback replies through finish(), clears showing_ and calls show_next()
 * again, which keeps the queue moving. A presenter that doesn't call back would therefore hold up
 * every dialog behind it.
 */
#include "services/dialog/dialog_service.h"

#include <algorithm>
#include <filesystem>

#include "services/service_util.h"

namespace plinvoro::services::dialog {

using nlohmann::json;

void UnavailablePresenter::present(const DialogRequest&, DialogDone done) { done(Error{kDialogsUnavailable}); }

DialogService::DialogService(permissions::FileScopes& scopes, std::shared_ptr<DialogPresenter> presenter)
    : scopes_(scopes), presenter_(std::move(presenter)) {}

std::vector<std::string_view> DialogService::commands() const { return dialog_commands(); }

void DialogService::call(const ipc::Call& call, ipc::Reply reply) {
  const auto kind = dialog_kind(call.command);
  if (!kind) return reply(ipc::unknown_command(call.request));
  const auto arguments = parse_arguments(call.request.body);
  if (!arguments) {
    return reply(ipc::Response::error(invalid_arguments("plugin:dialog|" + std::string(call.command), arguments.error())));
  }
  auto request = parse_dialog_request(*kind, *arguments);
  if (!request) return reply(ipc::Response::error(request.failure()));
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(Pending{std::move(*request), std::move(reply)});
  }
  show_next();
}

void DialogService::show_next() {
  std::shared_ptr<Pending> next;
  {
    std::lock_guard lock(mutex_);
    // While a dialog is up the new entry just stays queued; that dialog's callback comes back here
    // for it.
    if (showing_ || pending_.empty()) return;
    showing_ = true;
    // Shared with the callback, so the request and its reply outlive this call when the presenter
    // answers later.
    next = std::make_shared<Pending>(std::move(pending_.front()));
    pending_.pop_front();
  }
  // Called without mutex_, because a presenter may answer before present() returns and the
  // callback locks it again.
  presenter_->present(next->request, [this, next](Result<DialogAnswer> answer) {
    finish(*next, std::move(answer));
    {
      std::lock_guard lock(mutex_);
      showing_ = false;
    }
    show_next();
  });
}

void DialogService::finish(const Pending& pending, Result<DialogAnswer> answer) {
  if (!answer) return pending.reply(ipc::Response::error(answer.failure()));
  const DialogRequest& request = pending.request;
  json& value = answer->value;
  switch (request.kind) {
    case DialogKind::Message: {
      const auto& labels = request.message.buttons.labels;
      // A closed box becomes its negative label before the check: with labels Yes and No and
      // negative 1, null turns into "No".
      if (value.is_null()) value = labels[request.message.buttons.negative];
      if (!value.is_string() || std::find(labels.begin(), labels.end(), value.get<std::string>()) == labels.end()) {
        return pending.reply(ipc::Response::error("the answer " + value.dump() + " is no button of this box"));
      }
      break;
    }
    case DialogKind::Save:
      if (value.is_string()) {
        // The extension goes on before the grant, so write access covers the very path the page
        // receives.
        value = with_filter_extension(value.get<std::string>(), request.file.filters, answer->filter);
        scopes_.grant_write(value.get<std::string>());
      } else if (!value.is_null()) {
        return pending.reply(ipc::Response::error("a save dialog answers one path or nothing"));
      }
      break;
    case DialogKind::Open: {
      const bool list = value.is_array();
      if (!value.is_null() && !value.is_string() &&
          !(list && std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_string(); }))) {
        return pending.reply(ipc::Response::error("an open dialog answers paths or nothing"));
      }
      if (value.is_string()) scopes_.grant_read(value.get<std::string>());
      // The page asked for a list, so one path "/a" becomes ["/a"]; `list` was set earlier, so the
      // path isn't granted twice.
      if (value.is_string() && request.file.multiple) value = json::array({value});
      if (list) {
        for (const auto& path : value) scopes_.grant_read(path.get<std::string>());
      }
      break;
    }
  }
  pending.reply(json_response(value));
}

}  // namespace plinvoro::services::dialog

// "plugin:dialog|open", "save" and "message": one dialog at a time, in arrival order, shown by a
// presenter (GTK in the window, the test queue in serve mode). Paths the user picks join the
// file scopes for the rest of the run: read access for open, write access for save.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "ipc/service.h"
#include "permissions/file_scopes.h"
#include "services/dialog/dialog_request.h"

namespace plinvoro::services::dialog {

inline constexpr const char* kDialogsUnavailable =
    "dialogs are unavailable: this host runs without a window (start it with --test-dialogs to "
    "answer dialogs from a test queue)";

// Fails every dialog with kDialogsUnavailable.
class UnavailablePresenter : public DialogPresenter {
 public:
  void present(const DialogRequest&, DialogDone done) override;
};

class DialogService : public ipc::Service {
 public:
  DialogService(permissions::FileScopes& scopes, std::shared_ptr<DialogPresenter> presenter);

  std::string_view name() const override { return "dialog"; }
  std::vector<std::string_view> commands() const override;
  void call(const ipc::Call& call, ipc::Reply reply) override;

 private:
  struct Pending {
    DialogRequest request;
    ipc::Reply reply;
  };
  void show_next();
  void finish(const Pending& pending, Result<DialogAnswer> answer);

  permissions::FileScopes& scopes_;
  std::shared_ptr<DialogPresenter> presenter_;
  std::mutex mutex_;
  std::deque<Pending> pending_;
  bool showing_ = false;
};

}  // namespace plinvoro::services::dialog

// The window "main" as the services see it. Until a real window is attached (the desktop
// backend attaches its own once created; serve mode never does) the title lives in memory.
#pragma once

#include <mutex>
#include <string>

#include "app/window_control.h"

namespace plinvoro::app {

class WindowRelay : public WindowControl {
 public:
  explicit WindowRelay(std::string initial_title) : title_(std::move(initial_title)) {}

  // The window takes over the remembered title; pass nullptr when the window goes away.
  void attach(WindowControl* window) {
    std::lock_guard lock(mutex_);
    window_ = window;
  }

  std::string title() const override {
    std::lock_guard lock(mutex_);
    return window_ ? window_->title() : title_;
  }

  void set_title(const std::string& title) override {
    std::lock_guard lock(mutex_);
    title_ = title;
    if (window_) window_->set_title(title);
  }

  void print_page(PrintPaper paper, PrintDone done) override {
    {
      std::lock_guard lock(mutex_);
      if (window_) return window_->print_page(paper, std::move(done));
    }
    done(Error{kPrintNeedsWindow});
  }

 private:
  mutable std::mutex mutex_;
  WindowControl* window_ = nullptr;
  std::string title_;
};

}  // namespace plinvoro::app

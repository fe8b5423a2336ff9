// Owning reference to a GObject: copies take a reference, destruction drops one.
#pragma once

#include <glib-object.h>

#include <utility>

namespace plinvoro::gui {

template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Adopts a reference the caller already owns.
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Takes a new reference of its own.
  static GObjectPtr share(T* object) { return GObjectPtr(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }

  GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectPtr() {
    if (object_) g_object_unref(object_);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

}  // namespace plinvoro::gui

#pragma once
// Owning wrappers for the GLib, GTK and WebKit handles of the GTK backend. Each call site says whether it
// takes over a reference (`adopt_gobject`, transfer full) or adds one (`retain_gobject`, transfer none).
// Floating widgets are sunk once where they are created. Any thread that may touch the object.

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace tarnwick::framework::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

template <typename T>
GObjectPtr<T> adopt_gobject(T* object) {
  return GObjectPtr<T>(object);
}

template <typename T>
GObjectPtr<T> retain_gobject(T* object) {
  if (object) g_object_ref(object);
  return GObjectPtr<T>(object);
}

// A shared reference, for handles captured by copyable callbacks.
template <typename T>
std::shared_ptr<T> share_gobject(T* object) {
  if (object) g_object_ref(object);
  return std::shared_ptr<T>(object, GObjectUnref());
}

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

struct GErrorFree {
  void operator()(GError* error) const {
    if (error) g_error_free(error);
  }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const {
    if (bytes) g_bytes_unref(bytes);
  }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace tarnwick::framework::gtk

#pragma once
// Owning wrappers for GLib and GObject values, so no raw owning pointer survives a return. Each call
// site says whether it takes a reference (`adopt_gobject` for transfer-full answers) or adds one
// (`retain_gobject` for transfer-none). Thread rules are those of the wrapped object.

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace tarnwick::system::linux_impl {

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
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GErrorFree {
  void operator()(GError* error) const {
    if (error) g_error_free(error);
  }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GVariantUnref {
  void operator()(GVariant* variant) const {
    if (variant) g_variant_unref(variant);
  }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GArrayUnref {
  void operator()(GArray* array) const {
    if (array) g_array_unref(array);
  }
};
using GArrayPtr = std::unique_ptr<GArray, GArrayUnref>;

struct GMainContextUnref {
  void operator()(GMainContext* context) const {
    if (context) g_main_context_unref(context);
  }
};
using GMainContextPtr = std::unique_ptr<GMainContext, GMainContextUnref>;

struct GMainLoopUnref {
  void operator()(GMainLoop* loop) const {
    if (loop) g_main_loop_unref(loop);
  }
};
using GMainLoopPtr = std::unique_ptr<GMainLoop, GMainLoopUnref>;

}  // namespace tarnwick::system::linux_impl

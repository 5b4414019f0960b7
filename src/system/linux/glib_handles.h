#pragma once
// Owning wrappers for GLib and GObject values, so no raw owning pointer survives a return. Each call
// site says whether it takes a reference (`adopt_gobject` for transfer-full answers) or adds one
// (`retain_gobject` for transfer-none). Thread rules are those of the wrapped object.

#include <glib-object.h>
#include <glib.h>

#include <memory>

#include "core/c_handle.h"

namespace tarnwick::system::linux_impl {

using GObjectUnref = core::CDeleter<g_object_unref>;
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

using GCharPtr = core::CHandle<gchar, g_free>;
using GErrorPtr = core::CHandle<GError, g_error_free>;
using GVariantPtr = core::CHandle<GVariant, g_variant_unref>;
using GArrayPtr = core::CHandle<GArray, g_array_unref>;
using GMainContextPtr = core::CHandle<GMainContext, g_main_context_unref>;
using GMainLoopPtr = core::CHandle<GMainLoop, g_main_loop_unref>;

}  // namespace tarnwick::system::linux_impl

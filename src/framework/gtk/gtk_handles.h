#pragma once
// Owning wrappers for the GLib, GTK and WebKit handles of the GTK backend: the system backend's GLib
// wrappers, plus what only this backend needs. Each call site says whether it takes over a reference
// (`adopt_gobject`, transfer full) or adds one (`retain_gobject`, transfer none). Floating widgets are
// sunk once where they are created. Any thread that may touch the object.

#include <glib-object.h>
#include <glib.h>

#include <memory>

#include "system/linux/glib_handles.h"

namespace tarnwick::framework::gtk {

using system::linux_impl::adopt_gobject;
using system::linux_impl::GCharPtr;
using system::linux_impl::GErrorPtr;
using system::linux_impl::GObjectPtr;
using system::linux_impl::GObjectUnref;
using system::linux_impl::retain_gobject;

// A shared reference, for handles captured by copyable callbacks.
template <typename T>
std::shared_ptr<T> share_gobject(T* object) {
  if (object) g_object_ref(object);
  return std::shared_ptr<T>(object, GObjectUnref());
}

using GBytesPtr = core::CHandle<GBytes, g_bytes_unref>;

}  // namespace tarnwick::framework::gtk

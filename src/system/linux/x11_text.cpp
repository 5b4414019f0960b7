#include "system/linux/x11_text.h"

#include <string_view>

#include "core/utf8.h"
#include "system/linux/x11_handles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::system::linux_impl {
namespace {

Atom intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

std::string compound_text_to_utf8(Display* display, XTextProperty& property, std::string_view bytes) {
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
    std::string joined;
    for (int index = 0; index < count; ++index) joined += list[index];
    XFreeStringList(list);
    return core::utf8::decode_lossy(joined);
  }
  // Without a converter, the common case still reads right: compound text starts out in Latin-1.
  return core::utf8::from_latin1(bytes);
}

std::string text_property_to_utf8(Display* display, XTextProperty& property) {
  const std::string_view bytes(reinterpret_cast<const char*>(property.value), property.nitems);
  if (property.format != 8) return {};
  if (property.encoding == XA_STRING) return core::utf8::from_latin1(bytes);
  if (property.encoding == intern(display, "COMPOUND_TEXT")) return compound_text_to_utf8(display, property, bytes);
  return core::utf8::decode_lossy(bytes);  // UTF8_STRING, or a type a client made up
}

}  // namespace

std::string text_property_to_utf8(Display* display, unsigned long type, int format, std::string_view bytes) {
  XTextProperty property{};
  property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
  property.encoding = type;
  property.format = format;
  property.nitems = bytes.size();
  return text_property_to_utf8(display, property);
}

std::optional<std::string> read_window_title(Display* display, unsigned long window) {
  const Atom utf8_string = intern(display, "UTF8_STRING");
  Atom actual_type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display, window, intern(display, "_NET_WM_NAME"), 0, 4096, False, utf8_string, &actual_type,
                         &format, &count, &remaining, &raw) == Success) {
    XFreePtr<unsigned char> data(raw);
    if (data && format == 8 && actual_type == utf8_string)
      return core::utf8::decode_lossy(std::string_view(reinterpret_cast<const char*>(data.get()), count));
  }
  XTextProperty property{};
  if (!XGetWMName(display, window, &property)) return std::nullopt;
  XFreePtr<unsigned char> value(property.value);
  if (!value) return std::nullopt;
  return text_property_to_utf8(display, property);
}

std::string read_window_class(Display* display, unsigned long window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return {};
  XFreePtr<char> instance(hint.res_name);
  XFreePtr<char> klass(hint.res_class);
  return klass ? core::utf8::from_latin1(klass.get()) : std::string();
}

std::string atom_name(Display* display, unsigned long atom) {
  XFreePtr<char> name(XGetAtomName(display, atom));
  return name ? core::utf8::from_latin1(name.get()) : std::string();
}

}  // namespace tarnwick::system::linux_impl

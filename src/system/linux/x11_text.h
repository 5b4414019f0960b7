#pragma once
// Texts that other X clients set (window titles, class names, atom names), as valid UTF-8. Their bytes
// come in the encoding the property's type names: UTF8_STRING, STRING (ISO Latin-1) or COMPOUND_TEXT;
// what does not decode is replaced by U+FFFD, so nothing downstream meets malformed UTF-8. Called on
// the thread that owns the connection.

#include <optional>
#include <string>
#include <string_view>

struct _XDisplay;

namespace tarnwick::system::linux_impl {

// The window's title: _NET_WM_NAME (UTF-8) when set, else WM_NAME in its own encoding; absent when the
// window has neither.
std::optional<std::string> read_window_title(_XDisplay* display, unsigned long window);

// A text property's bytes in the encoding its `type` names; empty unless it has 8-bit items.
std::string text_property_to_utf8(_XDisplay* display, unsigned long type, int format, std::string_view bytes);

// The class part of WM_CLASS (ISO Latin-1 by definition); empty when unset.
std::string read_window_class(_XDisplay* display, unsigned long window);

// An atom's name (ISO Latin-1 in the protocol); empty when the atom is unknown.
std::string atom_name(_XDisplay* display, unsigned long atom);

}  // namespace tarnwick::system::linux_impl

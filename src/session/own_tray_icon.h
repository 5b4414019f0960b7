#pragma once
// This program's tray icon and its menu are drawn by the desktop's tray host, another process, so the
// window walk finds the host's panel or popup under such a click, not a window of ours. A click there
// whose step text would name our icon (by the indicator's title) or an item of our menu (which can be
// clicked only while that menu is open) is a click on our own icon: the description of the element
// there becomes `OwnDockIcon`, which the step drops like a click on any window of ours. Any thread;
// `recognise_own_tray_icon` blocks only in `own_texts`, asked only of a panel or popup.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "description/element_description.h"
#include "framework/native_tray.h"

namespace tarnwick::session {

// The step texts a click on the tray icon `tray` or on one of its menu items would be given.
std::set<std::string> own_tray_step_texts(const framework::TrayState& tray);

// What `own_tray_step_texts` answers now; asked only of a click that could be on our icon, since
// reading the tray waits for the main thread.
using OwnTrayTexts = std::function<std::set<std::string>()>;

// `found` as read in a window of the layer `layer` (0: normal windows; above: panels and popups, where
// the tray host draws): our own icon when it reads as one of `own_texts`, else `found` unchanged.
description::ElementDescription recognise_own_tray_icon(description::ElementDescription found, std::int64_t layer,
                                                        const OwnTrayTexts& own_texts);

}  // namespace tarnwick::session

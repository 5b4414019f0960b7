#pragma once
// The accessibility tree through libatspi: the application of a process, the element under a point
// (descending into web-content processes that the application embeds), and the AX attributes read
// from AT-SPI names, descriptions, roles (one table, atspi_roles.cpp), text, extents and relations.
// Used only inside the accessibility helper process, on the thread that connected libatspi
// (atspi_bus.h); every call is bounded by libatspi's 0.6 s messaging timeout.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "system/accessibility.h"

struct _XDisplay;

namespace tarnwick::system::linux_impl {

// What the helper keeps across sessions: process ids of applications by their bus connection's unique
// name, the application element last found for each process, and whether an application's toolkit is
// GTK 4, by bus name.
struct KnownApplications {
  std::map<std::string, std::int32_t> process_ids;
  std::map<std::int32_t, Element> by_process;
  std::map<std::string, bool> gtk4;
};

// One session: positions are read against the screen layout at its start, an element's role and
// title are read once, and an application that timed out in it is not asked again. `display` (the helper's own X
// connection, may be null) places windows of toolkits that only know window-relative positions, and tells what the
// window a look-up is asked within is (an open menu, or which of the application's windows).
std::unique_ptr<AccessibilitySession> make_atspi_session(_XDisplay* display, KnownApplications& known);

// Learns the process and toolkit of every application registered now, so that a session finds each of
// them without a walk over the desktop's applications or a question about its toolkit. On the thread
// that connected libatspi.
void learn_applications(KnownApplications& known);

}  // namespace tarnwick::system::linux_impl

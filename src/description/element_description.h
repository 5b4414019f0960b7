#pragma once
// Describes the accessible element under a click as a step text, asking the application that owns the
// window under the point. Blocking: call it from the capture worker; the queries run on the calling
// thread inside one accessibility run, each as long as the backend lets it wait (a few seconds at most
// for an application that stops answering). Never fails: anything unreachable gives `NoLabel`.

#include <cstdint>
#include <string>

#include "system/accessibility.h"

namespace tarnwick::description {

struct ElementDescription {
  enum class Kind {
    Text,         // `text` is the step text
    OwnDockIcon,  // the click is on this program's own launcher icon: no step
    NoLabel,      // nothing usable found (or the application could not be reached)
  };
  Kind kind = Kind::NoLabel;
  std::string text;

  static ElementDescription step_text(std::string text) { return {Kind::Text, std::move(text)}; }
  static ElementDescription own_dock_icon() { return {Kind::OwnDockIcon, {}}; }
  static ElementDescription no_label() { return {Kind::NoLabel, {}}; }
  bool operator==(const ElementDescription&) const = default;
};

// The element under the global point (x, y) in the application of process `pid`, within its window
// `window` (the window found at the point; id 0 when unknown).
ElementDescription describe_element_at(system::Accessibility& accessibility, std::int32_t pid, double x, double y,
                                       const system::ShownWindow& window = {});
// The same inside a session that is already running, on the thread that called `run`.
ElementDescription describe_element_at(system::AccessibilitySession& session, std::int32_t pid, double x, double y,
                                       const system::ShownWindow& window = {});

// The ancestor walk looks at the hit element and at most this many ancestors above it.
inline constexpr int max_ancestors = 5;

}  // namespace tarnwick::description

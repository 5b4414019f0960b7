#pragma once
// Accessibility through AT-SPI: the application of a process, the element under a point (descending
// into web-content processes that the application embeds), and the AX attributes read from AT-SPI
// names, descriptions, roles (one table, atspi_roles.cpp), text, extents and relations. Every libatspi
// call runs on the accessibility owner thread with a 0.6 s messaging timeout; a missing bus is an
// Unavailable error from `run`, never an abort.

#include "system/accessibility.h"

namespace tarnwick::system::linux_impl {

class AtspiAccessibility final : public Accessibility {
 public:
  core::Result<void> run(const std::function<void(AccessibilitySession&)>& work) override;
  core::Result<bool> toolkit_accessibility_enabled() override;
  core::Result<void> set_toolkit_accessibility_enabled(bool enabled) override;
};

}  // namespace tarnwick::system::linux_impl

#pragma once
// A deterministic 8-bit RGBA screen of mixed content for the encoding measurements: a desktop
// gradient, a task bar, a browser window with text, toolbar and a photograph, and a file list with
// icons, overlapping. The photograph is textured noise with grain, so it deflates about as badly as a
// real one.

#include <cstdint>

#include "system/screen_capture.h"

namespace tarnwick::bench {

enum class ScreenContent { Mixed, InterfaceOnly };

system::RgbaImage synthetic_screenshot(std::uint32_t width, std::uint32_t height, ScreenContent content);

}  // namespace tarnwick::bench

#pragma once
// Window positions and sizes in logical points (X pixels divided by the display's scale): the desktop's
// own geometry vocabulary, under the names the window calls use. Plain data.

#include "system/geometry.h"

namespace tarnwick::framework {

using Position = system::Point;
using Size = system::Size;

}  // namespace tarnwick::framework

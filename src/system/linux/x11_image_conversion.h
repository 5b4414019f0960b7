#pragma once
// An XImage of any TrueColor visual as RGBA with opaque alpha; the common 32-bit BGRX layout takes the
// vectorised path. Pure, any thread.

#include "system/screen_capture.h"

struct _XImage;

namespace tarnwick::system::linux_impl {

RgbaImage to_rgba(_XImage* image);

}  // namespace tarnwick::system::linux_impl

#pragma once
// One step's upload order: made by the capture worker when it records the step, consumed by that
// step's upload task. Plain data, moved from thread to thread; the screenshot's pixels travel with it
// and are freed by the encoder.

#include <cstdint>
#include <memory>
#include <string>

#include "system/screen_capture.h"

namespace tarnwick::session {

class Recorder;

struct UploadJob {
  std::shared_ptr<Recorder> recorder;
  std::string session_id;   // the capture's id at the time of the click; sent as the guide id
  std::string action_id;    // a new version-4 UUID for this step; its id in the guide
  std::uint64_t index = 0;  // the step's position in the capture: the slot to fill
  std::string description;  // the step text
  double x = 0;             // the click relative to the captured region's top-left corner, points
  double y = 0;
  system::RgbaImage image;  // the screenshot, raw RGBA
};

}  // namespace tarnwick::session

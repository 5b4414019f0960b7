#pragma once
// One step's upload order: made by the capture worker when it records the step, consumed by the step's
// upload task, which reports back to the Recorder under the same session id. Moves; any thread.

#include <cstdint>
#include <memory>
#include <string>

#include "system/screen_capture.h"

namespace tarnwick::session {

class Recorder;

struct UploadJob {
  std::shared_ptr<Recorder> recorder;
  std::string session_id;  // the capture the step was recorded in
  std::string action_id;   // the step's own version-4 UUID text
  std::uint64_t index = 0;
  std::string description;
  double x = 0;  // the click relative to the captured region's top-left corner, points
  double y = 0;
  system::RgbaImage screenshot;
};

}  // namespace tarnwick::session

#pragma once
// What the save flow hands to `create_guide`: the guide's values and its uploaded steps. Plain values.

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::api {

struct GuideAction {
  std::string id;  // the step's action id
  double x = 0;    // written as null when not finite
  double y = 0;
  std::string image;        // the download address the upload answered
  std::string description;  // the step text
};

struct GuideRequest {
  std::string id;
  std::string title;
  bool isPublic = false;
  std::int64_t teamAccess = 0;
  std::vector<GuideAction> actions;  // in step order
  double totalW = 0;
  double totalH = 0;
  double devicePixelRatio = 1;
};

}  // namespace tarnwick::api

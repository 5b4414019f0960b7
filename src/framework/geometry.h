#pragma once
// Window positions and sizes in logical points (X pixels divided by the display's scale). Plain data.

namespace tarnwick::framework {

struct Position {
  double x = 0;
  double y = 0;
  bool operator==(const Position&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

}  // namespace tarnwick::framework

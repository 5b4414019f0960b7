#pragma once
// GTK's window coordinates against the program's global points. GTK places windows in root-window
// pixels divided by its window scale, counted from the root's corner; the program counts points from
// the primary display's corner (system/screen_layout.h). The GTK windows convert here and nowhere
// else. Main thread: the monitors are read on GTK's own X connection at construction.

#include "system/geometry.h"
#include "system/screen_layout.h"

typedef struct _GtkWidget GtkWidget;

namespace tarnwick::framework::gtk {

class ScreenPoints {
 public:
  // The layout of the screen `widget` is on, as it is now.
  explicit ScreenPoints(GtkWidget* widget);

  system::Point from_gtk(double x, double y) const;
  system::Point to_gtk(system::Point point) const;
  system::Rect from_gtk(double x, double y, double width, double height) const;

 private:
  system::ScreenLayout m_layout;
  double m_gtk_scale = 1;  // root pixels per GTK coordinate
};

}  // namespace tarnwick::framework::gtk

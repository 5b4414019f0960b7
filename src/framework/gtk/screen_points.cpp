#include "framework/gtk/screen_points.h"

#include <gtk/gtk.h>

#include "system/linux/x11_monitors.h"

// X11 last: its macros (None, Status, ...) clash with everything above.
#include <gdk/gdkx.h>

namespace tarnwick::framework::gtk {

ScreenPoints::ScreenPoints(GtkWidget* widget) {
  const int gtk_scale = gtk_widget_get_scale_factor(widget);
  m_gtk_scale = gtk_scale < 1 ? 1 : gtk_scale;
  GdkDisplay* display = gtk_widget_get_display(widget);
  if (display && GDK_IS_X11_DISPLAY(display)) {
    m_layout = system::linux_impl::read_layout(GDK_DISPLAY_XDISPLAY(display));
  } else {
    // Off X11 there are no root pixels to count from; GTK's own coordinates are the best there is.
    m_layout = system::ScreenLayout{0, 0, m_gtk_scale};
  }
}

system::Point ScreenPoints::from_gtk(double x, double y) const {
  return m_layout.to_points(x * m_gtk_scale, y * m_gtk_scale);
}

system::Point ScreenPoints::to_gtk(system::Point point) const {
  const system::Point pixel = m_layout.to_pixels(point);
  return {pixel.x / m_gtk_scale, pixel.y / m_gtk_scale};
}

system::Rect ScreenPoints::from_gtk(double x, double y, double width, double height) const {
  const system::Point corner = from_gtk(x, y);
  const system::Point far_corner = from_gtk(x + width, y + height);
  return {corner.x, corner.y, far_corner.x - corner.x, far_corner.y - corner.y};
}

}  // namespace tarnwick::framework::gtk

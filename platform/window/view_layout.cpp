/*
 * Picks whole-number scales by integer arithmetic and centres the scaled image.
 */
#include "platform/window/view_layout.h"

#include <algorithm>

namespace platform {

int DefaultScale(int area_width, int area_height, int image_width, int image_height) {
  for (int scale = kMaxDefaultScale; scale > 1; --scale)
    if (image_width * scale <= area_width && image_height * scale <= area_height) return scale;
  return 1;
}

ViewRect FitImage(int output_width, int output_height, int image_width, int image_height) {
  ViewRect rect;
  // An empty image keeps scale 1, avoiding division by zero. Otherwise the tighter side decides:
  // 640x480 in 1300x1000 gives 2, placed at (10, 20).
  if (image_width > 0 && image_height > 0)
    rect.scale = std::max(1, std::min(output_width / image_width, output_height / image_height));
  rect.width = image_width * rect.scale;
  rect.height = image_height * rect.scale;
  rect.x = (output_width - rect.width) / 2;
  rect.y = (output_height - rect.height) / 2;
  return rect;
}

}  // namespace platform

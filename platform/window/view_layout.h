// Where the emulated display goes in the window: an integer multiple of its size, centred,
// with a black border round it.
#pragma once

namespace platform {

struct ViewRect {
  int x = 0, y = 0, width = 0, height = 0;
  int scale = 1;
  friend constexpr bool operator==(const ViewRect&, const ViewRect&) = default;
};

inline constexpr int kMaxScale = 4;
// The scale a window starts with when none is asked for: the largest that fits, at most this.
inline constexpr int kMaxDefaultScale = 2;

// The largest scale, 1 to kMaxDefaultScale, at which an image of image_width x image_height
// fits an area of the desktop of area_width x area_height; 1 when none does.
int DefaultScale(int area_width, int area_height, int image_width, int image_height);

// The image at the largest integer scale (at least 1) that fits an output of the given size,
// centred; at scale 1 an output smaller than the image cuts it evenly on each side.
ViewRect FitImage(int output_width, int output_height, int image_width, int image_height);

}  // namespace platform

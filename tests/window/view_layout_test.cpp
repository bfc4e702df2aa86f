/*
 * Checks the window's layout arithmetic with tables of worked cases: the scale a new window opens
 * at, and the place and size a picture gets in an output of a given size. It opens no window and
 * needs no display, so a slip in rounding shows as plain numbers.
 */
#include "platform/window/view_layout.h"

#include <gtest/gtest.h>

namespace {

using platform::DefaultScale;
using platform::FitImage;
using platform::ViewRect;

// The smaller whole quotient of the two sides counts, held between 1 and 2: 1366x800 over 640x400
// gives 2 and 2, while 1280x959 over 640x480 gives 2 and 1.
TEST(WindowLayout, DefaultScaleIsTheLargestThatFitsUpToTwo) {
  struct Case {
    int area_width, area_height, image_width, image_height, scale;
  } cases[] = {
      {3840, 2160, 640, 480, 2},                            // room for 4: the default stays at 2
      {1920, 1050, 640, 480, 2}, {1280, 960, 640, 480, 2},  // exactly
      {1280, 959, 640, 480, 1},  {1279, 1024, 640, 480, 1},
      {1366, 768, 640, 480, 1},  {1366, 800, 640, 400, 2},  // text mode is shorter
      {320, 200, 640, 480, 1},                              // nothing fits: still 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultScale(c.area_width, c.area_height, c.image_width, c.image_height), c.scale)
        << c.area_width << "x" << c.area_height << " for " << c.image_width << "x"
        << c.image_height;
}

// The space left over is halved and rounded toward zero: 1400 - 1280 puts 60 at the left, 1279 -
// 640 = 639 puts 319, and 600 - 640 puts -20.
TEST(WindowLayout, ImageIsCentredAtTheLargestIntegerScale) {
  struct Case {
    int output_width, output_height, image_width, image_height;
    ViewRect expected;
  } cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480, 1}},
      {1280, 960, 640, 480, {0, 0, 1280, 960, 2}},
      {1400, 1100, 640, 480, {60, 70, 1280, 960, 2}},
      {1279, 960, 640, 480, {319, 240, 640, 480, 1}},  // one pixel short of 2
      {2000, 961, 640, 480, {360, 0, 1280, 960, 2}},   // height decides
      {2560, 1920, 640, 480, {0, 0, 2560, 1920, 4}},
      {3300, 2500, 640, 400, {50, 250, 3200, 2000, 5}},  // a larger window scales on
      {641, 481, 640, 400, {0, 40, 640, 400, 1}},
      {600, 400, 640, 480, {-20, -40, 640, 480, 1}},  // too small: cut evenly
  };
  for (const Case& c : cases) {
    const ViewRect got = FitImage(c.output_width, c.output_height, c.image_width, c.image_height);
    EXPECT_EQ(got, c.expected) << c.output_width << "x" << c.output_height << " gives " << got.x
                               << "," << got.y << " " << got.width << "x" << got.height << " at "
                               << got.scale;
  }
}

}  // namespace

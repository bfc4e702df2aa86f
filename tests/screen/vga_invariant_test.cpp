// Long random sequences of screen calls: the driver's cells must follow a plain model of what
// the calls mean, and every pixel of the planes must be the rendering of those cells. This
// holds the dirty test, the latch copies and the save/restore runs to account together.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/common/vga_fixture.h"

using namespace base;

namespace vga_test {
namespace {

using namespace vantrel;

// Draws at random through the screen calls and repeats each draw in a plain array of cells, so the
// driver can be compared with something too simple to share its shortcuts. Every step sets the
// line flags, makes one call and its model counterpart with the same arguments, then compares all
// cells. The flags must not change between the two, because both sides read them from ScreenApi.
// Pixels are compared less often, against the driver's own cells.
struct ModelCell {
  std::uint8_t ch = 0, attr = 0, flags = 0;
};

class Model {
 public:
  // Takes the screen's 1-based coordinates and stores row by row, while ShadowCells is indexed
  // column first. There is no range check, so callers must stay within 80 by 30.
  ModelCell& at(int x, int y) { return cells_[(y - 1) * 80 + (x - 1)]; }

  std::uint8_t Flags() const {
    return static_cast<std::uint8_t>((ScreenApi.Underline ? 1 : 0) | (ScreenApi.Overline ? 2 : 0));
  }
  void Print(const Text& s, int x, int y, std::uint8_t attr) {
    for (std::size_t k = 0; k < s.size(); ++k) at(x + int(k), y) = {s[k], attr, Flags()};
  }
  void VPrint(const Text& s, int x, int y, std::uint8_t attr) {
    for (std::size_t k = 0; k < s.size(); ++k) at(x, y + int(k)) = {s[k], attr, Flags()};
  }
  // A zero ch keeps the character and replaces only colour and flags. In Print and VPrint a zero
  // is an ordinary character and is stored.
  void Fill(int x1, int y1, int x2, int y2, std::uint8_t ch, std::uint8_t attr) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) at(x, y) = {ch ? ch : at(x, y).ch, attr, Flags()};
  }
  std::vector<ModelCell> Save(int x1, int y1, int x2, int y2) {
    std::vector<ModelCell> saved;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) saved.push_back(at(x, y));
    return saved;
  }
  // Puts back the flags saved with the cells, not the current ones. Since saved is a copy, source
  // and target may overlap.
  void Restore(const std::vector<ModelCell>& saved, int w, int h, int tx, int ty) {
    std::size_t i = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(tx + x, ty + y) = saved[i++];
  }

  ::testing::AssertionResult MatchesShadow() {
    for (int y = 1; y <= 30; ++y)
      for (int x = 1; x <= 80; ++x) {
        const ModelCell& m = at(x, y);
        const ShadowCell& s = Vga.ShadowCells[x - 1][y - 1];
        if (m.ch != s.Character || m.attr != s.Attribute || m.flags != s.CellFlags)
          return ::testing::AssertionFailure()
                 << "cell (" << x << ", " << y << "): driver " << int{s.Character} << "/"
                 << int{s.Attribute} << "/" << int{s.CellFlags} << ", model " << int{m.ch} << "/"
                 << int{m.attr} << "/" << int{m.flags};
      }
    return ::testing::AssertionSuccess();
  }

 private:
  // Starts as zeros, and the first comparison covers untouched cells too, so the driver must also
  // start from zeros.
  ModelCell cells_[80 * 30];
};

class VgaInvariant : public VgaScreen, public ::testing::WithParamInterface<unsigned> {};

TEST_P(VgaInvariant, PixelsAlwaysShowTheCells) {
  std::mt19937 rng(GetParam());
  // Both bounds are inclusive. The generator's output is fixed by the standard but the
  // distribution's is not, so a seed may give another sequence with another library.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // A small alphabet and few colours, so that writes often land on identical cells and the
  // dirty test has something to skip; box pieces and shades reach the top and bottom
  // scanlines.
  const std::uint8_t alphabet[] = {'a', 'b', ' ', 0xB1, 0xBA, 0xCD, 0xC4, 0xDB, 0xFB, 0x0E, 0};
  const std::uint8_t colours[] = {0x70, 0x78, 0x1F, 0x4F, 0x7A, 0x00, 0xF0};
  auto character = [&] { return alphabet[pick(0, std::size(alphabet) - 1)]; };
  auto colour = [&] { return colours[pick(0, std::size(colours) - 1)]; };
  auto text = [&](int length) {
    Text t;
    for (int i = 0; i < length; ++i) t.push_back(character());
    return t;
  };

  Model model;
  const int steps = 300;
  for (int step = 0; step < steps; ++step) {
    ScreenApi.Underline = pick(0, 3) == 0;
    ScreenApi.Overline = pick(0, 3) == 0;
    const int kind = pick(0, 9);
    std::string what;
    if (kind <= 2) {
      const int len = pick(1, 20);
      // Keeps the text on the screen: a length of 20 allows x up to 61, ending in column 80.
      const int x = pick(1, 81 - len), y = pick(1, 30);
      const Text t = text(len);
      const std::uint8_t a = colour();
      Print(t, std::uint8_t(x), std::uint8_t(y), a);
      model.Print(t, x, y, a);
      what = "Print";
    } else if (kind == 3) {
      const int len = pick(1, 12);
      const int x = pick(1, 80), y = pick(1, 31 - len);
      const Text t = text(len);
      const std::uint8_t a = colour();
      VPrint(t, std::uint8_t(x), std::uint8_t(y), a);
      model.VPrint(t, x, y, a);
      what = "VPrint";
    } else if (kind <= 6) {
      const int x1 = pick(1, 80), y1 = pick(1, 30);
      const int x2 = pick(x1, std::min(80, x1 + 30)), y2 = pick(y1, std::min(30, y1 + 10));
      const std::uint8_t ch = pick(0, 2) == 0 ? 0 : character();
      const std::uint8_t a = colour();
      FillArea(std::uint8_t(x1), std::uint8_t(y1), std::uint8_t(x2), std::uint8_t(y2), ch, a);
      model.Fill(x1, y1, x2, y2, ch, a);
      what = ch ? "FillArea" : "Recolor";
    } else {
      const int w = pick(1, 30), h = pick(1, 10);
      const int x1 = pick(1, 81 - w), y1 = pick(1, 31 - h);
      // Each axis keeps its old position at least a third of the time, so restores in place,
      // overlapping moves and distant ones all occur.
      const int tx = pick(0, 2) == 0 ? x1 : pick(1, 81 - w);
      const int ty = pick(0, 2) == 0 ? y1 : pick(1, 31 - h);
      const auto x2 = std::uint8_t(x1 + w - 1), y2 = std::uint8_t(y1 + h - 1);
      std::vector<std::uint8_t> buffer(ScreenApi.Driver.SaveRectSize(x1, y1, x2, y2));
      ReadScreen(std::uint8_t(x1), std::uint8_t(y1), x2, y2, buffer.data());
      // Must come before the optional fill, as ReadScreen does, or the model would restore the
      // filled cells.
      const std::vector<ModelCell> saved = model.Save(x1, y1, x2, y2);
      // Something may be drawn between the save and the restore, as with a window.
      if (pick(0, 1)) {
        const std::uint8_t a = colour();
        FillArea(std::uint8_t(x1), std::uint8_t(y1), x2, y2, ' ', a);
        model.Fill(x1, y1, x2, y2, ' ', a);
      }
      // WriteScreen draws cells with mixed flags, yet must leave the caller's settings as they
      // were.
      const bool underline = ScreenApi.Underline, overline = ScreenApi.Overline;
      WriteScreen(std::uint8_t(tx), std::uint8_t(ty), buffer.data());
      model.Restore(saved, w, h, tx, ty);
      ASSERT_EQ(ScreenApi.Underline, underline);
      ASSERT_EQ(ScreenApi.Overline, overline);
      what = "ReadScreen/WriteScreen";
    }
    ASSERT_FALSE(ErrorPending()) << what << " at step " << step;
    ASSERT_TRUE(model.MatchesShadow()) << what << " at step " << step;
    // A pixel failure at step 39 may come from any step since 30, whereas a cell failure belongs
    // to its own step.
    if (step % 10 == 9 || step == steps - 1) {
      ASSERT_TRUE(PixelsMatchCells()) << what << " at step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, VgaInvariant, ::testing::Values(1u, 2u, 3u, 20261220u));

}  // namespace
}  // namespace vga_test

#include "platform/video/video.h"

namespace platform {

Video::Video(Memory&, Adapter) {}
Video::~Video() = default;

std::uint8_t Video::PeekGraphicsWindow(std::uint16_t) const {
  return 0;
}

}  // namespace platform

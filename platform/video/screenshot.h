// PNG pictures of the emulated display (--screenshot), and reading them back.
#pragma once

#include <filesystem>

#include "platform/video/screen_image.h"

namespace platform {

class Machine;

// 8-bit RGB; false when the file cannot be written.
bool WritePng(const ScreenImage& image, const std::filesystem::path& path);
bool ReadPng(const std::filesystem::path& path, ScreenImage& image);

// The machine's display as it shows now (see RenderScreenImage).
bool WriteScreenshotPng(Machine& machine, const std::filesystem::path& path);

}  // namespace platform

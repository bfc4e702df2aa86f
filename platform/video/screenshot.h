// PNG pictures of the emulated display (--screenshot), and reading them back.
#pragma once

#include <filesystem>

#include "platform/video/screen_image.h"

namespace platform {

class Machine;

// 8-bit RGB, written as WriteOutputFile writes (the path is never removed or replaced); false
// when the file cannot be written, with the host's errno in `error`.
bool WritePng(const ScreenImage& image, const std::filesystem::path& path, int* error = nullptr);
bool ReadPng(const std::filesystem::path& path, ScreenImage& image);

// The machine's display as it shows now (see RenderScreenImage).
bool WriteScreenshotPng(Machine& machine, const std::filesystem::path& path, int* error = nullptr);

}  // namespace platform

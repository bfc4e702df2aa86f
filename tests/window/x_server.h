// A virtual X server for the window tests, and what a test needs of X: the window of a
// title, a picture of it as X shows it, and closing it as a window manager would.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/video/screen_image.h"
#include "tests/window/child_process.h"

namespace window_test {

// xdotool, which types into the windows of the tests, is on the PATH.
inline bool HaveXdoTool() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string program = dirs.substr(start, end - start) + "/xdotool";
    if (end > start && access(program.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The environment of a program that opens a window in the tests: the test's display, and
// no sound.
inline std::vector<std::string> WindowEnvironment(const std::string& display_variable) {
  return {display_variable, "SDL_AUDIODRIVER=dummy"};
}

class XServer {
 public:
  static constexpr int kWidth = 1600;
  static constexpr int kHeight = 1200;

  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Starts Xvfb on a display number of its choosing; false, with the reason, when it cannot.
  bool Start(std::string& reason) {
    const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    // It says on its standard error each display number it finds taken on its way.
    if (!server_.Start(
            {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
            true)) {
      reason = "Xvfb is not installed";
      return false;
    }
    const std::optional<std::string> number = server_.ReadLine(std::chrono::seconds(15));
    if (!number || number->empty()) {
      reason = "Xvfb did not start";
      return false;
    }
    name_ = ":" + *number;
    // A window that goes while a test looks at it is a failed look, not the end of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
      reason = "cannot connect to Xvfb at " + name_;
      return false;
    }
    return true;
  }

  // Ends the server at once, as a crash would: every client's connection to it breaks (the
  // test's own is closed first).
  void Stop() {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
    server_.Wait(std::chrono::milliseconds(0));
  }

  const std::string& name() const { return name_; }
  std::string DisplayVariable() const { return "DISPLAY=" + name_; }
  Display* display() { return display_; }

  // The mapped top-level window of that title that the process `pid` shows; waits for it up to
  // the time given.
  std::optional<Window> FindWindow(const std::string& title, pid_t pid,
                                   std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    do {
      if (const std::optional<Window> found = FindWindowNow(title, pid)) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
  }

  // The window's contents as X shows them now.
  platform::ScreenImage Capture(Window window) {
    platform::ScreenImage image;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return image;
    XImage* pixels = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (pixels == nullptr) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    const Channel red(pixels->red_mask), green(pixels->green_mask), blue(pixels->blue_mask);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const unsigned long p = XGetPixel(pixels, x, y);
        image.pixels[static_cast<std::size_t>(y) * image.width + x] = {red(p), green(p), blue(p)};
      }
    XDestroyImage(pixels);
    return image;
  }

  // What a window manager sends when the user closes the window.
  void RequestClose(Window window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  // Gives keys of their own to characters the keyboard map lacks, as a keyboard with those
  // letters would have (lower and upper case); false when too few key codes are free.
  // xdotool can type a character it finds no key for only by remapping a key for a moment,
  // which races with the window reading its keys.
  bool AddKeys(const std::vector<std::pair<KeySym, KeySym>>& keys) {
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(display_, &min, &max);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min), max - min + 1, &per);
    if (map == nullptr) return false;
    std::size_t next = 0;
    for (int code = min; code <= max && next < keys.size(); ++code) {
      bool free = true;
      for (int j = 0; j < per; ++j) free = free && map[(code - min) * per + j] == NoSymbol;
      if (!free) continue;
      KeySym pair[2] = {keys[next].first, keys[next].second};
      XChangeKeyboardMapping(display_, code, 2, pair, 1);
      ++next;
    }
    XFree(map);
    XSync(display_, False);
    return next == keys.size();
  }

  void Focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

 private:
  // An 8-bit colour channel of a pixel under its mask.
  struct Channel {
    explicit Channel(unsigned long mask) : mask(mask) {
      while (mask != 0 && (mask >> shift & 1) == 0) ++shift;
    }
    std::uint8_t operator()(unsigned long pixel) const {
      return static_cast<std::uint8_t>((pixel & mask) >> shift);
    }
    unsigned long mask;
    int shift = 0;
  };

  // The process a window says it belongs to (_NET_WM_PID), 0 when it does not say.
  pid_t WindowPid(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1 && format == 32)
      pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return pid;
  }

  std::optional<Window> FindWindowNow(const std::string& title, pid_t pid) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
      return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
      if (WindowPid(children[i]) != pid) continue;
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
        if (title == name && XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
          found = children[i];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  ChildProcess server_;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace window_test

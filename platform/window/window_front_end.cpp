#include "platform/window/window_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "platform/clock.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/machine.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/screen_image.h"
#include "platform/video/video.h"
#include "platform/window/key_translator.h"
#include "platform/window/speaker_audio.h"

// Under the leak checker: D-Bus, which SDL brings in, keeps a block of its own to the end of the
// process, which is its to do; only ours count as leaks. (Read by the sanitizer runtime only.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
// Nor does the checker count that block on standard error, which is the program's to speak on.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

namespace platform {

namespace {

constexpr char kTitle[] = "Tolvern";
// The text modes' 80x25 cells of 8x16 pixels.
constexpr int kSmallestPictureWidth = 640;
constexpr int kSmallestPictureHeight = 400;
constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;
// How often a key poll looks for new events from the host.
constexpr std::int64_t kPollNs = 2'000'000;
// Waiting for a key wakes this often even without events, so that a lost wake-up of the host
// costs no more than this.
constexpr int kWaitSliceMs = 100;

// SDL's drivers that show nothing on a display. SDL falls back to them when no display can be
// reached; a window there would be a run nobody sees, so only a user who names one gets it.
bool ShowsNothing(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// The video drivers worth trying: those of a display, in SDL's order.
bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

std::string DisplayDrivers() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view driver = SDL_GetVideoDriver(i);
    if (ShowsNothing(driver)) continue;
    // A display server that the environment names no connection to would only say so on the
    // host's standard error.
    if (driver == "wayland" && !Named("WAYLAND_DISPLAY")) continue;
    if (driver == "x11" && !Named("DISPLAY")) continue;
    if (!list.empty()) list += ',';
    list += driver;
  }
  return list;
}

// What the picture is made of: the mode, then the planes' 640x480 pixels or the display's cells.
// Comparing it costs a small part of drawing the picture, which Idle then need not do while
// nothing changes.
void TakeSnapshot(Machine& machine, DisplaySnapshot& cells, std::vector<std::uint32_t>& snapshot) {
  const Video& video = machine.video();
  snapshot.clear();
  snapshot.push_back(video.mode());
  if (video.graphics()) {
    const VgaPlanes& planes = video.planes();
    for (std::uint16_t offset = 0; offset < 480 * 80; ++offset)
      snapshot.push_back(std::uint32_t{planes.PlaneByte(0, offset)} |
                         std::uint32_t{planes.PlaneByte(1, offset)} << 8 |
                         std::uint32_t{planes.PlaneByte(2, offset)} << 16 |
                         std::uint32_t{planes.PlaneByte(3, offset)} << 24);
  } else {
    TakeDisplaySnapshot(machine, cells);
    for (const DisplayCell& cell : cells.cells)
      snapshot.push_back(std::uint32_t{cell.character} | std::uint32_t{cell.attribute} << 8);
  }
}

}  // namespace

WindowFrontEnd::WindowFrontEnd(Machine& machine)
    : machine_(machine), translator_(std::make_unique<KeyTranslator>()) {}

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::Open(Machine& machine, int scale,
                                                     std::string& error) {
  std::unique_ptr<WindowFrontEnd> front_end(new WindowFrontEnd(machine));
  if (!front_end->Create(scale, error)) return nullptr;
  machine.SetFrontEnd(front_end.get());
  return front_end;
}

bool WindowFrontEnd::Create(int scale, std::string& error) {
  // The host's signals keep their own meaning; the program is not told of them through SDL.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A driver named in SDL_VIDEODRIVER still comes first: the environment outranks this hint.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, DisplayDrivers().c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return false;
  }

  // The window is made for the program's own screen; the machine still shows its power-on
  // text mode, which nobody needs to see, and the first picture comes when the program runs.
  if (scale <= 0) {
    SDL_Rect area{0, 0, shown_width_, shown_height_};
    SDL_GetDisplayUsableBounds(0, &area);
    scale = DefaultScale(area.w, area.h, shown_width_, shown_height_);
  }
  scale = std::clamp(scale, 1, kMaxScale);
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             shown_width_ * scale, shown_height_ * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  // Room for every mode's picture at scale 1. (Changing it later would move the window back to
  // where SDL last placed it, on X.)
  SDL_SetWindowMinimumSize(window_, kSmallestPictureWidth, kSmallestPictureHeight);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  view_ = FitImage(shown_width_ * scale, shown_height_ * scale, shown_width_, shown_height_);
  SDL_StartTextInput();
  audio_ = SpeakerAudio::Open(machine_.speaker(), &no_sound_reason_);
  if (audio_ == nullptr && no_sound_reason_.empty()) no_sound_reason_ = "no reason given";
  return true;
}

WindowFrontEnd::~WindowFrontEnd() {
  if (&machine_.front_end() == this) machine_.SetFrontEnd(nullptr);
  audio_.reset();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // SDL's video stays up until the process ends, which closes the connection to the display:
  // shutting it down here would unload the X libraries SDL loaded, stranding the blocks they
  // keep, which the leak checker then reports as ours.
}

void WindowFrontEnd::Present() {
  const std::int64_t start = HostMonotonicNs();
  ShowPicture();
  // A host slow to show a picture still leaves the program two thirds of its time.
  const std::int64_t end = HostMonotonicNs();
  next_frame_ns_ = end + std::max(kFrameNs, 2 * (end - start));
}

void WindowFrontEnd::ShowPicture() {
  if (closed_) return;
  TakeSnapshot(machine_, cells_, snapshot_);
  if (!dirty_ && snapshot_ == shown_snapshot_) return;
  ScreenImage image = RenderScreenImage(machine_);
  if (image.width != shown_width_ || image.height != shown_height_) {
    // A new mode keeps the scale: the window follows the picture unless the user made it fill
    // the screen.
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) == 0)
      SDL_SetWindowSize(window_, image.width * view_.scale, image.height * view_.scale);
    shown_width_ = image.width;
    shown_height_ = image.height;
    dirty_ = true;
  }
  if (texture_ == nullptr || image.width != texture_width_ || image.height != texture_height_) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 image.width, image.height);
    if (texture_ == nullptr) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    texture_width_ = image.width;
    texture_height_ = image.height;
  }
  static_assert(sizeof(Rgb) == 3, "the texture takes packed RGB");
  SDL_UpdateTexture(texture_, nullptr, image.pixels.data(), image.width * 3);
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  view_ = FitImage(output_width, output_height, image.width, image.height);
  const SDL_Rect target{view_.x, view_.y, view_.width, view_.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  shown_snapshot_.swap(snapshot_);
  dirty_ = false;
  ++frames_presented_;
}

void WindowFrontEnd::PresentIfDue() {
  if (dirty_ || HostMonotonicNs() >= next_frame_ns_) Present();
}

// A frame's time at most apart: the keys typed meanwhile go to the keyboard as type-ahead, and
// Ctrl+C or a closed window sets the break flag there, so that the machine ends the program.
void WindowFrontEnd::Idle() {
  if (HostMonotonicNs() < next_frame_ns_) return;
  HandleEvents();
  // A Ctrl-Break (or the close) has set the break flag: no key read is to return it as well.
  break_typed_ = false;
  if (closed_) machine_.keyboard().TypeLive({KeyStroke{0, 0, true}});
  machine_.keyboard().TypeAhead();
  Present();
}

void WindowFrontEnd::HandleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

void WindowFrontEnd::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      translator_->KeyDown(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod);
      break;
    case SDL_TEXTINPUT:
      translator_->TextInput(event.text.text);
      break;
    case SDL_QUIT:
      Close();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) Close();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED)
        dirty_ = true;
      break;
    default:
      break;
  }
  const std::vector<KeyStroke> keys = translator_->Take();
  if (!keys.empty() && machine_.keyboard().TypeLive(keys)) break_typed_ = true;
}

void WindowFrontEnd::Close() {
  if (closed_) return;
  closed_ = true;
  // What was typed before is dropped with the break the close is.
  machine_.keyboard().TypeLive({KeyStroke{0, 0, true}});
  SDL_HideWindow(window_);
}

bool WindowFrontEnd::TakeKey(KeyStroke& key) {
  // After the window is gone every read is a Ctrl-Break, until the program has ended.
  if (closed_ || break_typed_) {
    break_typed_ = false;
    key = KeyStroke{0, 0, true};
    return true;
  }
  return machine_.keyboard().TakeTyped(key);
}

bool WindowFrontEnd::PollKey(KeyStroke& key) {
  // A program may ask in a tight loop; asking the host each time would cost more than the
  // loop itself.
  if (machine_.keyboard().pending() == 0 && HostMonotonicNs() >= next_poll_ns_) {
    HandleEvents();
    next_poll_ns_ = HostMonotonicNs() + kPollNs;
  }
  PresentIfDue();
  return TakeKey(key);
}

bool WindowFrontEnd::WaitKey(KeyStroke& key) {
  HandleEvents();
  Present();
  while (!TakeKey(key)) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kWaitSliceMs) != 0) HandleEvent(event);
    HandleEvents();
    if (dirty_) Present();
  }
  return true;
}

void WindowFrontEnd::PassTime(Clock& clock, std::uint32_t ms) {
  if (clock.is_virtual() || ms == 0) {
    clock.Delay(ms);
    Idle();
    return;
  }
  using std::chrono::steady_clock;
  const auto until = steady_clock::now() + std::chrono::milliseconds(ms);
  HandleEvents();
  PresentIfDue();
  for (auto now = steady_clock::now(); now < until; now = steady_clock::now()) {
    const auto to_frame =
        std::chrono::nanoseconds(std::max<std::int64_t>(0, next_frame_ns_ - HostMonotonicNs()));
    const auto wait = std::min<steady_clock::duration>(until - now, to_frame);
    const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    if (wait_ms > 0) {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(wait_ms));
    } else {
      std::this_thread::sleep_for(wait);  // less than a millisecond
    }
    HandleEvents();
    PresentIfDue();
  }
}

}  // namespace platform

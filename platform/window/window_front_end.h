// The window front end (tolvern --window): the emulated display in a window titled "Tolvern",
// the keys typed there, and the speaker through the host's audio output.
//
// The display is shown at an integer scale, centred with a black border when the window is
// resized; it is presented when the program waits for a key or pauses, and from Idle at most
// about 60 times a second; Idle also takes the keys typed meanwhile into the keyboard buffer,
// as type-ahead. Closing the window is a Ctrl-Break, as Ctrl+C is: the program ends at its next
// key read or, while it runs on, at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/front_end.h"
#include "platform/video/display_snapshot.h"
#include "platform/window/view_layout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

class Machine;
class KeyTranslator;
class SpeakerAudio;

class WindowFrontEnd : public FrontEnd {
 public:
  // Opens the window at scale 1 to kMaxScale (0: the largest that fits the desktop, at most
  // kMaxDefaultScale) and sits in front of the machine until destroyed. nullptr, with the
  // reason in error, when no window can be opened (no display).
  static std::unique_ptr<WindowFrontEnd> Open(Machine& machine, int scale, std::string& error);
  ~WindowFrontEnd() override;
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  bool PollKey(KeyStroke& key) override;
  bool WaitKey(KeyStroke& key) override;
  void PassTime(Clock& clock, std::uint32_t ms) override;
  void Idle() override;

  // Shows the display as it is now.
  void Present();
  // The user has closed the window.
  bool closed() const { return closed_; }
  // Where the display was last shown in the window.
  const ViewRect& view() const { return view_; }
  bool has_sound() const { return audio_ != nullptr; }
  // Why there is no sound, as SDL tells it; empty while there is.
  const std::string& no_sound_reason() const { return no_sound_reason_; }
  // Pictures shown so far (a picture that did not change is not shown again).
  int frames_presented() const { return frames_presented_; }

 private:
  explicit WindowFrontEnd(Machine& machine);
  bool Create(int scale, std::string& error);
  // Takes every event SDL has.
  void HandleEvents();
  void HandleEvent(const SDL_Event& event);
  void Close();
  // Present without the pacing.
  void ShowPicture();
  void PresentIfDue();
  bool TakeKey(KeyStroke& key);

  Machine& machine_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  // The size of the picture the window is made for: at first the program's screen.
  int shown_width_ = 640;
  int shown_height_ = 480;
  std::unique_ptr<SpeakerAudio> audio_;
  std::string no_sound_reason_;
  std::unique_ptr<KeyTranslator> translator_;
  // A Ctrl-Break was typed since the last key read or idle point: the keys typed with it are
  // dropped, the break flag is set, and a key read gets it as its key.
  bool break_typed_ = false;
  bool closed_ = false;
  // The window shows something other than the last picture (exposed, resized).
  bool dirty_ = true;
  // What the picture shown was made of, and the one being compared with it.
  std::vector<std::uint32_t> shown_snapshot_;
  std::vector<std::uint32_t> snapshot_;
  DisplaySnapshot cells_;  // the text modes' cells the snapshot is taken from
  int frames_presented_ = 0;
  ViewRect view_;
  std::int64_t next_frame_ns_ = 0;  // when Idle next presents
  std::int64_t next_poll_ns_ = 0;   // when PollKey next takes the host's events
};

}  // namespace platform

/*
 * Carries output and input between the machine and the terminal. Going out, Present captures the
 * display, renders its difference from shown_ and sends it; coming in, ReadInput passes bytes
 * through the decoder and Typed puts the keys on the machine's keyboard, where TakeKey fetches
 * them. A resize or a continue only sets redraw_, and the next Present then asks the size again
 * and draws everything. Until Start succeeds, the calls that draw or read keys leave the terminal
 * alone.
 */
#include "platform/terminal/terminal_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/clock.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "platform/terminal/display_capture.h"
#include "platform/terminal/screen_writer.h"
#include "platform/video/video.h"

namespace platform {

namespace {

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(HostMonotonicNs() / 1'000'000);
}

constexpr std::uint64_t kBellIntervalMs = 200;

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(Machine& machine, int in_fd, int out_fd, TerminalOptions options)
    : machine_(machine),
      options_(options),
      color_mode_(options.color_mode ? *options.color_mode : ColorModeFromEnvironment()),
      tty_(in_fd, out_fd) {}

TerminalFrontEnd::~TerminalFrontEnd() {
  Stop();
}

bool TerminalFrontEnd::Start(std::string* error) {
  if (started_) return true;
  if (!tty_.Enter(error)) return false;
  started_ = true;
  shown_valid_ = false;
  showing_message_ = false;
  redraw_ = true;
  next_frame_ms_ = 0;
  // The callback holds this, so Stop takes it off the speaker. It only sets a flag for the next
  // Present: tones at 1000, 1150 and 1200 ms ask for a bell at the first and last, and requests
  // made before the same Present merge into one.
  machine_.speaker().OnChange([this](std::uint16_t hz) {
    if (hz == 0 || !options_.bell) return;
    const std::uint64_t now = NowMs();
    if (last_bell_ms_ != 0 && now - last_bell_ms_ < kBellIntervalMs) return;
    last_bell_ms_ = now;
    bell_pending_ = true;
  });
  return true;
}

void TerminalFrontEnd::Stop() {
  if (!started_) return;
  started_ = false;
  machine_.speaker().OnChange({});
  tty_.Leave();
}

void TerminalFrontEnd::Closed() {
  tty_.MarkClosed();
  // Stop comes first because Terminate does not return.
  Stop();
  machine_.Terminate(kExitTerminalClosed);
}

void TerminalFrontEnd::Send(const std::string& bytes) {
  if (bytes.empty()) return;
  if (!tty_.Write(bytes)) Closed();
  bytes_written_ += bytes.size();
}

void TerminalFrontEnd::Present() {
  if (!started_) return;
  if (tty_.TakeRedraw()) redraw_ = true;
  const Video& video = machine_.video();
  if (redraw_) {
    redraw_ = false;
    size_ = tty_.Size({video.columns(), video.rows()});
    shown_valid_ = false;
    showing_message_ = false;
  }
  TakeDisplaySnapshot(machine_, display_);
  CaptureDisplay(display_, next_);
  std::string out;
  if (bell_pending_) {
    bell_pending_ = false;
    out += '\a';
  }
  // The message is sent once, then again only after a redraw or a change of display size;
  // shown_valid_ stays false meanwhile, so the first frame that fits is drawn whole.
  if (!FrameFits(next_, size_)) {
    if (!showing_message_ || shown_.columns != next_.columns || shown_.rows != next_.rows) {
      out += RenderTooSmallMessage(size_, next_.columns, next_.rows);
      showing_message_ = true;
      shown_valid_ = false;
      shown_.Resize(next_.columns, next_.rows);  // remembers what the message asked for
    }
  } else {
    out += RenderFrameUpdate(shown_valid_ ? &shown_ : nullptr, next_, size_, color_mode_);
    std::swap(shown_, next_);
    shown_valid_ = true;
    showing_message_ = false;
  }
  next_frame_ms_ = NowMs() + static_cast<std::uint64_t>(options_.frame_interval_ms);
  Send(out);
}

void TerminalFrontEnd::PresentIfDue() {
  if (NowMs() >= next_frame_ms_) Present();
}

// A frame's time at most apart, the keys typed meanwhile go to the keyboard as type-ahead, and
// a Ctrl-Break among them ends the program at once (the machine sees the break flag).
void TerminalFrontEnd::Idle() {
  if (!started_ || NowMs() < next_frame_ms_) return;
  Present();
  ReadInput(0);
  EscapeWait();
  // A Ctrl-Break has set the break flag: no key read is to return it as well.
  break_typed_ = false;
  machine_.keyboard().TypeAhead();
}

void TerminalFrontEnd::ReadInput(int timeout_ms) {
  pollfd fds[2] = {{tty_.in_fd(), POLLIN, 0}, {tty_.redraw_fd(), POLLIN, 0}};
  const int ready = poll(fds, 2, timeout_ms);
  if (ready <= 0) return;  // nothing, or a signal came first
  if ((fds[1].revents & POLLIN) != 0 && tty_.TakeRedraw()) redraw_ = true;
  // A hang-up is let through to read(), whose 0 or error then ends the run.
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
  char buffer[4096];
  const ssize_t n = read(tty_.in_fd(), buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) Closed();  // end of file or EIO: the terminal hung up
  last_input_ms_ = NowMs();
  std::vector<KeyStroke> keys;
  decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), keys);
  Typed(keys);
}

int TerminalFrontEnd::EscapeWait() {
  if (!decoder_.Pending()) return -1;
  // With the default 25 ms and bytes last read at 1000, a call at 1010 returns 15 and one at 1025
  // ends the wait. The -1 also serves WaitKey as poll's endless timeout.
  const std::uint64_t waited = NowMs() - last_input_ms_;
  const auto timeout = static_cast<std::uint64_t>(options_.escape_timeout_ms);
  if (waited >= timeout) {
    std::vector<KeyStroke> keys;
    decoder_.Timeout(keys);
    Typed(keys);
    return -1;
  }
  return static_cast<int>(timeout - waited);
}

void TerminalFrontEnd::Typed(const std::vector<KeyStroke>& keys) {
  if (!keys.empty() && machine_.keyboard().TypeLive(keys)) break_typed_ = true;
}

bool TerminalFrontEnd::TakeKey(KeyStroke& key) {
  // A break goes ahead of keys already queued, and several typed before one read count as one.
  if (break_typed_) {
    break_typed_ = false;
    key = KeyStroke{0, 0, true};
    return true;
  }
  return machine_.keyboard().TakeTyped(key);
}

bool TerminalFrontEnd::PollKey(KeyStroke& key) {
  if (!started_) return false;
  if (TakeKey(key)) return true;
  PresentIfDue();
  // Read before the Esc is timed out: bytes already waiting may finish its sequence.
  ReadInput(0);
  EscapeWait();
  return TakeKey(key);
}

bool TerminalFrontEnd::WaitKey(KeyStroke& key) {
  if (!started_) return false;
  Present();
  for (;;) {
    // Comes before TakeKey, as the end of the wait may itself produce the key.
    const int wait = EscapeWait();
    if (TakeKey(key)) return true;
    ReadInput(wait);
    if (redraw_) Present();
  }
}

void TerminalFrontEnd::PassTime(Clock& clock, std::uint32_t ms) {
  // With a virtual clock the delay is left to clock.Delay; otherwise the loop below does the
  // waiting in its place. Keys typed meanwhile are left for a later read.
  if (!started_ || clock.is_virtual()) {
    if (started_) PresentIfDue();
    clock.Delay(ms);
    return;
  }
  // The wait, a frame's time at most at once, so that what was drawn before it shows and a
  // redraw (a resize, a continue) is answered.
  const std::uint64_t end = NowMs() + ms;
  for (;;) {
    PresentIfDue();
    const std::uint64_t now = NowMs();
    if (now >= end) break;
    // Wakes for the end or the next frame, whichever is first: at 1000, with a frame due at 1010
    // and the end at 1005, it waits 5 ms. The now + 1 keeps poll from spinning on a zero timeout.
    const std::uint64_t until = std::min(end, std::max(next_frame_ms_, now + 1));
    pollfd redraw{tty_.redraw_fd(), POLLIN, 0};
    if (poll(&redraw, 1, static_cast<int>(until - now)) > 0 && tty_.TakeRedraw()) {
      redraw_ = true;
      Present();
    }
  }
}

}  // namespace platform

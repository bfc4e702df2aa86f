// The machine's idle point: the keys typed while the program runs on become type-ahead, a
// Ctrl-Break (or a headless run's SIGINT) ends the program there, and a read that waits for a
// pipe reaches it while it waits.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/front_end.h"
#include "platform/headless/headless_front_end.h"
#include "platform/headless/interrupt_break.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/program.h"
#include "platform/services.h"
#include "tests/platform/dos_test_fixture.h"
#include "tests/platform/video_test_machine.h"

namespace {

using platform::KeyStroke;

constexpr KeyStroke kBreak{0, 0, true};

std::vector<KeyStroke> Keys(std::string_view script) {
  return platform::ParseKeyScript(script).keys;
}

class IdleTest : public ::testing::Test {
 protected:
  platform::Machine& machine() { return m_.machine(); }
  platform::KeyboardDevice& keyboard() { return m_.machine().keyboard(); }
  // Keys typed while the program runs on, as a front end's idle point takes them.
  void TypeAhead(std::string_view script) {
    keyboard().TypeLive(Keys(script));
    keyboard().TypeAhead();
  }
  // The keys the program reads, as many as asked.
  static std::string Read(int count) {
    std::string read;
    for (int i = 0; i < count; ++i) read += static_cast<char>(platform::BiosReadKey());
    return read;
  }
  video_test::TestMachine m_;
};

TEST_F(IdleTest, TypedAheadKeysFillTheBufferAndWaitBehindTheScript) {
  TypeAhead("abcdefghijklmnopqr");  // 18 keys, room for 15
  EXPECT_EQ(keyboard().BufferCount(), 15u);
  EXPECT_EQ(keyboard().pending(), 3u);
  EXPECT_EQ(platform::BiosReadKey(), 'a');
  keyboard().TypeAhead();
  EXPECT_EQ(keyboard().pending(), 2u);
  EXPECT_EQ(Read(17), "bcdefghijklmnopqr");

  // Keys of a script still waiting come first, a script typed later too.
  machine().Type(Keys("x"));
  TypeAhead("y");
  EXPECT_TRUE(keyboard().BufferEmpty());
  machine().Type(Keys("z"));
  EXPECT_EQ(keyboard().pending(), 3u);
  EXPECT_EQ(Read(3), "xzy");
  EXPECT_FALSE(keyboard().break_flag());
}

TEST_F(IdleTest, TypedKeysBeyondTheLimitAreDropped) {
  keyboard().TypeLive(std::vector<KeyStroke>(platform::kMaxTypedKeys + 5, KeyStroke{'k', 0x25}));
  EXPECT_EQ(keyboard().pending(), platform::kMaxTypedKeys);
}

TEST_F(IdleTest, ATypedAheadCtrlBreakSetsTheBreakFlagAtOnce) {
  machine().Type(Keys("x"));  // a script still waiting does not hold it back
  keyboard().TypeLive(Keys("ab"));
  EXPECT_TRUE(keyboard().TypeLive(Keys("cd<Ctrl-Break>e")));
  EXPECT_TRUE(keyboard().break_flag());
  EXPECT_EQ(keyboard().pending(), 1u) << "the typed keys dropped, the script's kept";
}

TEST_F(IdleTest, TheIdlePointEndsTheProgramOnceCtrlBreakIsPressed) {
  platform::ConsoleGotoXY(3, 2);
  TypeAhead("ab");
  EXPECT_EQ(platform::RunProgram([&] { machine().Idle(); }), 0);  // nothing pressed yet
  EXPECT_EQ(keyboard().BufferCount(), 2u);

  keyboard().Press(kBreak);
  EXPECT_EQ(platform::RunProgram([&] {
              machine().Idle();
              ADD_FAILURE() << "the program ran on";
            }),
            255);
  // As a key read after Ctrl-Break: the type-ahead dropped, "^C" and a line end on the console.
  const std::uint8_t* text = platform::TextVideoMemory(false);
  EXPECT_EQ(text[2 * (1 * 80 + 2)], 0x5E);
  EXPECT_EQ(text[2 * (1 * 80 + 3)], 0x43);
  EXPECT_EQ(m_.video().cursor_row(), 2);
  EXPECT_EQ(m_.video().cursor_column(), 0);
  EXPECT_TRUE(keyboard().BufferEmpty());
  EXPECT_FALSE(keyboard().break_flag());
}

// A headless run's SIGINT is its Ctrl-Break: at the next idle point or key read.
TEST_F(IdleTest, SigintTakenOverIsCtrlBreakAtTheNextIdlePointOrKeyRead) {
  struct sigaction original {};
  sigaction(SIGINT, nullptr, &original);
  platform::HeadlessFrontEnd headless(machine());
  machine().SetFrontEnd(&headless);
  ASSERT_TRUE(platform::BreakOnInterrupt());
  for (const bool at_key_read : {false, true}) {
    SCOPED_TRACE(at_key_read ? "key read" : "idle point");
    machine().Type(Keys("k"));
    raise(SIGINT);
    EXPECT_EQ(platform::RunProgram([&] {
                if (at_key_read) platform::BiosReadKey();
                machine().Idle();
              }),
              255);
  }
  EXPECT_EQ(platform::RunProgram([&] { machine().Idle(); }), 0) << "one SIGINT, one break";

  // Started with SIGINT ignored (nohup), it stays ignored.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, nullptr);
  EXPECT_FALSE(platform::BreakOnInterrupt());
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  sigaction(SIGINT, &original, nullptr);
  machine().SetFrontEnd(nullptr);
}

// A front end that counts the idle calls and does something on the third.
class CountingFrontEnd : public platform::FrontEnd {
 public:
  bool PollKey(KeyStroke&) override { return false; }
  bool WaitKey(KeyStroke&) override { return false; }
  void PassTime(platform::Clock&, std::uint32_t) override {}
  void Idle() override {
    if (++idles == 3 && on_third) on_third();
  }

  int idles = 0;
  std::function<void()> on_third;
};

// Writes to the pipe after a while unless cancelled, so that a read that never reaches the idle
// point fails the test instead of hanging it.
class Unblocker {
 public:
  explicit Unblocker(int fd)
      : thread_([this, fd] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::seconds(5), [this] { return cancelled_; }))
              [[maybe_unused]]
            const ssize_t n = write(fd, "late", 4);
        }) {}
  ~Unblocker() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    done_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool cancelled_ = false;
  std::thread thread_;
};

class WaitingReadTest : public dos_test::DosTest {};

TEST_F(WaitingReadTest, AReadOfASilentPipeReachesTheIdlePointWhileItWaits) {
  struct Read {
    const char* name;
    std::function<std::string(platform::DosFile&)> run;
    std::string after_words;  // what it gives once "words" is written
  };
  const Read reads[] = {
      {"a large block",
       [](platform::DosFile& f) {
         std::vector<std::uint8_t> buffer(256 * 1024);
         const std::size_t n = platform::FileReadBlock(f, buffer.data(), buffer.size());
         return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
       },
       "words"},
      {"a small block",
       [](platform::DosFile& f) {
         std::uint8_t buffer[16];
         const std::size_t n = platform::FileReadBlock(f, buffer, sizeof buffer);
         return std::string(buffer, buffer + n);
       },
       "words"},
      {"a byte",
       [](platform::DosFile& f) {
         return std::string(1, static_cast<char>(platform::FileReadByte(f)));
       },
       "w"},
      {"the end test",
       [](platform::DosFile& f) { return std::string(platform::FileAtEnd(f) ? "end" : "more"); },
       "more"},
  };
  Boot();
  const std::filesystem::path pipe = Host("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const Read& read : reads) {
    for (const bool ctrl_break : {false, true}) {
      SCOPED_TRACE(std::string(read.name) + (ctrl_break ? ", Ctrl-Break" : ", words"));
      const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);  // open, and silent
      ASSERT_GE(writer, 0);
      CountingFrontEnd front_end;
      machine_->SetFrontEnd(&front_end);
      front_end.on_third = [&] {
        if (ctrl_break) {
          machine_->keyboard().Press(kBreak);
        } else {
          [[maybe_unused]] const ssize_t n = write(writer, "words", 5);
        }
      };
      platform::DosFile file;
      ASSERT_EQ(platform::FileOpen(file, dos_test::T("C:\\PIPE")), 0);
      std::string got;
      int code = 0;
      {
        Unblocker unblocker(writer);
        code = platform::RunProgram([&] { got = read.run(file); });
      }
      EXPECT_GE(front_end.idles, 3);
      if (ctrl_break) {
        EXPECT_EQ(code, 255);
      } else {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(got, read.after_words);
      }
      platform::FileClose(file);
      machine_->SetFrontEnd(nullptr);
      close(writer);
    }
  }
}

}  // namespace

#include "platform/window/speaker_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include "platform/speaker.h"

namespace platform {

namespace {
// About 12 ms a buffer at 44.1 kHz: a change of tone is heard that much later at most.
constexpr Uint16 kBufferSamples = 512;
constexpr int kWantedRate = 44100;

extern "C" void IgnoreSoundLibraryMessage(const char*, int, const char*, int, const char*, ...) {}

// The sound library SDL opens prints its own messages on standard error when it finds no
// device (a machine without a sound card gets eight lines of them). No device only means a
// silent speaker, so its messages are turned off before SDL asks; a host without that library
// has nothing to turn off.
void QuietSoundLibrary() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static const bool done = [] {
    if (void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
      if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
        set(IgnoreSoundLibraryMessage);
    }
    return true;
  }();
  (void)done;
}

}  // namespace

SpeakerAudio::SpeakerAudio(Speaker& speaker) : speaker_(speaker) {}

std::unique_ptr<SpeakerAudio> SpeakerAudio::Open(Speaker& speaker, std::string* why) {
  QuietSoundLibrary();
  const auto none = [why] {
    if (why != nullptr) *why = SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return none();
  std::unique_ptr<SpeakerAudio> audio(new SpeakerAudio(speaker));
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &SpeakerAudio::FillBuffer;
  wanted.userdata = audio.get();
  SDL_AudioSpec got{};
  // A device opens paused, so the callback cannot run before the wave is set up below.
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (audio->device_ == 0) {
    none();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  audio->wave_ = SquareWave(got.freq);
  audio->divisor_ = DivisorOfTone(speaker.current_hz());
  SpeakerAudio* self = audio.get();
  speaker.OnChange([self](std::uint16_t hz) { self->divisor_ = DivisorOfTone(hz); });
  SDL_PauseAudioDevice(audio->device_, 0);
  return audio;
}

SpeakerAudio::~SpeakerAudio() {
  speaker_.OnChange(nullptr);
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::FillBuffer(void* self, std::uint8_t* stream, int bytes) {
  auto& audio = *static_cast<SpeakerAudio*>(self);
  const std::uint16_t divisor = audio.divisor_;
  if (divisor != audio.wave_.divisor()) audio.wave_.SetDivisor(divisor);
  audio.wave_.Fill(reinterpret_cast<std::int16_t*>(stream),
                   static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

}  // namespace platform

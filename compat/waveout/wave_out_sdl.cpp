// The wave-out backend over SDL's audio. SDL's own driver variables choose
// the output: SDL_AUDIODRIVER=dummy plays into nothing at the real pace, and
// SDL_AUDIODRIVER=disk writes the stream to SDL_DISKAUDIOFILE.
#include <SDL.h>

#include <mutex>
#include <new>

#include "compat/waveout/wave_out_backend.h"

namespace compat::waveout {
namespace {

struct SdlDevice {
  SDL_AudioDeviceID id = 0;
  // Read and cleared only under SDL's lock of the device, which its audio
  // thread holds while it calls back.
  PullFunction pull = nullptr;
  void* context = nullptr;
  Uint8 silence = 0;
  SdlDevice* nextLeft = nullptr;
};

// Devices left open by sdlLeave, paused and cut off from the core, until
// quit frees them (or the process ends). A plain list head, so that nothing
// of it is torn down while SDL's audio threads still run at exit.
std::mutex gLeftLock;
SdlDevice* gLeft = nullptr;

void SDLCALL sdlAudioCallback(void* userdata, Uint8* stream, int len) {
  auto* d = static_cast<SdlDevice*>(userdata);
  if (d->pull) {
    d->pull(d->context, stream, static_cast<size_t>(len));
  } else {
    SDL_memset(stream, d->silence, static_cast<size_t>(len));
  }
}

void closeLeftDevices() {
  std::lock_guard<std::mutex> lock(gLeftLock);
  while (SdlDevice* d = gLeft) {
    gLeft = d->nextLeft;
    SDL_CloseAudioDevice(d->id);
    delete d;
  }
}

bool sdlInit(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  if (error) *error = SDL_GetError();
  return false;
}

void sdlQuit() {
  closeLeftDevices();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Device 0 is the default output; further devices are SDL's named ones.
unsigned sdlDeviceCount() {
  int n = SDL_GetNumAudioDevices(0);
  return n > 1 ? static_cast<unsigned>(n) : 1;
}

void* sdlOpen(unsigned index, const StreamFormat& format, PullFunction pull, void* context, std::string* error) {
  auto* d = new (std::nothrow) SdlDevice;
  if (!d) return nullptr;
  d->pull = pull;
  d->context = context;
  SDL_AudioSpec want{};
  want.freq = format.rate;
  want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(format.channels);
  want.samples = 1024;
  want.callback = sdlAudioCallback;
  want.userdata = d;
  SDL_AudioSpec have{};
  const char* name = index == 0 ? nullptr : SDL_GetAudioDeviceName(static_cast<int>(index), 0);
  // No changes allowed: SDL converts to what the hardware takes, so the
  // stream (and a disk capture) is exactly the format asked for.
  d->id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
  if (d->id == 0) {
    if (error) *error = SDL_GetError();
    delete d;
    return nullptr;
  }
  d->silence = have.silence;
  return d;
}

void sdlStart(void* device) { SDL_PauseAudioDevice(static_cast<SdlDevice*>(device)->id, 0); }

void sdlClose(void* device) {
  auto* d = static_cast<SdlDevice*>(device);
  SDL_CloseAudioDevice(d->id);  // waits for the audio thread to play out
  delete d;
}

// Closing a device makes SDL's audio thread sleep out its last period and
// then two more while the output drains (over 90 ms at 1024 frames), in
// real time. A process that is ending pauses the device instead and cuts
// it off from the core; the thread plays silence until the process ends.
void sdlLeave(void* device) {
  auto* d = static_cast<SdlDevice*>(device);
  SDL_LockAudioDevice(d->id);  // waits for a callback that runs
  d->pull = nullptr;
  d->context = nullptr;
  SDL_UnlockAudioDevice(d->id);
  SDL_PauseAudioDevice(d->id, 1);
  std::lock_guard<std::mutex> lock(gLeftLock);
  d->nextLeft = gLeft;
  gLeft = d;
}

}  // namespace

const Backend& sdlBackend() {
  static const Backend backend{"sdl", sdlInit, sdlQuit, sdlDeviceCount, sdlOpen, sdlStart, sdlClose, sdlLeave};
  return backend;
}

}  // namespace compat::waveout

#include "compat/wave_out.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "compat/waveout/wave_out_backend.h"
#include "compat/waveout/wave_out_pump.h"

using compat::waveout::Backend;
using compat::waveout::StreamFormat;

// One open device: the queue of written buffers and the callback.
struct CompatWaveOut {
  Backend backend;
  void* backendDevice = nullptr;
  WAVEFORMATEX format{};
  WAVEOUTPROC callback = nullptr;
  DWORD_PTR instance = 0;
  // Held while the audio thread pulls and calls back, and while reset calls
  // back; recursive so that the callback may queue buffers again.
  std::recursive_mutex callbackLock;
  // Guards the queue and the flags of the queued headers; never held while
  // calling out.
  std::mutex queueLock;
  WAVEHDR* head = nullptr;
  WAVEHDR* tail = nullptr;
  size_t headOffset = 0;  // bytes of the head buffer already played
  bool started = false;
  // waveOutPause: queued buffers wait (the output plays silence, or does
  // not start) until waveOutRestart.
  bool paused = false;
  std::atomic<std::thread::id> pullThread{};
};

namespace {

std::mutex gStateLock;
bool gBackendChosen = false;
Backend gBackend{};
std::string gLastError;
bool gUsePump = false;
// The open devices. Never destroyed: a device still open as the process
// ends keeps its audio thread, whose calls look devices up while the
// process's static objects are destroyed.
std::set<CompatWaveOut*>& gDevices = *new std::set<CompatWaveOut*>;
std::atomic<int> gMasterGain{256};
// setWaveOutProcessEnding: closes may leave the system's device open.
bool gProcessEnding = false;

// Defaults for the entries a backend leaves out.
bool defaultInit(std::string*) { return true; }
void defaultQuit() {}
unsigned defaultDeviceCount() { return 0; }
void* defaultOpen(unsigned, const StreamFormat&, compat::waveout::PullFunction, void*, std::string* error) {
  if (error) *error = "no output device";
  return nullptr;
}
void defaultStart(void*) {}
void defaultClose(void*) {}

Backend withDefaults(const Backend& b) {
  Backend r = b;
  if (!r.init) r.init = defaultInit;
  if (!r.quit) r.quit = defaultQuit;
  if (!r.deviceCount) r.deviceCount = defaultDeviceCount;
  if (!r.open) r.open = defaultOpen;
  if (!r.start) r.start = defaultStart;
  if (!r.close) r.close = defaultClose;
  if (!r.leave) r.leave = r.close;
  return r;
}

// The chosen backend; gStateLock held.
const Backend& backendLocked() {
  if (!gBackendChosen) {
    gBackend = withDefaults(gUsePump ? compat::waveout::pumpBackend() : compat::waveout::sdlBackend());
    std::string error;
    if (!gBackend.init(&error)) {
      gLastError = error.empty() ? std::string(gBackend.name) + " audio failed to start" : error;
      gBackend = withDefaults(compat::waveout::nullBackend());
      gBackend.init(nullptr);
    }
    gBackendChosen = true;
  }
  return gBackend;
}

bool isLive(HWAVEOUT device) {
  std::lock_guard<std::mutex> lock(gStateLock);
  return device && gDevices.count(device) != 0;
}

// Copies played bytes to the output with the master gain.
void copyWithGain(uint8_t* out, const uint8_t* in, size_t bytes, int bits, int gain) {
  if (gain >= 256) {
    std::memcpy(out, in, bytes);
  } else if (bits == 8) {
    for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>((((in[i] - 128) * gain) >> 8) + 128);
  } else {
    for (size_t i = 0; i + 1 < bytes; i += 2) {
      int32_t s = static_cast<int16_t>(static_cast<uint16_t>(in[i] | (in[i + 1] << 8)));
      uint16_t v = static_cast<uint16_t>(static_cast<int16_t>((s * gain) >> 8));
      out[i] = static_cast<uint8_t>(v & 0xFF);
      out[i + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
}

// The backend's audio thread: plays queued buffers and calls back for each
// one finished; silence when the queue runs dry.
void pullFromQueue(void* context, uint8_t* out, size_t bytes) {
  auto* d = static_cast<CompatWaveOut*>(context);
  std::lock_guard<std::recursive_mutex> callbackLock(d->callbackLock);
  d->pullThread.store(std::this_thread::get_id());
  const int gain = std::clamp(gMasterGain.load(std::memory_order_relaxed), 0, 256);
  const int bits = d->format.wBitsPerSample;
  while (bytes > 0) {
    WAVEHDR* done = nullptr;
    {
      std::lock_guard<std::mutex> queueLock(d->queueLock);
      WAVEHDR* h = d->paused ? nullptr : d->head;
      if (!h) {
        std::memset(out, bits == 8 ? 0x80 : 0, bytes);
        break;
      }
      size_t n = std::min(static_cast<size_t>(h->dwBufferLength) - d->headOffset, bytes);
      if (n) copyWithGain(out, reinterpret_cast<const uint8_t*>(h->lpData) + d->headOffset, n, bits, gain);
      out += n;
      bytes -= n;
      d->headOffset += n;
      if (d->headOffset >= h->dwBufferLength) {
        d->head = h->lpNext;
        if (!d->head) d->tail = nullptr;
        d->headOffset = 0;
        h->lpNext = nullptr;
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        done = h;
      }
    }
    if (done && d->callback) d->callback(d, WOM_DONE, d->instance, reinterpret_cast<DWORD_PTR>(done), 0);
  }
  d->pullThread.store(std::thread::id{});
}

bool validFormat(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000) return false;
  return f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

}  // namespace

UINT waveOutGetNumDevs() {
  std::lock_guard<std::mutex> lock(gStateLock);
  unsigned n = backendLocked().deviceCount();
  if (n == 0 && gLastError.empty()) gLastError = "no output device";
  return n;
}

MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
  if (!device) return MMSYSERR_INVALPARAM;
  *device = nullptr;
  if (!format) return MMSYSERR_INVALPARAM;
  if (!validFormat(*format)) return WAVERR_BADFORMAT;
  const DWORD kind = flags & 0x00070000;
  if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;

  auto* d = new (std::nothrow) CompatWaveOut;
  if (!d) return MMSYSERR_NOMEM;
  d->format = *format;
  if (kind == CALLBACK_FUNCTION) d->callback = reinterpret_cast<WAVEOUTPROC>(callback);
  d->instance = instance;
  unsigned index = deviceId == WAVE_MAPPER ? 0 : deviceId;
  {
    std::lock_guard<std::mutex> lock(gStateLock);
    d->backend = backendLocked();
    unsigned count = d->backend.deviceCount();
    if (index >= count) {
      if (count == 0 && gLastError.empty()) gLastError = "no output device";
      delete d;
      return count == 0 ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
    }
  }
  // The backend opens without the state lock: its own lock is the one a
  // running pull holds while the callback takes the caller's locks, so
  // holding both here would order them against the callback's.
  StreamFormat sf{static_cast<int>(format->nSamplesPerSec), format->nChannels, format->wBitsPerSample};
  std::string error;
  d->backendDevice = d->backend.open(index, sf, pullFromQueue, d, &error);
  {
    std::lock_guard<std::mutex> lock(gStateLock);
    if (!d->backendDevice) {
      gLastError = error.empty() ? "the output device did not open" : error;
      delete d;
      return MMSYSERR_NODRIVER;
    }
    gLastError.clear();
    gDevices.insert(d);
  }
  *device = d;
  if (d->callback) d->callback(d, WOM_OPEN, d->instance, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT headerSize) {
  if (!isLive(device)) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if ((!header->lpData && header->dwBufferLength) || header->dwBufferLength % device->format.nBlockAlign) {
    return MMSYSERR_INVALPARAM;
  }
  std::lock_guard<std::mutex> lock(device->queueLock);
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT headerSize) {
  if (!isLive(device)) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lock(device->queueLock);
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT headerSize) {
  if (!isLive(device)) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  bool start = false;
  {
    std::lock_guard<std::mutex> lock(device->queueLock);
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    header->lpNext = nullptr;
    if (device->tail) {
      device->tail->lpNext = header;
    } else {
      device->head = header;
    }
    device->tail = header;
    start = !device->started && !device->paused;
    if (start) device->started = true;
  }
  // Output begins with the first buffer, so a captured stream starts with it.
  if (start) device->backend.start(device->backendDevice);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT device) {
  if (!isLive(device)) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> lock(device->queueLock);
  device->paused = true;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT device) {
  if (!isLive(device)) return MMSYSERR_INVALHANDLE;
  bool start = false;
  {
    std::lock_guard<std::mutex> lock(device->queueLock);
    device->paused = false;
    start = !device->started && device->head;
    if (start) device->started = true;
  }
  if (start) device->backend.start(device->backendDevice);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT device) {
  if (!isLive(device)) return MMSYSERR_INVALHANDLE;
  // Waits for a running pull to finish, and keeps the next one out while the
  // done messages go out.
  std::lock_guard<std::recursive_mutex> callbackLock(device->callbackLock);
  WAVEHDR* list;
  {
    std::lock_guard<std::mutex> lock(device->queueLock);
    list = device->head;
    device->head = device->tail = nullptr;
    device->headOffset = 0;
    for (WAVEHDR* h = list; h; h = h->lpNext) h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  }
  while (list) {
    WAVEHDR* h = list;
    list = h->lpNext;
    h->lpNext = nullptr;
    if (device->callback) device->callback(device, WOM_DONE, device->instance, reinterpret_cast<DWORD_PTR>(h), 0);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device) {
  if (!isLive(device)) return MMSYSERR_INVALHANDLE;
  // From inside the callback the audio thread would wait for itself.
  if (device->pullThread.load() == std::this_thread::get_id()) return MMSYSERR_ERROR;
  {
    std::lock_guard<std::mutex> lock(device->queueLock);
    if (device->head) return WAVERR_STILLPLAYING;
  }
  bool ending;
  {
    std::lock_guard<std::mutex> lock(gStateLock);
    gDevices.erase(device);
    ending = gProcessEnding;
  }
  if (ending) {
    device->backend.leave(device->backendDevice);
  } else {
    device->backend.close(device->backendDevice);
  }
  if (device->callback) device->callback(device, WOM_CLOSE, device->instance, 0, 0);
  delete device;
  return MMSYSERR_NOERROR;
}

namespace compat {

void setMasterGain(int gain) { gMasterGain.store(std::clamp(gain, 0, 256)); }

int masterGain() { return gMasterGain.load(); }

std::string waveOutLastError() {
  std::lock_guard<std::mutex> lock(gStateLock);
  return gLastError;
}

void setWaveOutProcessEnding(bool ending) {
  std::lock_guard<std::mutex> lock(gStateLock);
  gProcessEnding = ending;
}

void waveOutShutdown() {
  void (*quit)() = nullptr;
  {
    std::lock_guard<std::mutex> lock(gStateLock);
    if (!gDevices.empty()) return;
    if (gBackendChosen) quit = gBackend.quit;
    gBackendChosen = false;
    gLastError.clear();
    gProcessEnding = false;
  }
  // Outside the state lock: freeing a device left open takes the audio
  // system's lock of it, which its thread held when it called back into the
  // core (and so into the state lock) while the device was open.
  if (quit) quit();
}

void useWaveOutPump(bool on) {
  std::lock_guard<std::mutex> lock(gStateLock);
  gUsePump = on;
}

}  // namespace compat

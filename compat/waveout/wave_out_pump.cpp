#include "compat/waveout/wave_out_pump.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <new>

#include "compat/waveout/wave_out_backend.h"

namespace compat::waveout {
namespace {

struct PumpDevice {
  PullFunction pull = nullptr;
  void* context = nullptr;
  StreamFormat format{};
  // Set without the pump lock: the core starts output from inside callers
  // that hold locks a running pull waits for.
  std::atomic<bool> started{false};
};

// Held for the whole of a pull, so that close waits for it.
std::mutex gPumpLock;
PumpDevice* gPump = nullptr;

unsigned pumpDeviceCount() { return 1; }

void* pumpOpen(unsigned, const StreamFormat& format, PullFunction pull, void* context, std::string* error) {
  std::lock_guard<std::mutex> lock(gPumpLock);
  if (gPump) {
    if (error) *error = "the pump device is already open";
    return nullptr;
  }
  gPump = new (std::nothrow) PumpDevice;
  if (!gPump) return nullptr;
  gPump->pull = pull;
  gPump->context = context;
  gPump->format = format;
  return gPump;
}

std::function<void()> gStartHook;

void pumpStart(void* device) {
  if (gStartHook) gStartHook();
  static_cast<PumpDevice*>(device)->started.store(true);
}

void pumpClose(void* device) {
  std::lock_guard<std::mutex> lock(gPumpLock);
  if (gPump == device) gPump = nullptr;
  delete static_cast<PumpDevice*>(device);
}

}  // namespace

const Backend& pumpBackend() {
  static const Backend backend{"pump", nullptr, nullptr, pumpDeviceCount, pumpOpen, pumpStart, pumpClose, nullptr};
  return backend;
}

}  // namespace compat::waveout

namespace compat {

void setWaveOutPumpStartHook(std::function<void()> hook) { waveout::gStartHook = std::move(hook); }

size_t pumpWaveOut(uint8_t* out, size_t bytes) {
  std::lock_guard<std::mutex> lock(waveout::gPumpLock);
  waveout::PumpDevice* d = waveout::gPump;
  if (!d || !d->started.load()) return 0;
  size_t frame = static_cast<size_t>(d->format.channels) * (d->format.bitsPerSample / 8);
  bytes -= bytes % frame;
  if (bytes) d->pull(d->context, out, bytes);
  return bytes;
}

}  // namespace compat

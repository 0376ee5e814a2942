// The audio device with output: the system's wave-out device opened for
// 16-bit PCM at the mixer's rate, with two buffers of 2560 frames kept
// queued and each refilled from the mixer when the system reports it played.
//
// enable, close and the destructor run on the main thread and must not be
// called with the device lock held (stopping output waits for the audio
// thread, which takes that lock).
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/tz_multichannel_audio_device.h"

struct WAVEHDR;
struct CompatWaveOut;

class TzWin32AudioDevice : public TzMultichannelAudioDevice {
 public:
  static constexpr int32_t kBufferFrames = 2560;

  TzWin32AudioDevice();
  ~TzWin32AudioDevice() override;

  // Four effect channels and voices, mono, 22050 Hz, no tick callback.
  int32_t init() override;
  int32_t close() override;
  int32_t enable(bool flag) override;
  // Converts an ADPCM sample to PCM on its first play (-18 when that fails).
  int32_t playSample(TzSample* sample, uint16_t period, uint16_t priority, int32_t* voiceOut) override;
  int32_t querySoundCapability() override { return 3; }

  bool isEnabled() const { return enabled_.load(); }
  // Number of buffer refills asked for so far (done messages and priming).
  uint32_t refillCount() const { return context_.refills.load(); }

  // What the system's callback gets as its instance data.
  struct CallbackContext {
    std::atomic<uint32_t> refills{0};
    TzMixer* mixer = nullptr;
    CRITICAL_SECTION* lock = nullptr;
    TzWin32AudioDevice* device = nullptr;
  };

  // Refills one buffer from the mixer and queues it again, on whichever
  // thread calls it. Returns 1 when it was refilled (or output is off), 0
  // when there was nothing to do or queueing failed.
  static int32_t refillBuffer(CompatWaveOut* handle, WAVEHDR* header, CallbackContext* context);
  // The wave-out callback: on a done message, refills header 0 then header 1.
  static void waveOutProc(CompatWaveOut* handle, uint32_t message, uintptr_t instance, uintptr_t, uintptr_t);

 private:
  void releaseOutput();

  CompatWaveOut* handle_ = nullptr;
  uint32_t deviceIndex_ = 0;
  std::atomic<bool> enabled_{false};
  int32_t channels_ = 1;
  WAVEHDR* headers_ = nullptr;       // two
  int16_t* buffers_[2] = {nullptr, nullptr};
  CallbackContext context_;
};

// Makes the one wave-out device of the program, closed and disabled; null
// when memory is short.
TzAudioDevice* TzCreateWin32AudioDevice();

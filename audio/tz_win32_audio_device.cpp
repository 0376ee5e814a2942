/*
 * Streams the mixer's 16-bit output to a wave-out device through two buffers that take turns
 * playing. Enabling opens the first device that accepts the format, allocates the buffers and
 * primes both; from then on the system's done messages reach waveOutProc, which has refillBuffer
 * render and queue again. context_ carries the mixer, the lock and the device to that callback.
 * enabled_ is the gate between the threads: it is set before priming and cleared before teardown.
 */
#include "audio/tz_win32_audio_device.h"

#include <cstring>
#include <new>

#include "audio/tz_sample.h"
#include "compat/wave_out.h"

TzAudioDevice* TzCreateWin32AudioDevice() { return new (std::nothrow) TzWin32AudioDevice; }

TzWin32AudioDevice::TzWin32AudioDevice() {
  // context_ points back into this object and its own address goes to waveOutOpen, so the device
  // must stay at one address while output is open.
  context_.mixer = &mixer_;
  context_.lock = criticalSection();
  context_.device = this;
}

TzWin32AudioDevice::~TzWin32AudioDevice() { enable(false); }

int32_t TzWin32AudioDevice::init() {
  lock();
  effectChannels_ = 4;
  mixer_.setVoiceCount(4);
  stereo_ = 0;
  mixer_.setStereo(0);
  mixer_.setOutputRate(22050);
  mixer_.setTickCallback(nullptr, nullptr);
  unlock();
  return 0;
}

int32_t TzWin32AudioDevice::close() { return enable(false); }

int32_t TzWin32AudioDevice::playSample(TzSample* sample, uint16_t period, uint16_t priority, int32_t* voiceOut) {
  // Only ADPCM is converted here; a null sample goes straight on to the base class. On a failed
  // conversion no voice is started and the caller's voice reads -1.
  if (sample && sample->type() == kTzSampleAdpcm && sample->convert(kTzSamplePcm) != 0) {
    if (voiceOut) *voiceOut = -1;
    return -18;
  }
  return TzMultichannelAudioDevice::playSample(sample, period, priority, voiceOut);
}

int32_t TzWin32AudioDevice::enable(bool flag) {
  if (!flag) {
    releaseOutput();
    return 0;
  }
  // Output already running is left alone, so a changed stereo_ takes effect only after output has
  // been turned off and on again.
  if (enabled_.load()) return 0;

  lock();
  mixer_.setStereo(stereo_);
  unlock();
  channels_ = stereo_ ? 2 : 1;
  context_.mixer = &mixer_;
  context_.lock = criticalSection();

  headers_ = new (std::nothrow) WAVEHDR[2];
  if (!headers_) return -1;
  // Zeroed flags mark both headers as neither done nor prepared, which is what lets refillBuffer
  // fill them the first time.
  std::memset(headers_, 0, 2 * sizeof(WAVEHDR));

  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels_);
  format.nSamplesPerSec = mixer_.outputRate();
  format.wBitsPerSample = 16;
  // Bytes per frame: stereo gives 2 * 2 = 4, so at 22050 Hz the average rate is 88200 bytes a
  // second.
  format.nBlockAlign = static_cast<WORD>(channels_ * 2);
  format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
  format.cbSize = 18;

  const UINT count = waveOutGetNumDevs();
  for (UINT i = 0; i < count && !handle_; ++i) {
    HWAVEOUT h = nullptr;
    if (waveOutOpen(&h, i, &format, reinterpret_cast<DWORD_PTR>(&TzWin32AudioDevice::waveOutProc),
                    reinterpret_cast<DWORD_PTR>(&context_), CALLBACK_FUNCTION) == MMSYSERR_NOERROR) {
      handle_ = h;
      deviceIndex_ = i;
    }
  }
  if (!handle_) {
    delete[] headers_;
    headers_ = nullptr;
    return -1;
  }

  // Stereo gives 2560 * 2 = 5120 samples, or 10240 bytes, in each buffer; mono gives half that.
  const size_t samples = static_cast<size_t>(kBufferFrames) * channels_;
  for (int i = 0; i < 2; ++i) {
    buffers_[i] = new (std::nothrow) int16_t[samples];
    if (!buffers_[i]) {
      releaseOutput();
      return -1;
    }
    headers_[i].lpData = reinterpret_cast<char*>(buffers_[i]);
    headers_[i].dwBufferLength = static_cast<DWORD>(samples * sizeof(int16_t));
  }
  // Must precede the priming calls, since refillBuffer queues nothing while this is false.
  enabled_.store(true);
  // The buffers are filled and queued under the device's lock, and starting
  // the output takes the audio system's lock, which the audio thread holds
  // when it calls back into the device: the output starts only after the
  // device's lock has been left.
  waveOutPause(handle_);
  refillBuffer(handle_, &headers_[0], &context_);
  refillBuffer(handle_, &headers_[1], &context_);
  waveOutRestart(handle_);
  return 0;
}

void TzWin32AudioDevice::releaseOutput() {
  // Cleared first, so that the done messages of the reset refill nothing.
  enabled_.store(false);
  if (handle_) {
    waveOutReset(handle_);
    waveOutClose(handle_);  // returns when no callback runs
    lock();
    for (int16_t*& b : buffers_) {
      delete[] b;
      b = nullptr;
    }
    handle_ = nullptr;
    unlock();
  }
  delete[] headers_;
  headers_ = nullptr;
}

int32_t TzWin32AudioDevice::refillBuffer(CompatWaveOut* handle, WAVEHDR* header, CallbackContext* context) {
  EnterCriticalSection(context->lock);
  context->refills.fetch_add(1);
  TzWin32AudioDevice* device = context->device;
  // Checked again under the lock, because output may have been turned off after waveOutProc made
  // its own check.
  if (!device->enabled_.load()) {
    LeaveCriticalSection(context->lock);
    return 1;
  }
  if (header->dwFlags & WHDR_DONE) {
    waveOutUnprepareHeader(handle, header, sizeof(WAVEHDR));
    header->dwFlags = 0;
  } else if (header->dwFlags & WHDR_PREPARED) {
    // Still queued and playing.
    LeaveCriticalSection(context->lock);
    return 0;
  }
  // Turns bytes back into frames: 10240 bytes in stereo is 10240 / 4 = 2560.
  const int32_t frames = static_cast<int32_t>(header->dwBufferLength / (device->channels_ * 2));
  context->mixer->render(reinterpret_cast<int16_t*>(header->lpData), frames);
  if (waveOutPrepareHeader(handle, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    LeaveCriticalSection(context->lock);
    return 0;
  }
  if (waveOutWrite(handle, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    // Unprepared again, so that the next done message refills it rather than
    // taking it for a queued buffer.
    waveOutUnprepareHeader(handle, header, sizeof(WAVEHDR));
    header->dwFlags = 0;
    LeaveCriticalSection(context->lock);
    return 0;
  }
  LeaveCriticalSection(context->lock);
  return 1;
}

void TzWin32AudioDevice::waveOutProc(CompatWaveOut* handle, uint32_t message, uintptr_t instance, uintptr_t,
                                     uintptr_t) {
  auto* context = reinterpret_cast<CallbackContext*>(instance);
  if (message != MM_WOM_DONE || !context || !context->device->enabled_.load()) return;
  TzWin32AudioDevice* device = context->device;
  if (!device->headers_) return;
  // The message's own header is not looked at. Both are offered, and refillBuffer passes over the
  // one that is still queued.
  refillBuffer(handle, &device->headers_[0], context);
  refillBuffer(handle, &device->headers_[1], context);
}

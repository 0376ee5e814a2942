// Wave-out audio with the Win32 names: a device opened for PCM, buffers
// queued with waveOutWrite and handed back through a callback once played.
//
// The core here keeps the Windows meaning (handles, header flags, the queue,
// the callback); a backend under compat/waveout/ only moves bytes: SDL's
// audio (whose own driver variables choose real output, the dummy driver or
// the disk driver that captures the stream to a file), a null backend when
// the system has no audio, and a pump that tests drive by hand.
//
// Threads: the callback runs on the backend's audio thread (for SDL, SDL's
// audio thread) under the device's callback lock, a recursive mutex, so it
// may queue buffers again from inside. waveOutReset delivers the done
// messages of the buffers it takes back on the calling thread under the same
// lock. waveOutClose returns only when no callback runs and none will; do
// not call waveOutReset or waveOutClose while holding a lock that the
// callback takes, nor from inside the callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "compat/win32_types.h"

using DWORD_PTR = uintptr_t;
using MMRESULT = UINT;

struct CompatWaveOut;
using HWAVEOUT = CompatWaveOut*;
using LPHWAVEOUT = HWAVEOUT*;

struct WAVEFORMATEX {
  WORD wFormatTag;       // WAVE_FORMAT_PCM
  WORD nChannels;        // 1 or 2
  DWORD nSamplesPerSec;  // frames per second
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;      // bytes a frame: channels x bytes a sample
  WORD wBitsPerSample;   // 8 (unsigned) or 16 (signed, little-endian)
  WORD cbSize;           // not read for PCM
};

struct WAVEHDR {
  char* lpData;            // the samples, owned by the caller
  DWORD dwBufferLength;    // bytes, a whole number of frames
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;           // WHDR_*
  DWORD dwLoops;
  WAVEHDR* lpNext;         // reserved: the device's queue link
  DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;

// The callback: (device, message, instance data, message parameter 1, 2).
// For WOM_DONE parameter 1 is the WAVEHDR that was played.
using WAVEOUTPROC = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;

constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
constexpr DWORD WHDR_ENDLOOP = 0x00000008;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;
constexpr UINT MM_WOM_DONE = WOM_DONE;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Number of output devices: 0 when the system has no audio. Device 0 is the
// system's default output.
UINT waveOutGetNumDevs();
// Opens a device for PCM (8 or 16 bits, 1 or 2 channels, any rate; other
// rates and layouts of the hardware are converted). With CALLBACK_FUNCTION,
// callback is a WAVEOUTPROC and instance its first argument. Output starts
// with the first buffer written.
MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT headerSize);
// WAVERR_STILLPLAYING while the buffer is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT headerSize);
// Queues a prepared buffer; WAVERR_UNPREPARED when it is not prepared.
MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT headerSize);
// Holds the output: written buffers wait (output that has not begun does not
// begin; running output plays silence) until waveOutRestart, which begins
// output when buffers are queued. Starting the output may take the audio
// system's own lock, so a caller that holds a lock its callback takes queues
// its first buffers paused and restarts after leaving that lock.
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
// Takes back every queued buffer, marked done, with a WOM_DONE for each.
MMRESULT waveOutReset(HWAVEOUT device);
// WAVERR_STILLPLAYING while buffers are queued.
MMRESULT waveOutClose(HWAVEOUT device);

namespace compat {

// The master gain of the volume keys, 0 (silent) to 256 (unchanged; the
// start value), applied to every sample in the output path. Any thread.
void setMasterGain(int gain);
int masterGain();

// Why the last waveOutGetNumDevs or waveOutOpen found no output, for the
// line that tells the user sound is off; empty when nothing failed.
std::string waveOutLastError();

// While the process is ending (true), waveOutClose still returns only when
// no callback runs and none will, but it may leave the system's device open
// (paused, playing silence) for the end of the process to free: freeing it
// would wait while the audio system plays its buffers out, over 90 ms with
// SDL. The shell's shutdown sets it around its own work. Devices left so
// are freed by waveOutShutdown.
void setWaveOutProcessEnding(bool ending);

// Tests: forgets the backend (closing the system's audio and any device left
// open as the process ended), so that the next call chooses again from the
// environment, and ends setWaveOutProcessEnding. No device may be open.
void waveOutShutdown();

}  // namespace compat

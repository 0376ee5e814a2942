// Closing wave-out devices while the process ends: no callback may run once
// the close returns, the output goes silent, and SDL's device is left open
// (paused) until the process ends or the wave-out core is shut down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "compat/wave_out.h"
#include "compat/waveout/wave_out_pump.h"

namespace {

WAVEFORMATEX stereo16() {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 22050;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = 4 * 22050;
  return f;
}

// Queues every played buffer again until told to stop, as the game's device
// does; counts every call.
struct Player {
  std::atomic<int> calls{0};
  std::atomic<int> done{0};
  std::atomic<bool> requeue{true};
  std::vector<UINT> messages;  // of the main thread only: open and close
};

void playerProc(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  auto* p = reinterpret_cast<Player*>(instance);
  p->calls.fetch_add(1);
  if (message != WOM_DONE) {
    p->messages.push_back(message);
    return;
  }
  p->done.fetch_add(1);
  if (p->requeue.load()) waveOutWrite(device, reinterpret_cast<WAVEHDR*>(param1), sizeof(WAVEHDR));
}

long fileSize(const std::string& path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  return f ? static_cast<long>(f.tellg()) : -1;
}

// Waits until the condition holds; the bound only keeps a broken build from
// hanging.
template <class Condition>
bool waitFor(Condition condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// SDL's disk driver writes whatever its audio thread plays to a file, as fast
// as it can: the file shows what a left device goes on doing.
TEST(WaveOutProcessEnd, SdlDeviceIsLeftPausedAndSilentWithNoCallbackAfterTheClose) {
  const std::string capture = std::string(QM_TEST_SCRATCH) + "/wave-out-left-" + std::to_string(getpid()) + ".raw";
  std::remove(capture.c_str());
  compat::waveOutShutdown();
  compat::useWaveOutPump(false);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);

  Player player;
  const WAVEFORMATEX format = stereo16();
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, 0, &format, reinterpret_cast<DWORD_PTR>(playerProc),
                        reinterpret_cast<DWORD_PTR>(&player), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR)
      << compat::waveOutLastError();
  std::vector<int16_t> tone(2 * 2560, 0x1111);
  WAVEHDR headers[2] = {};
  for (WAVEHDR& hd : headers) {
    hd.lpData = reinterpret_cast<char*>(tone.data());
    hd.dwBufferLength = static_cast<DWORD>(tone.size() * 2);
    ASSERT_EQ(waveOutPrepareHeader(h, &hd, sizeof hd), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(h, &hd, sizeof hd), MMSYSERR_NOERROR);
  }
  ASSERT_TRUE(waitFor([&] { return player.done.load() >= 4; }));

  compat::setWaveOutProcessEnding(true);
  player.requeue.store(false);
  ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  EXPECT_EQ(player.messages, (std::vector<UINT>{WOM_OPEN, WOM_CLOSE}));
  const int callsAtClose = player.calls.load();
  const long sizeAtClose = fileSize(capture);
  // SDL's thread goes on playing (the device was left open): wait for a good
  // many of its buffers.
  constexpr long kSdlBuffer = 1024 * 4;
  ASSERT_TRUE(waitFor([&] { return fileSize(capture) >= sizeAtClose + 64 * kSdlBuffer; }));
  EXPECT_EQ(player.calls.load(), callsAtClose) << "a callback ran after the close";
  {
    // One buffer that SDL's thread had filled before the close may follow,
    // and the file's size at the close may lag what had been played by the
    // buffer of SDL's file writer (stdio's, BUFSIZ); after those, silence
    // only. A device still playing would fill all 64 buffers with its tone.
    std::ifstream f(capture, std::ios::binary);
    std::vector<char> bytes(static_cast<size_t>(fileSize(capture)));
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    for (size_t i = static_cast<size_t>(sizeAtClose + kSdlBuffer + BUFSIZ); i < bytes.size(); ++i) {
      ASSERT_EQ(bytes[i], 0) << "byte " << i << " of " << bytes.size() << " after the close at " << sizeAtClose;
    }
  }

  // Shutting the core down frees the left device: its thread stops writing.
  compat::waveOutShutdown();
  const long sizeAtShutdown = fileSize(capture);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(fileSize(capture), sizeAtShutdown);
  EXPECT_EQ(player.calls.load(), callsAtClose);

  // Outside the process's end a close frees the device at once again.
  HWAVEOUT again = nullptr;
  ASSERT_EQ(waveOutOpen(&again, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(again), MMSYSERR_NOERROR);
  compat::waveOutShutdown();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::remove(capture.c_str());
}

// A process may end (exit, a crash handler's way out) while a device still
// plays: its audio thread goes on calling back, and each call looks the
// device up, while the process's static objects are destroyed. Under ASan
// a lookup into anything destroyed ends the child with a report.
TEST(WaveOutProcessEnd, TheProcessMayExitWhileADeviceStillCallsBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(60);  // a report that hangs the sanitizer's exit still ends the child
        compat::waveOutShutdown();
        compat::useWaveOutPump(false);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        // All of it outlives the process's static objects.
        auto* player = new Player;
        auto* tone = new std::vector<int16_t>(2 * 256, 0x1111);
        auto* headers = new WAVEHDR[2]{};
        const WAVEFORMATEX format = stereo16();
        HWAVEOUT h = nullptr;
        if (waveOutOpen(&h, 0, &format, reinterpret_cast<DWORD_PTR>(playerProc), reinterpret_cast<DWORD_PTR>(player),
                        CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
          std::exit(3);
        }
        for (int i = 0; i < 2; ++i) {
          headers[i].lpData = reinterpret_cast<char*>(tone->data());
          headers[i].dwBufferLength = static_cast<DWORD>(tone->size() * 2);
          waveOutPrepareHeader(h, &headers[i], sizeof(WAVEHDR));
          waveOutWrite(h, &headers[i], sizeof(WAVEHDR));
        }
        if (!waitFor([&] { return player->done.load() >= 16; })) std::exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A backend that cannot leave its device open closes it as always.
TEST(WaveOutProcessEnd, PumpClosesAsAlways) {
  compat::waveOutShutdown();
  compat::useWaveOutPump(true);
  compat::setWaveOutProcessEnding(true);
  const WAVEFORMATEX format = stereo16();
  for (int round = 0; round < 2; ++round) {
    HWAVEOUT h = nullptr;
    ASSERT_EQ(waveOutOpen(&h, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR) << "round " << round;
    std::vector<int16_t> data(8, 7);
    WAVEHDR hd{};
    hd.lpData = reinterpret_cast<char*>(data.data());
    hd.dwBufferLength = 16;
    waveOutPrepareHeader(h, &hd, sizeof hd);
    waveOutWrite(h, &hd, sizeof hd);
    uint8_t out[16];
    EXPECT_EQ(compat::pumpWaveOut(out, sizeof out), sizeof out);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    EXPECT_EQ(compat::pumpWaveOut(out, sizeof out), 0u);
  }
  compat::useWaveOutPump(false);
  compat::waveOutShutdown();
}

}  // namespace

// The wave-out core over the pump backend, where the test plays the audio
// thread, and over SDL with a driver that does not exist.
#include "compat/wave_out.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "compat/waveout/wave_out_pump.h"

namespace {

// What a test learns from the device callback. open() passes its address as the callback instance,
// so it has to outlive the device.
struct Log {
  std::vector<UINT> messages;
  std::vector<WAVEHDR*> done;
  // A header to queue again from inside the done callback.
  WAVEHDR* requeue = nullptr;
  int requeueTimes = 0;
};

void logProc(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  auto* log = reinterpret_cast<Log*>(instance);
  log->messages.push_back(message);
  if (message != WOM_DONE) return;
  auto* h = reinterpret_cast<WAVEHDR*>(param1);
  log->done.push_back(h);
  // The count drops only when the header matches, so 2 means two more writes: 2 and 1 pass, 0
  // stops. The header is still prepared, so it can be written again at once.
  if (h == log->requeue && log->requeueTimes-- > 0) {
    EXPECT_EQ(waveOutWrite(device, h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  }
}

// Builds a consistent PCM format: 2 channels of 16 bits give a block of 4 bytes and, at 22050 Hz,
// 88200 bytes a second. Tests that want a bad format pass odd arguments or change a field of the
// result.
WAVEFORMATEX pcmFormat(WORD channels, WORD bits, DWORD rate = 22050) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

// Puts the tests on the pump backend, where they pull the audio themselves. The backend choice and
// the master gain are global, so both are set before and put back after; otherwise one test's gain
// would alter the next one's bytes.
struct PumpFixture : ::testing::Test {
  void SetUp() override {
    compat::waveOutShutdown();
    compat::useWaveOutPump(true);
    compat::setMasterGain(256);
  }
  void TearDown() override {
    compat::setMasterGain(256);
    compat::useWaveOutPump(false);
    compat::waveOutShutdown();
  }
  HWAVEOUT open(const WAVEFORMATEX& f) {
    HWAVEOUT h = nullptr;
    EXPECT_EQ(waveOutOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(logProc), reinterpret_cast<DWORD_PTR>(&log),
                          CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    return h;
  }
  std::vector<uint8_t> pump(size_t bytes) {
    // The 0xAA fill makes bytes that the pump counts but does not write stand out from silence.
    // Cutting the vector to the returned count lets a test tell no output yet (empty) from output
    // of silence.
    std::vector<uint8_t> out(bytes, 0xAA);
    out.resize(compat::pumpWaveOut(out.data(), bytes));
    return out;
  }
  Log log;
};

TEST_F(PumpFixture, OpenChecksItsArguments) {
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  HWAVEOUT h = nullptr;
  WAVEFORMATEX good = pcmFormat(1, 16);
  // Each row spoils one thing in a call that is otherwise accepted. The lambdas change fields that
  // pcmFormat() fills in itself, such as a block of 2 bytes where 16-bit stereo needs 4.
  struct Case {
    WAVEFORMATEX format;
    UINT device;
    DWORD flags;
    MMRESULT result;
  } cases[] = {
      {pcmFormat(3, 16), 0, CALLBACK_FUNCTION, WAVERR_BADFORMAT},
      {pcmFormat(1, 12), 0, CALLBACK_FUNCTION, WAVERR_BADFORMAT},
      {pcmFormat(1, 16, 10), 0, CALLBACK_FUNCTION, WAVERR_BADFORMAT},
      {[] { WAVEFORMATEX f = pcmFormat(2, 16); f.nBlockAlign = 2; return f; }(), 0, CALLBACK_FUNCTION,
       WAVERR_BADFORMAT},
      {[] { WAVEFORMATEX f = pcmFormat(1, 16); f.wFormatTag = 2; return f; }(), 0, CALLBACK_FUNCTION,
       WAVERR_BADFORMAT},
      {good, 1, CALLBACK_FUNCTION, MMSYSERR_BADDEVICEID},
      {good, 0, 0x00010000 /* a window */, MMSYSERR_INVALFLAG},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(waveOutOpen(&h, c.device, &c.format, 0, 0, c.flags), c.result);
    EXPECT_EQ(h, nullptr);
  }
  EXPECT_EQ(waveOutOpen(nullptr, 0, &good, 0, 0, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutOpen(&h, 0, nullptr, 0, 0, 0), MMSYSERR_INVALPARAM);
  // The mapper is the default device.
  ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &good, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  // A closed handle is refused, not followed.
  EXPECT_EQ(waveOutReset(h), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_INVALHANDLE);
}

TEST_F(PumpFixture, BuffersPlayInOrderAndComeBackDone) {
  HWAVEOUT h = open(pcmFormat(1, 16));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(log.messages, std::vector<UINT>{WOM_OPEN});
  // Nothing plays before the first buffer is written.
  EXPECT_TRUE(pump(64).empty());

  std::vector<int16_t> a = {1, 2, 3, 4}, b = {5, 6};
  WAVEHDR ha{}, hb{};
  ha.lpData = reinterpret_cast<char*>(a.data());
  ha.dwBufferLength = 8;
  hb.lpData = reinterpret_cast<char*>(b.data());
  hb.dwBufferLength = 4;
  EXPECT_EQ(waveOutWrite(h, &ha, sizeof ha), WAVERR_UNPREPARED);
  // A copy, so the refused length does not touch ha, which is prepared and played below.
  WAVEHDR odd = ha;
  odd.dwBufferLength = 7;  // not whole frames
  EXPECT_EQ(waveOutPrepareHeader(h, &odd, sizeof odd), MMSYSERR_INVALPARAM);
  ASSERT_EQ(waveOutPrepareHeader(h, &ha, sizeof ha), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutPrepareHeader(h, &hb, sizeof hb), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(h, &ha, sizeof ha), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(h, &hb, sizeof hb), MMSYSERR_NOERROR);
  // While a header is queued it can be neither written again nor unprepared, and the device does
  // not close, because playback still needs its data.
  EXPECT_EQ(waveOutWrite(h, &ha, sizeof ha), WAVERR_STILLPLAYING);
  EXPECT_EQ(ha.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
  EXPECT_EQ(waveOutUnprepareHeader(h, &ha, sizeof ha), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);

  // Three frames, then five (the rest of a, all of b, one frame of silence).
  std::vector<uint8_t> first = pump(6);
  EXPECT_EQ(first, (std::vector<uint8_t>{1, 0, 2, 0, 3, 0}));
  // 6 of the 8 bytes of a are played, so neither buffer has been handed back.
  EXPECT_TRUE(log.done.empty());
  // These 10 bytes take 2 from a, 4 from b and 4 of silence. Both buffers run out in this one pull
  // and are reported in the order written.
  std::vector<uint8_t> second = pump(10);
  EXPECT_EQ(second, (std::vector<uint8_t>{4, 0, 5, 0, 6, 0, 0, 0, 0, 0}));
  ASSERT_EQ(log.done, (std::vector<WAVEHDR*>{&ha, &hb}));
  EXPECT_EQ(ha.dwFlags, WHDR_PREPARED | WHDR_DONE);
  EXPECT_EQ(waveOutUnprepareHeader(h, &ha, sizeof ha), MMSYSERR_NOERROR);
  // Unpreparing clears WHDR_PREPARED and leaves WHDR_DONE as it was.
  EXPECT_EQ(ha.dwFlags, WHDR_DONE);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  EXPECT_EQ(log.messages.back(), WOM_CLOSE);
}

TEST_F(PumpFixture, TheCallbackMayQueueAgainFromInside) {
  HWAVEOUT h = open(pcmFormat(1, 8));
  std::vector<uint8_t> data = {10, 20};
  WAVEHDR hd{};
  hd.lpData = reinterpret_cast<char*>(data.data());
  hd.dwBufferLength = 2;
  waveOutPrepareHeader(h, &hd, sizeof hd);
  log.requeue = &hd;
  // One write plus two from the callback make three plays, 6 of the 8 bytes pulled. The callback
  // runs within the pull, so the requeued data follows with no silence between.
  log.requeueTimes = 2;
  waveOutWrite(h, &hd, sizeof hd);
  // Three plays of the buffer, then 8-bit silence.
  EXPECT_EQ(pump(8), (std::vector<uint8_t>{10, 20, 10, 20, 10, 20, 0x80, 0x80}));
  EXPECT_EQ(log.done.size(), 3u);
  waveOutClose(h);
}

// Paused, written buffers wait: output begins at the restart, and running
// output plays silence without using them up.
TEST_F(PumpFixture, PausedBuffersWaitForTheRestart) {
  HWAVEOUT h = open(pcmFormat(1, 8));
  std::vector<uint8_t> data = {10, 20, 30, 40};
  WAVEHDR hd{};
  hd.lpData = reinterpret_cast<char*>(data.data());
  hd.dwBufferLength = 4;
  waveOutPrepareHeader(h, &hd, sizeof hd);
  EXPECT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(h, &hd, sizeof hd), MMSYSERR_NOERROR);
  EXPECT_TRUE(pump(2).empty());  // not started
  EXPECT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);
  EXPECT_EQ(pump(2), (std::vector<uint8_t>{10, 20}));
  waveOutPause(h);
  // Unlike the pull before the first restart, this one returns bytes: output has begun, so a pause
  // gives 8-bit silence and keeps the place at 30.
  EXPECT_EQ(pump(2), (std::vector<uint8_t>{0x80, 0x80}));
  waveOutRestart(h);
  EXPECT_EQ(pump(3), (std::vector<uint8_t>{30, 40, 0x80}));
  EXPECT_EQ(log.done, std::vector<WAVEHDR*>{&hd});
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutPause(h), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutRestart(h), MMSYSERR_INVALHANDLE);
}

TEST_F(PumpFixture, ResetHandsEveryQueuedBufferBack) {
  HWAVEOUT h = open(pcmFormat(2, 16));
  std::vector<int16_t> data(16, 100);
  WAVEHDR hs[3] = {};
  for (WAVEHDR& hd : hs) {
    hd.lpData = reinterpret_cast<char*>(data.data());
    hd.dwBufferLength = 32;
    waveOutPrepareHeader(h, &hd, sizeof hd);
    waveOutWrite(h, &hd, sizeof hd);
  }
  pump(8);  // half of the first
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  // 8 of the first header's 32 bytes were played; the reset returns it along with the two
  // untouched ones, in queue order.
  EXPECT_EQ(log.done, (std::vector<WAVEHDR*>{&hs[0], &hs[1], &hs[2]}));
  for (WAVEHDR& hd : hs) EXPECT_EQ(hd.dwFlags, WHDR_PREPARED | WHDR_DONE);
  // After the reset only silence plays.
  std::vector<uint8_t> after = pump(16);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(PumpFixture, MasterGainScalesTheOutput) {
  // Gain is in 256ths: 1000 x 128 / 256 = 500 (0x01F4). For 8 bits the midpoint comes off first:
  // 228 gives 100, then 50, then 178, while 129 gives 1, which halves to 0 and lands on 128.
  struct Case {
    WORD bits;
    int gain;
    std::vector<uint8_t> in, out;
  } cases[] = {
      // 16-bit 1000 and -1000 (0xFC18).
      {16, 256, {0xE8, 0x03, 0x18, 0xFC}, {0xE8, 0x03, 0x18, 0xFC}},
      {16, 128, {0xE8, 0x03, 0x18, 0xFC}, {0xF4, 0x01, 0x0C, 0xFE}},  // 500, -500
      {16, 0, {0xE8, 0x03, 0x18, 0xFC}, {0, 0, 0, 0}},
      {16, 999, {0xE8, 0x03, 0x18, 0xFC}, {0xE8, 0x03, 0x18, 0xFC}},  // held to 256
      // 8-bit unsigned around 128.
      {8, 128, {228, 28, 128, 129}, {178, 78, 128, 128}},
      {8, 0, {228, 28, 128, 255}, {128, 128, 128, 128}},
  };
  for (const Case& c : cases) {
    compat::setMasterGain(c.gain);
    HWAVEOUT h = open(pcmFormat(1, c.bits));
    std::vector<uint8_t> data = c.in;
    WAVEHDR hd{};
    hd.lpData = reinterpret_cast<char*>(data.data());
    hd.dwBufferLength = static_cast<DWORD>(data.size());
    waveOutPrepareHeader(h, &hd, sizeof hd);
    waveOutWrite(h, &hd, sizeof hd);
    EXPECT_EQ(pump(data.size()), c.out) << c.bits << " bits, gain " << c.gain;
    EXPECT_EQ(data, c.in);  // the caller's buffer is left alone
    waveOutClose(h);
  }
  compat::setMasterGain(999);
  EXPECT_EQ(compat::masterGain(), 256);
  compat::setMasterGain(-5);
  EXPECT_EQ(compat::masterGain(), 0);
}

// The callback lock: close waits for a running callback, and none runs after.
std::atomic<int> gInCallback{0};
std::atomic<int> gCallbacksAfterClose{0};
std::atomic<bool> gClosed{false};
std::atomic<bool> gRequeue{true};

// Counts itself in and out around a yield, which widens the time in which a close could overlap
// it. Writing the header again keeps done messages coming as long as gRequeue is set.
void slowProc(HWAVEOUT device, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
  if (message != WOM_DONE) return;
  if (gClosed.load()) gCallbacksAfterClose.fetch_add(1);
  gInCallback.fetch_add(1);
  std::this_thread::yield();
  if (gRequeue.load()) waveOutWrite(device, reinterpret_cast<WAVEHDR*>(param1), sizeof(WAVEHDR));
  gInCallback.fetch_sub(1);
}

TEST_F(PumpFixture, CloseReturnsOnlyWhenNoCallbackRuns) {
  for (int round = 0; round < 20; ++round) {
    gClosed = false;
    gRequeue = true;
    gCallbacksAfterClose = 0;
    HWAVEOUT h = nullptr;
    WAVEFORMATEX f = pcmFormat(1, 16);
    ASSERT_EQ(waveOutOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(slowProc), 0, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
    std::vector<int16_t> data(32, 7);
    WAVEHDR hd{};
    hd.lpData = reinterpret_cast<char*>(data.data());
    // 64 bytes against pulls of 48 make the buffer end at a different place from pull to pull; ten
    // pulls, 480 bytes, finish it seven times.
    hd.dwBufferLength = 64;
    waveOutPrepareHeader(h, &hd, sizeof hd);
    waveOutWrite(h, &hd, sizeof hd);
    std::atomic<bool> stop{false};
    std::atomic<int> pulls{0};
    std::thread audio([&] {
      std::vector<uint8_t> buf(48);
      while (!stop.load()) {
        compat::pumpWaveOut(buf.data(), buf.size());
        pulls.fetch_add(1);
      }
    });
    while (pulls.load() < 10) std::this_thread::yield();
    // Without this the callbacks would go on queueing the header, and the device might never be
    // free to close.
    gRequeue = false;
    EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    // A callback that read gRequeue as true just before it was cleared can still write after the
    // reset, so a close that finds the buffer queued is answered with another reset.
    MMRESULT closed;
    while ((closed = waveOutClose(h)) == WAVERR_STILLPLAYING) waveOutReset(h);
    EXPECT_EQ(closed, MMSYSERR_NOERROR);
    gClosed = true;
    EXPECT_EQ(gInCallback.load(), 0);
    // Ten more pulls after the close give a late callback the chance to show up.
    int before = pulls.load();
    while (pulls.load() < before + 10) std::this_thread::yield();
    stop = true;
    // The thread uses stop and pulls by reference, so it must end before the round does.
    audio.join();
    EXPECT_EQ(gCallbacksAfterClose.load(), 0);
  }
}

TEST(WaveOut, NoAudioSystemMeansNoDevices) {
  // Drops what an earlier test started, so that the driver name set below is the one that counts.
  compat::waveOutShutdown();
  compat::useWaveOutPump(false);
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied, since setenv() may invalidate the string that getenv() returned.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  EXPECT_FALSE(compat::waveOutLastError().empty());
  HWAVEOUT h = nullptr;
  WAVEFORMATEX f = pcmFormat(1, 16);
  EXPECT_EQ(waveOutOpen(&h, 0, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(h, nullptr);
  compat::waveOutShutdown();
  if (old) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

TEST(WaveOut, DummyDriverOpensAndCloses) {
  compat::waveOutShutdown();
  compat::useWaveOutPump(false);
  // SDL's dummy driver needs no sound hardware, so the SDL backend can be opened on a machine
  // without any.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_GE(waveOutGetNumDevs(), 1u);
  HWAVEOUT h = nullptr;
  WAVEFORMATEX f = pcmFormat(2, 16);
  ASSERT_EQ(waveOutOpen(&h, 0, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  std::vector<int16_t> data(2048);
  WAVEHDR hd{};
  hd.lpData = reinterpret_cast<char*>(data.data());
  hd.dwBufferLength = 4096;
  waveOutPrepareHeader(h, &hd, sizeof hd);
  waveOutWrite(h, &hd, sizeof hd);
  // The reset takes the buffer back whether or not it has finished; with it still queued, the
  // close would be refused.
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  compat::waveOutShutdown();
}

}  // namespace

// A wave-out backend without a system audio thread: one output device whose
// bytes are pulled by whoever calls pumpWaveOut, which plays the part of the
// audio thread. Tests use it to drive the output path deterministically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace compat {

// Makes the next choice of backend the pump (true) or the environment's
// (false). Takes effect after waveOutShutdown or before the first wave-out
// call.
void useWaveOutPump(bool on);

// Called on the thread that starts the output, as it starts: a test sees
// what that thread holds then. Null for none.
void setWaveOutPumpStartHook(std::function<void()> hook);

// Pulls bytes of the open pump device into out, as its audio thread would,
// from any thread. Returns the bytes produced: 0 when no device is open or
// output has not started yet.
size_t pumpWaveOut(uint8_t* out, size_t bytes);

}  // namespace compat

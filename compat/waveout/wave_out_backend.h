// What a wave-out backend does: open an output stream of a given PCM format
// and pull its bytes from the core on its own audio thread. Entries a backend
// leaves null get the defaults of wave_out.cpp (nothing to do, or failure).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace compat::waveout {

struct StreamFormat {
  int rate;          // frames per second
  int channels;      // 1 or 2
  int bitsPerSample; // 8 unsigned or 16 signed little-endian
};

// Fills exactly bytes bytes (whole frames) of the output; runs on the
// backend's audio thread.
using PullFunction = void (*)(void* context, uint8_t* out, size_t bytes);

struct Backend {
  const char* name;
  // Starts the backend; false (with a reason in *error) when it cannot run.
  bool (*init)(std::string* error);
  void (*quit)();
  unsigned (*deviceCount)();
  // Opens device index for the format, not yet pulling; returns the
  // backend's device or null (with a reason in *error).
  void* (*open)(unsigned index, const StreamFormat& format, PullFunction pull, void* context,
                std::string* error);
  // Begins pulling (the first buffer was written).
  void (*start)(void* device);
  // Stops and frees the device; returns only when no pull runs.
  void (*close)(void* device);
  // As close for a process that is ending: returns at once with no pull
  // running and none to come, but may leave the system's device open, for
  // quit or the end of the process to free, where freeing it would wait
  // for the audio system to play its buffers out. Null: close.
  void (*leave)(void* device);
};

const Backend& sdlBackend();
const Backend& nullBackend();
const Backend& pumpBackend();

}  // namespace compat::waveout

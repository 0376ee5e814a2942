// The wave-out backend of a system without audio: no devices, so opening
// fails and the program goes on silently.
#include "compat/waveout/wave_out_backend.h"

namespace compat::waveout {

const Backend& nullBackend() {
  static const Backend backend{"null", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return backend;
}

}  // namespace compat::waveout

// Facts about the machine that the platform layer reports as the handheld's.
#pragma once

#include <cstdint>
#include <string>

namespace compat {

// Physical memory available to programs now, in bytes (0 when unknown).
uint64_t availableMemoryBytes();

// The processor architecture as uname names it ("x86_64", "aarch64", ...).
std::string machineArchitecture();

}  // namespace compat

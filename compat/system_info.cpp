/*
 * Asks the system for free memory and the processor name, turning a failed query into 0 or an
 * empty string.
 */
#include "compat/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

namespace compat {

uint64_t availableMemoryBytes() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Both factors are widened before multiplying, so the product is not limited to the width of
  // long.
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::string machineArchitecture() {
  struct utsname names;
  if (::uname(&names) != 0) return std::string();
  return names.machine;
}

}  // namespace compat

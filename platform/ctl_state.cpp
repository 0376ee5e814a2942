#include "platform/ctl_state.h"

CTLStartupConfig g_ctlConfig;
CTLState g_ctlState;

uint32_t ZVGetCreatorCode() {
  // The stored bytes are the code's little-endian image.
  const uint8_t* c = g_ctlConfig.creatorCode;
  return (static_cast<uint32_t>(c[3]) << 24) | (static_cast<uint32_t>(c[2]) << 16) |
         (static_cast<uint32_t>(c[1]) << 8) | c[0];
}

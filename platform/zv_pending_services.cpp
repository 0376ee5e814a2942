// FIXME: the system's outline fonts arrive with the font issue; until then
// start level 4 has nothing to start.
#include "platform/zv_pending_services.h"

int32_t ZVStartFont() { return 0; }
int32_t ZVStopFont() { return 0; }

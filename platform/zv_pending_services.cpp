// FIXME: these entry points do nothing yet; each is filled by the area named
// beside it as that area lands (fonts).
#include "platform/zv_pending_services.h"

int32_t ZVStartFont() { return 0; }  // fonts
int32_t ZVStopFont() { return 0; }   // fonts

// The program's entry point. The command line is ignored.
#include "compat/window_messages.h"
#include "platform/zv_shell.h"

int main() { return ZVWinMain(nullptr, SW_SHOW); }

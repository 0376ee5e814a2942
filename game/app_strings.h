// The game's string table compiled into the program.
#pragma once

// Registers the table with the executable's string lookup (LoadStringW).
void AppRegisterStrings();

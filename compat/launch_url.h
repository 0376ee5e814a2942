// Starting another program to show a web address.
#pragma once

#include <string>

namespace compat {

// Starts program (looked up on PATH) with argument as its one and only
// argument, without a shell, and returns at once; the child is reaped in the
// background. False when the program could not be started.
bool launchProgram(const std::string& program, const std::string& argument);

// Opens the address in the desktop's web browser (xdg-open).
bool launchUrl(const std::string& url);

}  // namespace compat

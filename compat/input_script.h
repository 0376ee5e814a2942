// The input script of QUILLMOTH_SCRIPT: events injected at given ticks
// (10 ms units counted from the start of the message loop), one a line.
//
//   T pen down|move|up X Y    T key VK    T char C    T activate 0|1
//   T power off|on            T close     T shot FILE.bmp
//
// Lines starting with # and blank lines are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace compat {

struct ScriptEvent {
  enum class Kind { PenDown, PenMove, PenUp, Key, Char, Activate, Power, Close, Shot };
  uint32_t tick = 0;
  Kind kind = Kind::Close;
  int x = 0;  // pen x; key code; activate/power flag
  int y = 0;  // pen y
  std::u16string text;  // typed character(s)
  std::string path;     // screenshot file
  int line = 0;
};

// Parses a whole script. On a malformed line returns false and sets error to
// a message naming the line.
bool parseInputScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error);

}  // namespace compat

/*
 * Turns the script text into a list of events sorted by tick. parseInputScript splits the text
 * into lines, skips blanks and comments, and passes each other line to parseLine, which checks the
 * tick, the verb and its arguments. Numbers go through toInt with a range for each field, and the
 * first line that fails ends the parse.
 */
#include "compat/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "compat/wide_text.h"

namespace compat {
namespace {

// Accepts a decimal number only if it fills the whole word and lies in min to max, so "12x" fails.
// errno is cleared first because strtol reports overflow through it and leaves it alone on
// success.
bool toInt(const std::string& word, long min, long max, int* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (errno || *end || v < min || v > max) return false;
  *out = static_cast<int>(v);
  return true;
}

bool parseLine(const std::string& line, ScriptEvent* e) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  int tick = 0;
  if (words.size() < 2 || !toInt(words[0], 0, 0x7FFFFFFF, &tick)) return false;
  e->tick = static_cast<uint32_t>(tick);
  const std::string& verb = words[1];
  if (verb == "pen") {
    if (words.size() != 5) return false;
    if (words[2] == "down") e->kind = ScriptEvent::Kind::PenDown;
    else if (words[2] == "move") e->kind = ScriptEvent::Kind::PenMove;
    else if (words[2] == "up") e->kind = ScriptEvent::Kind::PenUp;
    else return false;
    return toInt(words[3], 0, 65535, &e->x) && toInt(words[4], 0, 65535, &e->y);
  }
  if (verb == "key") {
    e->kind = ScriptEvent::Kind::Key;
    return words.size() == 3 && toInt(words[2], 1, 0xFFFF, &e->x);
  }
  if (verb == "char") {
    // The character is everything after "char ", so a space can be typed.
    e->kind = ScriptEvent::Kind::Char;
    // The tick is a number, so the first "char" found is the verb. In "5 char  " with two trailing
    // spaces it starts at 2, the separator is at 6 and the text is the one space at 7.
    const size_t at = line.find("char") + 4;
    std::string c = at < line.size() ? line.substr(at + 1) : std::string();
    e->text = utf8ToWide(c);
    return !e->text.empty();
  }
  if (verb == "activate") {
    e->kind = ScriptEvent::Kind::Activate;
    return words.size() == 3 && toInt(words[2], 0, 1, &e->x);
  }
  if (verb == "power") {
    e->kind = ScriptEvent::Kind::Power;
    if (words.size() != 3) return false;
    if (words[2] == "on") e->x = 1;
    else if (words[2] == "off") e->x = 0;
    else return false;
    return true;
  }
  if (verb == "close") {
    e->kind = ScriptEvent::Kind::Close;
    return words.size() == 2;
  }
  if (verb == "shot") {
    e->kind = ScriptEvent::Kind::Shot;
    if (words.size() != 3) return false;
    e->path = words[2];
    return true;
  }
  return false;
}

}  // namespace

bool parseInputScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error) {
  // On failure the list still holds the events read before the bad line, unsorted.
  events->clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so the number matches the script as an editor shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptEvent e;
    e.line = number;
    if (!parseLine(line.substr(first), &e)) {
      *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
    events->push_back(std::move(e));
  }
  // Events keep their order within a tick.
  std::stable_sort(events->begin(), events->end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
  return true;
}

}  // namespace compat

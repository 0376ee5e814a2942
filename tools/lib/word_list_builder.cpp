/*
 * Builds a rated word list from SCOWL files. Lists enter through addLines(), which filters lines
 * and keeps each word's best rating in upper case; exclusions are collected separately. words()
 * combines the two only when asked, so lists and exclusions may be added in any order before it.
 * bonusShortfall() then checks whether the result offers enough candidates of each needed length.
 */
#include "tools/lib/word_list_builder.h"

#include <algorithm>

#include "compat/file_system.h"

namespace {

struct LevelRating {
  int level;
  uint8_t rating;
};

// Ratings fall as the level rises, and 63 is the most a word block's rating byte can hold. This
// table drives levels(), ratingForLevel() and the files addScowlFolder() asks for, so a new row
// also requires its two list files.
constexpr LevelRating kLevelRatings[] = {
    {10, 63}, {20, 60}, {35, 56}, {40, 52}, {50, 48}, {55, 44}, {60, 40}, {70, 32},
};

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string upper(std::string_view word) {
  std::string out(word);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Returns a view into the caller's text, so it must not outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

bool readText(const std::string& path, std::string* out) {
  std::vector<uint8_t> bytes;
  if (compat::readWholeFile(path, &bytes) != 0) return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

template <typename Fn>
void forEachLine(std::string_view text, Fn fn) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // When no newline is left, end is npos and substr yields the rest, so an unterminated last
    // line is still passed on. A final newline adds no empty line, but blank lines in between
    // arrive as empty views.
    fn(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

const std::vector<int>& WordListBuilder::levels() {
  static const std::vector<int> list = [] {
    std::vector<int> v;
    for (const LevelRating& l : kLevelRatings) v.push_back(l.level);
    return v;
  }();
  return list;
}

int WordListBuilder::ratingForLevel(int level) {
  for (const LevelRating& l : kLevelRatings) {
    if (l.level == level) return l.rating;
  }
  return -1;
}

// Capitals, apostrophes, accents and stray spaces all disqualify a line, which keeps out names and
// possessives.
bool WordListBuilder::keepsWord(std::string_view line) {
  if (line.size() < kMinLength || line.size() > kMaxLength) return false;
  return std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// True for "QAT" and for "IRAQ", where nothing follows the Q; false for "QUIZ".
bool WordListBuilder::hasBareQ(std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != 'Q' && word[i] != 'q') continue;
    if (i + 1 >= word.size() || (word[i + 1] != 'U' && word[i + 1] != 'u')) return true;
  }
  return false;
}

void WordListBuilder::exclude(std::string_view word) {
  word = trimmed(word);
  // Upper case matches the keys of ratings_; without it the lookup in words() would miss. Lines
  // that were blank or only a comment end here.
  if (!word.empty()) excluded_.insert(upper(word));
}

bool WordListBuilder::readExclusions(const std::string& path, std::string* error) {
  std::string text;
  if (!readText(path, &text)) {
    if (error) *error = "cannot read the exclusion list " + path;
    return false;
  }
  forEachLine(text, [this](std::string_view line) {
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    exclude(line);
  });
  return true;
}

void WordListBuilder::addLines(std::string_view text, int level) {
  const int rating = ratingForLevel(level);
  if (rating < 0) return;
  forEachLine(text, [&](std::string_view line) {
    // Needed for files with CRLF line ends, as keepsWord() would otherwise reject every line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!keepsWord(line)) return;
    // A new word starts at 0, below every table rating. One found at levels 10 and 50 keeps 63, in
    // whichever order the lists come.
    uint8_t& best = ratings_[upper(line)];
    best = std::max(best, static_cast<uint8_t>(rating));
  });
}

bool WordListBuilder::addList(const std::string& path, int level, std::string* error) {
  // addLines() silently ignores unknown levels, so they are reported here, before the file is
  // opened.
  if (ratingForLevel(level) < 0) {
    if (error) *error = "SCOWL level " + std::to_string(level) + " is not part of the word list";
    return false;
  }
  std::string text;
  if (!readText(path, &text)) {
    if (error) *error = "cannot read " + path + " (the Debian package scowl provides it)";
    return false;
  }
  addLines(text, level);
  return true;
}

// Level 35 reads english-words.35 and american-words.35. The first failure stops the run, and
// words from earlier lists stay in the builder.
bool WordListBuilder::addScowlFolder(const std::string& folder, std::string* error) {
  for (int level : levels()) {
    for (const char* list : {"english-words", "american-words"}) {
      const std::string path = compat::joinPath(folder, std::string(list) + "." + std::to_string(level));
      if (!addList(path, level, error)) return false;
    }
  }
  return true;
}

std::vector<WordListBuilder::Word> WordListBuilder::words() const {
  std::vector<Word> out;
  out.reserve(ratings_.size());
  for (const auto& [text, rating] : ratings_) {
    // Barred words are not dropped: they stay in the list with class 1, which bonusShortfall()
    // does not count.
    const bool barred = hasBareQ(text) || excluded_.count(text) != 0;
    out.push_back({text, rating, static_cast<uint8_t>(barred ? 1 : 0)});
  }
  return out;
}

// An empty result means every length has enough candidates; otherwise the text names the first
// length that falls short.
std::string WordListBuilder::bonusShortfall() const {
  const std::vector<Word> list = words();
  for (size_t length : kBonusLengths) {
    const size_t count = static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const Word& w) {
      return w.text.size() == length && w.wordClass == 0 && w.rating >= kBonusRating;
    }));
    if (count < kBonusWordsNeeded) {
      return "only " + std::to_string(count) + " bonus-word candidates of length " + std::to_string(length) +
             " (class 0, rated " + std::to_string(kBonusRating) + " or more); the bonus-word choice needs " +
             std::to_string(kBonusWordsNeeded);
    }
  }
  return {};
}

/*
 * Looks words up, draws them and searches for them in blocks that are addressed by language tag,
 * first two letters and word length. setLanguage settles the tag and gets a source for it, so it
 * or setLanguageFromPrefs comes before any lookup. Each query turns its text into Windows-1252
 * bytes, fetches blocks from the sources in list order and checks them through ZVFDictBlock before
 * reading records. Searches and draws append to one shared result list, which the cursor methods
 * then walk. The source list owns its raw pointers until unload deletes them.
 */
#include "framework/zvf_dict.h"

#include "platform/zv_language.h"
#include "platform/zv_system.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "compat/wide_text.h"
#include "framework/zvf_dict_block.h"
#include "framework/zvf_dict_letters.h"
#include "framework/zvf_dict_source_database.h"
#include "framework/zvf_dict_source_resource.h"
#include "framework/zvf_rsrc_database.h"
#include "platform/zv_database_file.h"

namespace {

// How many letter pairs a draw tries before it gives up: every pair.
constexpr int kLetterPairs = 26 * 26;

// A text as Windows-1252 bytes, on the stack for the short texts of the game.
class AnsiText {
 public:
  // Stops at the first character without a Windows-1252 byte and leaves the rest of the buffer
  // unset, so callers must check ok() before they use data().
  explicit AnsiText(std::u16string_view text) {
    if (text.size() > sizeof small_) {
      big_.resize(text.size());
      bytes_ = big_.data();
    }
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      const int b = c < 0x80 ? c : compat::wideToAnsi(c);
      if (b < 0) {
        ok_ = false;
        return;
      }
      bytes_[i] = static_cast<uint8_t>(b);
    }
  }
  bool ok() const { return ok_; }
  const uint8_t* data() const { return bytes_; }

 private:
  uint8_t small_[64];
  std::vector<uint8_t> big_;
  // Points into the object itself for texts of up to 64 characters, so an AnsiText must not be
  // copied: the copy would still point at the first object's buffer.
  uint8_t* bytes_ = small_;
  bool ok_ = true;
};

// Splits the rating byte and tests both parts with inclusive bounds. For example 0x85 is class 2
// (0x85 >> 6) with rating 5 (0x85 & 0x3F).
bool passes(const CZVFDict::Filter& filter, uint8_t ratingByte) {
  const uint32_t rating = ratingByte & 0x3F;
  const uint32_t wordClass = ratingByte >> 6;
  return rating >= filter.minRating && rating <= filter.maxRating && wordClass >= filter.minClass &&
         wordClass <= filter.maxClass;
}

}  // namespace

CZVFDict::CZVFDict(CZVFObject* owner) : CZVFObject(owner), cursor_(results_.end()) {
  setName("dict");
}

CZVFDict::~CZVFDict() { unload(); }

uint32_t CZVFDict::random(uint32_t n) {
  if (n == 0) return 0;
  // The remainder keeps a number from a supplied source below n, whatever that source returns; the
  // callers use it directly as an index or offset.
  if (random_) return random_(n) % n;
  return ZVRandom(n);
}

int CZVFDict::setLanguageFromPrefs(int, bool keepSources) {
  keepSources_ = keepSources;
  setLanguage(languageSetting_ ? languageSetting_() : ZVGetLanguage());
  return kZVOk;
}

// Has two modes. Without keepSources_ it may open a new source for the tag; with it, it only
// chooses among the sources already in the list. An empty list in the second mode therefore ends
// at English with nothing loaded.
int CZVFDict::setLanguage(uint16_t language) {
  language_ = language;
  ZVFDictTagForLanguage(language, &tag_);
  if (!keepSources_) {
    if (!loadSources()) {
      language_ = kZVFDictLanguageEnglish;
      tag_ = kZVFDictTagEnglish;
      // The result is not looked at: the method returns 0 even when English has no source either.
      // A caller learns of the fallback from language() or tag().
      loadSources();
    }
    return kZVOk;
  }
  bool held = false;
  for (CZVFDictSource* source : sources_) {
    if (source->hasLanguage(tag_)) {
      held = true;
      break;
    }
  }
  if (!held) {
    language_ = kZVFDictLanguageEnglish;
    tag_ = kZVFDictTagEnglish;
  }
  for (CZVFDictSource* source : sources_) source->setTag(tag_);
  return kZVOk;
}

bool CZVFDict::hasDatabaseSource(std::u16string_view name, CZVFDictSource** out) const {
  for (CZVFDictSource* source : sources_) {
    // The kind has to be checked before the static_cast below, as the list mixes database and
    // resource sources.
    if (source->kind() != CZVFDictSource::Kind::kDatabase) continue;
    auto* database = static_cast<CZVFDictSourceDatabase*>(source);
    if (ZVDatabaseFile::namesEqualIgnoringCase(database->databaseName(), name)) {
      *out = source;
      return true;
    }
  }
  return false;
}

// Tries databases first and stops at the first one that holds the tag. A source enters the list
// only after it has confirmed the language and been given the tag, so a failed attempt leaves the
// list as it was.
bool CZVFDict::loadSources() {
  // Each database becomes one source at most, however often the language
  // changes: opening it again would only hold a second copy of its blocks.
  CZVFRsrcDatabase finder;
  std::u16string name;
  for (bool restart = true; finder.findNextDatabase(CZVFDictSourceDatabase::kCreator,
                                                    CZVFDictSourceDatabase::kType, restart, &name) == 0;
       restart = false) {
    CZVFDictSource* existing = nullptr;
    if (hasDatabaseSource(name, &existing)) {
      // The database is open already but lacks this language, so the search moves on to the next
      // name instead of opening it again.
      if (!existing->hasLanguage(tag_)) continue;
      existing->setTag(tag_);
      return true;
    }
    auto* source = new (std::nothrow) CZVFDictSourceDatabase(this);
    if (!source) continue;
    if (source->open(name) == 0 && source->hasLanguage(tag_)) {
      source->setTag(tag_);
      sources_.pushBack(source);
      return true;
    }
    // Not in the list yet, so unload would never reach it; it has to be deleted here.
    delete source;
  }

  // Reached only when no database holds the tag. There is at most one resource source: if one is
  // listed, its answer is final and no second one is made.
  for (CZVFDictSource* source : sources_) {
    if (source->kind() != CZVFDictSource::Kind::kResource) continue;
    if (!source->hasLanguage(tag_)) return false;
    source->setTag(tag_);
    return true;
  }
  std::unique_ptr<CZVFDictResourceHandle> handle =
      resourceHandles_ ? resourceHandles_() : ZVFNewDictResourceHandle();
  if (!handle) return false;
  auto* source = new (std::nothrow) CZVFDictSourceResource(this, std::move(handle));
  if (!source) return false;
  if (!source->hasLanguage(tag_)) {
    delete source;
    return false;
  }
  source->setTag(tag_);
  sources_.pushBack(source);
  return true;
}

bool CZVFDict::block(CZVFDictSource* source, uint8_t first, uint8_t second, uint32_t length, ZVFDictBlock* out) {
  uint32_t size = 0;
  const uint8_t* data = source->getBlock(ZVFDictBlockType(tag_, first, second), static_cast<uint16_t>(length), &size);
  return out->assign(data, size, length);
}

// Doesn't go through block(), because for two-letter words it must tell a missing block (no word)
// from one that is there without a usable record (a word without a rating).
bool CZVFDict::lookUp(CZVFDictSource* source, const uint8_t* word, uint32_t length, int* ratingByte) {
  uint32_t size = 0;
  const uint8_t* data =
      source->getBlock(ZVFDictBlockType(tag_, word[0], word[1]), static_cast<uint16_t>(length), &size);
  if (!data) return false;
  ZVFDictBlock b;
  const bool valid = b.assign(data, size, length);
  if (length == 2) {
    // A block of two-letter words exists exactly when its letters form a word.
    *ratingByte = valid && b.count() > 0 ? b.ratingByte(0) : -1;
    return true;
  }
  if (!valid) return false;
  // The first two letters are already fixed by the block's type, so only the letters from the
  // third on are compared.
  const int64_t i = b.find(word + 2);
  if (i < 0) return false;
  *ratingByte = b.ratingByte(static_cast<uint32_t>(i));
  return true;
}

bool CZVFDict::isWord(std::u16string_view word) {
  // The upper limit matters because lookUp passes the length to getBlock as 16 bits; a longer text
  // would be looked up under a wrong length.
  if (word.size() < 2 || word.size() > 0xFFFF) return false;
  const AnsiText bytes(word);
  if (!bytes.ok()) return false;
  int ratingByte = 0;
  for (CZVFDictSource* source : sources_) {
    if (lookUp(source, bytes.data(), static_cast<uint32_t>(word.size()), &ratingByte)) return true;
  }
  return false;
}

// Rebuilds the word from the pair that named the block and the letters in the record. With unique
// false the text is not compared with earlier results, so repeated random draws can list the same
// word twice. rest may be null when restLength is 0.
bool CZVFDict::addResult(const uint8_t* first2, const uint8_t* rest, uint32_t restLength, uint8_t ratingByte,
                         bool unique) {
  try {
    std::u16string text;
    text.reserve(2 + restLength);
    text.push_back(compat::ansiToWide(first2[0]));
    text.push_back(compat::ansiToWide(first2[1]));
    for (uint32_t i = 0; i < restLength; ++i) text.push_back(compat::ansiToWide(rest[i]));
    if (unique) {
      for (const ZVFDictResult& r : results_) {
        if (r.text == text) return false;
      }
    }
    results_.pushBack({std::move(text), static_cast<uint32_t>(ratingByte & 0x3F), static_cast<uint32_t>(ratingByte >> 6)});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Picks a random letter pair, length and record as starting points, then walks on from each and
// wraps around. Chance thus decides only where the search begins: a word that passes the filter is
// found even if it is the only one, and failure means that no A to Z pair has one.
bool CZVFDict::drawFrom(CZVFDictSource* source, uint32_t minLength, uint32_t maxLength, const Filter& filter) {
  uint8_t pair[2];
  pair[0] = static_cast<uint8_t>('A' + random(26));
  pair[1] = static_cast<uint8_t>('A' + random(26));
  const uint32_t range = maxLength - minLength;
  for (int tries = 0; tries < kLetterPairs; ++tries) {
    uint32_t length = minLength + random(range);
    // Runs range + 1 times so that each length is tried once. With lengths 3 to 5 and a start at 4
    // the order is 4, 5, 3.
    for (uint32_t lengths = 0; lengths <= range; ++lengths) {
      ZVFDictBlock b;
      if (block(source, pair[0], pair[1], length, &b) && b.count() > 0) {
        if (length == 2) {
          if (passes(filter, b.ratingByte(0)) && addResult(pair, nullptr, 0, b.ratingByte(0), false)) return true;
        } else {
          const uint32_t n = b.count();
          uint32_t r = random(n - 1);
          for (uint32_t visited = 0; visited < n; ++visited, r = r + 1 == n ? 0 : r + 1) {
            const uint8_t ratingByte = b.ratingByte(r);
            if (passes(filter, ratingByte) && addResult(pair, b.record(r), length - 2, ratingByte, false)) {
              return true;
            }
          }
        }
      }
      length = length == maxLength ? minLength : length + 1;
    }
    // Steps the first letter and carries into the second, as in Z,B to A,C. After 676 steps each
    // pair has been visited once, wherever the walk began.
    if (++pair[0] > 'Z') {
      pair[0] = 'A';
      if (++pair[1] > 'Z') pair[1] = 'A';
    }
  }
  return false;
}

int CZVFDict::randomWord(uint32_t minLength, uint32_t maxLength, uint32_t minClass, uint32_t maxClass,
                         uint32_t minRating, uint32_t maxRating) {
  if (minLength < 2 || maxLength < minLength || maxLength > 0xFFFF) return kZVFailed;
  const Filter filter{minClass, maxClass, minRating, maxRating};
  // Sources are not mixed: a later one is asked only when the earlier ones have no word that
  // passes.
  for (CZVFDictSource* source : sources_) {
    if (drawFrom(source, minLength, maxLength, filter)) return kZVOk;
  }
  return kZVFailed;
}

// Goes through the parts by length, shortest first, and from left to right within a length. For a
// five-letter word and minLength 3 these are three parts of 3 letters and two of 4; the whole word
// is left out.
uint32_t CZVFDict::findWordsWithin(std::u16string_view word, uint32_t minLength, uint32_t maxResults,
                                   const Filter& filter) {
  if (word.size() < 3 || word.size() > 0xFFFF || maxResults == 0) return 0;
  const AnsiText bytes(word);
  if (!bytes.ok()) return 0;
  const uint32_t length = static_cast<uint32_t>(word.size());
  uint32_t added = 0;
  for (CZVFDictSource* source : sources_) {
    for (uint32_t l = std::max<uint32_t>(minLength, 2); l < length; ++l) {
      for (uint32_t at = 0; at + l <= length; ++at) {
        const uint8_t* part = bytes.data() + at;
        int ratingByte = -1;
        // A two-letter word without a record counts for isWord, but it has no rating to filter by
        // and is skipped here.
        if (!lookUp(source, part, l, &ratingByte) || ratingByte < 0) continue;
        if (!passes(filter, static_cast<uint8_t>(ratingByte))) continue;
        if (addResult(part, part + 2, l - 2, static_cast<uint8_t>(ratingByte), true) && ++added == maxResults) {
          return added;
        }
      }
    }
  }
  return added;
}

// Takes two letters out of the pool to name a block, then tests whether the remaining letters
// cover each record. Walking byte values instead of positions tries each pair once, even when a
// letter occurs several times. From "AAB" the pair A,A leaves only B for the third letter.
uint32_t CZVFDict::findWordsFromLetters(std::u16string_view letters, uint32_t minLength, uint32_t maxLength,
                                        uint32_t maxResults, const Filter& filter) {
  if (letters.size() > 0xFFFF || maxResults == 0) return 0;
  const AnsiText bytes(letters);
  if (!bytes.ok()) return 0;
  ZVFDictLetters pool(bytes.data(), letters.size());
  const uint32_t longest = std::min<uint32_t>(maxLength, static_cast<uint32_t>(letters.size()));
  uint32_t added = 0;
  for (CZVFDictSource* source : sources_) {
    for (int first = 0; first < 256; ++first) {
      uint8_t pair[2] = {static_cast<uint8_t>(first), 0};
      if (!pool.take(pair[0])) continue;
      for (int second = 0; second < 256; ++second) {
        pair[1] = static_cast<uint8_t>(second);
        if (!pool.take(pair[1])) continue;
        for (uint32_t l = std::max<uint32_t>(minLength, 2); l <= longest; ++l) {
          ZVFDictBlock b;
          if (!block(source, pair[0], pair[1], l, &b)) continue;
          // A two-letter block stands for a single word, so further records would only repeat the
          // same text.
          const uint32_t n = l == 2 ? std::min<uint32_t>(b.count(), 1) : b.count();
          for (uint32_t r = 0; r < n; ++r) {
            if (!passes(filter, b.ratingByte(r)) || !pool.holds(b.record(r), l - 2)) continue;
            if (addResult(pair, b.record(r), l - 2, b.ratingByte(r), true) && ++added == maxResults) {
              return added;
            }
          }
        }
        // Each letter taken must go back before the next value is tried, or later pairs would find
        // the pool too small. The early return above may skip this because the pool is local to
        // the call.
        pool.giveBack(pair[1]);
      }
      pool.giveBack(pair[0]);
    }
  }
  return added;
}

// A fixed letter at the start narrows the blocks read and a "?" there widens them to 26. "C?T"
// reads the three-letter blocks CA to CZ and keeps the records whose first byte is T.
uint32_t CZVFDict::findWordsMatching(std::u16string_view pattern, uint32_t maxResults, const Filter& filter) {
  if (pattern.size() < 2 || pattern.size() > 0xFFFF || maxResults == 0) return 0;
  const AnsiText bytes(pattern);
  if (!bytes.ok()) return 0;
  const uint8_t* p = bytes.data();
  const uint32_t length = static_cast<uint32_t>(pattern.size());
  auto matches = [&](const uint8_t* record) {
    for (uint32_t i = 0; i + 2 < length; ++i) {
      const uint8_t want = p[i + 2];
      if (want == '?' ? record[i] < 'A' || record[i] > 'Z' : record[i] != want) return false;
    }
    return true;
  };
  const uint8_t first0 = p[0] == '?' ? 'A' : p[0], first1 = p[0] == '?' ? 'Z' : p[0];
  const uint8_t second0 = p[1] == '?' ? 'A' : p[1], second1 = p[1] == '?' ? 'Z' : p[1];
  uint32_t added = 0;
  for (CZVFDictSource* source : sources_) {
    // The counters are int because a fixed byte of 255 as the upper bound would make an 8-bit
    // counter wrap and never end.
    for (int first = first0; first <= first1; ++first) {
      for (int second = second0; second <= second1; ++second) {
        const uint8_t pair[2] = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
        ZVFDictBlock b;
        if (!block(source, pair[0], pair[1], length, &b)) continue;
        const uint32_t n = length == 2 ? std::min<uint32_t>(b.count(), 1) : b.count();
        for (uint32_t r = 0; r < n; ++r) {
          if (!passes(filter, b.ratingByte(r)) || !matches(b.record(r))) continue;
          if (addResult(pair, b.record(r), length - 2, b.ratingByte(r), true) && ++added == maxResults) {
            return added;
          }
        }
      }
    }
  }
  return added;
}

int CZVFDict::clearResults() {
  results_.clear();
  // The old cursor may refer to a result that was just freed, so it is reset along with the list.
  cursor_ = results_.end();
  return kZVOk;
}

int CZVFDict::firstResult() {
  cursor_ = results_.begin();
  return results_.empty() ? kZVFailed : kZVOk;
}

int CZVFDict::lastResult() {
  if (results_.empty()) return kZVFailed;
  cursor_ = std::prev(results_.end());
  return kZVOk;
}

int CZVFDict::nextResult() {
  // Stops on the last result instead of moving past it, so getResult still gives that result after
  // the -1.
  if (cursor_ == results_.end() || std::next(cursor_) == results_.end()) return kZVFailed;
  ++cursor_;
  return kZVOk;
}

int CZVFDict::previousResult() {
  if (cursor_ == results_.end() || cursor_ == results_.begin()) return kZVFailed;
  --cursor_;
  return kZVOk;
}

// Searches don't move the cursor; call firstResult or lastResult after one before reading.
const ZVFDictResult* CZVFDict::getResult() const {
  return cursor_ == results_.end() ? nullptr : &*cursor_;
}

int CZVFDict::unload() {
  // Newest first, the reverse of the order they were made in.
  std::vector<CZVFDictSource*> sources(sources_.begin(), sources_.end());
  // The list is emptied before the deletions, so it never holds a pointer to a deleted source. The
  // language and tag stay as they are.
  sources_.clear();
  for (auto it = sources.rbegin(); it != sources.rend(); ++it) delete *it;
  clearResults();
  return kZVOk;
}

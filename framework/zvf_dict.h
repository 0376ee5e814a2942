// CZVFDict: the dictionary. It answers whether a text is a word and draws
// random words of a given length, rating and class, from word blocks that its
// sources hold: a DICT database found in the database folders or, when none
// holds the language, the content resources.
//
// Every lookup uses the dictionary's current language tag. Results of the
// searches are kept in order with a cursor over them.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/zvf_list.h"
#include "framework/zvf_object.h"

class CZVFDictSource;
class CZVFDictResourceHandle;
class ZVFDictBlock;

// One word found by a search.
struct ZVFDictResult {
  std::u16string text;
  uint32_t rating = 0;     // 0-63
  uint32_t wordClass = 0;  // 0-3
};

class CZVFDict : public CZVFObject {
 public:
  // random(n): a number below n, 0 when n is 0.
  using RandomSource = std::function<uint32_t(uint32_t n)>;
  // The platform's language setting (a Windows language id).
  using LanguageSetting = std::function<uint16_t()>;
  // Makes the handle of a new resource source; null when there is none.
  using ResourceHandleFactory = std::function<std::unique_ptr<CZVFDictResourceHandle>()>;

  // The filters of a search: a word passes when both lie within their bounds.
  struct Filter {
    uint32_t minClass = 0;
    uint32_t maxClass = 3;
    uint32_t minRating = 0;
    uint32_t maxRating = 64;
  };

  explicit CZVFDict(CZVFObject* owner);
  // Does what unload does.
  ~CZVFDict() override;

  // By default words are drawn with ZVRandom and the language comes from the
  // interface language setting; tests give their own.
  void setRandomSource(RandomSource random) { random_ = std::move(random); }
  void setLanguageSetting(LanguageSetting setting) { languageSetting_ = std::move(setting); }
  // By default the resource source reads through the framework's resource
  // handle; tests give their own.
  void setResourceHandleFactory(ResourceHandleFactory factory) { resourceHandles_ = std::move(factory); }

  // Stores keepSources, then sets the language of the platform's setting. 0.
  int setLanguageFromPrefs(int ignored, bool keepSources);
  // Sets the language (a Windows language id) and picks its sources; a
  // language that no source holds falls back to US English. 0.
  int setLanguage(uint16_t language);
  // Adds the source for the current tag unless one is in the list already: a
  // DICT database that holds the tag (each database is opened once), else the
  // content resources. True when a source for the tag is in the list.
  bool loadSources();

  // Whether some source holds the word (upper-case letters). Texts shorter
  // than two letters, or with a letter outside Windows-1252, are no words.
  bool isWord(std::u16string_view word);

  // Draws one word of minLength to maxLength letters that passes the filter
  // and appends it to the results: 0, or -1 when no source yields one (or the
  // lengths are not 2 <= minLength <= maxLength <= 65535).
  int randomWord(uint32_t minLength, uint32_t maxLength, uint32_t minClass, uint32_t maxClass,
                 uint32_t minRating, uint32_t maxRating);

  // Searches over all sources that append each new word (a text not among the
  // results yet) passing the filter, until maxResults words were added by the
  // call. Each returns the number added.
  // Words that are contiguous parts of word, of minLength (at least 2) to one
  // less than the word's length.
  uint32_t findWordsWithin(std::u16string_view word, uint32_t minLength, uint32_t maxResults,
                           const Filter& filter);
  // Words of minLength to maxLength letters that the letters can spell, each
  // letter used at most as often as it occurs.
  uint32_t findWordsFromLetters(std::u16string_view letters, uint32_t minLength, uint32_t maxLength,
                                uint32_t maxResults, const Filter& filter);
  // Words of the pattern's length that match it, "?" standing for any letter
  // A to Z.
  uint32_t findWordsMatching(std::u16string_view pattern, uint32_t maxResults, const Filter& filter);

  // Frees every result; the cursor goes to the start. 0.
  int clearResults();
  // Cursor moves: 0, or -1 at the list's ends (the cursor then stays).
  int firstResult();
  int lastResult();
  int nextResult();
  int previousResult();
  // The result under the cursor, or null at the end. Valid until the results
  // are cleared.
  const ZVFDictResult* getResult() const;
  uint32_t resultCount() const { return results_.count(); }

  // Deletes every source (each closes what it holds; nothing is written) and
  // clears the results. 0.
  int unload();

  uint16_t language() const { return language_; }
  uint32_t tag() const { return tag_; }
  bool keepSources() const { return keepSources_; }
  uint32_t sourceCount() const { return sources_.count(); }

 private:
  uint32_t random(uint32_t n);
  // Looks the word (Windows-1252 bytes) up in one source. Returns whether it
  // is there; *ratingByte is its rating byte, or -1 when the block has none
  // (a block of two-letter words without records).
  bool lookUp(CZVFDictSource* source, const uint8_t* word, uint32_t length, int* ratingByte);
  // The checked block of a source, or false.
  bool block(CZVFDictSource* source, uint8_t first, uint8_t second, uint32_t length, ZVFDictBlock* out);
  bool drawFrom(CZVFDictSource* source, uint32_t minLength, uint32_t maxLength, const Filter& filter);
  // Appends a result unless its text is among the results. False when it was
  // there already or memory ran out.
  bool addResult(const uint8_t* first2, const uint8_t* rest, uint32_t restLength, uint8_t ratingByte, bool unique);
  bool hasDatabaseSource(std::u16string_view name, CZVFDictSource** out) const;

  ZVFList<CZVFDictSource*> sources_;
  ZVFList<ZVFDictResult> results_;
  ZVFList<ZVFDictResult>::iterator cursor_;
  uint16_t language_ = 0;
  bool keepSources_ = false;
  uint32_t tag_ = 0;

  RandomSource random_;
  LanguageSetting languageSetting_;
  ResourceHandleFactory resourceHandles_;
};

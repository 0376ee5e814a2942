// The resource set: every resource of the program is found through it.
//
// It asks its sources newest first (content databases, the one found last
// first, then the assets folder, then the executable), after translating the
// id through the remapping lists (kRIL) for the current graphics mode and
// language; a remapped id is looked for in every source before the plain id
// in any. Strings come from the sources' per-language string tables first,
// then kSTR, then tSTR. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/zv_resource_source.h"

class ZVResource;

class CZVResourceManager {
 public:
  CZVResourceManager() = default;
  ~CZVResourceManager();
  CZVResourceManager(const CZVResourceManager&) = delete;
  CZVResourceManager& operator=(const CZVResourceManager&) = delete;

  // Puts the source at the front and reads its remapping list and mode list;
  // 0 (-1 for a null source).
  int addSource(std::unique_ptr<CZVResourceSource> source);
  // Adds a database source for every database file of the creator and type
  // in the search folders; the last table result, or -1 when none exists.
  int addSourceDatabases(uint32_t creator, uint32_t databaseType);
  // A new resource, or null. With noFallback only the remapped id is tried.
  std::unique_ptr<ZVResource> find(uint32_t type, uint16_t id, bool noFallback = false);
  // A new resource whose getText is the string, or null.
  std::unique_ptr<ZVResource> findString(uint16_t id);
  // 1 when some source offers graphics for the mode, else 0.
  int hasMode(uint16_t mode) const;
  // Uses a new graphics mode and language (resolved with resolveLanguage):
  // the sound samples are released, the lists rebuilt, the samples loaded
  // again and the word table dropped. Returns 0.
  int setModeAndLanguage(uint16_t mode, uint16_t language);
  // The language the content offers for a language: the language itself when
  // a remapping names it, else the last one named of the same primary
  // language, else the language as asked.
  uint16_t resolveLanguage(uint16_t language);
  // Rebuilds the remapping and mode lists from every source, oldest first,
  // and frees what each source holds in memory. Returns 0.
  int reload();
  // The kSCA id 1 table in host order (cached), or null.
  const uint16_t* getWordTable();
  size_t getWordTableSize() const { return wordTableSize_; }
  // Takes a source out, deletes it and reloads; -1 when it is not in the set.
  int removeSource(CZVResourceSource* source);
  // Deletes every source and empties the lists.
  void destroy();

  // The platform's sound code lets the set release and reload the effect
  // samples around a change of mode or language, since samples hold resources.
  void setSampleReloadHooks(void (*freeSamples)(), int (*loadSamples)());

  uint16_t graphicsMode() const { return graphicsMode_; }
  uint16_t language() const { return language_; }
  const std::vector<ZVRemapEntry>& remapList() const { return remap_; }
  const std::vector<uint16_t>& modes() const { return modes_; }
  // Newest first.
  const std::vector<std::unique_ptr<CZVResourceSource>>& sources() const { return sources_; }

  // Reads a source's kRIL (entries for this mode or any, this language or
  // any) and lets it choose its string table. Returns 0.
  int loadRemapTable(CZVResourceSource* source);
  // Reads a source's kGML modes into the mode list. Returns 0.
  int loadModeList(CZVResourceSource* source);

 private:
  std::vector<std::unique_ptr<CZVResourceSource>> sources_;
  std::vector<uint16_t> modes_;
  std::vector<ZVRemapEntry> remap_;
  uint16_t graphicsMode_ = 0;
  uint16_t language_ = 0;
  std::unique_ptr<uint16_t[]> wordTable_;
  size_t wordTableSize_ = 0;
  void (*freeSamples_)() = nullptr;
  int (*loadSamples_)() = nullptr;
};

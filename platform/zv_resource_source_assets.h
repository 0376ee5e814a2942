// A resource source over the assets folder beside the program: the folder
// "assets" holds "index.csv" and one file per resource.
//
// index.csv holds one resource a line, three fields separated by ",":
//   TYPE  the first four characters form the four-character code
//   ID    decimal (leading blanks and a sign allowed; reading stops at the
//         first character that is not a digit), taken as 16 bits
//   FILE  the rest of the line: the file in the assets folder
// Lines end with LF or CR LF (the last line may lack one). Lines with fewer
// fields, a type shorter than four characters, or a file name that would
// leave the assets folder are skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/zv_resource_source.h"

class CZVResourceSourceAssets : public CZVResourceSource {
 public:
  struct Asset {
    uint32_t type = 0;
    uint16_t id = 0;
    std::string fileName;  // below the assets folder, "/" separated
    uint32_t size = 0;     // the file's length, 0 when it cannot be read
    std::vector<uint8_t> data;
    bool loaded = false;
  };

  // Reads the index of the program folder's assets; with loadAll every asset
  // is read at once.
  explicit CZVResourceSourceAssets(bool loadAll);

  std::unique_ptr<ZVResource> getResource(uint32_t type, uint16_t id) override;
  int releaseResource(ZVResource* resource) override;
  int preload(const std::vector<ZVRemapEntry>& remap) override;
  int loadAll() override;
  int unloadAll() override;

  const std::vector<Asset>& assets() const { return assets_; }

  // Parses the text of an index into assets (sizes are left 0).
  static std::vector<Asset> parseIndex(const std::string& text);

 private:
  int load(Asset* asset);

  std::string folder_;
  std::vector<Asset> assets_;
};

// Writes the assets folder's "index.csv": one line per resource,
// "TYPE,ID,FILE", each line ended by the chosen line end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AssetIndexWriter {
 public:
  // lineEnd is "\n" or "\r\n"; with lastLineEnded false the last line has none.
  explicit AssetIndexWriter(std::string lineEnd = "\n", bool lastLineEnded = true)
      : lineEnd_(std::move(lineEnd)), lastLineEnded_(lastLineEnded) {}

  // type is written as given (normally four characters), id in decimal; an
  // id outside 0-65535 throws std::out_of_range naming it.
  AssetIndexWriter& add(const std::string& type, int id, const std::string& fileName);
  // A line written exactly as given (for malformed-index tests).
  AssetIndexWriter& addRawLine(const std::string& line);

  std::string text() const;
  bool writeTo(const std::string& path) const;

 private:
  std::string lineEnd_;
  bool lastLineEnded_;
  std::vector<std::string> lines_;
};

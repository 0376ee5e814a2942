/*
 * Gathers finished index lines in memory and joins them only when text() or writeTo() asks, so
 * calls can be chained and the order added is the order written.
 */
#include "tools/lib/asset_index_writer.h"

#include <stdexcept>

#include "compat/file_system.h"

AssetIndexWriter& AssetIndexWriter::add(const std::string& type, int id, const std::string& fileName) {
  if (id < 0 || id > 0xFFFF) {
    throw std::out_of_range("asset " + type + " " + std::to_string(id) + " (" + fileName +
                            "): ids run from 0 to 65535");
  }
  lines_.push_back(type + "," + std::to_string(id) + "," + fileName);
  return *this;
}

AssetIndexWriter& AssetIndexWriter::addRawLine(const std::string& line) {
  lines_.push_back(line);
  return *this;
}

std::string AssetIndexWriter::text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    // With lastLineEnded_ false the line end only separates: A and B give A, end, B.
    if (i + 1 < lines_.size() || lastLineEnded_) out += lineEnd_;
  }
  return out;
}

bool AssetIndexWriter::writeTo(const std::string& path) const {
  const std::string t = text();
  return compat::writeFileAtomic(path, t.data(), t.size()) == 0;
}

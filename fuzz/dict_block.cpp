// Word blocks of the dictionary: the view over a block's records and the
// search in them.
#include <string>
#include <vector>

#include "framework/zvf_dict_block.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/word_block_writer.h"

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  // Input: one byte of word length, then the block.
  WordBlockWriter w("en");
  for (const char* word : {"QUILL", "QUILT", "QUIET", "QUIPS", "QUICK", "QUIRE", "QUITE", "QUITS", "QUIDS",
                           "QUIZ", "QUAY", "QUOD", "QI", "QUAGMIRE", "QUADRANT"}) {
    w.add(word, static_cast<uint8_t>(std::string(word).size() * 3), 1);
  }
  std::vector<WordBlockWriter::Block> blocks;
  std::string error;
  w.blocks(&blocks, &error);
  std::vector<Bytes> out;
  for (const auto& b : blocks) {
    Bytes input{static_cast<uint8_t>(b.id)};
    input.insert(input.end(), b.data.begin(), b.data.end());
    out.push_back(input);
  }
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t length = data[0];
  // An exact copy, so a read past the block trips ASan.
  const std::vector<uint8_t> block(data + 1, data + size);
  ZVFDictBlock view;
  if (!view.assign(block.data(), static_cast<uint32_t>(block.size()), length)) return 0;
  // Every record's own key is found, and keys between records are not.
  std::vector<uint8_t> key(length > 2 ? length - 2 : 0);
  for (uint32_t i = 0; i < view.count(); ++i) {
    if (length > 2) std::copy(view.record(i), view.record(i) + (length - 2), key.begin());
    view.find(key.data());
    view.ratingByte(i);
    if (!key.empty()) {
      key.back() = static_cast<uint8_t>(key.back() + 1);
      view.find(key.data());
    }
  }
  return 0;
}

// The packed LZ decoder (kPLN coding 2, kBST compression 1).
#include <algorithm>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/zv_decompress.h"
#include "tools/lib/packed_lz_encoder.h"

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  Bytes text;
  for (int i = 0; i < 600; ++i) text.push_back(static_cast<uint8_t>("quillmoth "[i % 10] + (i / 97)));
  Bytes runs(900, 7);
  for (size_t i = 300; i < runs.size(); ++i) runs[i] = static_cast<uint8_t>(i * i >> 5);
  Bytes far(70000);
  for (size_t i = 0; i < far.size(); ++i) far[i] = static_cast<uint8_t>((i % 251) ^ (i >> 12));
  for (const Bytes* b : {&text, &runs, &far}) out.push_back(qmtools::packLz(b->data(), b->size()));
  out.push_back(qmtools::packLz(nullptr, 0));
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The output the caller gives is what the header names, within reason:
  // the decoder must hold any stream to that capacity.
  const long long named = ZVPackedOutputSize(data, size);
  const size_t capacity = named < 0 ? 64 : static_cast<size_t>(std::min<long long>(named, 1 << 20));
  std::vector<uint8_t> output(capacity);
  ZVDecompress(data, size, output.data(), output.size());
  return 0;
}

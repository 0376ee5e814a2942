/*
 * Collects modes in call order and writes them when bytes() is called; trailing bytes come last,
 * whenever they were added.
 */
#include "tools/lib/mode_list_writer.h"

#include "tools/lib/byte_writer.h"

ModeListWriter& ModeListWriter::add(uint16_t mode) {
  modes_.push_back(mode);
  return *this;
}

ModeListWriter& ModeListWriter::addTrailing(size_t count) {
  trailing_ += count;
  return *this;
}

std::vector<uint8_t> ModeListWriter::bytes() const {
  ByteWriter w;
  for (uint16_t mode : modes_) w.u16(mode).zeros(8);
  w.zeros(trailing_);
  return w.take();
}

/*
 * Brings 16-bit pixel values down to a limited number of distinct ones by median cut.
 * reduceColours counts the distinct values, widens them to channels of 0 to 255, splits boxes of
 * colours until there are enough, and packs each box's mean back into the pixel format. paletteOf
 * then numbers the distinct values it meets, so it has to run on values already reduced to 256 or
 * fewer. Neither keeps state between calls.
 */
#include "tools/lib/content/colour_reduction.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace qmcontent {
namespace {

using Channels = std::array<int, 4>;  // each 0-255

// Widens the fields to one scale so that 5-bit red and 6-bit green can be compared. RGB565 gets a
// constant alpha of 255, whose range of 0 never wins in Box::widest.
Channels channelsOf(uint16_t v, PixelFormat format) {
  if (format == PixelFormat::kRgb565) {
    return {((v >> 11) & 31) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31, 255};
  }
  return {((v >> 12) & 15) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17};
}

// Rounds to the nearest step, which undoes the truncation in channelsOf: red 16 widens to 16 * 255
// / 31 = 131, and (131 * 31 + 127) / 255 is 16 again. A box with a single colour therefore keeps
// its exact value.
uint16_t valueOf(const Channels& c, PixelFormat format) {
  if (format == PixelFormat::kRgb565) {
    return static_cast<uint16_t>((c[0] * 31 + 127) / 255 << 11 | (c[1] * 63 + 127) / 255 << 5 | (c[2] * 31 + 127) / 255);
  }
  return static_cast<uint16_t>((c[0] + 8) / 17 << 12 | (c[1] + 8) / 17 << 8 | (c[2] + 8) / 17 << 4 | (c[3] + 8) / 17);
}

struct Colour {
  Channels c;
  uint32_t count;
  uint16_t value;
};

struct Box {
  std::vector<Colour> colours;
  uint64_t weight() const {
    uint64_t w = 0;
    for (const Colour& c : colours) w += c.count;
    return w;
  }
  // The widest channel and its range.
  std::pair<int, int> widest() const {
    int best = 0, range = -1;
    for (int ch = 0; ch < 4; ++ch) {
      int lo = 255, hi = 0;
      for (const Colour& c : colours) lo = std::min(lo, c.c[ch]), hi = std::max(hi, c.c[ch]);
      if (hi - lo > range) range = hi - lo, best = ch;
    }
    return {best, range};
  }
};

}  // namespace

std::vector<uint16_t> reduceColours(const std::vector<uint16_t>& values, PixelFormat format, int maxColours) {
  std::map<uint16_t, uint32_t> counts;
  for (uint16_t v : values) ++counts[v];
  if (static_cast<int>(counts.size()) <= maxColours) return values;

  std::vector<Box> boxes(1);
  for (const auto& [value, count] : counts) boxes[0].colours.push_back({channelsOf(value, format), count, value});
  // Split the box with the most weight times range until there are enough.
  while (static_cast<int>(boxes.size()) < maxColours) {
    size_t pick = boxes.size();
    uint64_t best = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].colours.size() < 2) continue;
      const uint64_t score = boxes[i].weight() * static_cast<uint64_t>(boxes[i].widest().second + 1);
      if (score > best) best = score, pick = i;
    }
    if (pick == boxes.size()) break;
    Box& box = boxes[pick];
    const int channel = box.widest().first;
    std::sort(box.colours.begin(), box.colours.end(),
              [channel](const Colour& a, const Colour& b) { return a.c[channel] < b.c[channel]; });
    // The weighted median, keeping at least one colour on each side.
    const uint64_t half = box.weight() / 2;
    uint64_t running = 0;
    size_t cut = 1;
    // Counts 10, 1, 1 have half 6 and cut after the first colour. Counts 1, 1, 10 never reach 6
    // before the loop stops short of the last colour, so the cut falls at 2.
    for (size_t i = 0; i + 1 < box.colours.size(); ++i) {
      running += box.colours[i].count;
      cut = i + 1;
      if (running >= half) break;
    }
    Box upper;
    upper.colours.assign(box.colours.begin() + static_cast<long>(cut), box.colours.end());
    box.colours.resize(cut);
    // Comes last because growing the vector may move the boxes and leave the reference box
    // dangling.
    boxes.push_back(std::move(upper));
  }
  // Each box's weighted mean stands for its colours.
  std::unordered_map<uint16_t, uint16_t> replacement;
  for (const Box& box : boxes) {
    std::array<uint64_t, 4> sum{};
    const uint64_t weight = box.weight();
    for (const Colour& c : box.colours) {
      for (int ch = 0; ch < 4; ++ch) sum[ch] += static_cast<uint64_t>(c.c[ch]) * c.count;
    }
    Channels mean{};
    // The weight is never 0 here, as each split leaves a colour on both sides and each colour was
    // counted at least once.
    for (int ch = 0; ch < 4; ++ch) mean[ch] = static_cast<int>((sum[ch] + weight / 2) / weight);
    // Fully transparent and fully opaque pixels stay so.
    if (format == PixelFormat::kFormat19) {
      bool anyOpaque = false, anyClear = false;
      for (const Colour& c : box.colours) anyOpaque |= c.c[3] == 255, anyClear |= c.c[3] == 0;
      if (anyClear && !anyOpaque && mean[3] < 17) mean[3] = 0;
    }
    const uint16_t v = valueOf(mean, format);
    for (const Colour& c : box.colours) replacement[c.value] = v;
  }
  std::vector<uint16_t> out(values.size());
  for (size_t i = 0; i < values.size(); ++i) out[i] = replacement.at(values[i]);
  return out;
}

void paletteOf(const std::vector<uint16_t>& values, std::vector<uint16_t>* palette, std::vector<uint8_t>* indices) {
  std::unordered_map<uint16_t, uint8_t> index;
  palette->clear();
  indices->assign(values.size(), 0);
  for (size_t i = 0; i < values.size(); ++i) {
    auto it = index.find(values[i]);
    if (it == index.end()) {
      // The size is taken before the push, so it is the new entry's position: values 7, 9, 7 give
      // palette 7, 9 and indices 0, 1, 0.
      it = index.emplace(values[i], static_cast<uint8_t>(palette->size())).first;
      palette->push_back(values[i]);
    }
    (*indices)[i] = it->second;
  }
}

}  // namespace qmcontent

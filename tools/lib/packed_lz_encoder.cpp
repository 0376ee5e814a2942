/*
 * Greedy compressor that walks the input once, choosing at each position the candidate that saves
 * the most bytes. Earlier positions are found through hash chains over three-byte groups: head
 * holds the newest position for a hash and previous links to older ones. Bytes that no candidate
 * shortens wait in Streams::pending and must be flushed before a copy or repeat is recorded,
 * because the command order is the output order. The three streams grow separately and are joined
 * behind the header only at the end.
 */
#include "tools/lib/packed_lz_encoder.h"

#include <algorithm>

namespace qmtools {
namespace {

constexpr size_t kHeaderLength = 28;
// Bounds the search on repetitive input, where one chain can hold a great many positions. A higher
// limit may find better matches but takes longer.
constexpr int kChainLimit = 96;

void putU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v >> 24);
  out[at + 1] = static_cast<uint8_t>(v >> 16);
  out[at + 2] = static_cast<uint8_t>(v >> 8);
  out[at + 3] = static_cast<uint8_t>(v);
}

struct Streams {
  std::vector<uint8_t> commands, parameters, literals;
  std::vector<uint8_t> pending;  // literals not yet given a command

  // Literal runs of 3 to 255 bytes become command 1 and a count, while one or two leftovers each
  // take a command 0. With 257 pending bytes this gives one run of 255 and two singles. A run's
  // count is never 0, which leaves 1, 0 free to introduce a byte repeat.
  void flushLiterals() {
    size_t i = 0;
    while (pending.size() - i >= 3) {
      const size_t n = std::min<size_t>(255, pending.size() - i);
      commands.push_back(1);
      commands.push_back(static_cast<uint8_t>(n));
      literals.insert(literals.end(), pending.begin() + i, pending.begin() + i + n);
      i += n;
    }
    for (; i < pending.size(); ++i) {
      commands.push_back(0);
      literals.push_back(pending[i]);
    }
    pending.clear();
  }
};

// One way to encode the bytes at the current position as a copy.
struct Choice {
  enum Kind { None, Near, Far, Absolute, Repeat } kind = None;
  size_t length = 0;
  size_t distance = 0;  // Near, Far
  size_t offset = 0;    // Absolute
  long saving = 0;      // bytes saved against literals
};

// The cost counts command, parameter and literal bytes together. Only a strictly larger saving
// replaces the best, so ties keep the earlier candidate, and one that saves nothing never
// displaces None.
void consider(Choice* best, Choice c, size_t cost) {
  c.saving = static_cast<long>(c.length) - static_cast<long>(cost);
  if (c.saving > best->saving) *best = c;
}

}  // namespace

std::vector<uint8_t> packLz(const uint8_t* data, size_t size) {
  Streams s;
  std::vector<int64_t> head(1 << 16, -1);
  std::vector<int64_t> previous(size, -1);
  auto hash = [&](size_t p) {
    return ((data[p] << 8) ^ (data[p + 1] << 4) ^ data[p + 2]) & 0xFFFF;
  };
  auto insert = [&](size_t p) {
    // The hash reads three bytes, so the last two positions never enter a chain.
    if (p + 2 < size) {
      const int h = hash(p);
      previous[p] = head[h];
      head[h] = static_cast<int64_t>(p);
    }
  };

  size_t pos = 0;
  while (pos < size) {
    Choice best;
    // A repeat of one byte.
    size_t run = 1;
    while (pos + run < size && run < 255 && data[pos + run] == data[pos]) ++run;
    if (run >= 4) consider(&best, Choice{Choice::Repeat, run}, 4);
    // Copies from earlier output.
    if (pos + 2 < size) {
      int steps = 0;
      // Candidates come newest first. Different bytes can share a hash, so each match is measured
      // on the data itself.
      for (int64_t cand = head[hash(pos)]; cand >= 0 && steps < kChainLimit;
           cand = previous[cand], ++steps) {
        const size_t c = static_cast<size_t>(cand);
        size_t length = 0;
        // The long absolute form has two length bytes, hence 65535. A match may run past pos into
        // the bytes being encoded.
        const size_t limit = std::min<size_t>(size - pos, 65535);
        while (length < limit && data[c + length] == data[pos + length]) ++length;
        if (length < 3) continue;
        const size_t distance = pos - c;
        if (distance <= 255) {
          // Near and far copies share one command form and are told apart by value. Limiting the
          // length to the distance keeps a near command no greater than its parameter.
          const size_t n = std::min({length, distance, size_t{255}});
          if (n >= 3) consider(&best, Choice{Choice::Near, n, distance}, 2);
        } else if (distance <= 508) {
          // A far copy stores 511 - distance as its command, and this limit keeps the length below
          // it. At distance 300 the command is 211 and the length at most 210.
          const size_t n = std::min({length, 510 - distance, size_t{255}});
          if (n >= 3) consider(&best, Choice{Choice::Far, n, distance}, 2);
        }
        if (c < 65536) {
          // Absolute copies may overlap their own output. For "abcabcabc" at position 3, the near
          // form is cut to 3 bytes and saves 1, while this one takes all 6 and saves 2.
          Choice a{Choice::Absolute, length, 0, c};
          consider(&best, a, length <= 255 ? 4 : 6);
        }
      }
    }
    if (best.kind == Choice::None || best.saving <= 0) {
      s.pending.push_back(data[pos]);
      insert(pos);
      ++pos;
      continue;
    }
    s.flushLiterals();
    switch (best.kind) {
      case Choice::Repeat:
        s.commands.insert(s.commands.end(), {1, 0, static_cast<uint8_t>(best.length)});
        s.literals.push_back(data[pos]);
        break;
      case Choice::Near:
        s.commands.push_back(static_cast<uint8_t>(best.length));
        s.parameters.push_back(static_cast<uint8_t>(best.distance));
        break;
      case Choice::Far:
        s.commands.push_back(static_cast<uint8_t>(511 - best.distance));
        s.parameters.push_back(static_cast<uint8_t>(best.length));
        break;
      case Choice::Absolute:
        if (best.length >= 3 && best.length <= 255) {
          s.commands.insert(s.commands.end(), {2, static_cast<uint8_t>(best.length)});
        } else {
          s.commands.insert(s.commands.end(), {2, 0, static_cast<uint8_t>(best.length >> 8),
                                               static_cast<uint8_t>(best.length)});
        }
        s.parameters.push_back(static_cast<uint8_t>(best.offset >> 8));
        s.parameters.push_back(static_cast<uint8_t>(best.offset));
        break;
      case Choice::None:
        break;
    }
    // Positions inside the copied stretch are indexed too, so later matches can start there.
    for (size_t i = 0; i < best.length; ++i) insert(pos + i);
    pos += best.length;
  }
  s.flushLiterals();

  // Header bytes not set below stay zero. Empty input gives the header alone.
  std::vector<uint8_t> out(kHeaderLength + s.commands.size() + s.parameters.size() + s.literals.size(), 0);
  out[1] = static_cast<uint8_t>(kHeaderLength);
  putU32(out, 8, static_cast<uint32_t>(size));
  putU32(out, 12, static_cast<uint32_t>(s.commands.size()));
  putU32(out, 16, static_cast<uint32_t>(s.parameters.size()));
  putU32(out, 20, static_cast<uint32_t>(s.literals.size()));
  auto at = std::copy(s.commands.begin(), s.commands.end(), out.begin() + kHeaderLength);
  at = std::copy(s.parameters.begin(), s.parameters.end(), at);
  std::copy(s.literals.begin(), s.literals.end(), at);
  return out;
}

}  // namespace qmtools

// The packed LZ decoder: the command forms, capacity and malformed streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/zv_decompress.h"

namespace {

// A packed stream from its three streams: header length 28, the output size,
// the stream lengths (big-endian), then commands, parameters and literals.
std::vector<uint8_t> stream(const std::vector<uint8_t>& commands,
                            const std::vector<uint8_t>& parameters, const std::string& literals,
                            uint32_t outputSize) {
  std::vector<uint8_t> s(28, 0);
  s[1] = 28;
  auto put = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  put(8, outputSize);
  put(12, static_cast<uint32_t>(commands.size()));
  put(16, static_cast<uint32_t>(parameters.size()));
  put(20, static_cast<uint32_t>(literals.size()));
  s.insert(s.end(), commands.begin(), commands.end());
  s.insert(s.end(), parameters.begin(), parameters.end());
  s.insert(s.end(), literals.begin(), literals.end());
  return s;
}

std::string decode(const std::vector<uint8_t>& s, size_t capacity, long long* result) {
  std::vector<uint8_t> out(capacity + 4, '#');  // four guard bytes after the capacity
  *result = ZVDecompress(s.data(), s.size(), out.data(), capacity);
  return std::string(out.begin(), out.end());
}

struct Vector {
  const char* name;
  std::vector<uint8_t> commands;
  std::vector<uint8_t> parameters;
  std::string literals;
  std::string expected;
};

TEST(Decompress, CommandForms) {
  const std::string x254(254, 'x');
  const Vector vectors[] = {
      // Three literals, then three bytes copied from three back.
      {"near copy", {0, 0, 0, 3}, {3}, "abc", "abcabc"},
      // Command 1, 0, 5 repeats the literal five times.
      {"repeat", {1, 0, 5}, {}, "x", "xxxxx"},
      // A literal run of four, then command 2, 4 copies from offset 0.
      {"absolute copy", {1, 4, 2, 4}, {0, 0}, "wxyz", "wxyzwxyz"},
      // Command 2, 0 takes a 16-bit length (here 6) and overlaps its own output.
      {"long absolute copy", {0, 2, 0, 0, 6}, {0, 0}, "a", "aaaaaaa"},
      // 1, 1 and 1, 2 do nothing; nor does a repeat of fewer than 4.
      {"no-ops", {0, 1, 1, 1, 2, 1, 0, 3, 0}, {}, "pq", "pq"},
      // b > d: copy d bytes from 511 - b back; with d = 0 nothing is copied.
      {"far copy of nothing", {0, 200}, {0}, "k", "k"},
  };
  for (const Vector& v : vectors) {
    long long result = 0;
    const auto s = stream(v.commands, v.parameters, v.literals,
                          static_cast<uint32_t>(v.expected.size()));
    const std::string out = decode(s, v.expected.size(), &result);
    EXPECT_EQ(result, static_cast<long long>(v.expected.size())) << v.name;
    EXPECT_EQ(out, v.expected + "####") << v.name;
  }
}

TEST(Decompress, FarCopyFrom256Back) {
  // p, q, then 254 x: 256 bytes; command 255 with parameter 2 copies the two
  // bytes 256 back (511 - 255), which are p and q.
  long long result = 0;
  const auto s = stream({0, 0, 1, 0, 254, 255}, {2}, "pqx", 258);
  const std::string out = decode(s, 258, &result);
  EXPECT_EQ(result, 258);
  EXPECT_EQ(out, "pq" + std::string(254, 'x') + "pq####");
}

TEST(Decompress, StopsAtTheCapacity) {
  long long result = 0;
  const auto s = stream({1, 0, 200}, {}, "z", 200);
  const std::string out = decode(s, 5, &result);
  EXPECT_EQ(result, 200);  // the header's size, for the caller to check
  EXPECT_EQ(out, "zzzzz####");
}

TEST(Decompress, ResultIsTheHeaderSizeWhateverWasProduced) {
  long long result = 0;
  const auto s = stream({0}, {}, "a", 9);
  EXPECT_EQ(decode(s, 9, &result).substr(0, 1), "a");
  EXPECT_EQ(result, 9);
}

TEST(Decompress, MalformedStreamsFailWithoutReadingOrWritingOutside) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"header short", std::vector<uint8_t>(27, 0)},
      {"near copy before the start", stream({0, 3}, {4}, "a", 8)},
      {"far copy before the start", stream({0, 255}, {2}, "a", 8)},
      {"absolute copy of bytes not yet written", stream({0, 2, 3}, {0, 1}, "a", 8)},
      {"absolute copy from the end", stream({0, 2, 3}, {0, 5}, "a", 8)},
      {"literal stream runs out", stream({1, 5}, {}, "abc", 8)},
      {"command stream runs out", stream({2, 0, 0}, {0, 0}, "", 8)},
      {"parameter stream runs out", stream({0, 0, 0, 3}, {}, "abc", 8)},
      {"repeat without its literal", stream({1, 0, 9}, {}, "", 9)},
  };
  for (const auto& c : cases) {
    long long result = 0;
    const std::string out = decode(c.bytes, 8, &result);
    EXPECT_EQ(result, -1) << c.name;
    EXPECT_EQ(out.substr(8), "####") << c.name;
  }
  // Stream lengths that reach past the input.
  auto s = stream({0}, {}, "a", 1);
  s[15] = 200;
  long long result = 0;
  decode(s, 1, &result);
  EXPECT_EQ(result, -1);
  // A header length that points past the input.
  s = stream({0}, {}, "a", 1);
  s[1] = 255;
  decode(s, 1, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(ZVPackedOutputSize(s.data(), 10), -1);
}

}  // namespace

/*
 * Chooses tile letters in two weighted steps: the running letter counts decide between the vowel
 * and the consonant table, then a random value picks an entry of that table. Each draw raises one
 * count and removeWord lowers counts again, so both steer the next draw. serialize carries the
 * same 26 counts through a stream, and reset clears them.
 */
#include "game/app_letter_generator.h"

#include "framework/zvf_application.h"
#include "framework/zvf_stream.h"
#include "platform/zv_system.h"

const CAppLetterGenerator::Weight CAppLetterGenerator::kVowels[5] = {
    {u'A', 15}, {u'E', 24}, {u'I', 16}, {u'O', 12}, {u'U', 7}};

const CAppLetterGenerator::Weight CAppLetterGenerator::kConsonants[21] = {
    {u'B', 4},  {u'C', 6}, {u'D', 8},  {u'F', 3}, {u'G', 6},  {u'H', 4},  {u'J', 1},
    {u'K', 2},  {u'L', 11}, {u'M', 5}, {u'N', 14}, {u'P', 6}, {u'Q', 1},  {u'R', 15},
    {u'S', 17}, {u'T', 14}, {u'V', 2}, {u'W', 2},  {u'X', 1}, {u'Y', 3},  {u'Z', 1}};

namespace {
int tableSum(const CAppLetterGenerator::Weight* table, int count) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += table[i].weight;
  return sum;
}
}  // namespace

CAppLetterGenerator::CAppLetterGenerator(CZVFObject* owner) : CZVFObject(owner) {}

CAppLetterGenerator::~CAppLetterGenerator() = default;

uint32_t CAppLetterGenerator::random(uint32_t n) { return ZVRandom(n); }

// Takes each weight off r in table order until the rest falls below 0, so an entry owns as many
// values of r as its weight. In kVowels 0 to 14 give A and 15 to 38 give E: for 20, 20 - 15 = 5,
// then 5 - 24 = -19. An r equal to the sum gets the last letter.
char16_t CAppLetterGenerator::pick(const Weight* table, int count, uint32_t r) {
  int left = static_cast<int>(r);
  for (int i = 0; i < count; ++i) {
    left -= table[i].weight;
    if (left < 0) return table[i].letter;
  }
  return table[count - 1].letter;
}

char16_t CAppLetterGenerator::nextLetter() {
  // Sums are kept modulo 256, so a count that removeWord wrapped to 255 still acts as -1: 255 + 10
  // gives 9.
  uint8_t total = 0;
  for (uint8_t c : m_counts) total = static_cast<uint8_t>(total + c);
  const uint8_t vowels = static_cast<uint8_t>(m_counts['A' - 'A'] + m_counts['E' - 'A'] + m_counts['I' - 'A'] +
                                              m_counts['O' - 'A'] + m_counts['U' - 'A']);
  const uint8_t consonants = static_cast<uint8_t>(total - vowels);
  // A vowel is due while vowels are at most 3/8 of the total. Empty counts give a vowel (0 <= 0);
  // one vowel and one consonant give a consonant (5 > 3); one vowel and two consonants give a
  // vowel (5 <= 6).
  const bool vowel = 5 * vowels <= 3 * consonants;
  const Weight* table = vowel ? kVowels : kConsonants;
  const int count = vowel ? 5 : 21;
  const char16_t letter = pick(table, count, random(static_cast<uint32_t>(tableSum(table, count))));
  ++m_counts[letter - u'A'];
  return letter;
}

void CAppLetterGenerator::removeWord(const char16_t* text) {
  if (!text) return;
  for (; *text; ++text) {
    if (*text >= u'A' && *text <= u'Z') --m_counts[*text - u'A'];
  }
}

void CAppLetterGenerator::reset() {
  for (uint8_t& c : m_counts) c = 0;
}

uint8_t CAppLetterGenerator::count(char16_t letter) const {
  return letter >= u'A' && letter <= u'Z' ? m_counts[letter - u'A'] : 0;
}

int32_t CAppLetterGenerator::serialize(ZVFStream* stream) {
  if (!m_pApp) m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  const bool reading = stream->mode == ZVFStream::kRecordRead || stream->mode == ZVFStream::kMemoryRead;
  // Read into a copy, so that a record cut short never leaves half a set.
  uint8_t counts[26];
  // Filled for a write as well, where this copy is what goes out.
  for (int i = 0; i < 26; ++i) counts[i] = m_counts[i];
  for (int i = 0; i < 26; ++i) {
    const int status = ZVFStream::transferU8(stream, &counts[i], 1, 1);
    if (status < 0) return status;
  }
  if (reading) {
    for (int i = 0; i < 26; ++i) m_counts[i] = counts[i];
  }
  return 0;
}

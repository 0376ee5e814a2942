/*
 * Expands printf-style format strings into a bounded buffer, with one template body serving both
 * 8-bit and 16-bit text. The parser copies plain characters and collects each % sequence into a
 * small record of flags, width, precision and length. It hands that record and the next argument
 * to a text, character or number formatter, which checks the argument's kind before reading its
 * value. All output passes through one bounded writer, so the formatters need no bounds checks of
 * their own and test for a full buffer only to stop early.
 */
#include "framework/zvf_format.h"

#include <string>
#include <string_view>

#include "compat/wide_text.h"

namespace {

// Widths and precisions beyond this are taken as this; no text needs more.
constexpr int kMaxField = 4096;

// Bounded writer over a buffer it does not own. One place is kept for the terminator: with
// capacity 4 it stores three characters and drops the rest, and length_ counts only those stored.
template <typename CharT>
class Output {
 public:
  Output(CharT* destination, size_t capacity) : out_(destination), capacity_(capacity) {}
  void put(char32_t c) {
    if (length_ + 1 < capacity_) out_[length_++] = static_cast<CharT>(c);
  }
  void repeat(char32_t c, int count) {
    for (int i = 0; i < count && !full(); ++i) put(c);
  }
  bool full() const { return capacity_ == 0 || length_ + 1 >= capacity_; }
  // Has to end every path that has a buffer, because put writes no terminator.
  size_t finish() {
    if (capacity_ > 0) out_[length_] = 0;
    return length_;
  }

 private:
  CharT* out_;
  size_t capacity_;
  size_t length_ = 0;
};

// One parsed % sequence. Precision -1 means that none was given, which differs from 0: with 0 a
// text is cut to nothing and a zero value prints no digits.
struct Field {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;
  int length = 0;  // -2 hh, -1 h, 0 none, 1 l and longer
  char32_t conversion = 0;
};

// The text of a %s argument in the output's own width.
std::u16string textFor(const ZVFFormatArg& arg, char16_t) {
  if (arg.kind() == ZVFFormatArg::Kind::WideText) {
    return arg.wide() ? std::u16string(arg.wide()) : std::u16string(u"(null)");
  }
  return compat::utf8ToWide(arg.narrow() ? arg.narrow() : "(null)");
}

// The unnamed last parameter only selects the overload for the output's width.
std::string textFor(const ZVFFormatArg& arg, char) {
  if (arg.kind() == ZVFFormatArg::Kind::NarrowText) {
    return arg.narrow() ? std::string(arg.narrow()) : std::string("(null)");
  }
  if (!arg.wide()) return "(null)";
  return compat::wideToUtf8(std::u16string_view(arg.wide(), compat::wideLength(arg.wide())));
}

// Width counts units of the output, so in 8-bit text a three-byte character fills three places.
// The body is cut at kMaxField units.
template <typename CharT>
void padded(Output<CharT>& out, const Field& field, std::basic_string_view<CharT> body) {
  const int size = static_cast<int>(body.size() < kMaxField ? body.size() : kMaxField);
  const int pad = field.width > size ? field.width - size : 0;
  if (!field.left) out.repeat(' ', pad);
  for (int i = 0; i < size && !out.full(); ++i) out.put(static_cast<char16_t>(body[i]));
  if (field.left) out.repeat(' ', pad);
}

template <typename CharT>
void formatText(Output<CharT>& out, const Field& field, const ZVFFormatArg& arg) {
  if (arg.kind() != ZVFFormatArg::Kind::WideText && arg.kind() != ZVFFormatArg::Kind::NarrowText) {
    return;
  }
  auto text = textFor(arg, CharT());
  // Applied after the conversion, so precision also counts units of the output.
  if (field.precision >= 0 && text.size() > static_cast<size_t>(field.precision)) {
    text.resize(static_cast<size_t>(field.precision));
  }
  padded<CharT>(out, field, std::basic_string_view<CharT>(text));
}

template <typename CharT>
void formatCharacter(Output<CharT>& out, const Field& field, const ZVFFormatArg& arg) {
  if (arg.kind() != ZVFFormatArg::Kind::Signed && arg.kind() != ZVFFormatArg::Kind::Unsigned) return;
  const char16_t c = static_cast<char16_t>(arg.asUnsigned());
  if constexpr (sizeof(CharT) == 1) {
    // One 16-bit unit can become several UTF-8 bytes, so it is padded as text.
    const std::string utf8 = compat::wideToUtf8(std::u16string_view(&c, 1));
    padded<CharT>(out, field, utf8);
  } else {
    padded<CharT>(out, field, std::u16string_view(&c, 1));
  }
}

// The early return is needed because shifting a 64-bit value by 64 is undefined. With 8 bits,
// 0x1FF becomes 0xFF.
uint64_t maskTo(uint64_t value, int bits) {
  return bits >= 64 ? value : (value & ((uint64_t{1} << bits) - 1));
}

// Reduces the argument to a sign and a magnitude before laying out the field. A kind mismatch
// returns before any output, so not even the padding appears.
template <typename CharT>
void formatNumber(Output<CharT>& out, const Field& field, const ZVFFormatArg& arg) {
  const bool isPointer = field.conversion == 'p';
  uint64_t magnitude = 0;
  bool negative = false;
  if (isPointer) {
    if (arg.kind() != ZVFFormatArg::Kind::Pointer) return;
    magnitude = arg.pointer();
  } else {
    if (arg.kind() != ZVFFormatArg::Kind::Signed && arg.kind() != ZVFFormatArg::Kind::Unsigned) {
      return;
    }
    const int width = field.length <= -2 ? 8 : field.length == -1 ? 16 : field.length == 0 ? 32 : 64;
    if (field.conversion == 'd' || field.conversion == 'i') {
      int64_t v = arg.asSigned();
      // The casts keep the low bits and read them as signed: with hh, 200 becomes -56.
      if (width == 8) v = static_cast<int8_t>(v);
      if (width == 16) v = static_cast<int16_t>(v);
      if (width == 32) v = static_cast<int32_t>(v);
      negative = v < 0;
      // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude does not
      // fit in int64_t.
      magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    } else {
      // Unsigned conversions see the argument's bits, at most its own width.
      const int own = arg.bits() > 0 ? arg.bits() : 64;
      // A negative int is held sign-extended to 64 bits; masking to its own 32 makes "%lx" of -1
      // print ffffffff instead of sixteen digits.
      magnitude = maskTo(arg.asUnsigned(), width < own ? width : own);
    }
  }
  const unsigned base = (field.conversion == 'x' || field.conversion == 'X' || isPointer) ? 16
                        : field.conversion == 'o'                                         ? 8
                                                                                         : 10;
  const char* digitsOf = field.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  // The longest case, a 64-bit value in octal, takes 22 digits. They are produced lowest first and
  // written out backwards; the do loop gives zero its one digit.
  char digits[24];
  int n = 0;
  do {
    digits[n++] = digitsOf[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  if (field.precision == 0 && n == 1 && digits[0] == '0' && !isPointer) n = 0;

  // Sign and base prefix: at most "-" or "+" or " ", then "0x".
  char prefix[4];
  int prefixLength = 0;
  const bool isDecimal = field.conversion == 'd' || field.conversion == 'i';
  if (negative) {
    prefix[prefixLength++] = '-';
  } else if (field.plus && isDecimal) {
    prefix[prefixLength++] = '+';
  } else if (field.space && isDecimal) {
    prefix[prefixLength++] = ' ';
  }
  if (isPointer || (field.alternate && (field.conversion == 'x' || field.conversion == 'X') && n > 0)) {
    prefix[prefixLength++] = '0';
    prefix[prefixLength++] = field.conversion == 'X' ? 'X' : 'x';
  }
  const int precisionZeros = field.precision > n ? field.precision - n : 0;
  const int body = prefixLength + precisionZeros + n;
  const int pad = field.width > body ? field.width - body : 0;
  // Zeros go between prefix and digits, spaces before the prefix. "%06d" of -42 has a body of 3
  // and a pad of 3 and gives -00042. A precision turns zero padding off, so "%06.3d" gives two
  // spaces and -042.
  const bool zeroPad = field.zero && !field.left && field.precision < 0;
  if (!field.left && !zeroPad) out.repeat(' ', pad);
  for (int i = 0; i < prefixLength; ++i) out.put(static_cast<unsigned char>(prefix[i]));
  if (zeroPad) out.repeat('0', pad);
  out.repeat('0', precisionZeros);
  for (int i = n - 1; i >= 0; --i) out.put(static_cast<unsigned char>(digits[i]));
  if (field.left) out.repeat(' ', pad);
}

// Leaves p on the first character that is not a digit; without digits the result is 0, so "%.d"
// means precision 0. Capping at each step keeps a long run of digits from overflowing int.
template <typename CharT>
int readNumber(const CharT*& p) {
  int value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + static_cast<int>(*p - '0');
    if (value > kMaxField) value = kMaxField;
    ++p;
  }
  return value;
}

template <typename CharT>
size_t formatInto(CharT* destination, size_t capacity, const CharT* format,
                  std::span<const ZVFFormatArg> args) {
  Output<CharT> out(destination, capacity);
  if (!destination || capacity == 0) return 0;
  if (!format) return out.finish();
  size_t next = 0;
  // Past the end of the list this yields kind None, which the formatters reject without output.
  auto take = [&]() -> ZVFFormatArg { return next < args.size() ? args[next++] : ZVFFormatArg(); };
  // Reads a * width or precision. An argument that is not an integer is still consumed and counts
  // as 0. Clamping comes before the cast, so a large 64-bit value cannot wrap to a small int.
  auto takeInt = [&]() -> int {
    const ZVFFormatArg a = take();
    int64_t v = a.kind() == ZVFFormatArg::Kind::Signed || a.kind() == ZVFFormatArg::Kind::Unsigned
                    ? a.asSigned()
                    : 0;
    if (v > kMaxField) v = kMaxField;
    if (v < -kMaxField) v = -kMaxField;
    return static_cast<int>(v);
  };
  const CharT* p = format;
  while (*p && !out.full()) {
    if (*p != '%') {
      out.put(static_cast<char16_t>(*p++));
      continue;
    }
    const CharT* start = p++;
    Field field;
    for (;; ++p) {
      if (*p == '-') field.left = true;
      else if (*p == '0') field.zero = true;
      else if (*p == '+') field.plus = true;
      else if (*p == ' ') field.space = true;
      else if (*p == '#') field.alternate = true;
      else break;
    }
    if (*p == '*') {
      ++p;
      field.width = takeInt();
      // A width of -8 from the argument acts as the flag - with width 8.
      if (field.width < 0) {
        field.left = true;
        field.width = -field.width;
      }
    } else {
      field.width = readNumber(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        field.precision = takeInt();
        if (field.precision < 0) field.precision = -1;
      } else {
        field.precision = readNumber(p);
      }
    }
    if (*p == 'h') {
      field.length = -1;
      if (*++p == 'h') {
        field.length = -2;
        ++p;
      }
    } else if (*p == 'l' || *p == 'z' || *p == 'j' || *p == 't') {
      field.length = 1;
      // p moves past the first letter before the second test, so ll is consumed whole.
      if (*p++ == 'l' && *p == 'l') ++p;
    }
    field.conversion = static_cast<char32_t>(*p);
    switch (field.conversion) {
      // Consumes no argument and ignores flags and width.
      case '%': out.put('%'); break;
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'p':
        formatNumber(out, field, take());
        break;
      case 's': case 'S': formatText(out, field, take()); break;
      case 'c': formatCharacter(out, field, take()); break;
      default:
        // Not a conversion: the text stands as it is.
        for (const CharT* q = start; q < p && !out.full(); ++q) out.put(static_cast<char16_t>(*q));
        // When the format ends inside a sequence, p is on the terminator and must stay there for
        // the outer loop to end: "100%" prints unchanged.
        if (*p) out.put(static_cast<char16_t>(*p));
        break;
    }
    if (*p) ++p;
  }
  return out.finish();
}

}  // namespace

// The count is what was stored, not what the whole text would need, so a result of capacity - 1
// can mean that the text was cut.
size_t ZVFFormatWide(char16_t* destination, size_t capacity, const char16_t* format,
                     std::span<const ZVFFormatArg> args) {
  return formatInto(destination, capacity, format, args);
}

size_t ZVFFormatNarrow(char* destination, size_t capacity, const char* format,
                       std::span<const ZVFFormatArg> args) {
  return formatInto(destination, capacity, format, args);
}

// printf-style formatting into bounded buffers of 16-bit (char16_t) or 8-bit
// text. The system's wide formatter assumed 16-bit characters, which Linux's
// vswprintf does not have, so this one does the work for both widths.
//
// Conversions: d i u x X o c s p %, with the flags - 0 + space #, a width and
// a precision (digits or *), and the lengths hh h l ll z j t. Arguments carry
// their own type, so a mismatch or a missing argument prints nothing instead
// of reading garbage:
// - integers (and bool, enums, char16_t) for d i u x X o c: without a length
//   they are taken as 32 bits, with h as 16 and with hh as 8 (so "%hd" of
//   40000 prints -25536); with l and longer at their own width;
// - const char16_t* or const char* for s, in either formatter (converted
//   through UTF-8; null prints "(null)"); any other pointer for p.
// The output always ends with a terminator inside the capacity and is cut at
// capacity - 1 characters.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

class ZVFFormatArg {
 public:
  enum class Kind { None, Signed, Unsigned, WideText, NarrowText, Pointer };

  ZVFFormatArg() = default;

  template <typename T>
  ZVFFormatArg(T value) {  // NOLINT: converting on purpose
    using V = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<V, const char16_t*> || std::is_same_v<V, char16_t*>) {
      kind_ = Kind::WideText;
      wide_ = value;
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
      kind_ = Kind::NarrowText;
      narrow_ = value;
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
      kind_ = Kind::Pointer;
    } else if constexpr (std::is_pointer_v<V>) {
      kind_ = Kind::Pointer;
      pointer_ = reinterpret_cast<uintptr_t>(value);
    } else if constexpr (std::is_enum_v<V>) {
      *this = ZVFFormatArg(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_same_v<V, bool>) {
      kind_ = Kind::Unsigned;
      bits_ = 8;
      unsigned_ = value ? 1 : 0;
    } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
      kind_ = Kind::Signed;
      bits_ = sizeof(V) * 8;
      signed_ = static_cast<int64_t>(value);
    } else if constexpr (std::is_integral_v<V>) {
      kind_ = Kind::Unsigned;
      bits_ = sizeof(V) * 8;
      unsigned_ = static_cast<uint64_t>(value);
    } else {
      static_assert(std::is_integral_v<V>, "ZVFFormatArg: unsupported argument type");
    }
  }

  Kind kind() const { return kind_; }
  int bits() const { return bits_; }
  int64_t asSigned() const { return kind_ == Kind::Signed ? signed_ : static_cast<int64_t>(unsigned_); }
  uint64_t asUnsigned() const {
    return kind_ == Kind::Signed ? static_cast<uint64_t>(signed_) : unsigned_;
  }
  const char16_t* wide() const { return wide_; }
  const char* narrow() const { return narrow_; }
  uintptr_t pointer() const { return pointer_; }

 private:
  Kind kind_ = Kind::None;
  int bits_ = 0;
  int64_t signed_ = 0;
  uint64_t unsigned_ = 0;
  const char16_t* wide_ = nullptr;
  const char* narrow_ = nullptr;
  uintptr_t pointer_ = 0;
};

// The formatter itself; returns the number of characters written before the
// terminator. Nothing is written when capacity is 0.
size_t ZVFFormatWide(char16_t* destination, size_t capacity, const char16_t* format,
                     std::span<const ZVFFormatArg> args);
size_t ZVFFormatNarrow(char* destination, size_t capacity, const char* format,
                       std::span<const ZVFFormatArg> args);

// Formats into a wide buffer of capacity characters; returns destination.
template <typename... Args>
char16_t* ZVFWStrPrintF(char16_t* destination, size_t capacity, const char16_t* format,
                        Args... args) {
  const ZVFFormatArg list[] = {ZVFFormatArg(args)..., ZVFFormatArg()};
  ZVFFormatWide(destination, capacity, format, std::span<const ZVFFormatArg>(list, sizeof...(Args)));
  return destination;
}

// Formats into an 8-bit buffer of capacity bytes; returns destination.
template <typename... Args>
char* ZVFStrPrintF(char* destination, size_t capacity, const char* format, Args... args) {
  const ZVFFormatArg list[] = {ZVFFormatArg(args)..., ZVFFormatArg()};
  ZVFFormatNarrow(destination, capacity, format, std::span<const ZVFFormatArg>(list, sizeof...(Args)));
  return destination;
}

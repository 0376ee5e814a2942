// Message strings: string resources of the form "KIND|Title|Text|Buttons"
// from which the message boxes are built.
#pragma once

#include <string>
#include <string_view>

enum class ZVMessageIcon { None, Question, Exclamation, Stop, Information };
enum class ZVMessageButtons { Ok, OkCancel, YesNo };

struct ZVMessageString {
  std::u16string kind;     // "CONFIRMATION", "WARNING", "ERROR" or "INFORMATION"
  std::u16string title;
  std::u16string text;
  std::u16string buttons;  // "OK", "OKCancel" or "YesNo"; any other word gives OK
  ZVMessageIcon icon = ZVMessageIcon::None;
  ZVMessageButtons buttonSet = ZVMessageButtons::Ok;
};

// Splits a message string at "|" into its four fields (a further "|" ends
// the buttons field) and reads the icon and buttons from KIND and Buttons,
// without regard to case. False, with nothing to show, when the string is
// empty or has fewer than four fields.
bool ZVParseMessageString(std::u16string_view message, ZVMessageString* out);

// Case-insensitive comparison of ASCII letters, as the fields are compared.
bool ZVEqualsIgnoringCase(std::u16string_view a, std::u16string_view b);

/*
 * Cuts a bar-separated string into four owned strings, then derives the icon and button set from
 * the first and last. Words that match nothing leave the enum defaults in place, so an unknown
 * kind or button word is not a parse failure.
 */
#include "platform/zv_message_string.h"

namespace {

char16_t folded(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

bool ZVEqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (folded(a[i]) != folded(b[i])) return false;
  }
  return true;
}

bool ZVParseMessageString(std::u16string_view message, ZVMessageString* out) {
  *out = ZVMessageString();
  std::u16string* fields[4] = {&out->kind, &out->title, &out->text, &out->buttons};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t bar = message.find(u'|', start);
    // Only three bars are required, because the buttons field may run to the end of the string.
    if (i < 3 && bar == std::u16string_view::npos) {
      *out = ZVMessageString();
      return false;
    }
    *fields[i] = std::u16string(message.substr(start, bar == std::u16string_view::npos ? bar : bar - start));
    start = bar + 1;
  }
  if (ZVEqualsIgnoringCase(out->kind, u"CONFIRMATION")) {
    out->icon = ZVMessageIcon::Question;
  } else if (ZVEqualsIgnoringCase(out->kind, u"WARNING")) {
    out->icon = ZVMessageIcon::Exclamation;
  } else if (ZVEqualsIgnoringCase(out->kind, u"ERROR")) {
    out->icon = ZVMessageIcon::Stop;
  } else if (ZVEqualsIgnoringCase(out->kind, u"INFORMATION")) {
    out->icon = ZVMessageIcon::Information;
  }
  if (ZVEqualsIgnoringCase(out->buttons, u"OKCancel")) {
    out->buttonSet = ZVMessageButtons::OkCancel;
  } else if (ZVEqualsIgnoringCase(out->buttons, u"YesNo")) {
    out->buttonSet = ZVMessageButtons::YesNo;
  }
  return true;
}

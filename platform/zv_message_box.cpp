/*
 * Builds box flags from a parsed message string and folds the box's answer into a few codes.
 * ZVMessageBox loads the string by id, splits it with ZVParseMessageString, maps icon and buttons
 * in flagsFor and shows the result over g_ctlState.mainWindow. ZVShowMessage and
 * ZVShowBuildDetails take their text directly and return the raw MessageBoxW result, so 1 means OK
 * from them but Cancel or No from ZVMessageBox.
 */
#include "platform/zv_message_box.h"

#include <string>

#include "compat/message_box.h"
#include "compat/wide_text.h"
#include "platform/ctl_state.h"
#include "platform/zv_message_string.h"
#include "platform/zv_strings.h"

namespace {

constexpr UINT kSetForeground = 0x00010000;
constexpr UINT kTopmost = 0x00040000;

// Message strings may be this long.
constexpr size_t kMessageCapacity = 1000;

// MB_OK is zero, so the Ok case adds no bit. A WARNING with YesNo gives 0x10000 | 0x30 | 0x4 =
// 0x10034.
UINT flagsFor(const ZVMessageString& m) {
  UINT flags = kSetForeground;
  switch (m.icon) {
    case ZVMessageIcon::Question: flags |= MB_ICONQUESTION; break;
    case ZVMessageIcon::Exclamation: flags |= MB_ICONWARNING; break;
    case ZVMessageIcon::Stop: flags |= MB_ICONERROR; break;
    case ZVMessageIcon::Information: flags |= MB_ICONINFORMATION; break;
    case ZVMessageIcon::None: break;
  }
  switch (m.buttonSet) {
    case ZVMessageButtons::OkCancel: flags |= MB_OKCANCEL; break;
    case ZVMessageButtons::YesNo: flags |= MB_YESNO; break;
    case ZVMessageButtons::Ok: flags |= MB_OK; break;
  }
  return flags;
}

std::u16string wide(const char* text) { return compat::utf8ToWide(text ? text : ""); }

}  // namespace

int32_t ZVMessageBox(uint16_t stringId) {
  // There are no dialog templates on this platform, only message strings.
  char16_t buffer[kMessageCapacity + 1];
  const int length = ZVLoadStringTo(stringId, buffer, kMessageCapacity + 1);
  // This check must precede the cast below, which would turn a negative length into a huge view.
  if (length <= 0) return kZVMessageNone;
  ZVMessageString message;
  if (!ZVParseMessageString(std::u16string_view(buffer, static_cast<size_t>(length)), &message)) {
    return kZVMessageNone;
  }
  const int answer = MessageBoxW(g_ctlState.mainWindow, message.text.c_str(), message.title.c_str(),
                                 flagsFor(message));
  if (answer == IDOK || answer == IDYES) return 0;
  if (answer == IDCANCEL || answer == IDNO) return 1;
  return kZVMessageNone;
}

// The narrowing loses nothing: the possible results are 0, 1 and 65535, and all fit in 16 bits.
uint16_t ZVShowAlert(uint16_t stringId) { return static_cast<uint16_t>(ZVMessageBox(stringId)); }

int32_t ZVShowMessage(const char16_t* text) {
  return MessageBoxW(nullptr, text ? text : u"", u"Application Message",
                     MB_OK | kSetForeground | kTopmost);
}

int32_t ZVShowBuildDetails(const char* applicationDate, const char* applicationTime) {
  // __TIME__ and __DATE__ are fixed when this source is compiled, so the CTL part changes only
  // when it is compiled again.
  const std::u16string text = u"CTL Build:\n" + wide(__TIME__) + u"\n" + wide(__DATE__) +
                              u"\n\nApplication Build:\n" + wide(applicationTime) + u"\n" +
                              wide(applicationDate);
  return MessageBoxW(nullptr, text.c_str(), u"Build Details", MB_OK | kTopmost);
}

/*
 * Fills the about box's labels when the form reports that it has loaded, and closes the form on
 * either of its buttons. The load handler gathers string resources into fixed stack buffers, joins
 * them into one line and passes the texts to gadgets by id. The button handler keeps no state and
 * acts on the gadget id alone.
 */
#include "game/app_about_form.h"

#include <new>
#include <string>

#include "framework/zvf_application.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_resource_manager.h"
#include "framework/zvf_utils.h"
#include "platform/zv_message_box.h"
#include "widgets/zvf_control_event.h"

namespace {

constexpr uint32_t kButtonEvent = 1;
constexpr uint32_t kBuildDateValue = 987;
constexpr uint16_t kTextCapacity = 256;

// The compiler's date stamp ("Mmm dd yyyy") as wide text.
std::u16string buildDate() {
  // The stamp is that of this source file's own compilation, so rebuilding other files alone
  // leaves it as it was. A day below 10 is padded with a second space, not a zero.
  const char* date = __DATE__;
  return std::u16string(date, date + std::char_traits<char>::length(date));
}

}  // namespace

CAppAboutForm::CAppAboutForm() { setName("frmabout"); }

CZVFObject* CAppAboutForm::create() { return new (std::nothrow) CAppAboutForm(); }

int32_t CAppAboutForm::onFormEvent(const ZVFFormEvent* event) {
  if (!event || event->kind != kZVFFormLoaded) return kZVFHandled;
  CZVFResourceManager* strings = resourceManager();
  // Zero-filled so that without a resource manager they are still terminated, empty strings.
  char16_t name[kTextCapacity] = {};
  char16_t version[kTextCapacity] = {};
  char16_t firstYear[kTextCapacity] = {};
  if (strings) {
    strings->getString(kGameName, name, kTextCapacity);
    strings->getString(kVersionText, version, kTextCapacity);
    strings->getString(kFirstYear, firstYear, kTextCapacity);
  }
  std::u16string line = name;
  line += u' ';
  line += version;
  // The suffix carries its own leading space, so none is added here.
  line += kVersionSuffix;
  setGadgetText(kVersion, line.c_str());

  setGadgetValue(kBuildDate, kBuildDateValue);
  setGadgetText(kBuildDate, buildDate().c_str());

  char16_t years[kTextCapacity] = {};
  ZVFFormatYearRange(years, kTextCapacity, firstYear);
  replaceGadgetTextToken(kCopyright, u"#a", years);
  replaceGadgetTextToken(kCopyright, u"#a", years);
  return kZVFHandled;
}

int32_t CAppAboutForm::onControl(const ZVFControlEvent* event) {
  if (!event || event->kind != kButtonEvent) return kZVFNotHandled;
  switch (event->gadgetId) {
    case kDone:
      invalidate();
      markClosing();
      return kZVFHandled;
    case kBuildDetails:
      ZVShowBuildDetails(__DATE__, __TIME__);
      invalidate();
      markClosing();
      return kZVFHandled;
    default:
      return kZVFNotHandled;
  }
}

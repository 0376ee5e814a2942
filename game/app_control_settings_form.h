// CAppControlSettingsForm ("frmctrl", form 1060): the keys of the five game
// actions, one button each showing the names of its keys; a button opens
// the key-capture screen (1071) for its action, Defaults restores the
// controls manager's key map. The screen refuses to open (-50) while the
// application has no hardware-controls service. Main thread only.
#pragma once

#include <cstdint>

#include "game/app_widget_form.h"

class IAppControls;

class CAppControlSettingsForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1060;
  static constexpr uint16_t kCaptureFormId = 1071;
  enum : uint16_t { kDone = 1, kDefaults = 6 };
  // The control gadgets, one per action: left, right, up, down, select.
  static constexpr uint16_t kControlGadgets[] = {1066, 1067, 1068, 1069, 1070};

  CAppControlSettingsForm();
  static CZVFObject* create();

  int32_t load(uint16_t formId, uint32_t userData) override;
  int32_t onFormEvent(const ZVFFormEvent* event) override;
  int32_t onControl(const ZVFControlEvent* event) override;
  // Each control gadget gets the names of its action's keys; -50 without
  // application or controls.
  int32_t showKeyNames();

 private:
  IAppControls* controls() const;
};

// CAppControlPressForm ("frmkey", form 1071): waits for a key and gives it
// to the action of the control gadget whose id is the user parameter (a
// plain value). A key already held when it opens is not taken: the screen
// arms once every key was seen up, and then takes the first key pressed.
class CAppControlPressForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1071;
  static constexpr uint16_t kNoAction = 255;
  // The capture titles are strings 2131-2135: the gadget id plus this.
  static constexpr uint16_t kTitleOffset = 1065;

  CAppControlPressForm();
  static CZVFObject* create();

  // The action of a control gadget; 255 for any other id.
  static uint8_t controlSlot(uint32_t gadgetId);

  int32_t load(uint16_t formId, uint32_t userData) override;
  int32_t onFormEvent(const ZVFFormEvent* event) override;
  // Every frame: 1 while waiting for every key to be up, 2 while armed
  // without a key; the key taken closes the screen.
  int32_t onTick() override;

  bool isArmed() const { return m_armed != 0; }

 private:
  IAppControls* controls() const;

  uint8_t m_armed = 0;
};

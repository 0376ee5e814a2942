// CZVFForm: the base of every screen (type id 8). A form is built from its
// kFRM description; it owns a form core that sizes and draws its frame, a
// gadget handler that holds its widgets and, when the description names a
// menu, a menu handler. The form handler gives it ticks, keys, pens and
// drawing, and the form passes each through a fixed order of handlers and
// hooks; the game's screens implement the hooks.
//
// A form lives on the form handler's stack: loaded (event 0), resumed while
// it is the top form (event 2), paused while a form lies above it (event 3),
// marked closing, and removed by the handler's next tick (event 1).
#pragma once

#include <cstdint>

#include "framework/zvf_dirty_grid.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_object.h"

struct ZVFFormDescription;

class CZVFForm : public CZVFObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  CZVFForm();
  // Invalidates the form, frees the title and deletes the gadget handler,
  // the menu handler and the core.
  ~CZVFForm() override;

  // The form's own payload in its saved state; the base has none: 0.
  int32_t serialize(ZVFStream* stream) override;
  // Loads the kFRM of formId (called by CZVFFormHandler::openForm): 0, -9 no
  // memory, -5 no description, -1 a malformed one, -50 no application, or
  // the gadgets' failure.
  virtual int32_t load(uint16_t formId, uint32_t userData);
  // Once per frame while the form is on the stack and not closing.
  virtual int32_t tick();
  // The program was activated or deactivated: event 2 or 3; the pause
  // count does not change.
  virtual void activate(int32_t active);
  virtual int32_t handleKey(uint32_t key, uint32_t modifier, uint32_t flags);
  // Screen coordinates; the top bit of flags sends the event to the raw
  // hook alone.
  virtual int32_t handlePen(int32_t phase, int16_t x, int16_t y, uint32_t flags);
  virtual int32_t handleTextInput(const char16_t* text);

  // Hooks of the screens; each answers 1 when it took the event, 2 when it
  // passes on (the base passes everything on).
  virtual int32_t onControl(const ZVFControlEvent* event);
  virtual int32_t onKey(const ZVFKeyEvent* event);
  virtual int32_t onPenInForm(const ZVFPenEvent* event);
  virtual int32_t onPenRaw(const ZVFPenEvent* event);
  virtual int32_t onFormEvent(const ZVFFormEvent* event);
  virtual int32_t onMenu(const ZVFMenuEvent* event);
  virtual int32_t onTick();
  // Called by the core while it draws the form's body.
  virtual int32_t drawBackground();
  // Called after the gadgets were drawn.
  virtual int32_t drawOverlay();
  // The back key: quits the application, or closes the form when the
  // application's back key closes forms. 1; 2 without application.
  virtual int32_t back();

  // Pause count + 1 (at most 255); the step from 0 sends event 3.
  void pause();
  // Pause count - 1 when above 0; reaching 0 sends event 2.
  void resume();
  // The active top form: pause count 0 and no menu covering it.
  bool isActive() const;
  // Marks the form's bounds and its menus dirty.
  void invalidate();
  // Marks a part of the form dirty (the cores' title bars).
  void invalidateRect(const ZVFRect& r);
  // Invalidates the form and marks it for removal at the handler's next tick.
  void markClosing();
  bool isClosing() const { return m_closing != 0; }

  // The pre-draw query (top form first): declares the area the form covers
  // opaquely to the dirty grid.
  void queryDirty();
  // Draws what is dirty and not covered by an opaque form above (bottom form
  // first).
  void draw();

  void scrollBy(int dx, int dy, bool clamp);
  void centre();
  // The title becomes that string; a missing string gives an empty title.
  void setTitleFromResource(uint16_t stringId);
  const char16_t* title() const { return m_pTitle; }

  CZVFGadget* getGadget(uint16_t id);
  uint32_t getGadgetValue(uint16_t id);
  const char16_t* getGadgetText(uint16_t id);
  void setGadgetValue(uint16_t id, uint32_t value);
  void setGadgetText(uint16_t id, const char16_t* text);
  void replaceGadgetTextToken(uint16_t id, const char16_t* token, const char16_t* value);
  void showGadget(uint16_t id, uint8_t visible);
  void removeGadget(uint16_t id);
  void closeAllMenus();
  void setMenuItemState(uint16_t command, uint16_t flags);

  // The saved state: the gadgets' state, u16 menu id, u32 user parameter and
  // the payload (serialize).
  uint32_t getStateSize();
  int32_t saveStateToStream(ZVFStream* stream, CZVFDatabase* database);
  // Reads the state back; a failure of -1 is retried with the stream's
  // version lowered by one, down to version 1. The last status.
  int32_t loadStateFromStream(ZVFStream* stream, CZVFDatabase* database);

  // Hands a form event to onFormEvent; its answer.
  int32_t sendFormEvent(uint32_t kind, uint16_t value = 0, const uint8_t* data = nullptr,
                        uint16_t dataLength = 0);

  uint16_t formId() const { return m_formId; }
  uint32_t userData() const { return m_userData; }
  uint8_t pauseCount() const { return m_pauseCount; }
  bool isDragging() const { return m_dragging != 0; }
  bool isLanguageIndependent() const { return m_languageIndependent != 0; }
  uint16_t flags() const { return m_flags; }
  uint16_t menuId() const { return m_menuId; }
  const ZVFRect& bounds() const { return m_bounds; }
  const ZVFRect& titleRect() const { return m_titleRect; }
  const ZVFRect& frameRect() const { return m_frameRect; }
  const ZVFRect& clientRect() const { return m_clientRect; }
  int16_t layoutValue() const { return m_layoutValue; }
  CZVFFormCore* core() const { return m_pCore; }
  CZVFGadgetHost* gadgetHandler() const { return m_pGadgetHandler; }
  CZVFMenuHandler* menuHandler() const { return m_pMenuHandler; }
  CZVFGraphics* graphics() const { return m_pGraphics; }
  CZVFFontManager* fontManager() const { return m_pFontManager; }
  CZVFResourceManager* resourceManager() const { return m_pResourceManager; }

  // The cores draw with these, as the frame styles combine the form's fade
  // alpha with each of its alphas.
  uint8_t frameAlpha() const { return m_frameAlpha; }
  uint8_t titleBarAlpha() const { return m_titleBarAlpha; }
  uint8_t titleAlpha() const { return m_titleAlpha; }
  uint8_t backgroundAlpha() const { return m_backgroundAlpha; }
  uint8_t fadeAlpha() const { return m_fadeAlpha; }
  uint16_t backgroundColour() const { return m_backgroundColour; }
  uint16_t titleFont() const { return m_titleFont; }
  uint16_t frameImage(int i) const { return m_frameImages[i]; }
  uint16_t titleBarImage(int i) const { return m_titleBarImages[i]; }
  bool hasTitle() const { return m_pTitle != nullptr; }

  // What the cores set while they lay the form out.
  void setBounds(const ZVFRect& r) { m_bounds = r; }
  void setTitleRect(const ZVFRect& r) { m_titleRect = r; }
  void setFrameRect(const ZVFRect& r) { m_frameRect = r; }
  void setClientRect(const ZVFRect& r) { m_clientRect = r; }
  // Moves the gadgets' origin to the client corner.
  void placeGadgets();

 protected:
  void setLanguageIndependent(bool on) { m_languageIndependent = on ? 1 : 0; }
  void setFadeAlpha(uint8_t alpha) { m_fadeAlpha = alpha; }
  // After a change to a gadget of a form whose height follows its gadgets.
  void refit();

 private:
  int32_t loadDescription(const ZVFFormDescription& d);
  // The gadgets changed: lay them out again, then refit a fitting form.
  void gadgetsChanged();
  int32_t transferState(ZVFStream* stream);
  bool onScreenRect(int x, int y, const ZVFRect& r) const;

  CZVFFormCore* m_pCore = nullptr;
  uint16_t m_formId = 0;
  uint8_t m_closing = 0;
  uint8_t m_pauseCount = 1;
  uint32_t m_userData = 0;
  char16_t* m_pTitle = nullptr;
  uint8_t m_movable = 1;
  uint8_t m_dragging = 0;
  int16_t m_lastPenX = 0;
  int16_t m_lastPenY = 0;
  uint16_t m_frameImages[8] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
  uint8_t m_frameAlpha = 255;
  uint16_t m_titleBarImages[3] = {kNone, kNone, kNone};
  uint8_t m_titleBarAlpha = 255;
  uint16_t m_titleFont = 0;
  uint8_t m_titleAlpha = 255;
  uint16_t m_backgroundColour = 0;
  uint8_t m_backgroundAlpha = 255;
  uint16_t m_gadgetColour = 0;
  uint8_t m_gadgetAlpha = 255;
  int16_t m_layoutValue = 0;
  uint8_t m_languageIndependent = 0;
  uint8_t m_fitHeight = 0;
  uint8_t m_fadeAlpha = 255;
  uint16_t m_flags = 0;
  CZVFGraphics* m_pGraphics = nullptr;
  CZVFResourceManager* m_pResourceManager = nullptr;
  CZVFFontManager* m_pFontManager = nullptr;
  uint16_t m_menuId = kNone;
  CZVFMenuHandler* m_pMenuHandler = nullptr;
  CZVFGadgetHost* m_pGadgetHandler = nullptr;
  ZVFRect m_bounds{0, 0, 0, 0};
  ZVFRect m_titleRect{0, 0, 0, 0};
  ZVFRect m_frameRect{0, 0, 0, 0};
  ZVFRect m_clientRect{0, 0, 0, 0};
};

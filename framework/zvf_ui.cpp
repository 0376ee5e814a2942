/*
 * Window messages enter through handleSystemEvent, are split into key-down, key-up, character and
 * composition, and end as handleKey or handleTextInput calls on the form handler. One press can
 * arrive both as a key and as a character, so the pending fields set by the first message decide
 * whether a later one is dropped; messages must therefore come in the window's order. Until
 * startUp has succeeded, ticks, drawing and activation do nothing and no input reaches a form.
 */
#include "framework/zvf_ui.h"

#include <algorithm>
#include <new>

#include "compat/input_method.h"
#include "compat/wave_out.h"
#include "compat/window.h"
#include "compat/window_messages.h"
#include "framework/zvf_application.h"
#include "framework/zvf_form_handler.h"
#include "platform/zv_app_bridge.h"
#include "platform/zv_shell.h"
#include "platform/zv_system.h"
#include "platform/zv_text_input.h"

namespace {

constexpr const char* kSource = "zvf_ui";

// Key codes go out with this flag and characters with flags 0, which keeps equal values apart: 37
// is the left arrow with it and '%' without.
constexpr uint32_t kNavigation = 1;

bool isSoftKey(uint32_t key) { return key == 112 || key == 113 || key == 194 || key == 195; }
bool isArrow(uint32_t key) { return key >= 37 && key <= 40; }

constexpr uint32_t kEscape = 27;
constexpr uint32_t kEnter = 13;
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kSpace = 32;
constexpr uint32_t kDelete = 46;
constexpr uint32_t kEndKey = 115;
constexpr uint32_t kActionKey = 134;
constexpr uint32_t kBackKey = 92;
constexpr uint32_t kVolumeUp = 117;
constexpr uint32_t kVolumeDown = 118;

}  // namespace

CZVFUI::CZVFUI(CZVFObject* owner) : CZVFObject(owner), m_deviceFamily(ZVGetDeviceType()) {
  setTypeId(kZVFKindUI, this);
}

CZVFUI::~CZVFUI() {
  if (m_pFormHandler) m_pFormHandler->closeAllForms();
  delete m_pFormHandler;
}

int32_t CZVFUI::startUp() {
  // A second call keeps the handler and the forms it holds.
  if (m_pFormHandler) return kZVOk;
  m_pFormHandler = new (std::nothrow) CZVFFormHandler(this);
  if (!m_pFormHandler) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  return kZVOk;
}

void CZVFUI::tick() {
  if (m_pFormHandler) m_pFormHandler->tick();
}

void CZVFUI::draw() {
  if (m_pFormHandler) m_pFormHandler->updateAndDraw();
}

int32_t CZVFUI::handlePen(int32_t phase, int16_t x, int16_t y, uint32_t flags) {
  return m_pFormHandler ? m_pFormHandler->handlePen(phase, x, y, flags) : kZVFNotHandled;
}

int32_t CZVFUI::handleKey(uint32_t key, uint32_t modifier, uint32_t flags) {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (app && app->loadScreen()) return kZVFHandled;
  return m_pFormHandler ? m_pFormHandler->handleKey(key, modifier, flags) : kZVFNotHandled;
}

void CZVFUI::activate(int32_t active) {
  if (m_pFormHandler) m_pFormHandler->activate(active);
}

int32_t CZVFUI::handleSystemEvent(const ZVSystemEvent* event) {
  if (!event) return kZVFNotHandled;
  const uint32_t w = static_cast<uint32_t>(event->wParam);
  switch (event->message) {
    case WM_KEYDOWN:
      return keyDown(w);
    case WM_KEYUP:
      return keyUp(w);
    case WM_CHAR:
      return character(w);
    case WM_IME_ENDCOMPOSITION:
      return endComposition();
    case WM_IME_COMPOSITION:
      return composition(event->lParam);
    default:
      return kZVFNotHandled;
  }
}

int32_t CZVFUI::keyDown(uint32_t key) {
  if (key == kEscape) {
    ZVCloseMainWindow();
  } else if (key == kEndKey) {
    SetForegroundWindow(GetDesktopWindow());
    ZVCloseMainWindow();
  }
  if (isPocketPC() && key == kActionKey) {
    m_enterPending = 1;
  } else if (key == kEnter) {
    // The form gets this Enter now, so character() must drop the WM_CHAR 13 of the same press, or
    // the form would see Enter twice.
    m_enterPending = 1;
    return handleKey(kEnter, 0, kNavigation);
  } else if (isSoftKey(key)) {
    // The form hears of a soft key at its key-up; here only the character to drop is noted.
    m_softKeyPending = static_cast<uint16_t>(key);
  } else if (isArrow(key)) {
    return handleKey(key, 0, kNavigation);
  }
  // Claimed on key-down, but the gain moves on key-up, so a held key that repeats makes one step.
  if (key == kVolumeUp || key == kVolumeDown) return kZVFHandled;
  // Windows sends no WM_CHAR for Delete, so it is passed on here the way a character would be.
  if (key == kDelete) handleKey(kDelete, 0, 0);
  return kZVFNotHandled;
}

int32_t CZVFUI::keyUp(uint32_t key) {
  if (isSoftKey(key)) {
    // Not every soft key sends a character: the wait for one ends with the
    // key itself, so a later 'p' or 'q' typed by the player is kept.
    if (m_softKeyPending == key) m_softKeyPending = 0;
    return handleKey(key, 0, kNavigation);
  }
  switch (key) {
    case kBackKey:
      // Back closes the window only if no form takes the Escape. While the load screen is up
      // handleKey answers handled, so Back does nothing then.
      if (handleKey(kEscape, 0, kNavigation) != kZVFHandled) ZVCloseMainWindow();
      return kZVFNotHandled;
    case kVolumeUp:
      changeGain(kGainStep);
      return kZVFHandled;
    case kVolumeDown:
      changeGain(-kGainStep);
      return kZVFHandled;
    default:
      return kZVFNotHandled;
  }
}

void CZVFUI::changeGain(int delta) {
  // The input method must let go of the keys while the volume changes.
  ZVStopTextInput();
  // From 100, two steps down give 36 and then 0; the next step up gives 64.
  compat::setMasterGain(std::clamp(compat::masterGain() + delta, 0, 256));
  ZVStartTextInput();
}

int32_t CZVFUI::character(uint32_t c) {
  if (c == kEnter && m_enterPending) {
    m_enterPending = 0;
    return kZVFNotHandled;
  }
  if (isSmartPhone() && m_enterPending) {
    m_enterPending = 0;
    return kZVFNotHandled;
  }
  if (m_softKeyPending && c == m_softKeyPending) {
    m_softKeyPending = 0;
    return kZVFNotHandled;
  }
  // A device type of 0x0405 passes the first two tests: 4 in the high byte, 5 in the low.
  if (isSmartPhone() && (m_deviceFamily & 0xFF) >= 5 && m_compositionActive) {
    // Takes back the provisional character the composition sent.
    handleKey(kBackspace, 0, 0);
    m_compositionActive = 0;
  }
  return handleKey(c, 0, 0);
}

int32_t CZVFUI::endComposition() {
  // Resends the text stored by the last composition() call, but only if it has two characters or
  // more.
  if (m_composition[0] && m_composition[1] && m_pFormHandler) {
    m_pFormHandler->handleTextInput(nullptr);
    m_pFormHandler->handleTextInput(m_composition);
  }
  return kZVFNotHandled;
}

// FIXME: these rules follow the handheld's multi-tap input method, whose
// composition replaces the provisional character. A desktop input method
// commits its text as WM_CHAR as well, so a text entry can receive the
// provisional space and the composed characters besides the committed text.
int32_t CZVFUI::composition(intptr_t lParam) {
  if (!(lParam & GCS_COMPSTR)) return kZVFNotHandled;
  HWND window = ZVGetMainWindow();
  HIMC context = ImmGetContext(window);
  LONG bytes = 0;
  if (context) {
    bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, m_composition, kCompositionCapacity * sizeof(char16_t));
    ImmReleaseContext(window, context);
  }
  // The call returns bytes or a negative error: 6 bytes make 3 characters, while -2 makes -1,
  // which is raised to 0 and empties the text. The limit of 99 keeps the terminator inside the
  // array.
  const LONG count = std::clamp<LONG>(bytes / static_cast<LONG>(sizeof(char16_t)), 0, kCompositionCapacity);
  m_composition[count] = 0;
  if (!m_compositionActive) {
    handleKey(kSpace, 0, 0);
    m_compositionActive = 1;
  }
  if (m_pFormHandler) m_pFormHandler->handleTextInput(m_composition);
  return kZVFNotHandled;
}

/*
 * Runs the high-score screens: four tables to browse, a name entry after a game and an export
 * code. A table number travels between the screens in the low 16 bits of the user parameter, so
 * the entry form can open the display at the table of the game's mode. Each load fetches the
 * application first and fails without it; the services taken from it may still be null, and the
 * handlers check for that. In the display, the switch sets m_table and the drawing reads its rows
 * through rowText.
 */
#include "game/app_hscore_forms.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_gadget_host.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_highscores.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_resource_manager.h"
#include "game/app_application.h"
#include "game/app_game_form.h"
#include "game/app_layouts.h"
#include "game/app_preferences.h"
#include "game/app_screens.h"
#include "game/app_user_form.h"
#include "widgets/zvf_gadget.h"
#include "widgets/zvf_gadget_keyboard.h"

namespace {

constexpr const char* kSource = "app_hscore_forms";
constexpr uint32_t kButtonEvent = 1;
constexpr uint16_t kTitleStrings[2] = {2310, 2311};
constexpr const char16_t* kWordTableTitles[2] = {u"Best Words", u"Long Words"};

// Cuts the text to size - 1 characters and terminates it: size 4 turns "WORDS" into "WOR". A null
// text gives an empty string, and a size of 0 or less writes nothing.
void copyText(char16_t* out, int size, const char16_t* text) {
  if (size <= 0) return;
  int i = 0;
  for (; text && text[i] && i < size - 1; ++i) out[i] = text[i];
  out[i] = 0;
}

// The digits are plain ASCII, so widening them one by one is enough. The longest 32-bit value,
// 4294967295, has 10 digits and fits the local buffer.
void numberText(uint32_t value, char16_t* out, int size) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
  int i = 0;
  for (; digits[i] && i < size - 1; ++i) out[i] = static_cast<char16_t>(digits[i]);
  if (size > 0) out[i] = 0;
}

CAppPreferences* preferencesOf(CZVFApplication* app) {
  auto* game = dynamic_cast<CAppApplication*>(app);
  return game ? game->preferences() : nullptr;
}

}  // namespace

// --- Display ----------------------------------------------------------------

CAppHScoreDisplayForm::CAppHScoreDisplayForm() { setName("frmhsdisp"); }

int32_t CAppHScoreDisplayForm::load(uint16_t formId, uint32_t userData) {
  m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pApp) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  auto* game = dynamic_cast<CAppApplication*>(m_pApp);
  // Stays null when the application is not a CAppApplication; the screen still loads, and the two
  // score tables then have no rows.
  m_pHighscores = game ? game->highscores() : nullptr;
  const int32_t status = CAppWidgetForm::load(formId, userData);
  if (status != 0) return status;
  // A saved stack of screens may hold any value here; out of range shows
  // the first table rather than reading past the four.
  const uint16_t t = static_cast<uint16_t>(userData & 0xFFFF);
  m_table = t < kTableCount ? t : 0;
  setGadgetValue(kTableSwitch, m_table);
  showTable(m_table);
  removeGadget(kExportButton);
  return kZVOk;
}

// Titles of tables 0 and 1 come from the string resources, those of 2 and 3 from the literals
// here, indexed by t - 2. The output is left empty when there is no resource manager or t is out
// of range.
void CAppHScoreDisplayForm::tableTitle(uint16_t t, char16_t* out, int size) const {
  if (size <= 0) return;
  out[0] = 0;
  if (t < 2) {
    if (m_pApp && m_pApp->resources()) m_pApp->resources()->getString(kTitleStrings[t], out, size);
  } else if (t < kTableCount) {
    copyText(out, size, kWordTableTitles[t - 2]);
  }
}

// Changes the table and the switch's caption but not the switch's value; load and the restore path
// set that value themselves.
void CAppHScoreDisplayForm::showTable(uint16_t t) {
  if (t >= kTableCount) return;
  m_table = t;
  char16_t title[64] = {};
  tableTitle(t, title, 64);
  setGadgetText(kTableSwitch, title);
}

int32_t CAppHScoreDisplayForm::onControl(const ZVFControlEvent* event) {
  if (!event) return kZVFNotHandled;
  if (event->gadgetId == kTableSwitch) {
    const uint32_t value = getGadgetValue(kTableSwitch);
    // The range check runs on the full 32-bit value before it is narrowed; 65536 would otherwise
    // turn into table 0. A value out of range keeps the current table.
    showTable(static_cast<uint16_t>(value < kTableCount ? value : m_table));
    invalidate();
    return kZVFHandled;
  }
  if (event->gadgetId == kExportButton) {
    AppOpenScreen(this, kAppHScoreExportFormId, m_table);
    return kZVFHandled;
  }
  AppOpenScreenOverPlayer(this, kAppTitleFormId, 0);
  return kZVFHandled;
}

int32_t CAppHScoreDisplayForm::onMenu(const ZVFMenuEvent* event) {
  return m_pApp ? m_pApp->onMenu(event) : kZVFNotHandled;
}

int32_t CAppHScoreDisplayForm::onFormEvent(const ZVFFormEvent* event) {
  // Read back with the stack of screens: the load took the table of user
  // parameter 0, and the switch kept the title of the table it was left on
  // but not its value.
  if (event && event->kind == kZVFFormAfterRestore) {
    const char16_t* shown = getGadgetText(kTableSwitch);
    const uint16_t opened = static_cast<uint16_t>(userData() & 0xFFFF);
    uint16_t t = opened < kTableCount ? opened : 0;
    for (uint16_t i = 0; shown && i < kTableCount; ++i) {
      char16_t title[64];
      tableTitle(i, title, 64);
      // The caption is the only trace of the table that was showing, so it is matched against the
      // four titles. Without a match the table from the user parameter stands.
      if (std::u16string_view(title) == std::u16string_view(shown)) t = i;
    }
    setGadgetValue(kTableSwitch, t);
    showTable(t);
    invalidate();
    return kZVFHandled;
  }
  // Only the plane handling below needs graphics, so the restore above works without them.
  CZVFGraphics* g = m_pApp ? m_pApp->graphics() : nullptr;
  if (!event || !g) return kZVFNotHandled;
  if (event->kind == kZVFFormLoaded) {
    g->loadPlane(kPlane);
    return kZVFHandled;
  }
  if (event->kind == kZVFFormRemoving) {
    g->unloadPlane(kPlane);
    return kZVFHandled;
  }
  return kZVFNotHandled;
}

int32_t CAppHScoreDisplayForm::drawBackground() {
  if (m_pApp && m_pApp->graphics()) m_pApp->graphics()->drawBackgroundPlane(kPlane);
  return kZVFHandled;
}

int32_t CAppHScoreDisplayForm::drawOverlay() {
  drawTable();
  return kZVFHandled;
}

bool CAppHScoreDisplayForm::rowText(int row, char16_t* name, char16_t* middle, char16_t* number,
                                    int size) const {
  if (row < 0 || row >= kRows) return false;
  // Cleared before a source is read, so a score table leaves the middle column empty and drawTable
  // skips it. A row outside 0..5 returns earlier and leaves the buffers untouched.
  name[0] = middle[0] = number[0] = 0;
  if (m_table < 2) {
    const ZVHighscoreRow* r = m_pHighscores ? m_pHighscores->getEntry(m_table, row) : nullptr;
    if (!r) return false;
    copyText(name, size, r->name);
    numberText(r->score, number, size);
    return true;
  }
  CAppPreferences* prefs = preferencesOf(m_pApp);
  if (!prefs) return false;
  if (m_table == kBestWords) {
    const AppBestWord& w = prefs->bestWord(row);
    // A score of 0 marks an unused entry here, while the long words use an empty word for that.
    if (w.score == 0) return false;
    copyText(name, size, w.name);
    copyText(middle, size, w.word);
    numberText(w.score, number, size);
    return true;
  }
  const AppLongWord& w = prefs->longWord(row);
  if (w.word[0] == 0) return false;
  copyText(name, size, w.name);
  copyText(middle, size, w.word);
  // The number shown is the length of the word, counted here: "QUIZ" shows 4.
  numberText(static_cast<uint32_t>(std::char_traits<char16_t>::length(w.word)), number, size);
  return true;
}

void CAppHScoreDisplayForm::drawTable() {
  CZVFGraphics* g = m_pApp ? m_pApp->graphics() : nullptr;
  CZVFFontManager* fonts = m_pApp ? m_pApp->fontManager() : nullptr;
  if (!g || !fonts) return;
  const ZVFRect& b = bounds();
  const int nameX = b.x + AppLayout(kLayoutScoreTableNameX);
  // Measured from the name's x to the table's right edge, because the number is drawn from the
  // same x as the name.
  const int numberWidth = AppLayout(kLayoutScoreTableRight) - AppLayout(kLayoutScoreTableNameX);
  const int step = fonts->getImageHeight(kFont) + fonts->getLineGap(kFont);
  const int bottom = AppLayout(kLayoutScoreTableBottom) - fonts->getImageHeight(kFont);
  int y = b.y + AppLayout(kLayoutScoreTableY);
  char16_t name[32], middle[32], number[32];
  for (int row = 0; row < kRows && y <= bottom; ++row) {
    // The first row without data ends the table, so an entry behind a gap would not be drawn.
    if (!rowText(row, name, middle, number, 32)) break;
    g->drawText(name, nameX, y, b.width, 0, kFont, 255);
    if (middle[0]) g->drawText(middle, b.x, y, b.width, 1, kFont, 255);
    g->drawText(number, nameX, y, numberWidth, 2, kFont, 255);
    y += step;
  }
}

// --- Entry ------------------------------------------------------------------

CAppHScoreEntryForm::CAppHScoreEntryForm() { setName("frmhsent"); }

int32_t CAppHScoreEntryForm::load(uint16_t formId, uint32_t userData) {
  m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pApp) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  auto* game = dynamic_cast<CAppApplication*>(m_pApp);
  m_pHighscores = game ? game->highscores() : nullptr;
  CZVFFormHandler* forms = AppFormsOf(this);
  // Null when no game screen is open; the form still loads, but Done then enters no score and the
  // display opens at table 0.
  m_pGameForm = forms ? dynamic_cast<CAppGameForm*>(forms->findForm(kAppGameFormId)) : nullptr;
  const int32_t status = CAppWidgetForm::load(formId, userData);
  if (status != 0) return status;
  AppPlaceBelowTitleArt(this);
  CAppPreferences* prefs = preferencesOf(m_pApp);
  char16_t name[kAppUserNameSize] = {};
  if (prefs) prefs->getUserName(prefs->getCurrentUser(), name, kAppUserNameSize);
  setGadgetText(kNameField, name);
  // Sent after the base load through this form's own handler; as it is not Enter, it goes on to
  // the base class like a typed key.
  handleKey(kShiftKey, 0, 0);
  return kZVOk;
}

int32_t CAppHScoreEntryForm::onControl(const ZVFControlEvent* event) {
  if (!event || event->kind != kButtonEvent) return kZVFNotHandled;
  const uint8_t mode = m_pGameForm ? m_pGameForm->mode() : 0;
  // Only Done stores the score, and only with both the service and the game screen at hand; any
  // other button skips this and still goes on to the display.
  if (event->gadgetId == kDoneButton && m_pHighscores && m_pGameForm) {
    const char16_t* name = getGadgetText(kNameField);
    m_pHighscores->insertScore(mode, m_pGameForm->score(), name ? name : u"", 0);
  }
  AppOpenScreenOverPlayer(this, kAppHScoreDisplayFormId, mode);
  return kZVFHandled;
}

int32_t CAppHScoreEntryForm::handleKey(uint32_t key, uint32_t modifier, uint32_t flags) {
  CZVFGadgetHost* gadgets = gadgetHandler();
  // Read before the base class handles the key, since that may move the focus; the code below
  // compares the two to see whether the keyboard was just entered.
  const uint16_t before = gadgets ? gadgets->getSelectedGadgetId() : 0xFFFF;
  // Enter from the keyboard's enter key, or in the name field, is Done.
  constexpr uint32_t kEnter = 13, kNavigation = 1;
  // Enter without the navigation flag is Done wherever the focus is; with the flag it counts only
  // in the name field. A form already closing ignores this shortcut, so a repeated Enter does not
  // enter the score twice.
  if (key == kEnter && !isClosing() && (!(flags & kNavigation) || before == kNameField)) {
    ZVFControlEvent done;
    done.gadgetId = kDoneButton;
    done.kind = kButtonEvent;
    return onControl(&done);
  }
  const int32_t result = CAppWidgetForm::handleKey(key, modifier, flags);
  gadgets = gadgetHandler();
  // Acts only when the focus arrives on the keyboard; keys pressed while it is already there leave
  // the cursor alone.
  if (gadgets && before != kKeyboard && gadgets->getSelectedGadgetId() == kKeyboard) {
    auto* keyboard = dynamic_cast<CZVFGadgetKeyboard*>(gadgets->getGadget(kKeyboard));
    if (keyboard) keyboard->setCursor(0, before == kNameField ? 3 : 0);
  }
  return result;
}

// --- Export -----------------------------------------------------------------

CAppHScoreExportForm::CAppHScoreExportForm() { setName("frmhsexp"); }

int32_t CAppHScoreExportForm::load(uint16_t formId, uint32_t userData) {
  auto* app = dynamic_cast<CAppApplication*>(static_cast<CZVFApplication*>(findOwner(kZVFKindApplication)));
  if (!app) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  const int32_t status = CAppWidgetForm::load(formId, userData);
  if (status != 0) return status;
  const int t = static_cast<int>(userData & 0xFFFF);
  char16_t code[kZVHighscoreCodeSize] = {};
  CZVFHighscores* scores = app->highscores();
  // The table number is passed on unchecked by this form; a missing service or a refused code
  // leads to the alert below.
  if (scores && scores->getExportCode(t, code, kZVHighscoreCodeSize)) {
    setGadgetText(kCodeLabel, code);
    char16_t number[16];
    const ZVHighscoreRow* top = scores->getEntry(t, 0);
    numberText(top ? top->score : 0, number, 16);
    setGadgetText(kScoreLabel, number);
    return kZVOk;
  }
  invalidate();
  markClosing();
  AppOpenScreen(this, kNoCodeAlert, 0);
  // Having no code is not a load failure: the form loads, is already marked closing, and the alert
  // opens in its place.
  return kZVOk;
}

// Any control closes the screen; the event is not read, so a null one does the same.
int32_t CAppHScoreExportForm::onControl(const ZVFControlEvent*) {
  invalidate();
  markClosing();
  return kZVFHandled;
}

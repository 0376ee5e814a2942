/*
 * Takes a snapshot of the game screen's results and shows it between levels or after the game has
 * ended. load finds the open game form, has AppSummariseLevel work out the level, artwork and
 * records, and fills the labels from that summary; drawOverlay later draws the badge from it. The
 * button then either moves the game on and closes this screen, or opens a high-score screen. The
 * game form must stay open meanwhile, since load and onControl both look it up.
 */
#include "game/app_level_up_form.h"

#include <algorithm>
#include <cstdio>

#include "framework/zvf_application.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_gadget_host.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_highscores.h"
#include "framework/zvf_resource_manager.h"
#include "game/app_application.h"
#include "game/app_game_form.h"
#include "game/app_layouts.h"
#include "game/app_screens.h"

namespace {

constexpr const char* kSource = "app_level_up_form";
constexpr uint32_t kButtonEvent = 1;
constexpr uint16_t kHighestBadgeLevel = 31;
// Marks the place in a label's own text where a number goes, so the wording around it stays.
// Labels that show a word or title are set whole instead.
constexpr char16_t kToken[] = u"#a";

void toText(uint32_t value, char16_t* out, int size) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
  int i = 0;
  for (; digits[i] && i < size - 1; ++i) out[i] = static_cast<char16_t>(digits[i]);
  out[i] = 0;
}

}  // namespace

// Works in whole seconds and drops the hundredths: 12345 ticks are 123 s, written as 02:03. Text
// longer than size - 1 characters is cut.
void FormatCentiseconds(uint32_t ticks, char16_t* out, int size) {
  if (!out || size <= 0) return;
  const uint32_t s = ticks / 100;
  unsigned minutes = 0;
  unsigned seconds = s;
  if (s >= 60) {
    // Minutes wrap at 256, yet the seconds still come out right, because 60 * 256 is itself a
    // multiple of 256: 1542500 ticks are 257 min 5 s and give 01:05.
    minutes = (ticks / 6000) % 256;
    seconds = (s - 60 * minutes) % 256;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u", minutes, seconds);
  int i = 0;
  for (; text[i] && i < size - 1; ++i) out[i] = static_cast<char16_t>(text[i]);
  out[i] = 0;
}

// The two words are held as pointers, not copies, so the text they point to must outlive the
// summary.
AppLevelSummary AppSummariseLevel(const CAppGameForm& game) {
  AppLevelSummary s;
  s.gameOver = game.gameOver();
  // Level 0 is left as it is after a game over, since taking one off would wrap the unsigned value
  // to 65535.
  s.level = s.gameOver && game.level() > 0 ? static_cast<uint16_t>(game.level() - 1) : game.level();
  // Artwork and title stop at level 31, while s.level keeps the true number. Level 9 gives badge
  // 644, blob set 12 and title 2279; level 40 gives badge 666, set 17 and title 2301.
  const uint16_t lc = std::min(s.level, kHighestBadgeLevel);
  s.badge = static_cast<uint16_t>(CAppLevelUpForm::kFirstBadge + lc);
  s.blobSet = lc < 28 ? static_cast<uint16_t>(CAppLevelUpForm::kFirstBlobSet + lc / 4)
                      : CAppLevelUpForm::kLastBlobSet;
  s.titleString = static_cast<uint16_t>(CAppLevelUpForm::kFirstTitle + lc);
  s.nextLevelScore = game.nextLevelScore();
  if (s.gameOver) {
    s.bestWord = game.bestWord();
    s.bestScore = game.bestWordScore();
    s.longWord = game.longWord();
    s.longLength = game.longWordLength();
  } else {
    s.bestWord = game.levelBestWord();
    s.bestScore = game.levelBestScore();
    s.longWord = game.levelLongWord();
    s.longLength = game.levelLongLength();
  }
  s.levelTime = game.levelTime();
  s.gameTime = game.gameTime();
  return s;
}

CAppLevelUpForm::CAppLevelUpForm() : m_battery(this), m_clock(this) { setName("frmeol"); }

// Looked up anew on each call, so this screen keeps no pointer to a form that may have closed. The
// result is null when the form is absent or of another type.
CAppGameForm* CAppLevelUpForm::gameForm() const {
  CZVFFormHandler* forms = AppFormsOf(this);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(kAppGameFormId)) : nullptr;
}

int32_t CAppLevelUpForm::load(uint16_t formId, uint32_t userData) {
  int32_t status = CAppWidgetForm::load(formId, userData);
  if (status != 0) return status;
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  AppPlaceGauges(app, &m_battery, &m_clock, false);
  CAppGameForm* game = gameForm();
  if (!game) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  m_summary = AppSummariseLevel(*game);
  char16_t text[256];
  char16_t number[16];
  if (m_summary.gameOver) {
    if (app && app->resources()) app->resources()->getString(kGameOverText, text, 256);
    setGadgetText(kLevelLabel, text);
  } else {
    toText(m_summary.level, number, 16);
    replaceGadgetTextToken(kLevelLabel, kToken, number);
  }
  toText(m_summary.nextLevelScore, number, 16);
  replaceGadgetTextToken(kNextScore, kToken, number);
  // A failed load ends here, before the title, words and times are filled in. Without graphics the
  // step is skipped and the texts are still set.
  if (app && app->graphics()) {
    status = app->graphics()->loadBlobSet(m_summary.blobSet);
    if (status < 0) return status;
  }
  if (app && app->resources()) {
    app->resources()->getString(m_summary.titleString, text, 256);
    setGadgetText(kTitleLabel, text);
  }
  setGadgetText(kBestWord, m_summary.bestWord);
  toText(m_summary.bestScore, number, 16);
  replaceGadgetTextToken(kBestScore, kToken, number);
  setGadgetText(kLongWord, m_summary.longWord);
  toText(m_summary.longLength, number, 16);
  replaceGadgetTextToken(kLongLength, kToken, number);
  FormatCentiseconds(m_summary.levelTime, number, 16);
  replaceGadgetTextToken(kLevelTime, kToken, number);
  FormatCentiseconds(m_summary.gameTime, number, 16);
  replaceGadgetTextToken(kGameTime, kToken, number);
  return kZVOk;
}

// Both branches answer kZVFNotHandled even after acting, so the result does not tell whether the
// button did anything.
int32_t CAppLevelUpForm::onControl(const ZVFControlEvent* event) {
  if (!event || event->kind != kButtonEvent || event->gadgetId != kContinueButton) return kZVFNotHandled;
  CAppGameForm* game = gameForm();
  if (!game) return kZVFNotHandled;
  // Null for an application of another type: after a game over the score is then not looked up,
  // the display form opens and no player is saved.
  auto* app = dynamic_cast<CAppApplication*>(static_cast<CZVFApplication*>(findOwner(kZVFKindApplication)));
  if (game->gameOver()) {
    CZVFHighscores* scores = app ? app->highscores() : nullptr;
    const uint8_t mode = game->mode();
    if (scores && scores->getPosition(mode, game->score()) >= 0) {
      AppOpenScreen(this, kAppHScoreEntryFormId, 0);
    } else {
      AppOpenScreenOverPlayer(this, kAppHScoreDisplayFormId, mode);
    }
    if (app) app->saveCurrentUser();
    return kZVFNotHandled;
  }
  // The labels do not follow this change of level, because the summary was taken once in load.
  game->nextLevel();
  invalidate();
  markClosing();
  return kZVFNotHandled;
}

int32_t CAppLevelUpForm::onFormEvent(const ZVFFormEvent* event) {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  CZVFGraphics* g = app ? app->graphics() : nullptr;
  if (!event || !g) return kZVFNotHandled;
  // The plane is taken here but the blob set in load; the removal branch gives back for both
  // places, so a resource added to either needs its release there.
  if (event->kind == kZVFFormLoaded) {
    const int32_t status = g->loadPlane(kPlane);
    return status < 0 ? status : 0;
  }
  if (event->kind == kZVFFormRemoving) {
    g->unloadPlane(kPlane);
    for (uint16_t set = kFirstBlobSet; set <= kLastBlobSet; ++set) {
      if (g->unloadBlobSet(set) < 0) break;
    }
    return 0;
  }
  return kZVFNotHandled;
}

int32_t CAppLevelUpForm::onMenu(const ZVFMenuEvent* event) {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  return app ? app->onMenu(event) : kZVFNotHandled;
}

// Only brings the gauges up to date; drawing them is left to drawOverlay.
int32_t CAppLevelUpForm::onTick() {
  m_battery.refresh();
  m_clock.refresh();
  return kZVFNotHandled;
}

// Relies on the loaded event having loaded the plane.
int32_t CAppLevelUpForm::drawBackground() {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (app && app->graphics()) app->graphics()->drawBackgroundPlane(kPlane);
  return kZVFHandled;
}

int32_t CAppLevelUpForm::drawOverlay() {
  m_clock.draw();
  m_battery.draw();
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  CZVFGraphics* g = app ? app->graphics() : nullptr;
  if (!g) return kZVFHandled;
  const int x = AppLayout(kLayoutLevelBadgeX);
  const int y = AppLayout(kLayoutLevelBadgeY);
  // The tested area has the size of the first badge whichever badge is shown, so the badges need
  // to share that size. Where nothing is dirty the badge already on screen is left alone.
  if (g->isRectDirty(x, y, g->getBlobWidth(kFirstBadge), g->getBlobHeight(kFirstBadge))) {
    g->drawBlob(m_summary.badge, x, y, 0, 255);
  }
  return kZVFHandled;
}

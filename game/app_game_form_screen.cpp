// The game screen as a screen: its load, its form events and controls, the
// marquee, the score on display, the level gauge, the glow of special
// tiles, the bonus box's wobble, the mascot, the floating texts and the
// drawing of everything over the background plane.
#include <algorithm>
#include <cstdio>
#include <string>

#include "framework/zvf_form_handler.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_resource_manager.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_floating_score.h"
#include "game/app_game_form.h"
#include "game/app_letter_generator.h"
#include "game/app_moth.h"
#include "game/app_object_battery.h"
#include "game/app_object_clock.h"
#include "game/app_sprite_host.h"
#include "game/app_user_form.h"
#include "widgets/zvf_gadget.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_marquee.h"

namespace {

constexpr const char* kSource = "app_game_form";

// Layout entries of the screen.
enum : int {
  // These are positions in the table read through m_pHost->layout(), not pixel values. A number
  // changed here reads another entry without any compile error.
  kLayoutPanelH = 0,
  kLayoutPanelW = 1,
  kLayoutPanelY = 2,
  kLayoutPanelX = 3,
  kLayoutBurnH = 22,
  kLayoutBurnPieceW = 23,
  kLayoutBurnY = 24,
  kLayoutBurnX = 25,
  kLayoutBonusW = 47,
  kLayoutBonusY = 48,
  kLayoutBonusX = 49,
  kLayoutBoardH = 50,
  kLayoutBoardW = 51,
  kLayoutBoardClipY = 52,
  kLayoutBoardClipX = 53,
  kLayoutMarqueeH = 56,
  kLayoutMarqueeW = 57,
  kLayoutMarqueeY = 58,
  kLayoutMarqueeX = 59,
  kLayoutGaugeY = 67,
  kLayoutGaugeX = 68,
  kLayoutScoreH = 75,
  kLayoutScoreW = 76,
  kLayoutScoreY = 77,
  kLayoutScoreX = 78,
  kLayoutGaugesY = 83,
  kLayoutBatteryX = 84,
  kLayoutCloseMargin = 126,
  kLayoutBonusH = 135,
  kLayoutScreenH = 136,
  kLayoutScreenW = 137,
};

enum : uint16_t {
  kImageClose = 372,
  // The gauge adds m_level % 12 to this id or the next one, so each needs twelve consecutive
  // images: 505 to 516 upright and 517 to 528 lying. Level 13 shows the same image as level 1.
  kImageGaugeUpright = 505,
  kImageGaugeLying = 517,
  kImageFlourishTop = 603,
  kImageFlourishLeft = 604,
  kImageFlourishRight = 605,
  // Each of the two burn bars is four consecutive images laid side by side, 606 to 609 and 610 to
  // 613.
  kImageBurnBright = 606,
  kImageBurnDim = 610,
  kStringLevel = 2251,
  kStringBonusReward = 2342,
  kFontHeading = 0,
  kFontText = 154,
};

// Loading and unloading both walk this list, so a set added here is also released.
constexpr uint16_t kBlobSets[] = {7, 8, 9, 19};
constexpr int kMarqueeChars = 39;
constexpr uint32_t kLevelFadeTicks = 80;
constexpr int kWobbleTicks = 200;
constexpr int kWobbleReach = 5;
// The glow runs back and forth between these two limits. At 3 per tick, one way takes about 67
// ticks.
constexpr int16_t kGlowHigh = 210;
constexpr int16_t kGlowLow = 10;
constexpr int16_t kGlowStep = 3;

// Replaces the first `token` in text by value.
std::u16string replaceToken(std::u16string text, std::u16string_view token, std::u16string_view value) {
  // Only the first occurrence is replaced. A text without the token comes back unchanged, so a
  // string that lacks its placeholder is still shown, just without the value.
  const size_t at = text.find(token);
  if (at != std::u16string::npos) text.replace(at, token.size(), value);
  return text;
}

std::u16string decimal(uint32_t v) {
  // The largest 32-bit value has ten digits, so sixteen characters hold it with its terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", v);
  return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

}  // namespace

// The buffer ends up terminated whatever happens: it is emptied first for the case of no resource
// manager, and its last character is zeroed after the read. A size of zero or less leaves it
// untouched, since there is no room even for the terminator.
void CAppGameForm::loadString(uint16_t id, char16_t* out, int size) {
  if (size <= 0) return;
  out[0] = 0;
  if (resourceManager()) resourceManager()->getString(id, out, static_cast<uint16_t>(size));
  out[size - 1] = 0;
}

bool CAppGameForm::isWide() {
  // The comparison is strict, so a square screen counts as not wide and gets the upright gauge.
  // Without a host the answer is false.
  return bindHost() && m_pHost->layout(kLayoutScreenH) < m_pHost->layout(kLayoutScreenW);
}

// Builds the screen in order of dependence: the base form, the application and player form, the
// mode, the marquee, the gauges, the letter generator, the moth and last the board. A negative
// status means the form cannot be used. The paths that fail after the base load call
// releaseResources before they return.
int32_t CAppGameForm::load(uint16_t formId, uint32_t userData) {
  const int32_t status = CZVFForm::load(formId, userData);
  if (status < 0) return status;
  m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  CZVFFormHandler* forms = m_pApp && m_pApp->ui() ? m_pApp->ui()->formHandler() : nullptr;
  // A standalone game may run without the player form. For any other game a missing one is
  // reported and ends the load.
  m_pUserForm = forms ? forms->findForm(kUserFormId) : nullptr;
  if (m_pApp && !m_pUserForm && !m_standalone) m_pApp->reportError(kSource, 186, kZVMissing);
  if (!m_pApp || (!m_pUserForm && !m_standalone) || !bindHost()) {
    // A form whose load fails is deleted without its removal event.
    releaseResources();
    return kZVMissing;
  }
  // The player form's chosen mode; a standalone game keeps the one set.
  auto* user = dynamic_cast<CAppUserForm*>(m_pUserForm);
  // Any user mode other than 1 becomes 0, so m_mode holds just these two values after this line.
  if (user && !m_standalone) m_mode = user->mode() == 1 ? 1 : 0;
  setMode(m_mode);

  // The marquee is optional. Without a gadget handler, or when addGadget fails, the load goes on,
  // and setMarqueeText does nothing while m_pMarquee is null.
  if (auto* handler = dynamic_cast<CZVFGadgetHandler*>(gadgetHandler())) {
    GadgetInitRecord record;
    record.id = kMarqueeId;
    record.hAnchor.position = m_pHost->layout(kLayoutMarqueeX);
    record.vAnchor.position = m_pHost->layout(kLayoutMarqueeY);
    record.marquee.width = m_pHost->layout(kLayoutMarqueeW);
    record.marquee.height = m_pHost->layout(kLayoutMarqueeH);
    record.marquee.font = kFontText;
    auto* marquee = new (std::nothrow) CZVFGadgetMarquee();
    if (!marquee) {
      releaseResources();
      return kZVNoMemory;
    }
    // The handler owns the marquee from here on, also when it fails.
    if (handler->addGadget(&record, marquee) >= 0) m_pMarquee = marquee;
  }
  placeStatusGauges();
  if (!m_pLetterGen) m_pLetterGen = std::make_unique<CAppLetterGenerator>(this);
  // The gauge starts from its empty place, so that after a load animateGauge moves it up to the
  // current progress instead of showing it there at once.
  m_gaugePos = emptyGaugePosition();
  m_gaugeArrived = 0;
  m_pMoth = std::make_unique<CAppMoth>(this);
  m_pMoth->setHost(m_pHost);
  m_pMoth->init(-m_pHost->blobWidth(CAppMoth::kImageBody));
  const int32_t board = createBoard();
  if (board < 0) {
    releaseResources();
    return board;
  }
  m_hintState[0] = 1;
  // The display starts level with the score. Left at a lower value, it would count up from there
  // in steps of ten.
  m_shownScore = m_score;
  showLevelMarquee();
  setPaused(false);
  return kZVOk;
}

void CAppGameForm::placeStatusGauges() {
  m_pBattery->setHost(m_pHost);
  m_pClock->setHost(m_pHost);
  const int h = m_pHost->layout(kLayoutScreenH);
  const int w = m_pHost->layout(kLayoutScreenW);
  // A square screen has no room beside the score for them.
  if (h == w) return;
  const int y = m_pHost->layout(kLayoutGaugesY);
  const int bx = m_pHost->layout(kLayoutBatteryX);
  // The battery's place is the same for both orientations. Only the clock's x depends on which
  // side of the screen is longer.
  m_pBattery->place(bx, y);
  // On an upright screen the clock is measured from the right edge, leaving room for the close
  // image, the margin and the same inset bx that the battery has on the left.
  int cx = w - m_pHost->blobWidth(CAppObjectClock::kImageBackground) - bx - m_pHost->blobWidth(kImageClose) -
           m_pHost->layout(kLayoutCloseMargin);
  // On a wide screen the clock stands right of the battery instead, with the top distance y used
  // again as the gap between them.
  if (w > h) cx = m_pHost->blobWidth(CAppObjectBattery::kImageEmpty) + bx + y;
  m_pClock->place(cx, y);
}

int32_t CAppGameForm::onFormEvent(const ZVFFormEvent* event) {
  CZVFGraphics* g = graphics();
  switch (event->kind) {
    case kZVFFormLoaded: {
      // A repeated loaded event must not load the planes and sets a second time, because
      // releaseResources unloads them once.
      if (!g || m_resourcesLoaded) return kZVFHandled;
      int32_t status = g->loadPlane(kPlaneGame);
      // The first failure stops the chain: the later loads are skipped and its status is the one
      // returned.
      if (status >= 0) status = g->loadPlane(kPlaneBurnt);
      for (uint16_t set : kBlobSets) {
        if (status >= 0) status = g->loadBlobSet(set);
      }
      // The flag is set after a failure too, so that releaseResources still runs and gives back
      // what was loaded before it.
      m_resourcesLoaded = 1;
      return status < 0 ? status : kZVFHandled;
    }
    case kZVFFormRemoving:
      releaseResources();
      return kZVFHandled;
    case kZVFFormPaused:
      // Still active: the program lost the focus (a form opened on top has
      // paused this one first and leaves no panel).
      if (isActive()) setPaused(true);
      return kZVFHandled;
    case kZVFFormAfterRestore:
      setPaused(true);
      return kZVFHandled;
    default:
      return kZVFHandled;
  }
}

// May be called more than once, from a failed load and from the removal event: the flag turns each
// call after the first into a no-op.
void CAppGameForm::releaseResources() {
  CZVFGraphics* g = graphics();
  if (!g || !m_resourcesLoaded) return;
  // The tiles' compositions point into the sets that go now.
  if (m_pHost) m_pHost->forgetLayers();
  g->unloadPlane(kPlaneGame);
  g->unloadPlane(kPlaneBurnt);
  for (uint16_t set : kBlobSets) g->unloadBlobSet(set);
  m_resourcesLoaded = 0;
}

// Handles just the resume button. Everything else is returned as not handled.
int32_t CAppGameForm::onControl(const ZVFControlEvent* event) {
  if (event->gadgetId == kGadgetResume && event->kind == kZVFControlButton) {
    setPaused(false);
    return kZVFHandled;
  }
  return kZVFNotHandled;
}

int32_t CAppGameForm::confirmEndGame() {
  bindHost();
  auto* app = dynamic_cast<CAppApplication*>(m_pApp);
  CZVFFormHandler* forms = app && app->ui() ? app->ui()->formHandler() : nullptr;
  if (!forms) {
    if (app) app->reportError(kSource, 718, 2);
    return kZVFNotHandled;
  }
  // The alert is created before the panel is closed, so when there is none the pause panel stays
  // as it was.
  CZVFForm* alert = app->createAlertForm(kEndGameAlertId);
  if (!alert) return kZVFNotHandled;
  // The question takes the panel's place: the panel closes first, so that
  // Keep playing goes back to the game itself and not to a panel left open
  // under the alert.
  setPaused(false);
  closeAllMenus();
  // The alert finds this screen again by its id: a form's address does not
  // fit the 32-bit user parameter.
  return forms->openForm(kEndGameAlertId, alert, kFormId) == kZVOk ? kZVFHandled : kZVFNotHandled;
}

// --- The marquee ---------------------------------------------------------

void CAppGameForm::setMarqueeText(const char16_t* text, uint32_t ticks, uint16_t font) {
  if (!m_pMarquee) return;
  // The old commands go first, so a new text replaces the running one instead of queuing behind
  // it. The font is set before the text that uses it.
  m_pMarquee->clearCommands();
  m_pMarquee->addCommand(ZVFMarqueeCommand::kReset, 0);
  m_pMarquee->addCommand(ZVFMarqueeCommand::kSetFont, font);
  // Counts up to 39 characters and cuts the rest. A null text counts as zero and puts an empty
  // line on the marquee.
  int n = 0;
  while (text && text[n] && n < kMarqueeChars) ++n;
  auto copy = std::make_unique<char16_t[]>(static_cast<size_t>(n) + 1);
  std::copy(text, text + n, copy.get());
  copy[n] = 0;
  // The marquee takes over the copy, so callers may pass a buffer that ends with their own scope,
  // as showLevelMarquee and showCurrentWord do.
  m_pMarquee->addTextCommand(std::move(copy));
  m_pMarquee->addCommand(ZVFMarqueeCommand::kFade, ticks, 255);
}

void CAppGameForm::showLevelMarquee() {
  char16_t pattern[64];
  loadString(kStringLevel, pattern, 64);
  // At level 7 the "#a" in the pattern becomes "7".
  const std::u16string text = replaceToken(pattern, u"#a", decimal(m_level));
  setMarqueeText(text.c_str(), kLevelFadeTicks, kFontHeading);
}

void CAppGameForm::showCurrentWord() {
  char16_t word[kWordBufferChars];
  const int length = getSelectedWord(word, kWordBufferChars, true);
  std::u16string text(word);
  // The same test as in submitWord, so points are shown just for a selection that would be
  // accepted, for example "CAT:320 pts". Other selections show their letters alone. The value
  // leaves out the bonus word's reward. scoreWord also overwrites m_wordKindCounts.
  if (length > 2 && isDictionaryWord(word)) {
    text += u':';
    text += decimal(scoreWord());
    text += u" pts";
  }
  setMarqueeText(text.c_str(), 0, kFontText);
}

// --- Floating texts ------------------------------------------------------

void CAppGameForm::showFloatingText(const char16_t* text, int x, int y) {
  if (!bindHost()) return;
  // One object is created on first use and then set up anew for each text.
  if (!m_pFloatingScore) m_pFloatingScore = std::make_unique<CAppFloatingScore>(this);
  m_pFloatingScore->setHost(m_pHost);
  m_pFloatingScore->init(text, x, y);
}

// --- Score, gauge, glow and wobble ---------------------------------------

void CAppGameForm::updateScoreDisplay() {
  // Adds ten points per call, whatever time has passed: 320 new points take 32 calls, and from 315
  // the display goes to 320, not 325. Once it has caught up nothing is invalidated.
  if (m_shownScore >= m_score || !bindHost()) return;
  // Counts up and stops at the score.
  m_shownScore = std::min(m_score, m_shownScore + 10);
  m_pHost->invalidate(bounds().x + m_pHost->layout(kLayoutScoreX), bounds().y + m_pHost->layout(kLayoutScoreY),
                      m_pHost->layout(kLayoutScoreW), m_pHost->layout(kLayoutScoreH));
  m_pHost->resetIdleFrames();
}

// The place at which the gauge shows nothing, in logical units. Lying, the image stands its own
// width left of the gauge's edge; upright, its own height below the top. In both cases drawGauge's
// clip hides it completely.
int32_t CAppGameForm::emptyGaugePosition() {
  if (!bindHost()) return 0;
  if (isWide()) return m_pHost->xToLogical(m_pHost->layout(kLayoutGaugeX) - m_pHost->blobWidth(kImageGaugeLying));
  return m_pHost->yToLogical(m_pHost->blobHeight(kImageGaugeUpright) + m_pHost->layout(kLayoutGaugeY));
}

int32_t CAppGameForm::gaugeTarget() {
  if (!bindHost()) return 0;
  const bool wide = isWide();
  const uint16_t image = static_cast<uint16_t>((wide ? kImageGaugeLying : kImageGaugeUpright) + m_level % 12);
  const int w = m_pHost->blobWidth(image);
  const int h = m_pHost->blobHeight(image);
  const int size = wide ? w : h;
  // Progress can exceed 100, so the filled length is capped at the image's size. Upright with a
  // height of 200, a progress of 50 fills 100 pixels and puts the image 100 below the gauge's top;
  // 100 or more puts it exactly at the top.
  const int p = std::min<int>(static_cast<int>(m_progress) * size / 100, size);
  if (wide) return m_pHost->xToLogical(p - w + m_pHost->layout(kLayoutGaugeX));
  return m_pHost->yToLogical(h - p + m_pHost->layout(kLayoutGaugeY));
}

// Moves the gauge toward gaugeTarget at a rate that depends on the elapsed ticks, and asks for a
// redraw just when the picture would differ. It works in both directions, because the target falls
// back when a new level starts.
void CAppGameForm::animateGauge(int32_t dt) {
  if (!bindHost()) return;
  const bool wide = isWide();
  const int32_t target = gaugeTarget();
  int32_t step = 12 * dt;
  // Past the end of the level the gauge hurries: 36 units per tick lying or 24 upright, instead of
  // 12.
  if (m_progress > 100) step = (wide ? 36 : 24) * dt;
  if (m_gaugePos < target) {
    m_gaugePos += step;
    m_gaugeArrived = m_gaugePos >= target;
  } else if (m_gaugePos > target) {
    m_gaugePos -= step;
    m_gaugeArrived = m_gaugePos <= target;
  } else {
    m_gaugeArrived = 1;
  }
  if (m_gaugeArrived) {
    // A step may overshoot, so arrival snaps to the target. From 100 toward 110 with one tick the
    // position becomes 112, counts as arrived and is set to 110. Without this it would swing
    // around the target.
    m_gaugePos = target;
  } else {
    m_pHost->resetIdleFrames();
  }
  // The gauge's rectangle is drawn again when what it shows has changed: its
  // image or where the image stands in it.
  const uint16_t image = static_cast<uint16_t>((wide ? kImageGaugeLying : kImageGaugeUpright) + m_level % 12);
  const int32_t shownAt = wide ? m_pHost->xToPixels(m_gaugePos) : m_pHost->yToPixels(m_gaugePos);
  // The comparison is made in pixels, since a small logical step may not move the image on the
  // screen at all. m_gaugeShown makes the first call draw regardless of the stored values.
  if (m_gaugeShown && image == m_gaugeShownImage && shownAt == m_gaugeShownAt) return;
  m_gaugeShown = 1;
  m_gaugeShownImage = image;
  m_gaugeShownAt = shownAt;
  m_pHost->invalidate(bounds().x + m_pHost->layout(kLayoutGaugeX), bounds().y + m_pHost->layout(kLayoutGaugeY),
                      m_pHost->blobWidth(image), m_pHost->blobHeight(image));
}

// At either limit the value is clamped and the step turned round. The clamp keeps a long tick from
// carrying the glow beyond the range that the tiles are drawn with.
void CAppGameForm::advanceGlow(int32_t dt) {
  m_glow = static_cast<int16_t>(m_glow + m_glowStep * dt);
  if (m_glow >= kGlowHigh) {
    m_glow = kGlowHigh;
    m_glowStep = -kGlowStep;
  } else if (m_glow <= kGlowLow) {
    m_glow = kGlowLow;
    m_glowStep = kGlowStep;
  }
}

void CAppGameForm::advanceWobble(int32_t dt) {
  // There is nothing to move without a bonus word or once the wobble has ended. chooseBonusWord
  // starts it again.
  if (!m_bonusWord[0] || !m_bonusWobble || !bindHost()) return;
  m_bonusWobbleTime += static_cast<uint32_t>(dt);
  if (m_bonusWobbleTime <= static_cast<uint32_t>(kWobbleTicks)) {
    // The offset moves one pixel per tick between -5 and 5. A nonzero direction means it is
    // falling, and each end turns it round.
    int offset = m_bonusWobbleOffset + (m_bonusWobbleDir ? -dt : dt);
    if (offset < -kWobbleReach) {
      offset = -kWobbleReach;
      m_bonusWobbleDir = 0;
    } else if (offset > kWobbleReach) {
      offset = kWobbleReach;
      m_bonusWobbleDir = 1;
    }
    m_bonusWobbleOffset = static_cast<int8_t>(offset);
    m_pHost->resetIdleFrames();
  } else {
    // The call that ends the wobble still goes on to the invalidation below, so that the
    // decorations, which drawBonusBox now leaves out, are cleared from the screen.
    m_bonusWobble = 0;
    m_bonusWobbleOffset = 0;
  }
  // The decorations stand beside and above the box: their area goes too.
  const int bx = bounds().x + m_pHost->layout(kLayoutBonusX);
  const int by = bounds().y + m_pHost->layout(kLayoutBonusY);
  const int left = m_pHost->blobWidth(kImageFlourishLeft) + kWobbleReach;
  const int right = m_pHost->blobWidth(kImageFlourishRight) + kWobbleReach;
  const int top = m_pHost->blobHeight(kImageFlourishTop) + kWobbleReach;
  // Each side is widened by its decoration plus the five pixels of travel. A smaller area would
  // leave traces of a decoration at its outermost position.
  m_pHost->invalidate(bx - left, by - top, m_pHost->layout(kLayoutBonusW) + left + right,
                      m_pHost->layout(kLayoutBonusH) + top + kWobbleReach);
}

// --- Drawing -------------------------------------------------------------

int32_t CAppGameForm::drawBackground() {
  if (graphics()) graphics()->drawBackgroundPlane(m_burnFinished ? kPlaneBurnt : kPlaneGame);
  return kZVFHandled;
}

void CAppGameForm::drawScoreBox() {
  const int x = bounds().x + m_pHost->layout(kLayoutScoreX);
  const int y = bounds().y + m_pHost->layout(kLayoutScoreY);
  const int w = m_pHost->layout(kLayoutScoreW);
  const int h = m_pHost->layout(kLayoutScoreH);
  // The rectangle is the one updateScoreDisplay invalidates, so the number is drawn again when it
  // has changed or when something else has dirtied its place.
  if (!m_pHost->isDirty(x, y, w, h)) return;
  const std::u16string text = decimal(m_shownScore);
  m_pHost->drawText(text.c_str(), x, y + (h - m_pHost->fontHeight(kFontHeading)) / 2, w, 2, kFontHeading, 255);
}

void CAppGameForm::drawGauge() {
  const bool wide = isWide();
  const uint16_t image = static_cast<uint16_t>((wide ? kImageGaugeLying : kImageGaugeUpright) + m_level % 12);
  const int x = bounds().x + m_pHost->layout(kLayoutGaugeX);
  const int y = bounds().y + m_pHost->layout(kLayoutGaugeY);
  const int w = m_pHost->blobWidth(image);
  const int h = m_pHost->blobHeight(image);
  if (!m_pHost->isDirty(x, y, w, h)) return;
  // The full image is drawn at its moving position and the clip cuts off what lies outside the
  // gauge, which makes the bar appear to fill. The clip must be popped before the next element is
  // drawn.
  m_pHost->pushClip(x, y, w, h);
  if (wide) {
    m_pHost->drawBlob(image, bounds().x + m_pHost->xToPixels(m_gaugePos), y, 0, 255);
  } else {
    m_pHost->drawBlob(image, x, bounds().y + m_pHost->yToPixels(m_gaugePos), 0, 255);
  }
  m_pHost->popClip();
}

void CAppGameForm::drawBonusBox() {
  if (!m_bonusWord[0]) return;
  const int x = bounds().x + m_pHost->layout(kLayoutBonusX);
  const int y = bounds().y + m_pHost->layout(kLayoutBonusY);
  const int w = m_pHost->layout(kLayoutBonusW);
  const int h = m_pHost->layout(kLayoutBonusH);
  m_pHost->drawText(m_bonusWord, x, y + (h - m_pHost->fontHeight(kFontText)) / 2, w, 1, kFontText, 255);
  if (!m_bonusWobble) return;
  const int off = m_bonusWobbleOffset;
  const int lw = m_pHost->blobWidth(kImageFlourishLeft);
  const int lh = m_pHost->blobHeight(kImageFlourishLeft);
  const int th = m_pHost->blobHeight(kImageFlourishTop);
  const int tw = m_pHost->blobWidth(kImageFlourishTop);
  const int rh = m_pHost->blobHeight(kImageFlourishRight);
  // A positive offset moves all three decorations toward the box, a negative one away from it. The
  // right one therefore subtracts the offset where the left one adds it.
  m_pHost->drawBlob(kImageFlourishLeft, x - lw + off, y + (h - lh) / 2, 0, 255);
  m_pHost->drawBlob(kImageFlourishTop, x + (w - tw) / 2, y - th + off, 0, 255);
  m_pHost->drawBlob(kImageFlourishRight, x + w - off, y + (h - rh) / 2, 0, 255);
}

void CAppGameForm::invalidateBurnBar() {
  if (!bindHost()) return;
  // The whole screen width is invalidated, because the bar grows from the middle toward both
  // sides.
  m_pHost->invalidate(0, m_pHost->layout(kLayoutBurnY), m_pHost->layout(kLayoutScreenW),
                      m_pHost->layout(kLayoutBurnH));
}

void CAppGameForm::drawBurnBar() {
  const int piece = m_pHost->layout(kLayoutBurnPieceW);
  const int screenW = m_pHost->layout(kLayoutScreenW);
  // Four pieces make the full bar. With pieces 80 wide, a burn progress of 50 gives 50 * 80 * 4 /
  // 100 = 160 pixels. The screen width is the upper limit.
  const int width = std::min(m_burnProgress * piece * 4 / 100, screenW);
  const int x = (screenW - width) / 2;
  const int y = m_pHost->layout(kLayoutBurnY);
  const int h = m_pHost->layout(kLayoutBurnH);
  if (width <= 0 || !m_pHost->isDirty(x, y, width, h)) return;
  // The four pieces stay at fixed places and a centred clip of the current width uncovers them
  // from the middle outward.
  m_pHost->pushClip(x, y, width, m_pHost->layout(kLayoutScreenH) - y);
  // The bar flickers as it grows: progress 0 to 10 takes the second image group, 11 to 19 the
  // first, 20 to 30 the second again.
  const uint16_t first = m_burnProgress % 20 > 10 ? kImageBurnBright : kImageBurnDim;
  for (int k = 0; k < 4; ++k) {
    m_pHost->drawBlob(static_cast<uint16_t>(first + k), m_pHost->layout(kLayoutBurnX) + k * piece, y, 0, 255);
  }
  m_pHost->popClip();
}

void CAppGameForm::invalidatePausePanel() {
  if (!bindHost()) return;
  m_pHost->invalidate(m_pHost->layout(kLayoutPanelX), m_pHost->layout(kLayoutPanelY), m_pHost->layout(kLayoutPanelW),
                      m_pHost->layout(kLayoutPanelH));
}

// Draws from back to front, so the order of the steps decides what covers what. Without a host
// nothing is drawn, and the event still counts as handled.
int32_t CAppGameForm::drawOverlay() {
  if (!bindHost()) return kZVFHandled;
  // 1. The board, clipped: tiles burning up, then the board's tiles.
  m_pHost->pushClip(m_pHost->layout(kLayoutBoardClipX), m_pHost->layout(kLayoutBoardClipY),
                    m_pHost->layout(kLayoutBoardW), m_pHost->layout(kLayoutBoardH));
  m_leavingTiles.forEach([](CAppTile* t) {
    if (t->state() == CAppTile::kBurning) t->draw(0);
  });
  for (CAppTile* t : m_tiles) {
    if (t) t->draw(m_glow);
  }
  m_pHost->popClip();
  // 2. Markers, then the tiles flying off (unclipped).
  for (CAppTile* t : m_tiles) {
    if (t) t->drawMarker();
  }
  m_leavingTiles.forEach([this](CAppTile* t) {
    if (t->state() != CAppTile::kBurning) t->draw(m_glow);
  });
  // 3.-4. Score, gauge, mascot, clock, battery.
  drawScoreBox();
  drawGauge();
  if (m_pMoth) m_pMoth->draw();
  m_pClock->draw();
  m_pBattery->draw();
  // 5.-7. Bonus word, burn bar, floating text.
  drawBonusBox();
  if (m_gameOver && !m_burnFinished) drawBurnBar();
  if (m_pFloatingScore) m_pFloatingScore->draw();
  // 8. The pause panel and its gadgets over everything.
  if (m_paused) {
    if (auto* app = dynamic_cast<CAppApplication*>(m_pApp)) {
      app->drawPanel(m_pHost->layout(kLayoutPanelX), m_pHost->layout(kLayoutPanelY), m_pHost->layout(kLayoutPanelW),
                     m_pHost->layout(kLayoutPanelH));
    }
    if (auto* handler = dynamic_cast<CZVFGadgetHandler*>(gadgetHandler())) {
      for (uint16_t id : {kGadgetPausePanel, kGadgetResume}) {
        // A gadget that is not found is skipped, so the panel can be drawn without it.
        if (CZVFGadget* g = handler->findGadget(id)) g->drawGadget(fadeAlpha());
      }
    }
  }
  return kZVFHandled;
}

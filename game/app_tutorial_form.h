// CAppTutorialForm (form 1180): nine pages that teach the game, four with a
// picture and a text and five with a heading and a text, paged with a
// previous and a next button; a check box keeps the tutorial from opening
// with every new game. Each page builds the form again from its
// description, so every gadget is back before the page removes the ones it
// does not use. Plane 5 and blob set 6 are held once for the whole life of
// the form, however often a page rebuilds it. Main thread only.
#pragma once

#include <cstdint>

#include "game/app_object_battery.h"
#include "game/app_object_clock.h"
#include "game/app_widget_form.h"

struct AppTutorialPage {
  uint16_t picture;  // 0: a text page
  uint16_t heading;  // 0: none
  uint16_t text;
};
constexpr int kAppTutorialPageCount = 9;
extern const AppTutorialPage TutorialPageTable[kAppTutorialPageCount];

class CAppTutorialForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1180;
  static constexpr uint16_t kPlane = 5;
  static constexpr uint16_t kBlobSet = 6;
  static constexpr uint16_t kNoPage = 0xFFFF;
  enum : uint16_t {
    kCloseButton = 1,
    kHeading = 21,
    kText = 22,
    kPrevButton = 1181,
    kNextButton = 1182,
    kPicture = 1183,
    kPictureText = 1184,
    kPageNumber = 1185,
    kDontShowBox = 1265,
  };

  CAppTutorialForm();
  ~CAppTutorialForm() override;

  // Loads the form and shows its first page.
  int32_t load(uint16_t formId, uint32_t userData) override;
  void startAtFirstPage();
  void firstPage();
  void nextPage();
  void prevPage();
  void showPage();
  int32_t onControl(const ZVFControlEvent* event) override;
  // 0 takes plane 5 and blob set 6 (once), 1 gives them back (once).
  int32_t onFormEvent(const ZVFFormEvent* event) override;
  int32_t onTick() override;
  int32_t drawBackground() override;
  int32_t drawOverlay() override;

  uint16_t page() const { return m_page; }
  uint16_t pageNumber() const { return m_pageNumber; }
  uint16_t pageCount() const { return m_pageCount; }

 private:
  void releaseArt();

  uint16_t m_firstPage = kNoPage;
  uint16_t m_lastPage = kNoPage;
  uint16_t m_page = kNoPage;
  uint16_t m_pageNumber = 0;
  uint16_t m_pageCount = 0;
  CAppObjectBattery m_battery;
  CAppObjectClock m_clock;
  CZVFResourceManager* m_pArtHolder = nullptr;
  uint8_t m_artHeld = 0;
};

// The widget gallery: a form of the gallery's own content database
// (tests/widgets/gallery, built by build_content into the build's
// tests/gallery folder) that holds every widget in every state it can show,
// opened through the real form handler, drawn by the real gadgets with the
// game's art at modes 67 and 74, and compared with its reference picture
// under tests/widgets/reference (gallery-MODE.png).
//
// The gallery's layout table is its own: value i is 2 i design units, so the
// form's positions read as units halved. States that a form record cannot
// hold (pressed, focused, checked, a slider's value, list rows) are set here
// through the gadgets' own operations, as a screen or the player would.
//
// After a reviewed change of the art or the widgets, write new references
// with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build/test -R WidgetGallery
// and look at every changed picture before committing it. Each run leaves
// its pictures in the test scratch folder (gallery-MODE.png).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compat/user_folders.h"
#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_ui.h"
#include "platform/ctl_state.h"
#include "platform/zv_database_path.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_set.h"
#include "platform/zv_resource_graphics_content.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_screen.h"
#include "tests/platform/built_content_fixture.h"
#include "tests/platform/graphics_fixture.h"
#include "tools/lib/png_picture.h"
#include "widgets/zvf_gadget_button.h"
#include "widgets/zvf_gadget_checkbox.h"
#include "widgets/zvf_gadget_factories.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_keyboard.h"
#include "widgets/zvf_gadget_list.h"
#include "widgets/zvf_gadget_spinner.h"
#include "widgets/zvf_gadget_text_entry.h"
#include "widgets/zvf_gadget_timer.h"

namespace {

constexpr uint16_t kGalleryForm = 9900;
constexpr uint16_t kFont = 154;
constexpr char16_t kGlyphOrder[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!'\".,?:;-()&+/%abcdefghijklmnopqrstuvwxyz";

struct Mode {
  int16_t code;
  int width, height, unit;  // unit: pixels per design unit
};
void PrintTo(const Mode& m, std::ostream* os) { *os << "mode " << m.code; }
const Mode kModes[] = {{67, 240, 240, 1}, {74, 480, 640, 2}};

// The game's font metrics (its screen layouts hold them): no gap between
// characters, a space of 4 units, 3 units between lines.
class GalleryFonts : public CZVFFontManager {
 public:
  GalleryFonts(CZVFObject* owner, int unit) : CZVFFontManager(owner), m_unit(unit) {}
  int16_t getCharGap(uint16_t) override { return 0; }
  int16_t getGlyphWidth(uint16_t) override { return static_cast<int16_t>(4 * m_unit); }
  int16_t getLineGap(uint16_t) override { return static_cast<int16_t>(3 * m_unit); }
  int16_t getIconGap(uint16_t) override { return static_cast<int16_t>(4 * m_unit); }

 private:
  int m_unit;
};

// An application of one screen mode with the gallery's layout table and the
// real gadget classes.
class GalleryApp : public CZVFApplication {
 public:
  explicit GalleryApp(const Mode& mode) : m_unit(mode.unit), m_row{mode.code, 16, static_cast<uint16_t>(mode.width),
                                                 static_cast<uint16_t>(mode.height), 0, {}} {
    for (int i = 0; i < 140; ++i) m_layout[i] = static_cast<int16_t>(2 * i * mode.unit);
  }
  ~GalleryApp() override {
    if (m_pFontManager) m_pFontManager->detachFont();
    delete m_pFontManager;
    m_pFontManager = nullptr;
  }
  int32_t getScreenModes(const void** table) override {
    *table = &m_row;
    return 1;
  }
  const int16_t* setScreenLayout(int32_t layoutCode) override {
    setScaleForLayout(layoutCode);
    return m_layout;
  }
  void reportError(const char* source, int line, int32_t status) override {
    errors.push_back(std::string(source) + ":" + std::to_string(line) + " " + std::to_string(status));
  }
  int32_t startFonts() {
    m_pFontManager = new GalleryFonts(this, m_unit);
    return m_pFontManager->attachFont(kGlyphOrder);
  }
  std::vector<std::string> errors;

 private:
  int m_unit;
  ScreenModeInfo m_row;
  int16_t m_layout[140];
};

// The gallery's form: the night sky behind the widgets.
class GalleryForm : public CZVFForm {
 public:
  int32_t drawBackground() override {
    if (graphics()) graphics()->drawBackgroundPlane(2000);
    return 1;
  }
  int32_t onControl(const ZVFControlEvent*) override { return 1; }
  int32_t onFormEvent(const ZVFFormEvent*) override { return 1; }
};

class WidgetGallery : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
    // The gallery's database in the program folder, the game's art in the
    // current one.
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(QM_BINARY_DIR), 0);
    ZVSetContentFolder(QM_GALLERY_DIR);
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ASSERT_EQ(ZVAddResourceSources(), 0);
    ASSERT_EQ(qmtest::TestWindow::startGraphics(GetParam().width, GetParam().height, &content_), 0);
    CZVFGadgetHandler::install();
    app_ = std::make_unique<GalleryApp>(GetParam());
    ASSERT_EQ(app_->initialise(), 0);
    ASSERT_EQ(app_->graphics()->getLayoutCode(), GetParam().code);
    for (uint16_t set : {18, 19, 5}) ASSERT_EQ(app_->graphics()->loadBlobSet(set), 0) << "blob set " << set;
    ASSERT_EQ(app_->graphics()->loadPlane(2000), 0);
    ASSERT_EQ(app_->startFonts(), 0);
    forms_ = app_->ui()->formHandler();
    ASSERT_NE(forms_, nullptr);
    ASSERT_EQ(forms_->openForm(kGalleryForm, new GalleryForm, 0), 0);
    handler_ = dynamic_cast<CZVFGadgetHandler*>(forms_->getTopForm()->gadgetHandler());
    ASSERT_NE(handler_, nullptr);
  }
  void TearDown() override {
    app_.reset();
    qmtest::TestWindow::stopGraphics();
    ZVDestroyResourceSet();
    ZVSetContentFolder(compat::programFolder());
    ASSERT_EQ(chdir(previous_), 0);
  }

  template <class Gadget>
  Gadget* gadget(uint16_t id) {
    auto* g = dynamic_cast<Gadget*>(handler_->findGadget(id));
    EXPECT_NE(g, nullptr) << "gadget " << id;
    return g;
  }
  // A pen down at a point of a gadget, in its handler's coordinates, given
  // as fractions of its width and height.
  void penDownOn(CZVFGadget* g, int xPercent, int yPercent) {
    const ZVFRect& r = g->rect();
    g->handlePen(kZVFPenDown, static_cast<int16_t>(r.x + r.width * xPercent / 100),
                 static_cast<int16_t>(r.y + r.height * yPercent / 100));
  }
  // Puts every specimen in the state it shows.
  void setStates() {
    penDownOn(gadget<CZVFGadgetButton>(2), 50, 50);
    gadget<CZVFGadgetButton>(4)->setEnabled(false);
    for (uint16_t id : {11, 13, 21, 23, 24}) gadget<CZVFGadget>(id)->setValue(1);
    handler_->setRadioGroupValue(1, 15);
    handler_->setRadioGroupValue(2, 17);
    penDownOn(gadget<CZVFGadgetSpinner>(31), 5, 50);  // its left arrow
    gadget<CZVFGadget>(40)->setValue(30);
    gadget<CZVFGadget>(41)->setValue(70);
    gadget<CZVFGadgetKeyboard>(50)->setCursor(1, 0);
    penDownOn(gadget<CZVFGadgetKeyboard>(51), 50, 50);  // its middle key
    auto* list = gadget<CZVFGadgetList>(70);
    for (const char16_t* row : {u"Lamp", u"Quill", u"Inkwell", u"Moth"}) {
      ASSERT_GE(list->addItem(static_cast<uint16_t>(list->itemCount() + 100), 0, kFont, row), 0);
    }
    list->setSelectedItem(1);
    penDownOn(list, 97, 95);  // its down arrow
    // The form's focus stands on button 3 (the record's selected gadget);
    // the other focused specimens show the look that focus gives them.
    for (uint16_t id : {12, 13, 16, 17, 22, 23, 32, 41, 50, 61}) gadget<CZVFGadget>(id)->SetGadgetFocus(true);
  }
  qmtools::RgbPicture render() {
    app_->graphics()->invalidateAll();
    app_->renderFrame();
    const Mode m = GetParam();
    return qmtools::pictureFromRgb565(qmtest::TestWindow::pixels().data(), m.width, m.height, m.width);
  }

  std::unique_ptr<GalleryApp> app_;
  CZVFFormHandler* forms_ = nullptr;
  CZVFGadgetHandler* handler_ = nullptr;
  ZVResourceGraphicsContent content_;
  char previous_[4096] = {};
};

// Every specimen was built from the form's record and stands on the screen,
// none over another.
TEST_P(WidgetGallery, HoldsEverySpecimenInsideTheScreenWithoutOverlaps) {
  setStates();
  const Mode m = GetParam();
  std::vector<std::pair<uint16_t, ZVFRect>> placed;
  for (ZVFGadgetNode* n = handler_->head(); n; n = n->next) {
    const ZVFRect r = n->gadget->screenRect();
    EXPECT_GT(r.width, 0) << "gadget " << n->gadget->id();
    EXPECT_GT(r.height, 0) << "gadget " << n->gadget->id();
    EXPECT_GE(r.x, 0) << "gadget " << n->gadget->id();
    EXPECT_GE(r.y, 0) << "gadget " << n->gadget->id();
    EXPECT_LE(r.x + r.width, m.width) << "gadget " << n->gadget->id();
    EXPECT_LE(r.y + r.height, m.width) << "gadget " << n->gadget->id() << " (the gallery fits the square mode)";
    for (const auto& [id, other] : placed) {
      const bool apart = r.x >= other.x + other.width || other.x >= r.x + r.width || r.y >= other.y + other.height ||
                         other.y >= r.y + r.height;
      EXPECT_TRUE(apart) << "gadgets " << id << " and " << n->gadget->id() << " overlap";
    }
    placed.emplace_back(n->gadget->id(), r);
  }
  EXPECT_EQ(placed.size(), 30u);
  EXPECT_EQ(gadget<CZVFGadgetKeyboard>(50)->keyCount(), 3);
  EXPECT_EQ(std::u16string(gadget<CZVFGadget>(34)->getText()), u"0:42");
  EXPECT_EQ(std::u16string(gadget<CZVFGadget>(61)->getText()), u"Quill");
  EXPECT_TRUE(app_->errors.empty()) << app_->errors.front();
}

TEST_P(WidgetGallery, MatchesItsReferencePicture) {
  setStates();
  const qmtools::RgbPicture picture = render();
  const std::string name = "gallery-" + std::to_string(GetParam().code) + ".png";
  qmtest::expectMatchesReference(picture, name, "tests/widgets/reference/" + name,
                                 "the gallery of mode " + std::to_string(GetParam().code));
  EXPECT_TRUE(app_->errors.empty()) << app_->errors.front();
}

INSTANTIATE_TEST_SUITE_P(Modes, WidgetGallery, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return "Mode" + std::to_string(info.param.code); });

}  // namespace

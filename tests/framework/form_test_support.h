// Shared set-up of the form tests: content served from memory (kFRM form
// descriptions, strings, the layout table and one blob set of frame images
// and glyphs), the real resource set over it, the graphics layer on a 240 x
// 320 window image, an application with one screen mode and a font, and
// recording forms, gadget handlers and menu handlers that write what reaches
// them into one log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compat/wide_text.h"
#include "framework/zvf_application.h"
#include "tests/platform/memory_resource_source.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_gadget_host.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_ui.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_content.h"
#include "platform/zv_graphics_set.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_resource_source.h"
#include "tests/platform/graphics_fixture.h"
#include "tests/platform/zv_database_test_folders.h"
#include "tools/lib/bst_writer.h"
#include "tools/lib/form_writer.h"
#include "tools/lib/text_resource_writer.h"

namespace formtest {

constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr uint16_t kMode = 67;
const uint32_t kFrm = zv::fourCC("kFRM");
const uint32_t kStr = zv::fourCC("kSTR");
const uint32_t kBst = zv::fourCC("kBST");
const uint32_t kSca = zv::fourCC("kSCA");

// The images of the tests' blob set 1: (id, width, height, colour).
struct ImageSize {
  uint16_t id;
  int width;
  int height;
  uint16_t colour;
};
constexpr uint16_t kFrameColour = 0x7777;
constexpr uint16_t kBarColour = 0x1234;
constexpr uint16_t kButtonColour = 0x00F0;
constexpr uint16_t kPressedColour = 0x0F0F;
constexpr ImageSize kImages[] = {
    // The nine-slice frame: corners 8 x 8, edges 16 wide (top, bottom) and
    // 12 high (left, right).
    {200, 8, 8, kFrameColour}, {201, 16, 8, kFrameColour}, {202, 8, 8, kFrameColour},
    {203, 8, 12, kFrameColour}, {204, 8, 8, kFrameColour}, {205, 16, 8, kFrameColour},
    {206, 8, 8, kFrameColour}, {207, 8, 12, kFrameColour},
    // A title bar of three images, 20 high.
    {210, 6, 20, kBarColour}, {211, 10, 20, kBarColour}, {212, 6, 20, kBarColour},
    // The full-screen title bar, and the push buttons' normal and pressed sets.
    {220, 32, 24, kBarColour},
    {230, 4, 16, kButtonColour}, {231, 8, 16, kButtonColour}, {232, 4, 16, kButtonColour},
    {233, 4, 18, kPressedColour}, {234, 8, 18, kPressedColour}, {235, 4, 18, kPressedColour},
    // A background tile.
    {240, 32, 32, 0x5555},
};
// The font: glyph blobs 100.. for the capital letters, 5 x 8 each.
constexpr uint16_t kFont = 100;
constexpr char16_t kGlyphs[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

inline std::vector<std::string>& trail() {
  static std::vector<std::string> entries;
  return entries;
}
// The entries that begin with prefix.
inline std::vector<std::string> trailOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& e : trail()) {
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  }
  return out;
}

// Resources held in memory, served both to the resource set and to the
// graphics layer (blob sets).
class Store : public qmtest::MemoryResourceSource, public ZVGraphicsContent {
 public:
  int useResource(uint32_t type, uint16_t id, bool, const Use& use) override {
    const std::vector<uint8_t>* bytes = find(type, id);
    if (!bytes) return -5;
    std::vector<uint8_t> exact(*bytes);
    return use(exact.data(), exact.size());
  }
  bool hasMode(uint16_t mode) override { return mode == kMode; }
  void setMode(uint16_t) override {}
};

// A form that logs every hook under its tag and answers as told.
class RecordingForm : public CZVFForm {
 public:
  explicit RecordingForm(std::string tag, bool named = true) : m_tag(std::move(tag)) {
    setName(named ? ("frm" + m_tag).c_str() : "");
  }
  ~RecordingForm() override { trail().push_back(m_tag + ":gone"); }

  int32_t onFormEvent(const ZVFFormEvent* e) override {
    if (e->kind != kZVFFormBeforeDraw || logDrawQueries) trail().push_back(m_tag + ":e" + std::to_string(e->kind));
    if (e->kind == kZVFFormLoaded) loadedBlock.assign(e->data, e->data + e->dataLength);
    return answer("event");
  }
  int32_t onTick() override {
    trail().push_back(m_tag + ":tick");
    return 0;
  }
  int32_t onKey(const ZVFKeyEvent* e) override {
    trail().push_back(m_tag + ":key" + std::to_string(e->key) + "/" + std::to_string(e->flags));
    return answer("key");
  }
  int32_t onPenRaw(const ZVFPenEvent* e) override {
    trail().push_back(m_tag + ":raw" + pen(e));
    return answer("raw");
  }
  int32_t onPenInForm(const ZVFPenEvent* e) override {
    trail().push_back(m_tag + ":in" + pen(e));
    return answer("in");
  }
  int32_t onControl(const ZVFControlEvent* e) override {
    trail().push_back(m_tag + ":control" + std::to_string(e->gadgetId) + "/" + std::to_string(e->kind));
    return answer("control");
  }
  int32_t drawBackground() override {
    trail().push_back(m_tag + ":draw");
    return 2;
  }
  int32_t back() override {
    trail().push_back(m_tag + ":back");
    return CZVFForm::back();
  }
  // The payload: one u32, read as "failing with -1" while the stream's
  // version is above readsFrom.
  int32_t serialize(ZVFStream* s) override {
    const bool reading = s->mode == ZVFStream::kRecordRead || s->mode == ZVFStream::kMemoryRead;
    if (reading) trail().push_back(m_tag + ":read v" + std::to_string(s->version));
    if (reading && s->version > readsFrom) return readFailure;
    if (!reading && s->mode != ZVFStream::kMeasure && writeFailure) return writeFailure;
    return ZVFStream::transferU32(s, &payload, 1, 1);
  }

  void setIndependent(bool on) { setLanguageIndependent(on); }

  std::map<std::string, int32_t> answers;
  bool logDrawQueries = false;
  uint32_t payload = 0;
  uint16_t readsFrom = 4;
  int32_t readFailure = -1;
  int32_t writeFailure = 0;
  std::vector<uint8_t> loadedBlock;

 private:
  int32_t answer(const std::string& hook) const {
    auto it = answers.find(hook);
    return it == answers.end() ? 2 : it->second;
  }
  static std::string pen(const ZVFPenEvent* e) {
    return std::to_string(e->phase) + "@" + std::to_string(e->x) + "," + std::to_string(e->y);
  }
  std::string m_tag;
};

// A gadget handler that logs what reaches it and answers as told.
class RecordingGadgets : public CZVFObject, public CZVFGadgetHost {
 public:
  explicit RecordingGadgets(CZVFObject* owner) : CZVFObject(owner) {
    setTypeId(kZVFKindGadgetHandler, this);
    setName("gdtHndlr");
  }
  static inline std::map<std::string, int32_t> answers;
  static inline ZVFRect childrenBounds{0, 0, 0, 0};
  static inline uint16_t state = 0x4747;

  static CZVFGadgetHost* make(CZVFObject* owner) { return new RecordingGadgets(owner); }

  int32_t init() override { return 0; }
  void removeAllGadgets() override {}
  void setSize(int16_t w, int16_t h) override { trail().push_back("gadgets:size" + std::to_string(w) + "," + std::to_string(h)); }
  void setOrigin(int16_t x, int16_t y) override {
    originX = x;
    originY = y;
  }
  void layout() override {}
  int32_t loadGadgetRecords(uint16_t count, const uint8_t*, uint32_t size, int16_t inset, uint16_t, uint8_t) override {
    trail().push_back("gadgets:records" + std::to_string(count) + "/" + std::to_string(size) + " inset" +
                    std::to_string(inset));
    return answer("records", 0);
  }
  void selectGadget(uint16_t) override {}
  uint16_t getSelectedGadgetId() const override { return 0xFFFF; }
  ZVFRect getChildrenBounds() const override { return childrenBounds; }
  void tick() override { trail().push_back("gadgets:tick"); }
  int32_t handleKey(uint16_t key, uint8_t flags) override {
    trail().push_back("gadgets:key" + std::to_string(key) + "/" + std::to_string(flags));
    return answer("key", 2);
  }
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override {
    trail().push_back("gadgets:pen" + std::to_string(phase) + "@" + std::to_string(x) + "," + std::to_string(y));
    return answer("pen", 2);
  }
  int32_t handleTextInput(const char16_t* text) override {
    trail().push_back("gadgets:text" + (text ? "'" + compat::wideToUtf8(text) + "'" : std::string("null")));
    return 0;
  }
  void draw(uint8_t alpha) override { trail().push_back("gadgets:draw" + std::to_string(alpha)); }
  int32_t serialize(ZVFStream* s) override { return ZVFStream::transferU16(s, &state, 1, 1); }
  CZVFGadget* getGadget(uint16_t) override { return nullptr; }
  uint32_t getGadgetValue(uint16_t) override { return 0; }
  const char16_t* getGadgetText(uint16_t) override { return nullptr; }
  void setGadgetValue(uint16_t, uint32_t) override {}
  void setGadgetText(uint16_t, const char16_t*) override {}
  void replaceGadgetTextToken(uint16_t, const char16_t*, const char16_t*) override {}
  void showGadget(uint16_t, uint8_t) override {}
  int32_t removeGadget(uint16_t) override { return -1; }

  int16_t originX = 0;
  int16_t originY = 0;

 private:
  static int32_t answer(const std::string& hook, int32_t otherwise) {
    auto it = answers.find(hook);
    return it == answers.end() ? otherwise : it->second;
  }
};

// A menu handler that logs what reaches it; `active` says whether a menu
// covers the form, `answer` what it replies.
class RecordingMenus : public CZVFMenuHandler {
 public:
  using CZVFMenuHandler::CZVFMenuHandler;
  static inline bool active = false;
  static inline int32_t answer = 2;

  static CZVFMenuHandler* make(CZVFObject* owner) { return new RecordingMenus(owner); }

  int32_t loadMenu(uint16_t id) override {
    trail().push_back("menu:load" + std::to_string(id));
    m_id = id;
    return 0;
  }
  uint16_t getMenuId() const override { return m_id; }
  bool isMenuActive() const override { return active; }
  void toggleMenu() override { trail().push_back("menu:toggle"); }
  void closeAllMenus() override {}
  void tick() override { trail().push_back("menu:tick"); }
  int32_t handleKey(uint32_t key, uint32_t, uint32_t) override {
    trail().push_back("menu:key" + std::to_string(key));
    return answer;
  }
  int32_t handlePen(int32_t phase, int16_t, int16_t) override {
    trail().push_back("menu:pen" + std::to_string(phase));
    return answer;
  }
  void invalidateMenus() override {}
  void drawMenus() override { trail().push_back("menu:draw"); }
  void setItemState(uint16_t, uint16_t) override {}

 private:
  uint16_t m_id = 0xFFFF;
};

// A gadget class of the factory list (type id 9).
class FakeGadget : public CZVFObject {
 public:
  FakeGadget() {
    setTypeId(kZVFKindGadget, this);
    trail().push_back("gadget:made");
  }
  ~FakeGadget() override { trail().push_back("gadget:gone"); }
};

// The application of the tests: one 240 x 320 mode, a font manager with the
// tests' glyphs, the recording forms in its factory list.
class FormApp : public CZVFApplication {
 public:
  FormApp() { m_mode = ScreenModeInfo{static_cast<int16_t>(kMode), 16, kWidth, kHeight, 0, {}}; }
  ~FormApp() override { FormApp::terminate(); }

  int32_t getScreenModes(const void** table) override {
    *table = &m_mode;
    return 1;
  }
  int32_t registerFactories() override {
    registerFactory("frmA", [] { return static_cast<CZVFObject*>(new RecordingForm("A")); });
    registerFactory("frmB", [] { return static_cast<CZVFObject*>(new RecordingForm("B")); });
    registerFactory("frmC", [] { return static_cast<CZVFObject*>(new RecordingForm("C")); });
    registerFactory("frmI", [] {
      auto* f = new RecordingForm("I");
      f->setIndependent(true);
      return static_cast<CZVFObject*>(f);
    });
    registerFactory("gdtButton", [] { return static_cast<CZVFObject*>(new FakeGadget()); });
    return 0;
  }
  int32_t initialise() override {
    const int32_t status = CZVFApplication::initialise();
    if (status < 0) return status;
    if (graphics()) {
      graphics()->loadBlobSet(1);
      m_pFontManager = new CZVFFontManager(this);
      m_pFontManager->attachFont(kGlyphs);
    }
    return status;
  }
  int32_t terminate() override {
    delete m_pUI;
    m_pUI = nullptr;
    delete m_pFontManager;
    m_pFontManager = nullptr;
    return CZVFApplication::terminate();
  }
  void reportError(const char* source, int line, int32_t status) override {
    errors.push_back(std::string(source) + " " + std::to_string(status));
    (void)line;
  }
  bool quitRequested() const { return m_quitting != 0; }
  // A new UI root with a new form handler, in the state of a fresh start.
  void renewUI() {
    delete m_pUI;
    m_pUI = new CZVFUI(this);
    m_pUI->startUp();
  }
  void clearQuit() { m_quitting = 0; }

  std::vector<std::string> errors;

 private:
  ScreenModeInfo m_mode;
};

// The whole environment. Tests put descriptions with putForm, then start().
class FormTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Forms start with the empty holder and the plain menus, whatever an
    // earlier test of the same run installed (the game's application puts
    // the widget library's gadget handler in place for good).
    CZVFGadgetHost::setFactory(nullptr);
    CZVFMenuHandler::setFactory(nullptr);
    trail().clear();
    std::vector<uint8_t> layout;
    // Layout value i is i, so an index names the size it gives.
    for (int i = 0; i < 140; ++i) {
      layout.push_back(static_cast<uint8_t>(i >> 8));
      layout.push_back(static_cast<uint8_t>(i & 0xFF));
    }
    store->put(kSca, 1, layout);
    std::vector<qmtools::BstBlob> blobs;
    for (const ImageSize& s : kImages) blobs.push_back(solid(s.id, s.width, s.height, s.colour));
    for (int i = 0; kGlyphs[i]; ++i) blobs.push_back(solid(static_cast<uint16_t>(kFont + i), 5, 8, 0xFFFF));
    store->put(kBst, 1, qmtools::writeBst(blobs, {}));
    store->put(kStr, 900, TextResourceWriter::narrow(u"ABC"));
    store->put(kStr, 901, TextResourceWriter::narrow(u"OK"));
  }

  // The platform (resource set, graphics) and the application.
  void start() {
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ZVGetResourceManager()->addSource(std::unique_ptr<CZVResourceSource>(storeOwner.release()));
    ASSERT_EQ(qmtest::TestWindow::startGraphics(kWidth, kHeight, store), 0);
    app = std::make_unique<FormApp>();
    ASSERT_EQ(app->initialise(), 0);
    ASSERT_NE(app->ui(), nullptr);
  }

  void TearDown() override {
    app.reset();
    CZVFGadgetHost::setFactory(nullptr);
    CZVFMenuHandler::setFactory(nullptr);
    RecordingGadgets::answers.clear();
    RecordingGadgets::childrenBounds = ZVFRect{0, 0, 0, 0};
    RecordingMenus::active = false;
    RecordingMenus::answer = 2;
    qmtest::TestWindow::stopGraphics();
    ZVDestroyResourceSet();
  }

  static qmtools::BstBlob solid(uint16_t id, int width, int height, uint16_t colour) {
    qmtools::BstBlob b;
    b.id = id;
    b.width = width;
    b.height = height;
    b.pixels.assign(static_cast<size_t>(width) * height, colour);
    return b;
  }

  // A plain standard form: client 100 x 60 from the layout table, no frame.
  static qmtools::FormFields plainForm() {
    qmtools::FormFields f;
    f.header.widthIndex = 100;
    f.header.heightIndex = 60;
    return f;
  }
  // A full-screen form with a title and the frame record's two buttons.
  static qmtools::FormFields fullScreenForm() {
    qmtools::FormFields f;
    f.header.flags = 0x0007;
    f.header.titleString = 900;
    f.header.titleFont = kFont;
    qmtools::FrameRecordFields r;
    r.titleBarImage = 220;
    r.buttonA = {1, 501, 0xFFFF, kFont, 255, {230, 231, 232}, {233, 234, 235}};
    r.buttonB = {1, 502, 901, kFont, 255, {230, 231, 232}, {0xFFFF, 0xFFFF, 0xFFFF}};
    f.block = qmtools::writeFrameRecord(r);
    f.layoutIndex = 4;
    return f;
  }
  void putForm(uint16_t id, const qmtools::FormFields& fields) { store->put(kFrm, id, qmtools::writeForm(fields)); }
  void putRaw(uint16_t id, std::vector<uint8_t> bytes) { store->put(kFrm, id, std::move(bytes)); }

  CZVFFormHandler& handler() { return *app->ui()->formHandler(); }
  // Opens a recording form under that id.
  RecordingForm* open(uint16_t id, const std::string& tag, bool named = true) {
    auto* f = new RecordingForm(tag, named);
    EXPECT_EQ(handler().openForm(id, f, 0), 0);
    return f;
  }
  // One rendering as the application does it.
  void render() { app->renderFrame(); }

  std::unique_ptr<Store> storeOwner = std::make_unique<Store>();
  Store* store = storeOwner.get();
  std::unique_ptr<FormApp> app;
};

}  // namespace formtest

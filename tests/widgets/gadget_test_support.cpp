/*
 * Gives the gadget tests a running application, a form and a root handler whose children are
 * recording gadgets instead of the real ones. The fixture's SetUp clears the shared World,
 * prepares blobs, strings and a font, registers a factory for each class name not excepted, and
 * makes the root. A test then loads records: the root creates gadgets through those factories, and
 * each gadget's init writes the converted record to World as text. Drawing and input calls also go
 * through World, which logs the input, holds the answers to give and may run a callback in the
 * middle of a call. TearDown takes everything apart in reverse and expects no gadget left alive.
 */
#include "tests/widgets/gadget_test_support.h"

#include <algorithm>
#include <new>
#include <sstream>

#include "tools/lib/bst_writer.h"

namespace gadgettest {

namespace {

// A null pointer gives - and an empty string gives '', so a log tells the two apart. Each 16-bit
// unit is cut to one char, which keeps plain ASCII intact.
std::string narrow(const char16_t* text) {
  if (!text) return "-";
  std::string s;
  for (; *text; ++text) s += static_cast<char>(*text);
  return "'" + s + "'";
}

// Images 1, 2, 3 at alpha 255 read 1,2,3/255. The int conversion makes a byte-sized alpha print as
// a number and not as a character.
std::string set(const ZVFImageSet& s) {
  std::ostringstream o;
  o << s.left << "," << s.middle << "," << s.right << "/" << int{s.alpha};
  return o.str();
}

// Colours are in hex without prefix or leading zeros, so 0x001F reads 1f. Hex stays set on a
// stream until dec, but here it ends with this local stream, because the caller gets a string.
std::string scroll(const ZVFScrollLook& s) {
  std::ostringstream o;
  o << "arrows " << s.upImage << "," << s.upPressedImage << "," << s.downImage << ","
    << s.downPressedImage << "/" << int{s.arrowAlpha} << " track " << int{s.trackAlpha} << ":"
    << std::hex << s.trackColour << std::dec << " thumb " << int{s.thumbAlpha} << ":" << std::hex
    << s.thumbColour;
  return o.str();
}

std::string box(const ZVFBoxColours& b) {
  std::ostringstream o;
  o << "frame " << int{b.frameAlpha} << ":" << std::hex << b.frameColour << std::dec << " back "
    << int{b.backgroundAlpha} << ":" << std::hex << b.backgroundColour;
  return o.str();
}

// The converted fields of the record's type, as text.
std::string describe(const GadgetInitRecord& r) {
  std::ostringstream o;
  switch (r.type) {
    case kZVFGadgetButton:
    case kZVFGadgetSpinner: {
      const ZVFButtonFields& f = r.button;
      o << "text " << narrow(f.text) << " normal " << set(f.normal) << " pressed "
        << set(f.pressed) << " focused " << set(f.focused) << " font " << f.font << " min "
        << f.minWidth;
      // A spinner shares the button's fields, and its maximum is the one part that a button's text
      // leaves out.
      if (r.type == kZVFGadgetSpinner) o << " max " << int{f.maxValue};
      break;
    }
    case kZVFGadgetSliderbar: {
      const ZVFSliderbarFields& f = r.sliderbar;
      o << "track " << f.trackImage << "/" << int{f.trackAlpha} << " focused "
        << f.focusedTrackImage << "/" << int{f.focusedTrackAlpha} << " thumb " << f.thumbImage
        << " step " << int{f.step};
      break;
    }
    case kZVFGadgetLabel:
      o << "text " << narrow(r.label.text) << " size " << r.label.width << "x" << r.label.height
        << " font " << r.label.font;
      break;
    case kZVFGadgetCheckbox: {
      const ZVFCheckboxFields& f = r.checkbox;
      o << "text " << narrow(f.text) << " group " << f.radioGroup << " images " << f.boxImage << ","
        << f.checkedImage << "/" << int{f.alpha} << " focused " << f.focusedBoxImage << ","
        << f.focusedCheckedImage << "/" << int{f.focusedAlpha} << " gap " << f.gap << " text "
        << f.textWidth << " height " << f.height << " font " << f.font << " flags "
        << int{f.flags};
      break;
    }
    case kZVFGadgetTextEntry: {
      const ZVFTextEntryFields& f = r.textEntry;
      o << "text " << narrow(f.text) << " capacity " << f.capacity << " width " << f.width
        << " frame " << set(f.frame) << " focused " << set(f.focusedFrame) << " caret "
        << f.caretImage << " filter " << int{f.filter} << " font " << f.font;
      break;
    }
    case kZVFGadgetKeyboard: {
      const ZVFKeyboardFields& f = r.keyboard;
      o << "grid " << int{f.columns} << "x" << int{f.rows} << " cell " << f.cellWidth << "x"
        << f.cellHeight << " font " << f.font << " keys";
      // Each key gets its own brackets: column, row and characters, then three pairs of image and
      // alpha.
      for (const ZVFKeyboardKey& k : f.keys) {
        o << " [" << int{k.column} << "," << int{k.row} << " " << k.character << k.shifted << " "
          << k.images[0] << "/" << int{k.alphas[0]} << " " << k.images[1] << "/"
          << int{k.alphas[1]} << " " << k.images[2] << "/" << int{k.alphas[2]} << "]";
      }
      break;
    }
    case kZVFGadgetGraphic:
      o << "blob " << r.graphic.blobId << "/" << int{r.graphic.alpha} << " size " << r.graphic.width
        << "x" << r.graphic.height;
      break;
    case kZVFGadgetURL: {
      const ZVFLinkFields& f = r.link;
      o << "width " << f.width << " font " << f.font << " lines " << int{f.underline} << ","
        << int{f.focusedUnderline} << "," << int{f.pressedUnderline} << " texts " << narrow(f.text)
        << " " << narrow(f.url) << " " << narrow(f.noUrlText);
      break;
    }
    case kZVFGadgetList: {
      const ZVFListFields& f = r.list;
      // The selection colour goes straight into this stream in hex, so dec has to follow it:
      // otherwise a row height of 26 would read 1a.
      o << "size " << f.width << "x" << f.height << " " << box(f.box) << std::dec << " select "
        << int{f.selectionAlpha} << ":" << std::hex << f.selectionColour << std::dec << " flags "
        << int{f.flags} << " row " << f.minRowHeight << " " << scroll(f.scroll);
      break;
    }
    case kZVFGadgetTimer: {
      const ZVFTimerFields& f = r.timer;
      o << "size " << f.width << "x" << f.height << " font " << f.font << " start "
        << f.startSeconds << " texts " << narrow(f.token) << " " << narrow(f.templateText);
      break;
    }
    case kZVFGadgetScrollText: {
      const ZVFScrollTextFields& f = r.scrollText;
      o << "text " << narrow(f.text) << " size " << f.width << "x" << f.height << " font " << f.font
        << " " << box(f.box) << std::dec << " " << scroll(f.scroll);
      break;
    }
    case kZVFGadgetTable: {
      const ZVFTableFields& f = r.table;
      o << "size " << f.width << "x" << f.height << " " << box(f.box) << std::dec << " select "
        << int{f.selectionAlpha} << ":" << std::hex << f.selectionColour << std::dec << " "
        << scroll(f.scroll) << std::dec << " flags " << int{f.flags} << " rows "
        << int{f.visibleRows} << " font " << f.font << " columns";
      for (const ZVFTableColumnEntry& c : f.columns) {
        o << " [" << int{c.flags} << "," << int{c.alignment} << "," << int{c.widthPercent} << "]";
      }
      break;
    }
    case kZVFGadgetDivider:
      o << "images " << set(r.divider.images);
      break;
    default:
      // A type without a case above still leaves its number in the log.
      o << "type " << r.type;
  }
  return o.str();
}

// A factory is a plain function without arguments, so the class name has to come from the template
// parameter: one function for each index. When memory runs out it returns null instead of
// throwing.
template <int N>
CZVFObject* makeTestGadget() {
  return new (std::nothrow) TestGadget(kClassNames[N]);
}

using Factory = CZVFObject* (*)();
// Entry i has to create the class kClassNames[i], since registerTestGadgets pairs the two arrays
// by index.
constexpr Factory kFactories[14] = {
    makeTestGadget<0>, makeTestGadget<1>, makeTestGadget<2>,  makeTestGadget<3>,  makeTestGadget<4>,
    makeTestGadget<5>, makeTestGadget<6>, makeTestGadget<7>,  makeTestGadget<8>,  makeTestGadget<9>,
    makeTestGadget<10>, makeTestGadget<11>, makeTestGadget<12>, makeTestGadget<13>};

int16_t g_layout[140];

}  // namespace

// Built at the first call and kept until the program ends, so all tests share it. SetUp resets it,
// so that no answers or logs carry over.
World& world() {
  static World w;
  return w;
}

// Entry i holds 3 * i, so index 10 means position 30. Apart from index 0, a raw index used as a
// position gives a different number and shows up in a test. The array is static, so the pointer
// stays valid after the return.
const int16_t* testLayout() {
  for (int i = 0; i < 140; ++i) g_layout[i] = static_cast<int16_t>(3 * i);
  return g_layout;
}

// The constructor and destructor keep the count of live gadgets that TearDown compares with 0.
TestGadget::TestGadget(const char* className) {
  setName(className);
  ++world().liveGadgets;
}

TestGadget::~TestGadget() { --world().liveGadgets; }

int32_t TestGadget::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  // A failure in the base, or a call without a record, ends here with the base's status and leaves
  // no log entry.
  if (status < 0 || !record) return status;
  copyPlacement(*record);
  // Labels and timers keep the base's focus defaults.
  const bool plain = std::strcmp(name(), "gdtLbl") == 0 || std::strcmp(name(), "gdtTmr") == 0;
  if (!plain) copyFocusFields(*record);
  // The condition covers both tests before the ?: a gadget is out of the focus order if the test
  // lists its id or if it is a label or timer.
  m_inFocusOrder = world().notInFocusOrder.count(m_id) || plain ? 0 : 1;
  if (record->type == kZVFGadgetCheckbox) m_radioGroup = record->checkbox.radioGroup;
  InitLog log;
  log.className = name();
  log.header.id = record->id;
  log.header.type = record->type;
  log.header.hAnchor = record->hAnchor;
  log.header.vAnchor = record->vAnchor;
  log.header.alignment = record->alignment;
  log.header.inset = record->inset;
  log.header.focusColour = record->focusColour;
  log.header.focusAlpha = record->focusAlpha;
  std::memcpy(log.header.neighbours, record->neighbours, sizeof log.header.neighbours);
  log.fields = describe(*record);
  world().inits.push_back(log);
  // The log entry is already written, so a gadget told to fail still appears in inits, but it gets
  // no size and no layout.
  if (world().failInit.count(m_id)) return kZVFailed;
  auto size = world().sizes.find(m_id);
  // An id without an entry in sizes is 20 x 10. From an entry only width and height count; the
  // position comes from the anchors.
  m_rect.width = size == world().sizes.end() ? int16_t{20} : size->second.width;
  m_rect.height = size == world().sizes.end() ? int16_t{10} : size->second.height;
  // Has to follow the size, because alignment shifts x by the width.
  layout();
  return 0;
}

// The base goes first, as the anchor positions are read right after it. At position 100 and width
// 20, x is 90 for alignment 1 (centred), 80 for alignment 2 (right edge on the anchor) and 100
// otherwise. There is no vertical alignment.
void TestGadget::layout() {
  CZVFGadget::layout();
  int x = m_hAnchor.position;
  if (m_alignment == 1) x -= m_rect.width / 2;
  if (m_alignment == 2) x -= m_rect.width;
  m_rect.x = static_cast<int16_t>(x);
  m_rect.y = m_vAnchor.position;
}

// The call is counted even when nothing is painted. Painting needs the paint switch, a graphics
// object and a dirty rectangle.
void TestGadget::draw(const ZVFRect& r, int drawAlpha) {
  ++drawn;
  if (world().during) world().during(m_id, "draw");
  if (world().paint && m_pGraphics && m_pGraphics->isRectDirty(r)) {
    m_pGraphics->fillRect(r, 0, drawAlpha, kRed);
  }
}

// Logs first, then runs the callback, then looks up the answer, so a callback can still change the
// answer for this very key. The id is read again after the callback, so the gadget has to outlive
// it.
int32_t TestGadget::handleKey(uint16_t key, uint8_t) {
  world().input.push_back("key " + std::to_string(m_id) + " " + std::to_string(key));
  if (world().during) world().during(m_id, "key");
  auto a = world().keyAnswers.find(m_id);
  return a == world().keyAnswers.end() ? kZVFNotHandled : a->second;
}

// A pen-down on gadget 2 at 50, 60 is logged as pen 2 1 50 60: id, phase, x, y.
int32_t TestGadget::handlePen(int32_t phase, int16_t x, int16_t y) {
  world().input.push_back("pen " + std::to_string(m_id) + " " + std::to_string(phase) + " " +
                          std::to_string(x) + " " + std::to_string(y));
  if (world().during) world().during(m_id, "pen");
  auto a = world().penAnswers.find(m_id);
  return a == world().penAnswers.end() ? kZVFNotHandled : a->second;
}

// Text has no table of answers, so it is logged and then reported as not handled.
int32_t TestGadget::handleTextInput(const char16_t* text) {
  world().input.push_back("text " + std::to_string(m_id) + " " + narrow(text));
  if (world().during) world().during(m_id, "text");
  return kZVFNotHandled;
}

void TestGadget::tick() {
  if (world().during) world().during(m_id, "tick");
}

// The own value comes before the base's data in the stream, and the saved bytes that tests compare
// depend on that order. If the value cannot be transferred, the base is not called.
int32_t TestGadget::serialize(ZVFStream* stream) {
  const int r = ZVFStream::transferU32(stream, &extra, 1, 1);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

// The older layout holds just the own value, four bytes, and none of the base's data.
int32_t TestGadget::serializeLegacy(ZVFStream* stream) {
  return ZVFStream::transferU32(stream, &extra, 1, 1);
}

void registerTestGadgets(CZVFApplication* app, const std::set<std::string>& except) {
  for (int i = 0; i < 14; ++i) {
    // A class name in except gets no factory, so a test can load a record whose class is unknown.
    if (!except.count(kClassNames[i])) app->registerFactory(kClassNames[i], kFactories[i]);
  }
}

void GadgetTest::SetUp() {
  DrawingTest::SetUp();
  world().reset();
  std::vector<qmtools::BstBlob> blobs;
  // Two solid glyphs of 6 x 8 go with the two characters attached to the font below. The test
  // strings use no characters but A and B.
  blobs.push_back(solidBlob(kFont, 6, 8, 0xFFFF));
  blobs.push_back(solidBlob(kFont + 1, 6, 8, 0xFFFF));
  for (int i = 0; i < 8; ++i) {
    // Each border piece gets its own colour, from 0x0841 for the first to 0x4208 for the eighth,
    // so a drawn pixel tells which piece it came from.
    blobs.push_back(solidBlob(static_cast<uint16_t>(kBorder + i), kBorderSizes[i].width,
                              kBorderSizes[i].height, static_cast<uint16_t>(0x0841 * (i + 1))));
  }
  content.add(kBst, kBlobSet, qmtools::writeBst(blobs, {}));
  content.string(kTitleString, u"AB").string(kOtherString, u"BA").string(kEmptyString, u"");
  start();
  // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs and may
  // find the members below still null.
  ASSERT_EQ(graphics().loadBlobSet(kBlobSet), 0);
  fonts = std::make_unique<CZVFFontManager>(app.get());
  ASSERT_EQ(fonts->attachFont(u"AB"), 0);
  app->setFontManager(fonts.get());
  registerTestGadgets(app.get(), unregistered());
  ZVFCurrentLayout = testLayout();
  form = std::make_unique<RecordingForm>(app.get());
  makeRoot(0, 0, 240, 320);
}

// The root goes before the form it was built on, and the application lets go of the font manager
// before that is freed. The count of live gadgets comes last, when nothing can own one any more.
void GadgetTest::TearDown() {
  root.reset();
  form.reset();
  if (app) app->setFontManager(nullptr);
  fonts.reset();
  DrawingTest::TearDown();
  EXPECT_EQ(world().liveGadgets, 0);
}

// Needs the form. The old root and its gadgets are freed before the new handler is made, so
// pointers a test took from the old tree are no longer valid. The form's client area, the anchors
// and the size all describe the same rectangle.
void GadgetTest::makeRoot(int x, int y, int width, int height) {
  root.reset();
  root = std::make_unique<CZVFGadgetHandler>(form.get());
  form->setClientRect(ZVFRect{static_cast<int16_t>(x), static_cast<int16_t>(y),
                              static_cast<int16_t>(width), static_cast<int16_t>(height)});
  ZVFGadgetAnchor h, v;
  h.position = static_cast<int16_t>(x);
  v.position = static_cast<int16_t>(y);
  root->setAnchors(h, v);
  root->setSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
}

uint16_t GadgetTest::load(const GadgetListWriter& w) { return loadBytes(w.count(), w.bytes()); }

uint16_t GadgetTest::loadBytes(uint16_t count, const std::vector<uint8_t>& bytes) {
  // A heap block of exactly the record size lets a memory checker catch a read past the end, which
  // spare vector capacity could hide. The block is freed on return, so gadgets must not keep
  // pointers into it.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  const auto consumed = static_cast<uint16_t>(root->loadGadgetRecords(count, bytes.empty() ? nullptr : exact.get(),
                                                    static_cast<uint32_t>(bytes.size()), 2, 0x07E0, 200));
  // As the form does once it has placed its gadget area.
  root->layout();
  return consumed;
}

// The screen is first cleared to black and flushed. Invalidating everything afterwards matters
// because test gadgets paint only where the rectangle is dirty.
void GadgetTest::frame() {
  graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0x0000);
  graphics().flush();
  graphics().invalidateAll();
  root->drawGadget(255);
  graphics().flush();
}

// Works in two passes: a default stream only counts the bytes, then a second one writes into a
// buffer of that size.
std::vector<uint8_t> save(CZVFGadget* g) {
  ZVFStream measure;
  g->serialize(&measure);
  std::vector<uint8_t> bytes(measure.position);
  ZVFStream out;
  out.mode = ZVFStream::kMemoryWrite;
  out.buffer = bytes.data();
  out.size = static_cast<uint32_t>(bytes.size());
  EXPECT_EQ(g->serialize(&out), 0);
  return bytes;
}

int32_t restore(CZVFGadget* g, const std::vector<uint8_t>& bytes, uint16_t version) {
  // The spare byte keeps the block from being empty and is not part of in.size, so the stream ends
  // where the given bytes end.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  ZVFStream in;
  in.version = version;
  in.mode = ZVFStream::kMemoryRead;
  in.buffer = exact.get();
  in.size = static_cast<uint32_t>(bytes.size());
  return g->serialize(&in);
}

// Lists a nested handler before its children: 1 and 50 with 51 and 52 inside gives 1, 50, 51, 52.
// The root itself is not listed.
std::vector<uint16_t> GadgetTest::ids() {
  std::vector<uint16_t> out;
  // A std::function, because the lambda has to call itself by name for nested handlers.
  std::function<void(CZVFGadgetHandler*)> walk = [&](CZVFGadgetHandler* h) {
    for (ZVFGadgetNode* n = h->head(); n; n = n->next) {
      out.push_back(n->gadget->id());
      if (auto* inner = dynamic_cast<CZVFGadgetHandler*>(n->gadget)) walk(inner);
    }
  };
  walk(root.get());
  return out;
}

}  // namespace gadgettest

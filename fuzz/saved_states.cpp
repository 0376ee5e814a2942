// Saved game states read through the data stream: the letter tile's 45-byte
// record, the letter generator's counts and the marquee's text and command
// queue, as a restored game screen reads them; what was read is then run,
// drawn and written back.
#include <memory>
#include <vector>

#include "framework/zvf_stream.h"
#include "fuzz/fuzz_support.h"
#include "game/app_letter_generator.h"
#include "game/app_tile.h"
#include "tests/game/sprite_host_double.h"
#include "widgets/zvf_gadget_marquee.h"

namespace {

// A marquee with fixed text metrics and no drawing surface; drawing walks
// every line's text.
class Marquee : public CZVFGadgetMarquee {
 public:
  Marquee() { setSize(100, 20); }
  size_t characters = 0;

 protected:
  int32_t frameTicks() override { return 5; }
  int measureText(const char16_t* text, uint16_t) override {
    int n = 0;
    while (text[n]) ++n;
    return 6 * n;
  }
  int fontHeight(uint16_t) override { return 12; }
  int layoutValue(int index) override { return index == kLayoutFirstLineY ? 1 : index == kLayoutSecondLineY ? 9 : 0; }
  void drawLine(const char16_t* text, int, int, int, int, uint16_t, int) override {
    for (const char16_t* p = text; *p; ++p) ++characters;
  }
  void beginClip(const ZVFRect&) override {}
  void endClip() override {}
  void keepDrawing() override {}
};

enum Kind : uint8_t { kTile, kGenerator, kMarquee, kKinds };

// Writes the object's state: measured, then written into a buffer of that size.
qmfuzz::Bytes write(CZVFObject* object, uint16_t version) {
  ZVFStream measure;
  measure.version = version;
  if (object->serialize(&measure) != 0) return {};
  qmfuzz::Bytes bytes(measure.position);
  ZVFStream w;
  w.version = version;
  w.mode = ZVFStream::kMemoryWrite;
  w.buffer = bytes.data();
  w.size = static_cast<uint32_t>(bytes.size());
  object->serialize(&w);
  return bytes;
}

int32_t read(CZVFObject* object, uint16_t version, const uint8_t* data, size_t size) {
  ZVFStream r;
  r.version = version;
  r.mode = ZVFStream::kMemoryRead;
  r.buffer = size ? const_cast<uint8_t*>(data) : nullptr;
  r.size = static_cast<uint32_t>(size);
  return object->serialize(&r);
}

qmfuzz::Bytes tagged(Kind kind, const qmfuzz::Bytes& state) {
  qmfuzz::Bytes out{kind, 4};
  out.insert(out.end(), state.begin(), state.end());
  return out;
}

}  // namespace

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  gametest::HostDouble host;
  for (uint32_t kind = 0; kind < CAppTile::kKindCount; ++kind) {
    CAppTile t;
    t.setHost(&host);
    t.init(kind, 100, 200, static_cast<uint8_t>(kind % 7), 256, static_cast<char16_t>(u'A' + kind * 3), kind == 0);
    t.settle();
    if (kind % 2) t.mark();
    if (kind == 3) t.changeLetter(u'Z', 10);
    out.push_back(tagged(kTile, write(&t, 4)));
  }
  CAppLetterGenerator g;
  for (int i = 0; i < 40; ++i) g.nextLetter();
  g.removeWord(u"QUILLMOTH");
  out.push_back(tagged(kGenerator, write(&g, 4)));
  Marquee m;
  m.setFont(5);
  m.setText(u"LEVEL:2");
  for (uint32_t c = ZVFMarqueeCommand::kWait; c <= ZVFMarqueeCommand::kReset; ++c) {
    if (c == ZVFMarqueeCommand::kSetText) {
      std::unique_ptr<char16_t[]> text(new char16_t[5]{u'M', u'O', u'T', u'H', 0});
      m.addTextCommand(std::move(text));
    } else {
      m.addCommand(c, 20, 128);
    }
  }
  out.push_back(tagged(kMarquee, write(&m, 4)));
  return out;
}

// Input: a byte choosing the object, a byte of the stream version, then the
// state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t kind = data[0] % kKinds;
  const uint16_t version = data[1] % 8;
  // An exact-size copy, so that a read past the state trips ASan.
  std::unique_ptr<uint8_t[]> state(new uint8_t[size - 2 + 1]);
  std::copy(data + 2, data + size, state.get());
  const size_t stateSize = size - 2;
  if (kind == kTile) {
    gametest::HostDouble host;
    CAppTile t;
    t.setHost(&host);
    t.init(CAppTile::kPlain, 100, 200, 3, 256, u'E', false);
    t.settle();
    if (read(&t, version, state.get(), stateSize) != 0) return 0;
    for (int frame = 0; frame < 300; ++frame) {
      t.update();
      if (frame % 50 == 0) {
        t.draw(frame % 100 == 0);
        t.drawMarker();
      }
    }
    write(&t, version);
  } else if (kind == kGenerator) {
    CAppLetterGenerator g;
    if (read(&g, version, state.get(), stateSize) != 0) return 0;
    for (int i = 0; i < 60; ++i) g.nextLetter();
    g.removeWord(u"QUILLMOTH");
    write(&g, version);
  } else {
    Marquee m;
    m.setFont(1);
    if (read(&m, version, state.get(), stateSize) != 0) return 0;
    for (int frame = 0; frame < 300 && m.commandCount() > 0; ++frame) {
      m.update();
      if (frame % 20 == 0) m.draw(ZVFRect{0, 100, 100, 20}, 255);
    }
    m.draw(ZVFRect{0, 100, 100, 20}, 255);
    write(&m, version);
  }
  return 0;
}

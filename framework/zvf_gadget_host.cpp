/*
 * Makes the widget holder for a form through a replaceable factory pointer, which starts out on a
 * built-in holder without gadgets. That fallback answers every call with a neutral result, so its
 * caller needs no special case for a form without widgets.
 */
#include "framework/zvf_gadget_host.h"

#include <new>

namespace {

// The handler of a form without widgets: it holds nothing and passes every
// event on.
class EmptyGadgetHandler final : public CZVFObject, public CZVFGadgetHost {
 public:
  explicit EmptyGadgetHandler(CZVFObject* owner) : CZVFObject(owner) {
    setTypeId(kZVFKindGadgetHandler, this);
    setName("gdtHndlr");
  }
  // Leaves the stream untouched and reports success, so this holder adds no bytes to a saved form.
  int32_t serialize(ZVFStream*) override { return 0; }
  int32_t init() override { return 0; }
  void removeAllGadgets() override {}
  void setSize(int16_t, int16_t) override {}
  void setOrigin(int16_t, int16_t) override {}
  void layout() override {}
  int32_t loadGadgetRecords(uint16_t, const uint8_t*, uint32_t, int16_t, uint16_t, uint8_t) override {
    return 0;
  }
  void selectGadget(uint16_t) override {}
  uint16_t getSelectedGadgetId() const override { return 0xFFFF; }
  ZVFRect getChildrenBounds() const override { return ZVFRect{0, 0, 0, 0}; }
  void tick() override {}
  int32_t handleKey(uint16_t, uint8_t) override { return kZVFNotHandled; }
  int32_t handlePen(int32_t, int16_t, int16_t) override { return kZVFNotHandled; }
  int32_t handleTextInput(const char16_t*) override { return 0; }
  void draw(uint8_t) override {}
  CZVFGadget* getGadget(uint16_t) override { return nullptr; }
  uint32_t getGadgetValue(uint16_t) override { return 0; }
  const char16_t* getGadgetText(uint16_t) override { return nullptr; }
  void setGadgetValue(uint16_t, uint32_t) override {}
  void setGadgetText(uint16_t, const char16_t*) override {}
  void replaceGadgetTextToken(uint16_t, const char16_t*, const char16_t*) override {}
  void showGadget(uint16_t, uint8_t) override {}
  int32_t removeGadget(uint16_t) override { return -1; }
};

// The non-throwing new turns a failed allocation into null, which create() passes on to its
// caller.
CZVFGadgetHost* createEmpty(CZVFObject* owner) { return new (std::nothrow) EmptyGadgetHandler(owner); }

// Never null: it starts on createEmpty and setFactory replaces null with it, so create() calls it
// unchecked.
CZVFGadgetHost::Factory g_factory = createEmpty;

}  // namespace

CZVFGadgetHost* CZVFGadgetHost::create(CZVFObject* owner) { return g_factory(owner); }

// Affects only later create() calls; holders already made stay as they are.
void CZVFGadgetHost::setFactory(Factory factory) { g_factory = factory ? factory : createEmpty; }

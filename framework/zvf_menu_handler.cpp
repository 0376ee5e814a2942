#include "framework/zvf_menu_handler.h"

#include <new>

namespace {

// The handler of a form while no menu class exists: it keeps the id it was
// asked for, so the form does not ask again every tick, and opens nothing.
class EmptyMenuHandler final : public CZVFMenuHandler {
 public:
  using CZVFMenuHandler::CZVFMenuHandler;
  int32_t loadMenu(uint16_t menuId) override {
    m_menuId = menuId;
    return 0;
  }
  uint16_t getMenuId() const override { return m_menuId; }
  bool isMenuActive() const override { return false; }
  void toggleMenu() override {}
  void closeAllMenus() override {}
  void tick() override {}
  int32_t handleKey(uint32_t, uint32_t, uint32_t) override { return kZVFNotHandled; }
  int32_t handlePen(int32_t, int16_t, int16_t) override { return kZVFNotHandled; }
  void invalidateMenus() override {}
  void drawMenus() override {}
  void setItemState(uint16_t, uint16_t) override {}

 private:
  uint16_t m_menuId = 0xFFFF;
};

CZVFMenuHandler* createEmpty(CZVFObject* owner) { return new (std::nothrow) EmptyMenuHandler(owner); }

CZVFMenuHandler::Factory g_factory = createEmpty;

}  // namespace

CZVFMenuHandler* CZVFMenuHandler::create(CZVFObject* owner) { return g_factory(owner); }

void CZVFMenuHandler::setFactory(Factory factory) { g_factory = factory ? factory : createEmpty; }

CZVFMenuHandler::CZVFMenuHandler(CZVFObject* owner) : CZVFObject(owner) {
  setTypeId(kZVFKindMenuHandler, this);
}

CZVFMenuHandler::~CZVFMenuHandler() = default;

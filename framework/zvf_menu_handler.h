// CZVFMenuHandler: what a form asks of the owner of its menus (type id 11).
// A form whose description names a menu creates one, owned by the form, and
// loads that menu; keys and pens reach the menus before the form, the menus
// tick with the form and draw above it, and they report to the form through
// CZVFForm::onMenu.
//
// The menus arrive with their own classes; until then create() makes a
// handler that remembers the menu id it was asked to load, never opens a
// menu and takes no input. setFactory replaces what create() makes.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

// What a menu reports to its form: kind 0 a menu opened (or a switch row
// changed, with its command), kind 1 the item with the command was chosen.
struct ZVFMenuEvent {
  uint16_t menuId = 0xFFFF;
  uint32_t kind = 0;
  uint16_t command = 0;
};

class CZVFMenuHandler : public CZVFObject {
 public:
  using Factory = CZVFMenuHandler* (*)(CZVFObject* owner);

  // A new handler owned by owner (the form), or null when memory runs out.
  static CZVFMenuHandler* create(CZVFObject* owner);
  // Replaces what create() makes; null gives back the handler without menus.
  static void setFactory(Factory factory);

  explicit CZVFMenuHandler(CZVFObject* owner);
  ~CZVFMenuHandler() override;

  // Replaces all menus by the form's menu of that id, kept hidden.
  virtual int32_t loadMenu(uint16_t menuId) = 0;
  // The form's menu, 0xFFFF when there is none.
  virtual uint16_t getMenuId() const = 0;
  // Whether a menu covers the form now.
  virtual bool isMenuActive() const = 0;
  // The menu key: shows or hides the form's menu.
  virtual void toggleMenu() = 0;
  // Builds the menu of that id and opens it above the others at the anchor
  // (x, y) with the placement flags (the menus call it for their sub-menus):
  // the menu's create status; -50 where no menu can open.
  virtual int32_t openMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t flags) { return kZVMissing; }
  // Closes the topmost menu that is not already closing; the form's own
  // menu is hidden instead.
  virtual void closeTopMenu() {}
  virtual void closeAllMenus() = 0;
  virtual void tick() = 0;
  // Answer 1 when a menu took the event, 2 when it passes on.
  virtual int32_t handleKey(uint32_t key, uint32_t modifier, uint32_t flags) = 0;
  virtual int32_t handlePen(int32_t phase, int16_t x, int16_t y) = 0;
  // Marks the rectangle of every open menu dirty.
  virtual void invalidateMenus() = 0;
  // Draws the open menus from the form's own upwards.
  virtual void drawMenus() = 0;
  virtual void setItemState(uint16_t command, uint16_t flags) = 0;
};

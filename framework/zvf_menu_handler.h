// CZVFMenuHandler: the owner of a form's menus (type id 11). A form whose
// description names a menu creates one, owned by the form, and loads that
// menu; the handler keeps the list of open menus (the form's own menu at
// the base, pop-ups and sub-menus pushed above it), builds further menus
// when a menu asks for them, offers the form's keys and pens to the menus
// before the form sees them, ticks them once per frame, draws them above the
// form and reports to the form through CZVFForm::onMenu.
//
// kMNU resource (one per menu id, big-endian): byte 0 the kind, byte 1 the
// placement flags, then the kind's own record:
//   0 CZVFMenuQuick            two corner buttons, always shown
//   1 CZVFMenuBar              a bar of entries across the screen
//   2 CZVFMenuPopup            a framed list at an anchor point
//   3 CZVFMenuBarQuick         a bar of buttons, always shown
//   4 CZVFMenuPopupFullScreen  a framed panel on the dimmed screen
//
// While a menu covers the form (isMenuActive) the form is paused; the
// handler pauses it once when that starts and resumes it once when it ends,
// whichever way the menus closed. A menu marked closing stays in the list
// (and is drawn) until the next tick deletes it, but takes no more input.
// Menus are deleted only outside the calls that reach the form, so a form
// that reloads or closes menus from its onMenu hook never pulls a menu away
// under the call that is still running in it. Main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CZVFMenu;
struct ZVFMenuSkin;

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
  // Replaces what create() makes (tests record what reaches the menus);
  // null gives back the real handler.
  static void setFactory(Factory factory);

  // Type id 11, the default skin, no menus, fade 0.
  explicit CZVFMenuHandler(CZVFObject* owner);
  // Removes every menu; a form it still held paused is resumed.
  ~CZVFMenuHandler() override;

  // Replaces all menus by the form's menu built from kMNU menuId and sends
  // the form {menuId, 0}; the menu starts hidden (a quick menu and a button
  // bar stay shown). 0 or the menu's positive status; -50 without the
  // resource (the list is then empty) or without a form above the handler
  // (reported; the menu stays), -9 without memory or for an unknown kind, -1
  // for a malformed record, or the kind's failure.
  virtual int32_t loadMenu(uint16_t menuId);
  // Builds the menu and opens it above the others at the anchor (x, y) with
  // the placement flags, shown at once; the form receives {menuId, 0}. The
  // same results as loadMenu; on failure the list is unchanged.
  virtual int32_t openMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t flags);
  // Closes the topmost menu that is not closing: the form's own menu is
  // hidden, any other marked closing.
  virtual void closeTopMenu();
  // Marks every menu above the form's own closing and hides the form's menu.
  virtual void closeAllMenus();
  // Closes all and deletes every menu, the form's own too.
  virtual void removeAllMenus();
  // Once per frame: deletes the menus marked closing, ticks the others.
  virtual void tick();
  // Whether a menu covers the form: a pop-up above the form's menu, or the
  // form's menu shown when it is not a quick menu or a button bar.
  virtual bool isMenuActive() const;
  // The form's menu, 0xFFFF when there is none.
  virtual uint16_t getMenuId() const;
  // Marks the rectangle of every menu in the list dirty.
  virtual void invalidateMenus();
  // Whether any menu's rectangle is dirty.
  virtual bool menusNeedDraw() const;
  // Draws the menus from the form's own upwards; those under the top-most
  // shown full-screen pop-up are hidden by it and not drawn.
  virtual void drawMenus();
  // While a menu is active: the top menu's items with the command take the
  // state (CZVFMenu::setItemState).
  virtual void setItemState(uint16_t command, uint16_t flags);
  // The menu key: the top menu may take it; otherwise the form's menu is
  // shown (a menu bar opens its first entry) or hidden with all above it.
  virtual void toggleMenu();
  // Offers a key (flags bit 0: a navigation key) to the menus from the top
  // down: 1 when one took it; the menu key opens or closes the form's menu
  // and the soft key 112 and the key 194 are swallowed (1); otherwise 2.
  virtual int32_t handleKey(uint32_t key, uint32_t modifier, uint32_t flags);
  // Offers a pen event to the menus from the top down; a menu that answers
  // "outside me" is closed and the event goes on to the next. 1 when a menu
  // took the event or menus were closed by it, else 2 (a quick menu or a
  // button bar keeps the tap outside its buttons for the form).
  virtual int32_t handlePen(int32_t phase, int16_t x, int16_t y);

  // Copies the skin and hands it to every menu in the list.
  void setSkin(const ZVFMenuSkin& skin);
  // The fade flag of the menus built from now on; every menu in the list
  // takes it, with a transparency of 255 (fading in) or 0.
  void setFade(uint8_t flag);

  // The topmost menu that is not closing, null when there is none.
  CZVFMenu* topMenu() const;
  // The form's own menu, null when the list is empty.
  CZVFMenu* baseMenu() const;
  // The menus in the list, those marked closing included.
  int menuCount() const;

 private:
  struct Node {
    CZVFMenu* menu = nullptr;
    Node* next = nullptr;      // towards the base
    Node* previous = nullptr;  // towards the top
    Node* nextDead = nullptr;  // in the list of nodes waiting to be freed
  };
  // Counts the calls into the menus and the form that are running; menus
  // taken out of the list meanwhile are freed when the outermost one ends.
  class Call;

  // Builds the menu of the kMNU resource: create() at the kind's default
  // place, or createAt() at the anchor. Null with the status on failure.
  Node* build(uint16_t menuId, bool anchored, int16_t x, int16_t y, uint8_t flags, int32_t* status);
  void deleteNode(Node* node);
  // Takes a node out of the list; it is freed at once or, during a call
  // into the menus, when that call ends.
  void unlink(Node* node);
  void freeDead();
  Node* topLive() const;
  CZVFForm* form() const;
  void sendOpened(uint16_t menuId);
  // Pauses the form when a menu has come to cover it, resumes it when none
  // covers it any more: one resume for every pause the handler made.
  void syncPause();

  uint16_t m_skin[17];
  Node* m_top = nullptr;
  Node* m_base = nullptr;
  uint8_t m_fade = 0;
  uint8_t m_pausedForm = 0;
  int m_calls = 0;
  Node* m_dead = nullptr;
};

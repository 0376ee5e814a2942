// CZVFMenu: the base of the five menu kinds (type id 12) that the menu
// handler builds from kMNU descriptions: the quick menu (kind 0), the menu bar
// (1), the pop-up (2), the button bar (3) and the full-screen pop-up (4). It
// holds what every menu needs: the application's services, the menu id, the
// area it covers, the shown state and the fade. The owner of a menu is the
// menu handler, which creates, shows, ticks, draws and deletes it; a menu
// never deletes itself.
//
// Input: the handler offers keys and pens only to menus that are not closing
// (takesInput); a closing menu stays drawn until the handler's next tick
// removes it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/zvf_dirty_grid.h"
#include "framework/zvf_object.h"
#include "widgets/zvf_menu_items.h"
#include "widgets/zvf_menu_record.h"

class CZVFMenuHandler;

// The look the handler hands to every menu it builds (17 u16 entries).
struct ZVFMenuSkin {
  static constexpr int kEntries = 17;
  enum : int {
    kBarBackground = 0,       // button bar: background image replacing the record's
    kRowHeight = 1,           // full-screen pop-up: row height, 0xFFFF the font's line height
    kTitleBar = 2,            // the title-bar image, tiled along the top
    kTitle = 3,               // title text (string id)
    kCloseText = 4,           // close-box text (string id)
    kCloseFont = 5,           // close-box font
    kCloseImages = 6,         // 6, 7, 8: close box left, middle (tiled), right
    kClosePressedImages = 9,  // 9, 10, 11: the same while pressed
    kDimColour = 12,          // RGB565 that dims the screen behind the panel
    kDimImage = 13,           // image tiled over the screen instead of the colour
    kSeparatorImages = 14,    // 14, 15, 16: separator strip left, middle (tiled), right
  };
  uint16_t entries[kEntries];

  // The handler's defaults, which the game never replaces.
  static ZVFMenuSkin defaults();
};

// Placement flags: byte 1 of a kMNU record and the last argument of createAt.
enum : uint8_t {
  kZVFMenuPlaceTop = 0x01,     // y is the menu's top edge (bars: top of the screen)
  kZVFMenuPlaceBottom = 0x02,  // y is the menu's bottom edge (bars: bottom of the screen)
  kZVFMenuPlaceLeft = 0x04,    // x is the menu's left edge
  kZVFMenuPlaceRight = 0x08,   // x is the menu's right edge
};

// Keys the menus answer (with the navigation flag unless said otherwise).
enum : uint32_t {
  kZVFMenuKeyEnter = 13,
  kZVFMenuKeyLeft = 37,
  kZVFMenuKeyUp = 38,
  kZVFMenuKeyRight = 39,
  kZVFMenuKeyDown = 40,
  kZVFMenuKeySoft1 = 112,
  kZVFMenuKeySoft2 = 113,
  kZVFMenuKeyHard1 = 194,
  kZVFMenuKeyHard2 = 195,
  kZVFMenuKeyMenu = 261,  // without the navigation flag: shows and hides the form's menu
};

// What a menu's pen handler answers besides 1 (taken) and 2 (outside me):
// not taken, but the menu stays open and the form may see the event.
constexpr int32_t kZVFMenuPenKeep = 0;

class CZVFMenu : public CZVFObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  // Hidden, transparency 255, rectangle 0, id 0xFFFF; owned by the handler.
  explicit CZVFMenu(CZVFObject* owner);
  ~CZVFMenu() override;

  // Builds the menu from its record (the whole kMNU resource, kind byte
  // included, `size` bytes long; not kept after the call) at the anchor
  // (x, y) with the placement flags. The base finds the application and its
  // services and stores the id: 0, or -50 without an application. Each kind
  // calls the base first and returns at once on a negative result; a record
  // too short for what it announces answers -1.
  virtual int32_t createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x,
                           int16_t y, uint8_t flags);
  // The same at the kind's default anchor.
  virtual int32_t create(uint16_t menuId, const uint8_t* record, uint32_t size);
  virtual void applySkin(const ZVFMenuSkin& skin);
  // Every item with the command takes the state's high byte (dimmed,
  // hidden, on, centred) and keeps its own low byte; then the menu lays
  // itself out again and marks itself dirty.
  virtual void setItemState(uint16_t command, uint16_t state) = 0;
  virtual void show(uint8_t shown);
  virtual uint8_t getKind() const = 0;
  // Once per frame: the fade, then tickItems.
  virtual void tick();
  // virtualKey is nonzero for a navigation key. 1 taken, 2 not.
  virtual int32_t handleKey(uint32_t key, uint32_t virtualKey) = 0;
  // 1 taken, 0 (kZVFMenuPenKeep) not taken but keep me, 2 outside me.
  virtual int32_t handlePen(int32_t phase, int16_t x, int16_t y) = 0;
  virtual void tickItems();
  virtual void draw() = 0;

  // Marks the menu's rectangle dirty.
  void invalidateMenu();
  // Whether any cell under the rectangle is dirty.
  bool menuNeedsDraw() const;
  // Draws while the transparency is below 255.
  void drawIfVisible();

  uint16_t menuId() const { return m_menuId; }
  const ZVFRect& rect() const { return m_rect; }
  bool isShown() const { return m_shown != 0; }
  int16_t transparency() const { return m_transparency; }
  void setTransparency(int16_t t) { m_transparency = t; }
  bool fades() const { return m_fade != 0; }
  void setFade(uint8_t fade) { m_fade = fade; }
  bool isClosing() const { return m_closing != 0; }
  void markClosing() { m_closing = 1; }
  // A menu marked closing takes no keys and no pens.
  bool takesInput() const { return m_closing == 0; }
  // Set by the handler on a pop-up or full-screen pop-up that a menu bar
  // opened: Left and Right then pass back to the bar after closing it.
  bool openedFromMenuBar() const { return m_openedFromBar != 0; }
  void setOpenedFromMenuBar(bool on) { m_openedFromBar = on ? 1 : 0; }

  // Combines an element's record alpha with the transparency: the alpha to
  // draw with, 0 or less meaning "skip the element".
  int elementAlpha(int recordAlpha) const { return recordAlpha - m_transparency; }

 protected:
  // The form (type id 8) and the handler (type id 11) above the menu, or null.
  CZVFForm* form() const;
  CZVFMenuHandler* handler() const;
  // Sends {menu id, kind, command} to the form's onMenu: its answer, 2
  // without a form.
  int32_t sendMenuEvent(uint32_t kind, uint16_t command);
  // The application's count of frames without drawing starts again, so that
  // the frame rate goes up while the menu changes.
  void resetIdleFrames();
  uint16_t screenWidth() const;
  uint16_t screenHeight() const;
  // The default anchors of create: after the base, the kind's createAt with
  // the record's placement byte. A bar lies along the top edge of the screen,
  // or along the bottom one with kZVFMenuPlaceBottom. A pop-up stands at the
  // screen's corner, edge or centre the placement names (top left when it
  // names none).
  int32_t createAlongEdge(uint16_t menuId, const uint8_t* record, uint32_t size);
  int32_t createAtPlacement(uint16_t menuId, const uint8_t* record, uint32_t size);
  // Blob sizes, 0 for a missing image or id 0xFFFF.
  int blobWidth(uint16_t id) const;
  int blobHeight(uint16_t id) const;
  // Opens a sub-menu through the handler: its result, -1 when menus already
  // open each other this deep (a record whose entries open themselves would
  // recurse without end), -50 without a handler.
  int32_t openSubMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t flags);
  // Walks from item `from` in steps of `step` (+1 or -1), wrapping and at
  // most once round, to the first item that `accept` takes: its index, or -1
  // when none does. From -1 the walk starts at the first item (at the last
  // for a step of -1).
  template <class Accept>
  static int nextItem(int from, int step, int count, Accept accept) {
    if (count <= 0) return -1;
    int item = from < 0 ? (step > 0 ? -1 : count) : from;
    for (int n = 0; n < count; ++n) {
      item = (item + step + count) % count;
      if (accept(item)) return item;
    }
    return -1;
  }
  // The index of the item that is the n-th (from 0) of those `counts`
  // takes: count when there are fewer.
  template <class Counts>
  static int nthItem(int n, int count, Counts counts) {
    int item = 0;
    for (int seen = 0; item < count; ++item) {
      if (counts(item) && seen++ == n) break;
    }
    return item;
  }
  // Sends the chosen command to the form, then closes the menus through the
  // handler (the form's closeAllMenus goes to this same handler): 2. The
  // form may change the menus from its hook, so nothing of this menu may be
  // used after the call.
  int32_t chooseCommand(uint16_t command);
  // Reads the string into text (empty when it is missing).
  void readString(uint16_t stringId, std::u16string* text) const;
  // Draws a blob when the alpha is above 0 and the id names an image.
  void drawImage(uint16_t id, int x, int y, int alpha);
  // The image repeated `count` times from (x, y) in steps of (dx, dy). A
  // zero-sized image or a count of 0 or less draws nothing.
  void drawTiles(uint16_t id, int x, int y, int dx, int dy, int count, int alpha);
  // The image repeated from x to the right while a whole image fits before
  // `right`; nothing for a zero-width image.
  void drawTileRow(uint16_t id, int x, int y, int right, int alpha);
  // The frame of eight images, clockwise from the top-left corner, around
  // the rectangle: the edges repeated a whole number of times between the
  // corners, then the corners. Nothing when the first id is 0xFFFF.
  void drawImageFrame(const uint16_t images[8], const ZVFRect& r, int alpha);

  CZVFApplication* m_pApp = nullptr;
  CZVFGraphics* m_pGraphics = nullptr;
  CZVFResourceManager* m_pResourceManager = nullptr;
  CZVFFontManager* m_pFontManager = nullptr;
  CZVFMetrics* m_pMetrics = nullptr;
  uint16_t m_menuId = kNone;
  ZVFRect m_rect{0, 0, 0, 0};
  uint8_t m_fade = 0;
  int16_t m_transparency = 255;
  uint8_t m_shown = 0;
  uint8_t m_closing = 0;
  uint8_t m_openedFromBar = 0;
};

// The item flags of every record (the high byte is the item's state, the low
// byte its nature).
enum : uint16_t {
  kZVFMenuItemNotInBar = 0x0001,   // bar: not shown; button bar: the icon form
  kZVFMenuItemImage = 0x0002,      // pop-up: an image row; full-screen: a separator row
  kZVFMenuItemSubMenu = 0x0004,    // the command is the id of a menu to open
  kZVFMenuItemState = 0x0008,      // a state image (image A when on, else B)
  kZVFMenuItemNoHighlight = 0x0010,  // button bar: no highlight image while pressed
  kZVFMenuItemSwitch = 0x0020,     // with 0x0008, a switch (full-screen pop-up)
  kZVFMenuItemDimmed = 0x0100,
  kZVFMenuItemHidden = 0x0200,
  kZVFMenuItemOn = 0x0400,
  kZVFMenuItemCentred = 0x0800,    // full-screen pop-up: text centred, no marker
};

// Masks of the item flags.
enum : uint16_t {
  kZVFMenuRowHidden = 0x0200,      // pop-ups: not shown, not counted
  kZVFMenuRowUnselectable = 0x0302,  // pop-ups: cannot be highlighted or chosen
  kZVFMenuBarHidden = 0x020B,      // menu bar: not shown in the bar
  kZVFMenuBarUnselectable = 0x030B,  // menu bar: cannot be highlighted by the keys
  kZVFMenuButtonBarHidden = 0x020A,  // button bar: not shown in the bar
};

// An item's new flags under a state: the state's high byte, the item's low byte.
inline uint16_t ZVFMenuApplyState(uint16_t flags, uint16_t state) {
  return static_cast<uint16_t>((state & 0xFF00) | (flags & 0x00FF));
}

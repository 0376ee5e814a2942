// CZVFGadget: the base of every widget of a form (type id 9). It holds what
// every gadget has: its id and place in the handler tree, the two anchors
// its position is computed from, its rectangle, alignment, focus highlight,
// value, owned text, neighbour ids for focus movement and the visible and
// enabled flags. The virtual operations below are the ones through which the
// handler and the form talk to any gadget; input state lives here, the look
// in each class's draw.
//
// A gadget is made by a builder or a screen, initialised once when a handler
// adds it (the handler then owns it), laid out whenever its handler is, and
// deleted by its handler. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/zvf_dirty_grid.h"
#include "framework/zvf_object.h"
#include "widgets/zvf_gadget_init_record.h"

// The fade rule: a gadget's own alpha combined with the draw alpha its form
// passes down, g + a - 255, held to 0..255.
inline int ZVFFadeAlpha(int own, int drawAlpha) {
  const int a = own + drawAlpha - 255;
  return a < 0 ? 0 : (a > 255 ? 255 : a);
}

class CZVFGadget : public CZVFObject {
 public:
  CZVFGadget();
  explicit CZVFGadget(CZVFObject* owner);
  // Frees the text and forgets the services.
  ~CZVFGadget() override;

  // The key "visible" (default 1, not written while it is the default).
  int32_t serializeNode(ZVSaveSection* section) override;
  // The visible flag as one u8 from stream version 3; an older stream leaves
  // the gadget visible. Classes move their own fields first and call this
  // last. Always 0.
  int32_t serialize(ZVFStream* stream) override;
  // Draws the gadget into its screen rectangle r with the form's draw alpha.
  virtual void draw(const ZVFRect& r, int drawAlpha) = 0;
  // The focus highlight under the gadget's images: a fill of the focus
  // colour at the focus alpha, when r is dirty.
  virtual void drawFocus(const ZVFRect& r);
  // Binds the handler, the application and its services; each class calls
  // this first, copies the record fields it uses and ends with layout().
  // -50 when there is no application above the gadget.
  virtual int32_t init(const GadgetInitRecord* record);
  // Input; each answers 1 (taken) or 2 (passes on). The pen point is in the
  // content coordinates of the gadget's handler.
  virtual int32_t handleKey(uint16_t key, uint8_t navigation);
  virtual int32_t handlePen(int32_t phase, int16_t x, int16_t y);
  virtual int32_t handleTextInput(const char16_t* text);
  virtual void tick();
  // Resolves the anchors into the positions (every class's layout runs this
  // first).
  virtual void layout();
  // Called on every gadget of a tree when the gadget removedId leaves it:
  // neighbour ids and anchors that named it take over the removed gadget's.
  virtual void remapGadgetId(uint16_t removedId, const uint16_t removedNeighbours[4],
                             const ZVFGadgetAnchor& removedH, const ZVFGadgetAnchor& removedV);
  virtual uint8_t canFocus();
  // Stores the value and invalidates.
  virtual void setValue(uint32_t value);
  virtual uint32_t getValue();
  // Keeps a copy of the text (none for null).
  virtual void setText(const char16_t* text);
  // The gadget's text or null; owned by the gadget.
  virtual const char16_t* getText();
  // Replaces the first occurrence of token in the text; nothing without one.
  virtual void replaceTextToken(const char16_t* token, const char16_t* replacement);
  // The gadget itself, as every class answers.
  virtual CZVFGadget* getGadget() = 0;
  virtual void setFont(uint16_t font);
  // Stores the alignment; the gadget moves at its next layout.
  virtual void setAlignment(uint32_t alignment);
  // The older state layout without the visible byte: 0.
  virtual int32_t serializeLegacy(ZVFStream* stream);

  // Draws the gadget at its place on the screen: the focus highlight when
  // focused, then draw().
  void drawGadget(int drawAlpha);
  // The gadget's rectangle on the screen: the content origin of its handler
  // plus its x and y; a gadget without a handler holds screen coordinates.
  ZVFRect screenRect() const;
  void InvalidateGadget() const;
  bool IsGadgetDirty() const;
  // Switching on posts form event 9 with the id to the form above first.
  void SetGadgetFocus(bool on);
  // Invalidates, copies both anchors and lays the gadget out.
  void setAnchors(const ZVFGadgetAnchor& h, const ZVFGadgetAnchor& v);
  void getRect(ZVFRect* rect) const { *rect = m_rect; }
  const ZVFRect& rect() const { return m_rect; }
  // Direction 0 up, 1 right, 2 down, 3 left; 0xFFFF for another direction.
  uint16_t getNeighbour(int direction) const;

  uint16_t id() const { return m_id; }
  bool isVisible() const { return m_visible != 0; }
  void setVisible(bool on) { m_visible = on ? 1 : 0; }
  bool isEnabled() const { return m_enabled != 0; }
  void setEnabled(bool on) { m_enabled = on ? 1 : 0; }
  bool isFocused() const { return m_focused != 0; }
  bool inFocusOrder() const { return m_inFocusOrder != 0; }
  uint16_t radioGroup() const { return m_radioGroup; }
  uint32_t alignment() const { return m_alignment; }
  const ZVFGadgetAnchor& hAnchor() const { return m_hAnchor; }
  const ZVFGadgetAnchor& vAnchor() const { return m_vAnchor; }
  const uint16_t* neighbours() const { return m_neighbours; }
  uint16_t border() const { return m_border; }
  uint16_t focusFrame() const { return m_focusFrame; }
  uint8_t focusAlpha() const { return m_alpha; }
  CZVFGadgetHandler* handler() const { return m_pHandler; }
  CZVFGadgetHandler* rootHandler() const { return m_pRootHandler; }
  CZVFApplication* application() const { return m_pApp; }

 protected:
  // The header fields every class copies: id, anchors and alignment.
  void copyPlacement(const GadgetInitRecord& record);
  // The rest of the header that focusable classes copy: inset, focus colour
  // and alpha, neighbours.
  void copyFocusFields(const GadgetInitRecord& record);
  // The edge an anchor chain ends at, or 0 when it names no gadget.
  int resolveAnchor(const ZVFGadgetAnchor& anchor, bool horizontal) const;
  // Widens *width and *height to a left, tiled middle and right image row
  // (images[0..2], 0xFFFF for a missing one) around text of textWidth: the
  // middle tiles cover the text; without text, or without a middle of any
  // width, the row is its left image alone.
  void measureThreeParts(const uint16_t* images, bool hasText, int textWidth, int* width,
                         int* height) const;
  // Draws that row with its top left corner at (x, y) and its right edge at
  // right: the left image (when there is one); then, with `rest` and a right
  // image, the middle tiled from the left image's end while below the right
  // image's place (cut there by a clip with `clip`, so the last tile never
  // runs under it) and the right image flush with the edge. A middle of no
  // width is not tiled.
  void drawThreeParts(const uint16_t* images, int x, int y, int right, int alpha, bool rest,
                      bool clip) const;
  // The left edge of a gadget `width` wide whose horizontal anchor lies at
  // `position`: the anchor is its left edge, its centre (alignment 1) or its
  // right edge (alignment 2).
  int alignedLeft(int position, int width) const;
  // The rectangle, `width` x `height`, placed at the anchors.
  void placeAtAnchors(int width, int height);
  // Sizes and places the rectangle around the text in `font` (0xFFFF: no
  // text) and the image row of images[0..2]: at least `minimumWidth` wide
  // (0xFFFF: no minimum), the border on every side.
  void measureTextRow(const uint16_t* images, uint16_t font, uint16_t minimumWidth);

  CZVFApplication* m_pApp = nullptr;
  // The outermost handler above; a handler without a handler above is its
  // own root; a gadget outside any handler has none.
  CZVFGadgetHandler* m_pRootHandler = nullptr;
  CZVFGadgetHandler* m_pHandler = nullptr;
  CZVFGraphics* m_pGraphics = nullptr;
  CZVFFontManager* m_pFontManager = nullptr;
  CZVFResourceManager* m_pResourceManager = nullptr;
  uint16_t m_id = kZVFNoGadget;
  uint16_t m_radioGroup = kZVFNoGadget;
  uint8_t m_inFocusOrder = 0;
  ZVFGadgetAnchor m_hAnchor;
  ZVFGadgetAnchor m_vAnchor;
  ZVFRect m_rect{0, 0, 0, 0};
  uint32_t m_alignment = 0;
  uint16_t m_border = 0;
  uint16_t m_focusFrame = 0;
  uint8_t m_alpha = 127;
  uint8_t m_focused = 0;
  uint32_t m_value = 0;
  std::unique_ptr<char16_t[]> m_pText;
  uint16_t m_neighbours[4] = {kZVFNoGadget, kZVFNoGadget, kZVFNoGadget, kZVFNoGadget};
  uint8_t m_visible = 1;
  uint8_t m_enabled = 1;
};

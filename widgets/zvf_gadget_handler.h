// CZVFGadgetHandler: the container of a form's gadgets (type id 19, name
// "gdtHndlr"). Every form owns one root handler; a handler can hold nested
// handlers, which are gadgets themselves. The handler owns its children (a
// removed child is deleted), places them (anchors, layout values, fitting
// its height to them), draws them with the form's fade, builds them from the
// gadget list of a form description, moves the focus between them, routes
// keys, pens and text to them, reports their events to the form, scrolls them
// in its scrolling mode and saves and restores their state.
//
// Coordinates: a child's rectangle is relative to the content origin of its
// handler; a root handler's own rectangle is in screen coordinates (the form
// places it); the content origin is the handler's screen origin plus the
// inner x and y and the scroll offsets.
//
// The focus of a whole form lives in its root handler, also for gadgets
// inside nested handlers. A root handler is what its form holds its widgets
// in (CZVFGadgetHost); install() makes forms create one. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/zvf_gadget_host.h"
#include "widgets/zvf_gadget.h"

// One child of a handler; the handler owns the node and the gadget.
struct ZVFGadgetNode {
  CZVFGadget* gadget = nullptr;
  ZVFGadgetNode* previous = nullptr;
  ZVFGadgetNode* next = nullptr;
  // Set when the node left the tree while a call was going through it (see
  // BusyScope): loops step over it, and it is deleted when that call returns.
  bool removed = false;
};

class CZVFGadgetHandler : public CZVFGadget, public CZVFGadgetHost {
 public:
  // How deep nested handlers may stand in a gadget list; deeper records end
  // the list.
  static constexpr int kMaxNesting = 16;
  // Steps of a focus walk or an anchor chain before it gives up.
  static constexpr int kMaxWalkSteps = 1000;

  // Initialises itself without a record; a handler with no handler above
  // takes the owning form (nearest owner of type id 8).
  explicit CZVFGadgetHandler(CZVFObject* owner);
  // Deletes every child.
  ~CZVFGadgetHandler() override;

  // A new root handler for a form, or null when memory runs out.
  static CZVFGadgetHost* createRoot(CZVFObject* owner);
  // From now on every form that loads holds its gadgets in a root handler.
  static void install();

  // --- Container, geometry and drawing ---------------------------------

  // Base init, the resource manager, and with a record the nested-handler
  // fields (border, title, fill, size); lays out. The base's failure is
  // returned.
  int32_t init(const GadgetInitRecord* record) override;
  // The form's set-up: init without a record.
  int32_t init() override { return init(nullptr); }
  // Places the handler (anchors, alignment), sizes it from the requested
  // size, border and title, lays out every child, and fits the height to
  // the children when the requested height is 0xFFFF.
  void layout() override;
  // Fill, border, children (clipped when asked), title, scroll bar; nothing
  // when the handler's rectangle is not dirty.
  void draw(const ZVFRect& r, int drawAlpha) override;
  // The form's drawing of its root handler: drawGadget with the fade alpha.
  void draw(uint8_t alpha) override { drawGadget(alpha); }
  CZVFGadget* getGadget() override { return this; }
  // A handler has no value, text or font of its own to set or give: its
  // title is kept apart from the by-id text operations.
  void setValue(uint32_t) override {}
  uint32_t getValue() override { return 0; }
  void setText(const char16_t*) override {}
  const char16_t* getText() override { return nullptr; }
  void replaceTextToken(const char16_t*, const char16_t*) override {}
  void setFont(uint16_t) override {}

  // The requested size; height 0xFFFF fits the height to the children.
  void setSize(int16_t width, int16_t height) override;
  // Places a root handler: its position becomes (x, y), the form's client
  // corner; it moves at the next layout.
  void setOrigin(int16_t x, int16_t y) override;
  // Makes this handler the gadget's owner, initialises it and appends it.
  // -1 without a gadget, -9 when no node can be made, the init's failure
  // (the gadget is then deleted); otherwise the init's result. The handler
  // owns the gadget from the call on, also when it fails.
  int32_t addGadget(const GadgetInitRecord* record, CZVFGadget* gadget);
  // Deletes every child; the focus and the keyboard go with them.
  void removeAllGadgets() override;

  CZVFGadgetHandler* getRootHandler();
  void getScreenRect(ZVFRect* rect) const;
  void getContentOrigin(ZVFRect* rect) const;
  // The union of all children's rectangles, hidden ones too; all 0 without
  // children.
  void getChildrenBounds(ZVFRect* rect) const;
  ZVFRect getChildrenBounds() const override;
  void invalidate() const;
  // Pushes the children's clip: the inner area grown by the clip margins.
  void pushContentClip() const;

  // --- Gadget records (the gadget list of a form description) ----------

  // Builds and adds one gadget per record of the count from the first
  // `length` bytes; stops at a record of type 0 or above 15 and at one that
  // does not fit in the bytes left. Returns the bytes of the records read
  // (at most 0xFFFF), or -1 when the list was cut short (a record did not
  // fit, or the count names more records than the bytes hold): the form's
  // load then fails. The gadgets built before the cut stay in the handler.
  int32_t loadGadgetRecords(uint16_t count, const uint8_t* bytes, uint32_t length, int16_t inset,
                            uint16_t focusColour, uint8_t focusAlpha) override;
  // Run-time builders for screens that add a label or a button after
  // loading; each goes below the last child. The result of addGadget.
  int32_t addLabel(uint16_t id, uint32_t alignment, uint16_t font, const char16_t* text);
  int32_t addButton(uint16_t id, uint32_t alignment, const ZVFImageSet& normal,
                    const ZVFImageSet& pressed, uint16_t font, const char16_t* text,
                    int16_t minWidth);

  // --- Operations by gadget id (first match in list order, nested
  // handlers searched where they stand) -----------------------------------

  CZVFGadget* findGadget(uint16_t id) const;
  CZVFGadget* getGadget(uint16_t id) override { return findGadget(id); }
  void getGadgetRect(uint16_t id, ZVFRect* rect) const;
  void setGadgetValue(uint16_t id, uint32_t value) override;
  uint32_t getGadgetValue(uint16_t id) override;
  void setGadgetText(uint16_t id, const char16_t* text) override;
  const char16_t* getGadgetText(uint16_t id) override;
  void setGadgetFont(uint16_t id, uint16_t font);
  // Then lays out the root handler, also when the id names no gadget.
  void showGadget(uint16_t id, uint8_t visible) override;
  uint8_t isGadgetVisible(uint16_t id) const;
  void replaceGadgetTextToken(uint16_t id, const char16_t* token,
                              const char16_t* replacement) override;
  void setGadgetAnchors(uint16_t id, const ZVFGadgetAnchor& h, const ZVFGadgetAnchor& v);
  uint16_t getGadgetNeighbour(uint16_t id, int direction) const;
  void layoutGadget(uint16_t id);

  // --- Focus, input, removal ---------------------------------------------

  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  // Every child gets the text; 0.
  int32_t handleTextInput(const char16_t* text) override;
  // Scrolling motion, then every child's tick.
  void tick() override;
  void remapGadgetId(uint16_t removedId, const uint16_t removedNeighbours[4],
                     const ZVFGadgetAnchor& removedH, const ZVFGadgetAnchor& removedV) override;

  // Focus movement of a root handler with a form: 1 or 2.
  int32_t NavigateFocus(uint16_t key, uint8_t navigation);
  // 0xFFFF: the first gadget in the focus order. An id that names nothing
  // leaves the focus.
  void selectGadget(uint16_t id) override;
  uint16_t getSelectedGadgetId() const override;
  CZVFGadget* getSelectedGadget() const;
  // The focusable gadget first in reading order, or null.
  CZVFGadget* findTopLeftGadget() const;
  // Removes and deletes the gadget; -1 when it is nowhere in the tree.
  int32_t removeGadget(uint16_t id) override;
  void setRadioGroupValue(uint16_t group, uint16_t id);

  // --- Scrolling mode and clipping ---------------------------------------

  void setScrolling(bool on, uint32_t barColour);
  bool isScrolling() const { return m_scrolling != 0; }
  // Whether this handler or one above it scrolls.
  bool isScrollingOrInScrolling() const;
  void setClipChildren(bool on) { m_clipChildren = on ? 1 : 0; }
  void setClipMargins(int16_t top, int16_t bottom, int16_t left, int16_t right);

  // --- Saved state ---------------------------------------------------------

  // The base state, child count, focused id, title text, then each child's
  // name and state; -50 when the count or a name differs from the live
  // children, or the first stream failure.
  int32_t serialize(ZVFStream* stream) override;
  // The older layout: no visible byte, no title text, the children's
  // legacy state.
  int32_t serializeLegacy(ZVFStream* stream) override;
  int32_t serializeNode(ZVSaveSection* section) override;

  // --- Accessors -------------------------------------------------------------

  CZVFForm* form() const { return m_pForm; }
  CZVFGadget* keyboard() const { return m_pKeyboard; }
  uint16_t count() const { return m_count; }
  ZVFGadgetNode* head() const { return m_pHead; }
  ZVFGadgetNode* tail() const { return m_pTail; }
  int16_t requestedWidth() const { return m_requestedWidth; }
  int16_t requestedHeight() const { return m_requestedHeight; }
  bool fitsChildren() const { return m_requestedHeight == kZVFAutoSize; }
  const ZVFRect& inner() const { return m_inner; }
  int16_t contentTop() const { return m_contentTop; }
  int16_t scrollX() const { return m_scrollX; }
  int16_t scrollY() const { return m_scrollY; }
  int16_t contentWidth() const { return m_contentWidth; }
  int16_t contentHeight() const { return m_contentHeight; }
  int32_t velocity() const { return m_velocity; }
  bool isBouncing() const { return m_bouncing != 0; }
  bool isDragging() const { return m_dragging != 0; }
  uint16_t barAlpha() const { return m_barAlpha; }
  int16_t thumbY() const { return m_thumbY; }
  int16_t thumbLength() const { return m_thumbLength; }
  const uint16_t* borderImages() const { return m_borderImages; }
  // A border is drawn: a border alpha and a top-left image.
  bool hasBorder() const { return m_borderAlpha != 0 && m_borderImages[0] != 0xFFFF; }
  // A title line is reserved and drawn: font, alpha and text.
  bool hasTitle() const;
  const char16_t* titleText() const { return m_pText.get(); }

 private:
  // Every call that reaches gadgets or the form holds the root busy: a form
  // or gadget may remove gadgets (itself, a sibling, its parent) from inside
  // such a call, so a removed node is unlinked at once but deleted only when
  // the outermost busy call returns.
  class BusyScope {
   public:
    explicit BusyScope(CZVFGadgetHandler* handler);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    CZVFGadgetHandler* root_;
  };
  // Deletes an unlinked node and its gadget now, or, while the root is busy,
  // marks it (and every node inside it) removed and keeps it for later.
  void retire(ZVFGadgetNode* node);
  // Deletes the nodes kept by retire, children before their handlers.
  void deleteRetired();
  static void markRemoved(ZVFGadgetNode* node);
  // The children as the list holds them now, in list order or topmost
  // (last added) first; a loop over them skips nodes removed meanwhile.
  std::vector<ZVFGadgetNode*> children(bool topFirst) const;
  // Unlinks a node of this handler's list (nothing is deleted).
  void unlink(ZVFGadgetNode* node);
  // Whether node is top or lies inside the nested handler at top.
  static bool subtreeHolds(const ZVFGadgetNode* top, const ZVFGadgetNode* node);
  // The node of a gadget with the id, searched through nested handlers.
  ZVFGadgetNode* findNode(uint16_t id) const;
  // Focus ---------------------------------------------------------------
  ZVFGadgetNode* findFirstFocusable() const;
  // The first node in the focus order after the subtree of `after`,
  // wrapping round to the start; null when there is none.
  ZVFGadgetNode* findNextFocusable(const ZVFGadgetNode* after) const;
  // Before a subtree is deleted: when the root's focus lies in it, the
  // focus moves to the next gadget in the focus order outside it, or goes.
  void releaseFocus(const ZVFGadgetNode* leaving);
  // A neighbour walk from the focused gadget; the target node or null, and
  // the last gadget reached.
  ZVFGadgetNode* walk(ZVFGadgetNode* from, int direction, ZVFGadgetNode** last) const;
  // The form's focus, valid only on the root.
  void setFocusedNode(ZVFGadgetNode* node);
  // Scrolling -------------------------------------------------------------
  int32_t handleScrollPen(int32_t phase, int16_t x, int16_t y, bool* consumed);
  int32_t penToChildren(int32_t phase, int16_t x, int16_t y, bool anyChild);
  void scrollTick();
  // The signed distance that brings the scroll position into range.
  int32_t scrollCorrection() const;
  int32_t lowestScroll() const;
  void setScrollY(int32_t y);
  void updateScrollBar();
  void drawScrollBar(const ZVFRect& r) const;
  void resetScroll();
  // Drawing ----------------------------------------------------------------
  void drawBorder(const ZVFRect& r, int alpha) const;
  int16_t titleLineHeight() const;
  // State -------------------------------------------------------------------
  int32_t transferState(ZVFStream* stream, bool legacy);

  CZVFForm* m_pForm = nullptr;
  CZVFGadget* m_pKeyboard = nullptr;
  ZVFGadgetNode* m_pHead = nullptr;
  ZVFGadgetNode* m_pTail = nullptr;
  ZVFGadgetNode* m_pFocused = nullptr;
  // On the root: the depth of busy calls and the nodes waiting for deletion.
  int m_busy = 0;
  std::vector<ZVFGadgetNode*> m_retired;
  uint16_t m_count = 0;
  int16_t m_requestedWidth = kZVFAutoSize;
  int16_t m_requestedHeight = kZVFAutoSize;
  int16_t m_contentTop = 0;
  ZVFRect m_inner{0, 0, 0, 0};
  int16_t m_scrollX = 0;
  int16_t m_scrollY = 0;
  int16_t m_contentWidth = 0;
  int16_t m_contentHeight = 0;
  uint8_t m_scrolling = 0;
  uint8_t m_clipChildren = 0;
  uint8_t m_penDown = 0;
  uint8_t m_dragging = 0;
  int16_t m_lastPenX = 0;
  int16_t m_lastPenY = 0;
  uint32_t m_lastTick = 0;
  uint32_t m_penTick = 0;
  int32_t m_velocity = 0;
  uint32_t m_bounceTime = 0;
  uint8_t m_bouncing = 0;
  int32_t m_bounceStartVelocity = 0;
  int32_t m_bouncePeakVelocity = 0;
  int32_t m_bounceStart = 0;
  int16_t m_clipMargins[4] = {0, 0, 0, 0};  // top, bottom, left, right
  uint32_t m_barColour = 255;
  int16_t m_barX = 0;
  int16_t m_thumbY = 0;
  int16_t m_thumbLength = 0;
  uint16_t m_barAlpha = 0;
  // Top-left corner, top edge, top-right corner, right edge, bottom-right
  // corner, bottom edge, bottom-left corner, left edge; 0xFFFF none.
  uint16_t m_borderImages[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t m_borderAlpha = 0;
  uint16_t m_fillColour = 0;
  uint8_t m_fillAlpha = 0;
  uint16_t m_titleFont = 0xFFFF;
  uint16_t m_titleAlpha = 0;
  uint16_t m_titleId = 0xFFFF;
};

// Reports a gadget's event to the first form above the handler (through the
// handlers above it): the form's answer, 2 when there is no form.
int32_t SendControlEvent(const CZVFGadgetHandler* handler, const ZVFControlEvent* event);
// The same for a form event (kind 9 when a gadget gains the focus).
int32_t PostFormEvent(const CZVFGadgetHandler* handler, const ZVFFormEvent* event);
// Whether the form above the handler is active; false without a form.
bool IsOwningFormActive(const CZVFGadgetHandler* handler);

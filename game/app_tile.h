// CAppTile: one letter tile of the game screen's board: letter and value,
// kind (plain, bonus tiers, fire, burnt), position and fall, its state
// machine (burn mark, countdown to fire, shaking, burning up, flying off,
// letter and kind changes), its frame animation and its drawing.
//
// Positions are screen pixels; falls and flights are also kept in the
// application's logical units so that a saved game survives a change of
// screen mode. Times are 10 ms ticks. Owned by the game screen (through a
// CAppTileSet); main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"
#include "game/app_anim_frames.h"
#include "game/app_face_cache.h"

class CAppSpriteHost;
class CAppTile;

// What a tile calls on the game screen. The call comes from inside the
// screen's tile loop (CAppTileSet::updateAll), which allows the screen to
// remove or add tiles from it; the tile touches nothing of itself after the
// call.
class IAppTileScreen {
 public:
  virtual ~IAppTileScreen() = default;
  // A countdown ran out: the tile is a fire tile now and the screen sinks
  // fire at once.
  virtual void tileCountdownEnded(CAppTile* tile) = 0;
};

class CAppTile : public CZVFObject {
 public:
  enum Kind : uint32_t {
    kPlain = 0,
    kBonus1 = 1,
    kBonus2 = 2,
    kFire = 3,
    kBonus4 = 4,
    kBonus3 = 5,
    kBurnt = 6,
  };
  static constexpr uint32_t kKindCount = 7;

  enum State : uint32_t {
    kRest = 0,
    kMarked = 2,
    kCountdown = 3,
    kShaking = 4,
    kBurning = 5,
    kFlying = 6,
    kChangeScheduled = 7,
    kChangingLetter = 8,
    kChangingKind = 9,
    kDone = 10,
  };

  // Layout entries the tile reads.
  enum : int {
    kLayoutBoardClipY = 52,  // top of the board's clip, inside which board tiles draw
    kLayoutQOverlap = 45,  // pixels by which Q and its small u overlap
    kLayoutLetterY = 46,   // glyph top below the tile top
    kLayoutGlowInset = 54,
    kLayoutGlowGrow = 55,
    kLayoutFlyDY = 60,
    kLayoutFlyDX = 61,
    kLayoutMothY = 62,
    kLayoutMothX = 63,
    kLayoutRowGap = 64,
  };

  // Images.
  enum : uint16_t {
    kImageTile = 529,
    kImageValueLow = 539,   // values 2..4
    kImageValueMid = 540,   // values 5..7
    kImageValueHigh = 541,  // values 8 and more
    kImageMarker = 595,     // + direction 0..5
    kImageGlowBonus = 601,
    kImageGlowFire = 602,
    kImageLetters = 77,     // + letter index
    kImageSmallU = 148,
  };

  static constexpr int32_t kCountdownTicks = 650;
  static constexpr int32_t kBurnTicks = 80;
  static constexpr int32_t kTimedShakeTicks = 1000;
  static constexpr uint16_t kSoundLand = 4021;
  static constexpr uint16_t kSoundArrive = 4003;
  // Bytes of a saved tile.
  static constexpr uint32_t kSavedSize = 45;

  explicit CAppTile(CZVFObject* owner = nullptr);
  ~CAppTile() override;

  // The host that serves drawing and time (tests); otherwise init takes the
  // application's default host.
  void setHost(CAppSpriteHost* host) { m_pHost = host; }
  void setScreen(IAppTileScreen* screen) { m_pScreen = screen; }

  // Starts a tile nine tile heights above its rest place (x, y), falling at
  // fallSpeed logical units a frame. -50 without an application or host; -1
  // for a kind above 6 or a letter outside A..Z (the tile stays as it was).
  int32_t init(uint32_t kind, int x, int y, uint8_t column, int16_t fallSpeed, char16_t letter, bool timed);
  // The per-frame step. May call the screen's tileCountdownEnded last.
  void update();
  // The face (or the flying image, or the change animation) when its glow
  // area is dirty; glow 0..255 is the opacity of marks and glows.
  void draw(int glow);
  void drawMarker();
  bool contains(int px, int py) const;
  void setSelected(bool on);
  // d 0..5; others hide the marker.
  void showMarker(uint32_t d);
  void hideMarker();
  void setCursor(bool on);
  // Nothing on a fire tile or for a letter outside A..Z.
  void changeLetter(char16_t letter, uint32_t delay);
  // Nothing for a kind above 6.
  void setKind(uint32_t kind);
  void makeFire();
  void makeBurnt();
  void mark();
  void clearMark();
  // One burn step: 1 when the burn has got through.
  int32_t isBurnt();
  void startShake();
  void startCountdown();
  void burnUp();
  void flyAway();
  void startFall(int rows, int16_t speed);
  void settle();
  void setPosition(int x, int y);
  void setKindAnimation();

  // The 45-byte record (see the .cpp). A read checks every value before any
  // takes effect: a kind above 6, a state that does not exist, a letter
  // outside A..Z, a letter index that disagrees with it or a column past 6
  // is refused with -1 and the tile stays as it was; a record cut short
  // answers the stream's status, also without a change.
  int32_t serialize(ZVFStream* stream) override;

  // The value of a letter A..Z (0 for others).
  static uint8_t letterValue(char16_t letter);
  // Burn steps a marked tile of the kind resists.
  static int32_t burnResistance(uint32_t kind);
  // The animation row of a kind, and its flying image.
  static uint32_t kindRow(uint32_t kind);
  static uint16_t flyingImage(uint32_t kind);

  uint32_t kind() const { return m_kind; }
  uint32_t state() const { return m_state; }
  char16_t letter() const { return m_letter; }
  uint16_t letterIndex() const { return m_letterIndex; }
  uint8_t value() const { return m_value; }
  int x() const { return m_x; }
  int y() const { return m_y; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  int homeX() const { return m_homeX; }
  int targetY() const { return m_targetY; }
  uint32_t logicalX() const { return m_logicalX; }
  uint32_t logicalY() const { return m_logicalY; }
  uint8_t column() const { return m_column; }
  int32_t counter() const { return m_counter; }
  bool isTimed() const { return m_timed != 0; }
  bool isFalling() const { return m_falling != 0; }
  bool isMarked() const { return m_marked != 0; }
  bool isSelected() const { return m_selected != 0; }
  bool hasCursor() const { return m_cursor != 0; }
  bool markerShown() const { return m_markerShown != 0; }
  uint32_t markerDir() const { return m_markerDir; }
  int markerX() const { return m_markerX; }
  int markerY() const { return m_markerY; }
  int shakeX() const { return m_shakeX; }
  int shakeY() const { return m_shakeY; }
  int flyDX() const { return m_flyDX; }
  int flyDY() const { return m_flyDY; }
  int32_t burnTime() const { return m_burnTime; }
  const CAnimFrames& animation() const { return m_anim; }

 private:
  bool bindHost();
  int32_t frameTicks() const;
  // The area a tile's drawing may cover: the tile and the larger glow,
  // centred on it, with room for the shake.
  void invalidateArea();
  // Invalidates the rectangle unless it lies wholly above what the tile can
  // show on: the board's clip, or the screen while it flies.
  void invalidateVisible(int x, int y, int width, int height);
  void glowRect(uint16_t image, int* x, int* y, int* w, int* h) const;
  void placeMarker();
  void applyLetter(char16_t letter);
  void drawFace(int glow);
  // The letter's glyphs (two for Q: the glyph and its small u) at their
  // places from the tile's corner, the shake (sx, sy) included; the count.
  int letterLayers(AppFaceLayer* out, int sx, int sy) const;
  // The value mark's image, 0 for a value below 2.
  uint16_t valueImage() const;

  CZVFApplication* m_pApp = nullptr;
  CAppSpriteHost* m_pHost = nullptr;
  IAppTileScreen* m_pScreen = nullptr;
  uint32_t m_kind = kPlain;
  uint32_t m_state = kRest;
  char16_t m_letter = u'A';
  uint16_t m_letterIndex = 0;
  uint8_t m_value = 1;
  uint32_t m_logicalX = 0;
  uint32_t m_logicalY = 0;
  int16_t m_x = 0;
  int16_t m_y = 0;
  int16_t m_width = 0;
  int16_t m_height = 0;
  uint8_t m_column = 0;
  uint8_t m_cursor = 0;
  int32_t m_counter = 0;
  uint8_t m_timed = 0;
  uint8_t m_falling = 0;
  int16_t m_homeX = 0;
  int16_t m_targetY = 0;
  int16_t m_fallSpeed = 0;
  int16_t m_flyDY = 0;
  int16_t m_flyDX = 0;
  uint32_t m_changeTime = 0;
  uint8_t m_marked = 0;
  uint32_t m_changeDelay = 0;
  char16_t m_newLetter = u'A';
  int32_t m_burnTime = 0;
  int8_t m_shakeX = 0;
  int8_t m_shakeY = 0;
  CAnimFrames m_anim;
  uint8_t m_selected = 0;
  uint8_t m_markerShown = 0;
  uint32_t m_markerDir = 4;
  int16_t m_markerX = 0;
  int16_t m_markerY = 0;
};

// CZVFGadgetMarquee ("gdtMrq"): one text in a fixed box, animated from a
// queue of timed commands: fade, slide across or in and out of the box,
// change the font or the text, wait, reset. The game screen drives one to
// show the current word with its score, or the level; its state, queue
// included, is part of the saved game. Takes no input.
//
// Positions count in 1/2048 of the travel range, which runs from the text
// lying fully outside the box on one side to fully outside on the other;
// 1024 is the centre. Times are 10 ms ticks. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "widgets/zvf_gadget.h"

struct ZVFMarqueeCommand {
  enum : uint32_t {
    kWait = 0,
    kFade = 1,
    kMoveLeft = 2,
    kMoveUp = 3,
    kMoveRight = 4,
    kMoveDown = 5,
    kSetFont = 6,
    kSetText = 7,
    kReset = 8,
  };
  uint32_t command = kWait;
  uint32_t duration = 0;  // ticks
  uint8_t value = 0;      // fade target
  int16_t dx = 0;         // in 1/2048 of the travel
  int16_t dy = 0;
  uint16_t font = 0xFFFF;
  std::unique_ptr<char16_t[]> text;  // set text: owned, terminated
};

class CZVFGadgetMarquee : public CZVFGadget {
 public:
  // Characters a line of a two-line text shows (the game's longest word, 12
  // tiles of QU, is 24).
  static constexpr int kLineChars = 24;
  // Layout entries of the two lines' tops.
  static constexpr int kLayoutSecondLineY = 69;
  static constexpr int kLayoutFirstLineY = 70;

  CZVFGadgetMarquee();
  explicit CZVFGadgetMarquee(CZVFObject* owner);
  ~CZVFGadgetMarquee() override;

  // Base init, reset, placement from the record, width, height and font from
  // its marquee fields, then the layout. 0, or the base's failure.
  int32_t init(const GadgetInitRecord* record) override;
  void layout() override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  // Runs update().
  void tick() override;
  CZVFGadget* getGadget() override { return this; }
  void setFont(uint16_t font) override;
  // The box size (init takes it from the record); re-measures.
  void setSize(int16_t width, int16_t height);
  void setText(const char16_t* text) override;

  // Appends a command: wait (a = ticks), fade (a ticks to value b), the four
  // moves by half the travel (a ticks), set font (a), reset. Set text takes
  // a text through addTextCommand.
  void addCommand(uint32_t command, uint32_t a, uint32_t b = 0);
  // The queue takes the text over (null: no text).
  void addTextCommand(std::unique_ptr<char16_t[]> text);
  void clearCommands();
  // Clears the queue and the display; invalidates.
  void reset();
  // One frame: runs the head of the queue for the frame time.
  void update();

  // u16 posX, u16 posY, u8 value, u16 font, the text (u16 length with the
  // terminator, 0 for none, then that many characters), u16 command count,
  // then per command u32 command, u32 duration, u8 value, u16 dx, u16 dy,
  // u16 font and its text the same way. A read replaces text and queue only
  // when the whole record is sound: a length or count that runs past the
  // record, or a command above 8, fails (-1 or the stream's status) and
  // changes nothing; every text read is terminated.
  int32_t serialize(ZVFStream* stream) override;

  size_t commandCount() const { return m_commands.size(); }
  int16_t posX() const { return m_posX; }
  int16_t posY() const { return m_posY; }
  uint8_t value() const { return m_value; }
  uint8_t currentAlpha() const { return m_textAlpha; }
  uint16_t font() const { return m_font; }
  int16_t textX() const { return m_textX; }
  int16_t textY() const { return m_textY; }
  uint16_t textWidth() const { return m_textWidth; }
  uint16_t textHeight() const { return m_textHeight; }
  uint32_t elapsed() const { return m_elapsed; }
  int16_t width() const { return m_width; }
  int16_t height() const { return m_height; }

 protected:
  // The services, as seams for tests: frame time in ticks, text width and
  // font height, a layout entry, one line of text, the clip around drawing
  // and the idle-frame reset.
  virtual int32_t frameTicks();
  virtual int measureText(const char16_t* text, uint16_t font);
  virtual int fontHeight(uint16_t font);
  virtual int layoutValue(int index);
  virtual void drawLine(const char16_t* text, int x, int y, int width, int align, uint16_t font, int alpha);
  virtual void beginClip(const ZVFRect& r);
  virtual void endClip();
  virtual void keepDrawing();

 private:
  void remeasure();
  // Runs the head command for t = min(duration, elapsed).
  void runHead();
  void resetDisplay();

  std::deque<ZVFMarqueeCommand> m_commands;
  int16_t m_minX = 0;
  int16_t m_maxX = 0;
  int16_t m_minY = 0;
  int16_t m_maxY = 0;
  int16_t m_posX = 1024;
  int16_t m_posY = 1024;
  uint8_t m_value = 0;
  uint16_t m_font = 0xFFFF;
  uint16_t m_textWidth = 0;
  uint16_t m_textHeight = 0;
  uint32_t m_elapsed = 0;
  int16_t m_textX = 0;
  int16_t m_textY = 0;
  uint8_t m_textAlpha = 0;
  int16_t m_width = 0;
  int16_t m_height = 0;
};

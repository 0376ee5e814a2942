/*
 * Steps a sprite through a short list of blob images taken from a fixed table. setSequence turns a
 * table row into image ids and starts play, advance counts frame ticks down and moves m_current,
 * and the drawing and size methods look up the image at m_current. A count of 0 means there is
 * nothing to show, so the image lookups test it first. While m_count is above 0, m_current must
 * stay below it, and stop, advance and serialize all keep to that.
 */
#include "game/app_anim_frames.h"

#include <cstdlib>

#include "framework/zvf_forward.h"
#include "framework/zvf_stream.h"
#include "game/app_sprite_host.h"

static_assert(sizeof(AnimSequence) == 20, "a sequence row is 20 bytes");

// A row's position is the number passed to setSequence and stored by serialize, so inserting or
// reordering rows changes what both refer to. Mode 0 runs once, 2 loops and 3 holds; no row here
// uses ping-pong.
const AnimSequence AnimSequenceTable[kAnimSequenceCount] = {
    {0, 255, 0, 3, {0}},
    {529, 0, 0, 3, {1}},                                  // plain tile
    {530, 12, 0, 2, {1, 2, 3, 4}},                        // fire tile
    {534, 0, 0, 3, {1}},                                  // tier-1 bonus tile
    {535, 0, 0, 3, {1}},                                  // tier-2 bonus tile
    {536, 0, 0, 3, {1}},                                  // tier-3 bonus tile
    {537, 0, 0, 3, {1}},                                  // tier-4 bonus tile
    {538, 0, 0, 3, {1}},                                  // burnt tile
    {549, 6, 0, 0, {1, 2, 3, 4, 5, 6}},                   // tile letter change
    {549, 1, 0, 0, {1, 2, 3, 4, 5, 6}},                   // tile kind change
    {569, 0, 0, 3, {1}},                                  // mascot idle
    {567, 12, 0, 0, {1, 1}},                              // mascot idle blink
    {584, 0, 0, 0, {1}},                                  // mascot receives a word
    {585, 12, 0, 0, {1, 2, 3}},                           // reaction after a word
    {585, 12, 0, 0, {1, 4, 5}},                           // reaction to several fire tiles
    {590, 12, 0, 2, {1, 2}},                              // worried
    {576, 12, 0, 0, {1, 2, 3, 4, 5, 6, 7}},
    {569, 6, 0, 0, {5, 2, 2, 1, 4, 4}},
    {569, 6, 0, 0, {4, 1, 4, 1, 4}},                      // scramble
    {569, 6, 0, 0, {4, 1, 4, 1, 4, 2}},                   // tier-2 tile given
    {569, 1, 0, 0, {4, 1, 5, 4, 1, 2}},                   // tier-2 tile given
    {569, 6, 0, 0, {7, 1, 2, 2, 1, 4, 4, 1, 7, 1, 4}},    // tier-3 tile given
    {569, 6, 0, 0, {7, 6, 2, 4, 1, 4, 1, 4, 1, 4}},       // tier-4 tile given
};

namespace {
// At least 1 tick passes per call, so a zero or negative time still makes progress, and at most
// 20, so a long stall counts as a short one.
int clampFrame(int32_t dt) { return dt < 1 ? 1 : (dt > 20 ? 20 : dt); }
}  // namespace

CAnimFrames::CAnimFrames(CZVFObject* owner) : CAnimBase(owner) {}

CAnimFrames::~CAnimFrames() = default;

void CAnimFrames::stop() {
  CAnimBase::stop();
  m_forward = 1;
  m_alpha = 255;
  // The ids in m_frames stay behind; a count of 0 is what hides them.
  m_current = 0;
  m_count = 0;
  m_timer = 0;
  m_flip = 0;
  m_mode = kOnce;
  m_row = 0;
  m_delay = 0;
}

void CAnimFrames::setSequence(uint32_t row) {
  // This also puts opacity back to 255 and clears the flip, so callers set those after choosing
  // the row, not before.
  stop();
  if (row >= kAnimSequenceCount) return;
  const AnimSequence& s = AnimSequenceTable[row];
  m_delay = s.delay;
  m_mode = s.mode;
  m_row = row;
  m_timer = static_cast<int16_t>(m_delay);
  // Copying ends at the first 0 or after 12 entries, so a full row needs no terminator. The fire
  // tile has base 530 and frames 1 to 4, which become images 530 to 533.
  for (int i = 0; i < 12 && s.frames[i] != 0; ++i) {
    const int f = s.frames[i];
    const int image = s.base + std::abs(f) - 1;
    m_frames[m_count++] = static_cast<int16_t>(f < 0 ? -image : image);
  }
  m_playState = kPlaying;
}

int32_t CAnimFrames::advance(CAppSpriteHost* host) {
  if (m_count == 0 || m_playState != kPlaying || m_delay == 0) return 0;
  m_timer = static_cast<int16_t>(m_timer - clampFrame(host->frameTicks()));
  // The step comes only once the timer drops below 0. With a delay of 12 and 2 ticks a call, six
  // calls bring it to 0 and the seventh changes the frame. The timer then restarts from the full
  // delay, so overshoot is dropped and one call moves at most one frame.
  if (m_timer >= 0) return 0;
  m_timer = static_cast<int16_t>(m_delay);
  // A single frame leaves here before the mode is looked at, so such a row never finishes through
  // advance, even in run-once mode; finish() can still end it.
  if (m_count < 2) return 0;
  const int last = m_count - 1;
  switch (m_mode) {
    case kLoop:
      m_current = static_cast<int8_t>(m_current >= last ? 0 : m_current + 1);
      return 1;
    // The end frames are not repeated at the turn: four frames give 0, 1, 2, 3, 2, 1, 0, 1. The
    // minimum of two frames keeps last - 1 and the restart at 1 in range.
    case kPingPong:
      if (m_forward) {
        if (m_current >= last) {
          m_forward = 0;
          m_current = static_cast<int8_t>(last - 1);
        } else {
          ++m_current;
        }
      } else {
        if (m_current <= 0) {
          m_forward = 1;
          m_current = 1;
        } else {
          --m_current;
        }
      }
      return 1;
    default:  // once and hold stay on the last frame and finish
      // The last frame keeps its full delay before the state changes. The blink row lists image
      // 567 twice, so its first expiry moves to frame 1 and returns 1, and its second finishes and
      // returns 0.
      if (m_current >= last) {
        m_current = static_cast<int8_t>(last);
        m_playState = kFinished;
        return 0;
      }
      ++m_current;
      return 1;
  }
}

uint16_t CAnimFrames::drawFlags() const {
  // Two mirrorings cancel out: a negative id drawn with the flip on comes out unmirrored.
  const bool mirrored = (currentImage() < 0) != (m_flip != 0);
  return mirrored ? kAppMirror : 0;
}

void CAnimFrames::draw(CAppSpriteHost* host, int x, int y) {
  if (m_count == 0) return;
  const uint16_t id = static_cast<uint16_t>(std::abs(currentImage()));
  if (!host->isDirty(x, y, host->blobWidth(id), host->blobHeight(id))) return;
  host->drawBlob(id, x, y, drawFlags(), m_alpha);
}

void CAnimFrames::invalidate(CAppSpriteHost* host, int x, int y) {
  if (m_count == 0) return;
  // Only the current frame's rectangle is marked, so a larger frame shown earlier is not covered.
  host->invalidate(x, y, getWidth(host), getHeight(host));
}

int CAnimFrames::getWidth(CAppSpriteHost* host) {
  return m_count ? host->blobWidth(static_cast<uint16_t>(std::abs(currentImage()))) : 0;
}

int CAnimFrames::getHeight(CAppSpriteHost* host) {
  return m_count ? host->blobHeight(static_cast<uint16_t>(std::abs(currentImage()))) : 0;
}

bool CAnimFrames::isFinished() const { return m_playState == kFinished && m_mode != kHold; }

void CAnimFrames::finish() {
  // Other modes keep their play state and only jump to the last frame, so a playing loop carries
  // on from there.
  if (m_mode == kOnce) m_playState = kFinished;
  if (m_count) m_current = static_cast<int8_t>(m_count - 1);
}

int32_t CAnimFrames::serialize(ZVFStream* stream) {
  const bool reading = stream->mode == ZVFStream::kRecordRead || stream->mode == ZVFStream::kMemoryRead;
  int32_t status = CAnimBase::serialize(stream);
  if (status < 0) return status;
  // Fields pass through local copies in both directions, so values read from the stream reach the
  // object only after they have been checked.
  const uint16_t playState = m_playState;
  uint8_t current = static_cast<uint8_t>(m_current);
  uint8_t count = m_count;
  uint16_t timer = static_cast<uint16_t>(m_timer);
  uint16_t delay = m_delay;
  uint16_t mode = static_cast<uint16_t>(m_mode);
  uint8_t forward = m_forward;
  uint16_t opacity = m_alpha;
  uint8_t flip = m_flip;
  uint16_t row = static_cast<uint16_t>(m_row);
  uint16_t frames[12] = {};
  for (int i = 0; i < m_count; ++i) frames[i] = static_cast<uint16_t>(m_frames[i]);
  if ((status = ZVFStream::transferU8(stream, &current, 1, 1)) < 0 ||
      (status = ZVFStream::transferU8(stream, &count, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &timer, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &delay, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &mode, 1, 1)) < 0 ||
      (status = ZVFStream::transferU8(stream, &forward, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &opacity, 1, 1)) < 0 ||
      (status = ZVFStream::transferU8(stream, &flip, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &row, 1, 1)) < 0) {
    if (reading) stop();
    return status;
  }
  // This must come before the frames are transferred, because count sets how many values go into
  // the 12-entry array. It also keeps current at 11 or less, which fits m_current and stays inside
  // m_frames.
  if (reading && (count > 12 || (count > 0 && current >= count) || (count == 0 && current != 0) ||
                  mode > kHold || row >= kAnimSequenceCount)) {
    stop();
    return kZVFailed;
  }
  if ((status = ZVFStream::transferU16(stream, frames, count, 1)) < 0) {
    if (reading) stop();
    return status;
  }
  if (reading) {
    m_playState = playState;
    m_current = static_cast<int8_t>(current);
    m_count = count;
    m_timer = static_cast<int16_t>(timer);
    m_delay = delay;
    m_mode = mode;
    m_forward = forward ? 1 : 0;
    m_alpha = static_cast<uint8_t>(opacity > 255 ? 255 : opacity);
    m_flip = flip ? 1 : 0;
    m_row = row;
    // Slots past count are zeroed so no ids from an earlier sequence remain.
    for (int i = 0; i < 12; ++i) m_frames[i] = i < count ? static_cast<int16_t>(frames[i]) : 0;
  }
  return 0;
}

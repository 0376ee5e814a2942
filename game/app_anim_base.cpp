/*
 * Holds the play state shared by animations and saves or restores it through a stream; stop and
 * finish only assign it.
 */
#include "game/app_anim_base.h"

#include "framework/zvf_forward.h"
#include "framework/zvf_stream.h"

CAnimBase::CAnimBase(CZVFObject* owner) : CZVFObject(owner) { setTypeId(kZVFKindAnimation, this); }

CAnimBase::~CAnimBase() = default;

void CAnimBase::stop() { m_playState = kStopped; }

bool CAnimBase::isFinished() const { return m_playState == kFinished; }

void CAnimBase::finish() { m_playState = kFinished; }

int32_t CAnimBase::serialize(ZVFStream* stream) {
  const bool reading = stream->mode == ZVFStream::kRecordRead || stream->mode == ZVFStream::kMemoryRead;
  if (reading) stop();
  uint16_t state = m_playState;
  const int status = ZVFStream::transferU16(stream, &state, 1, 1);
  if (status < 0) return status;
  if (reading) {
    // Checked before the assignment, so a stored 3 fails and leaves the state that stop() set.
    if (state > kFinished) return kZVFailed;
    m_playState = state;
  }
  return 0;
}

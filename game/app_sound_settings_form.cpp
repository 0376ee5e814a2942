/*
 * Connects the sliders and mute boxes of the sound screen to the audio manager. load finds the
 * manager, the loaded event copies its state into the gadgets, and from then on control events
 * write changes straight back, so there is nothing left to store when the screen closes. Both
 * directions pass through percentOf and volumeOf, which keep the two scales in step.
 */
#include "game/app_sound_settings_form.h"

#include <algorithm>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_audio_manager.h"
#include "framework/zvf_form_events.h"
#include "widgets/zvf_control_event.h"

namespace {
constexpr const char* kSource = "app_sound_settings_form";
constexpr uint32_t kButtonEvent = 1;
}  // namespace

CAppSoundSettingsForm::CAppSoundSettingsForm() { setName("frmsound"); }

CZVFObject* CAppSoundSettingsForm::create() { return new (std::nothrow) CAppSoundSettingsForm(); }

// Volumes above 256 count as 256. 128 gives 50, and 255 gives 99, so 100 shows at full volume
// alone.
uint32_t CAppSoundSettingsForm::percentOf(uint32_t volume) {
  return std::min<uint32_t>(volume, kFullVolume) * 100 / kFullVolume;
}

// 33 % becomes (8448 + 99) / 100 = 85, which percentOf shows as 33 again; rounding down would
// store 84 and show 32. 0 stays 0 and 100 gives exactly 256.
uint16_t CAppSoundSettingsForm::volumeOf(uint32_t percent) {
  // Rounded up, so that the volume shows the same percentage again (the
  // sliders are set back from the volumes after a mute and at every load).
  return static_cast<uint16_t>((std::min<uint32_t>(percent, 100) * kFullVolume + 99) / 100);
}

int32_t CAppSoundSettingsForm::load(uint16_t formId, uint32_t userData) {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!app) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  // The event handlers use m_pAudio without a test, so it is set and checked before the base load
  // runs.
  m_pAudio = app->audio();
  if (!m_pAudio) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  return CAppWidgetForm::load(formId, userData);
}

int32_t CAppSoundSettingsForm::onFormEvent(const ZVFFormEvent* event) {
  if (!event || event->kind != kZVFFormLoaded) return kZVFNotHandled;
  // Gadgets that cannot work are removed instead of filled. Without a song player the effects
  // slider stays and still needs its value.
  if (!m_pAudio->isAudioAvailable(0, 0)) {
    for (uint16_t id : {kEffectsLabel, kEffectsSlider, kMusicLabel, kMusicSlider, kMusicMute}) removeGadget(id);
  } else if (!m_pAudio->hasSongPlayer()) {
    for (uint16_t id : {kMusicLabel, kMusicSlider, kMusicMute}) removeGadget(id);
    setGadgetValue(kEffectsSlider, percentOf(m_pAudio->getSoundEffectVolume()));
  } else {
    setGadgetValue(kMusicSlider, percentOf(m_pAudio->getMusicVolume()));
    setGadgetValue(kMusicMute, m_pAudio->isMusicMuted() ? 1 : 0);
    setGadgetValue(kEffectsSlider, percentOf(m_pAudio->getSoundEffectVolume()));
  }
  // Set in all three cases, as the effects mute box is never among the removed gadgets.
  setGadgetValue(kEffectsMute, m_pAudio->isSoundEffectsMuted() ? 1 : 0);
  return kZVFHandled;
}

int32_t CAppSoundSettingsForm::onControl(const ZVFControlEvent* event) {
  if (!event) return kZVFNotHandled;
  switch (event->gadgetId) {
    case kDone:
      // The done button is the one case that checks the event kind; the others take their value
      // from the event whatever its kind.
      if (event->kind != kButtonEvent) return kZVFNotHandled;
      invalidate();
      markClosing();
      return kZVFHandled;
    case kEffectsSlider:
      m_pAudio->setSoundEffectVolume(volumeOf(event->sliderValue));
      return kZVFHandled;
    case kEffectsMute:
      m_pAudio->setSoundEffectsMuted(event->checkValue == 1);
      // Muting may change the volume the manager reports, so the slider is set from it again. The
      // music pair below works the same way.
      setGadgetValue(kEffectsSlider, percentOf(m_pAudio->getSoundEffectVolume()));
      return kZVFHandled;
    case kMusicSlider:
      m_pAudio->setMusicVolume(volumeOf(event->sliderValue));
      return kZVFHandled;
    case kMusicMute:
      m_pAudio->setMusicMuted(event->checkValue == 1);
      setGadgetValue(kMusicSlider, percentOf(m_pAudio->getMusicVolume()));
      return kZVFHandled;
    default:
      return kZVFNotHandled;
  }
}

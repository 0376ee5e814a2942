// CAppSoundSettingsForm ("frmsound", form 1040): the effects and music
// volumes as sliders of 0 to 100 % with a mute check box each. The screen
// converts at its edge: the audio manager's volumes run from 0 to 256 (256
// as loud as the device plays), and a slider at 100 % stores 256. Without
// audio output only the effects mute box stays; without a song player the
// music rows go. Main thread only.
#pragma once

#include <cstdint>

#include "game/app_widget_form.h"

class CZVFAudioManager;

class CAppSoundSettingsForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1040;
  enum : uint16_t {
    kDone = 1,
    kEffectsLabel = 1041,
    kEffectsSlider = 1042,
    kEffectsMute = 1043,
    kMusicLabel = 1044,
    kMusicSlider = 1045,
    kMusicMute = 1046,
  };
  // The audio manager's full volume.
  static constexpr uint32_t kFullVolume = 256;

  CAppSoundSettingsForm();
  static CZVFObject* create();

  // The percentage a volume shows (truncated) and the volume a percentage
  // stores (rounded up: it shows that percentage again).
  static uint32_t percentOf(uint32_t volume);
  static uint16_t volumeOf(uint32_t percent);

  // -50 without application or audio manager, else the base load.
  int32_t load(uint16_t formId, uint32_t userData) override;
  int32_t onFormEvent(const ZVFFormEvent* event) override;
  int32_t onControl(const ZVFControlEvent* event) override;

 private:
  CZVFAudioManager* m_pAudio = nullptr;
};

// Reference pictures of the settings, control and about screens at the
// large portrait mode (74), over the built content: tests/game/reference/
// NAME-74.png within a small tolerance. After a reviewed change of the art
// or the forms, QM_UPDATE_REFERENCES=1 ctest -R SettingsPictures writes new
// references; look at each before committing it.
#include <gtest/gtest.h>

#include <string>

#include "framework/zvf_audio_manager.h"
#include "game/app_controls_access.h"
#include "game/app_settings_forms.h"
#include "tests/game/built_content_app.h"

namespace {

// The key names a controls service would give, fixed for the pictures.
class PictureControls : public IAppControls {
 public:
  void getActionKeyNames(char16_t* buffer, size_t capacity, uint8_t action) override {
    const char16_t* names = action == 0 ? u"Up/8" : action == 1 ? u"Down/2" : action == 2 ? u"Left/4"
                            : action == 3 ? u"Right/6" : u"Action";
    std::u16string(names).copy(buffer, capacity - 1);
    buffer[std::min(capacity - 1, std::u16string(names).size())] = 0;
  }
  void clearKeyStates() override {}
  void poll() override {}
  uint8_t getKeyState(uint16_t) override { return 0; }
  int32_t assignAction(uint8_t, uint16_t, bool) override { return 0; }
  void setDefaults() override {}
};

class SettingsPictures : public apptest::BuiltContentApp {
 protected:
  void TearDown() override {
    AppSetControlsForTesting(nullptr);
    BuiltContentApp::TearDown();
  }
  void show(uint16_t formId, uint32_t userData = 0) {
    ASSERT_NE(open(formId, AppCreateSettingsForm(formId), userData), nullptr);
  }
  PictureControls controls;
};

TEST_F(SettingsPictures, Sound) {
  start(74);
  app->audio()->setSoundEffectVolume(192);
  show(1040);
  frame();
  expectPicture("settings-sound-74");
}

TEST_F(SettingsPictures, Language) {
  start(74);
  show(1080);
  frame();
  expectPicture("settings-language-74");
}

TEST_F(SettingsPictures, Controls) {
  start(74);
  AppSetControlsForTesting(&controls);
  show(1060);
  frame();
  expectPicture("settings-controls-74");
}

TEST_F(SettingsPictures, KeyCapture) {
  start(74);
  AppSetControlsForTesting(&controls);
  show(1071, 1069);
  frame();
  expectPicture("settings-key-capture-74");
}

TEST_F(SettingsPictures, About) {
  start(74);
  show(1100);
  // The build date and the current year change; the picture holds fixed ones.
  CZVFForm* about = forms()->getTopForm();
  about->setGadgetText(1102, u"Dec 19 2026");
  std::u16string copyright = text(2482);
  for (int i = 0; i < 2; ++i) copyright.replace(copyright.find(u"#a"), 2, u"2026");
  about->setGadgetText(1105, copyright.c_str());
  frame();
  expectPicture("about-74");
}

}  // namespace

// The game's application over the content databases the build wrote (the
// real forms, strings and art of every screen), in a window of one of the
// ten screen modes, with a scratch settings file. For the tests of the
// settings, about and alert screens, which open their forms through the form
// handler as the application menu does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_layouts.h"
#include "game/app_strings.h"
#include "platform/scratch_home.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_settings.h"
#include "platform/zv_sound.h"
#include "tests/framework/drawing_fixture.h"
#include "tests/game/reference_picture.h"
#include "tools/lib/png_picture.h"

namespace apptest {

class BuiltContentApp : public ::testing::Test {
 public:
  void TearDown() override { stop(); }

  // Starts the platform and the application in the mode of that code.
  void start(int modeCode = 67) {
    const ScreenModeInfo* row = nullptr;
    for (const ScreenModeInfo& r : kAppScreenModes) {
      if (r.code == modeCode) row = &r;
    }
    ASSERT_NE(row, nullptr);
    width = row->width;
    height = row->height;
    ScratchHome::setIdentity(u"Quillmoth", ScratchHome::kKeyPath);
    std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
    g_ctlConfig.highscoreTableVersion = 2;
    AppRegisterStrings();
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
    settingsOpen = true;
    ZVSetContentFolder(contentFolder);
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ASSERT_EQ(ZVAddResourceSources(), 0);
    ASSERT_EQ(qmtest::TestWindow::startGraphics(width, height, &graphicsContent), 0);
    platformStarted = true;
    // Sound as the shell's start level 3 brings it up: the samples follow the
    // resource set when the mode changes.
    ZVStartSound();
    if (CZVResourceManager* set = ZVGetResourceManager()) {
      set->setSampleReloadHooks(_FreeSampleObjects, _LoadSampleResources);
    }
    app = std::make_unique<CAppApplication>();
    ASSERT_EQ(app->initialise(), 0);
    ASSERT_EQ(app->graphics()->getLayoutCode(), modeCode);
    // The first run's player form and creation screen go: the tests open
    // their own forms, and with no form open the night sky shows, the
    // backdrop of the pictures.
    forms()->closeAllForms();
    forms()->tick();
    app->graphics()->invalidateAll();
    frame();
  }

  void stop() {
    app.reset();
    if (platformStarted) {
      qmtest::TestWindow::stopGraphics();
      ZVDestroyResourceSet();
      platformStarted = false;
    }
    if (settingsOpen) {
      ZVCloseSettingsFile();
      settingsOpen = false;
    }
  }

  CZVFFormHandler* forms() const { return app->ui()->formHandler(); }

  // Opens a form of the game through the form handler; the form or null.
  CZVFForm* open(uint16_t formId, CZVFForm* form, uint32_t userData = 0) {
    if (forms()->openForm(formId, form, userData) < 0) return nullptr;
    return forms()->findForm(formId);
  }

  // One frame: the forms tick (closing ones go) and the screen is drawn.
  void frame() {
    app->step();
    app->renderFrame();
  }

  std::u16string text(uint16_t stringId) const {
    char16_t buffer[512] = {};
    app->resources()->getString(stringId, buffer, 512);
    return buffer;
  }

  // The presented window as a picture; compared with (or, with
  // QM_UPDATE_REFERENCES=1, written as) tests/game/reference/NAME.png, and
  // left in the scratch folder.
  void expectPicture(const std::string& name) {
    const std::vector<uint16_t> pixels = qmtest::TestWindow::pixels();
    const qmtools::RgbPicture picture = qmtools::pictureFromRgb565(pixels.data(), width, height, width);
    if (matchesGameReference(picture, name + ".png")) GTEST_SKIP() << "wrote the reference " << name;
  }

  // Where the content databases lie; a test may gather its own there.
  std::string contentFolder = QM_BINARY_DIR;
  int width = 0;
  int height = 0;
  ZVDatabaseTestFolders folders{"screens"};
  drawtest::ResourceSetContent graphicsContent;
  std::unique_ptr<CAppApplication> app;
  bool platformStarted = false;
  bool settingsOpen = false;
};

}  // namespace apptest

// The game's application object brings up the word list beside the program.
#include "game/app_application.h"

#include <gtest/gtest.h>

#include "framework/zvf_dict.h"
#include "platform/zv_database_path.h"

namespace {

TEST(AppApplication, OpensTheEnglishWordListBesideTheProgram) {
  // The build lays the word list into the build folder, the program folder
  // of the game's executable.
  ZVSetContentFolder(QM_BINARY_DIR);
  CAppApplication app;
  ASSERT_EQ(app.initialise(), 0);
  ASSERT_NE(app.dictionary(), nullptr);
  EXPECT_TRUE(app.dictionary()->isWord(u"QUILL"));
  EXPECT_TRUE(app.dictionary()->isWord(u"MOTH"));
  EXPECT_FALSE(app.dictionary()->isWord(u"QXZT"));
  EXPECT_EQ(app.terminate(), 0);
  EXPECT_EQ(app.dictionary(), nullptr);
}

}  // namespace

// The comparison of a picture of the game's screens with its reference in
// tests/game/reference/: the picture is left in the test scratch folder under
// its name and compared channel by channel (differences of up to 8 pass, on
// at most 0.2% of the pixels); with QM_UPDATE_REFERENCES=1 the reference is
// written instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/lib/png_picture.h"

namespace apptest {

// True when it wrote the reference in place of comparing.
inline bool matchesGameReference(const qmtools::RgbPicture& picture, const std::string& name) {
  EXPECT_TRUE(qmtools::writePng(std::string(QM_TEST_SCRATCH) + "/" + name, picture)) << name;
  const std::string reference = std::string(QM_SOURCE_DIR) + "/tests/game/reference/" + name;
  const char* update = std::getenv("QM_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    EXPECT_TRUE(qmtools::writePng(reference, picture)) << reference;
    return true;
  }
  qmtools::RgbPicture expected;
  if (!qmtools::readPng(reference, &expected)) {
    ADD_FAILURE() << "no reference picture " << reference;
    return false;
  }
  const qmtools::PictureDifference diff = qmtools::comparePictures(picture, expected, 8);
  EXPECT_TRUE(diff.sameSize) << name;
  EXPECT_LE(diff.differingShare, 0.002) << name << ": up to " << diff.maxChannelDelta;
  return false;
}

}  // namespace apptest

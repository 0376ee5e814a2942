// The module writer: descriptions it refuses name the line, and the seed
// descriptions in tools/modules/ give modules that the song loaders and
// libopenmpt both read.
#include "tools/lib/module_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(ModuleWriter, RefusedDescriptionsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"format mod\n", "line 1: format s3m|it"},
      {"format s3m\npattern 0\n0 0 H-4 - - -\n", "line 3: note H-4"},
      {"format s3m\npattern 0\n0 0 C-4 - - 1FF\n", "line 3: command 1FF"},
      {"format s3m\nsample 1 wave triangle\n", "line 2: wave triangle"},
      {"format s3m\nsample 1 colour red\n", "line 2: sample key colour"},
      {"format it\n\n# a comment\nenvelope 1 10\n", "line 4: envelope node T:V"},
      {"format s3m\nspeed fast\n", "line 2: not a number: fast"},
      {"format s3m\nloudness 3\n", "line 2: unknown statement loudness"},
  };
  for (const Case& c : cases) {
    ModuleDescription d;
    std::string error;
    EXPECT_FALSE(parseModuleDescription(c.text, &d, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ModuleWriter, NotesInEachTrackersNumbering) {
  ModuleDescription d;
  std::string error;
  ASSERT_TRUE(parseModuleDescription("format s3m\npattern 0\n0 0 C#4 - - -\n1 0 cut - - -\n", &d, &error)) << error;
  // The octave is in the high four bits and the semitone in the low four: C#4 is 4 x 16 + 1 =
  // 0x41.
  EXPECT_EQ(d.patterns[0].cells[0].note, 0x41);
  EXPECT_EQ(d.patterns[0].cells[1].note, 254);
  // Parses into the same description again, so patterns[0] must now be the new pattern and not the
  // one from before.
  ASSERT_TRUE(parseModuleDescription("format it\npattern 0\n0 0 C#5 - g3 -\n1 0 off - - -\n", &d, &error)) << error;
  // Here notes count in semitones: C#5 is 5 x 12 + 1 = 61.
  EXPECT_EQ(d.patterns[0].cells[0].note, 61);
  // The g effects of the volume column start at 193, so g3 is 193 + 3 = 196.
  EXPECT_EQ(d.patterns[0].cells[0].volume, 196);
  EXPECT_EQ(d.patterns[0].cells[1].note, 255);
}

TEST(ModuleWriter, SeedDescriptionsParse) {
  for (const char* name : {"seed.s3m.txt", "seed.it.txt"}) {
    std::ifstream in(std::string(QM_SOURCE_DIR "/tools/modules/") + name);
    ASSERT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    ModuleDescription d;
    std::string error;
    ASSERT_TRUE(parseModuleDescription(text.str(), &d, &error)) << name << ": " << error;
    ModuleLayout layout;
    const std::vector<uint8_t> bytes = writeModule(d, &layout);
    EXPECT_EQ(layout.patterns.size(), d.patterns.size()) << name;
    EXPECT_EQ(layout.samples.size(), d.samples.size()) << name;
    // The last sample's data must start inside the module. A seed needs at least one sample for
    // back() to be valid.
    EXPECT_GT(bytes.size(), layout.sampleData.back()) << name;
  }
}

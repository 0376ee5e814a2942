// Our song players against libopenmpt's render of the same generated
// modules, compared by note onsets, fundamentals and loudness.
#include <gtest/gtest.h>

#include <cstdio>

#include "song_test_support.h"
#include "tools/lib/module_writer.h"

using namespace songtest;


static void probe(const char* text) {
  auto m = moduleFromText(text);
  auto ours = renderOurs(m, 3.0);
  auto ref = renderOpenmpt(m, 3.0);
  const int tick = 441;
  for (int t = 0; t < 140; t += 1) {
    std::printf("tick %3d ours %7.1f ref %7.1f\n", t, fundamental(ours, t * tick, 441), fundamental(ref, t * tick, 441));
  }
}

TEST(SongRender, Probe) {
  probe(R"(
format s3m
channels 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
orders 0
pattern 0
0 0 C-4 1 - -
4 0 - - - E02
8 0 - - - H48
9 0 - - - H00
10 0 - - - H00
11 0 - - - H00
)");
  probe(R"(
format it
channels 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
orders 0
pattern 0
0 0 C-5 1 - -
4 0 - - - E02
8 0 - - - H48
9 0 - - - H00
10 0 - - - H00
11 0 - - - H00
)");
}

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "content/audio/synth.h"

namespace content::synth {
namespace {

struct EchoCase {
  const char* what;
  bool loop;
  double delay;  // seconds; the fixture is 0.05 s long
  int taps;
};

// Echoing in place must sound exactly like laying delayed copies into a silent bus: the music's
// clips are only bit-identical to what they were while it does.
TEST(EchoInPlace, MatchesDelayedCopiesIntoASilentBus) {
  const EchoCase cases[] = {
      {"one-shot", false, 0.01, 3},
      {"one-shot, later taps past its end", false, 0.02, 3},
      {"loop, echoes wrapping over the seam", true, 0.015, 3},
      {"loop, a tap longer than the loop", true, 0.03, 2},
      {"loop, a tap of a whole loop", true, 0.025, 2},
      {"no taps", true, 0.01, 0},
  };
  for (const EchoCase& c : cases) {
    Track dry(0.05, c.loop);
    Noise noise(0x1234u);
    for (float& s : dry.samples()) s = noise.next();

    Track expected(0.05, c.loop);
    float gain = 1.f;
    for (int k = 1; k <= c.taps; ++k) {
      gain *= 0.4f;
      expected.accumulate(Track::index(c.delay * k), dry.samples().data(), dry.size(), gain);
    }
    echoInPlace(dry, c.delay, 0.4f, c.taps);
    EXPECT_EQ(dry.samples(), expected.samples()) << c.what;
  }
}

}  // namespace
}  // namespace content::synth

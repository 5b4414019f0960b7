#include "system/server_time_mapping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace tarnwick::system {
namespace {

using namespace std::chrono_literals;

const core::MonotonicInstant start = core::MonotonicInstant{} + 1000s;

struct Sample {
  std::uint32_t server_time;
  core::Duration sent;  // from `start`
  core::Duration received;
};

ServerTimeMapping mapping_of(const std::vector<Sample>& samples) {
  ServerTimeMapping mapping;
  for (const Sample& sample : samples)
    mapping.add_sample(sample.server_time, start + sample.sent, start + sample.received);
  return mapping;
}

TEST(ServerTimeMapping, MapsStampsThroughTheServersClock) {
  struct Case {
    const char* name;
    std::vector<Sample> samples;
    std::uint32_t stamp;
    core::Duration expected;  // from `start`
  };
  // One sample's round trip from 0 to 4 ms: the server's clock turned to its stamp between -1 and 4 ms.
  const Case cases[] = {
      {"a stamp after the sample", {{5000, 0ms, 4ms}}, 5100, 101500us},
      {"a stamp before it", {{5000, 0ms, 4ms}}, 4000, -998500us},
      {"the sample's own stamp", {{5000, 0ms, 4ms}}, 5000, 1500us},
      {"across the wrap, after the sample", {{0xffffff00u, 0ms, 4ms}}, 0x64, 357500us},
      {"across the wrap, before the sample", {{10, 0ms, 4ms}}, 0xfffffff0u, -24500us},
      // 1 s later on both clocks: the window is where both round trips allow, from 999 to 1004 ms.
      {"two samples narrow the window", {{5000, 0ms, 4ms}, {6000, 1000ms, 1010ms}}, 7000, 2001500us},
      {"a narrower sample narrows the window", {{5000, 0ms, 40ms}, {6000, 1002ms, 1003ms}}, 6000, 1002ms},
      // The server's clock jumped 1 h ahead: the earlier sample no longer fits and is dropped.
      {"a sample that contradicts starts afresh", {{5000, 0ms, 4ms}, {3606000u, 1000ms, 1004ms}}, 3606100u, 1101500us},
      {"samples on both sides of the wrap", {{0xfffff000u, 0ms, 2ms}, {0x1000, 8192ms, 8194ms}}, 0x1100, 8448500us},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServerTimeMapping mapping = mapping_of(c.samples);
    EXPECT_EQ(mapping.instant_of(c.stamp, start + 1h), start + c.expected);
    EXPECT_EQ(mapping.sampled_at(), start + c.samples.back().received);
  }
}

TEST(ServerTimeMapping, NeverPlacesAStampAfterItsReadNorGuessesWithoutASample) {
  const ServerTimeMapping mapping = mapping_of({{5000, 0ms, 4ms}});
  EXPECT_EQ(mapping.instant_of(5100, start + 50ms), start + 50ms) << "read before the server says it was made";
  EXPECT_EQ(mapping.instant_of(5100, start + 101500us), start + 101500us);

  const ServerTimeMapping unsampled;
  EXPECT_FALSE(unsampled.sampled_at());
  EXPECT_EQ(unsampled.instant_of(5100, start + 7s), start + 7s) << "stamped when read";
}

TEST(ServerTimeMapping, TakesARoundTripWhoseEndsCameInTheWrongOrderTheRightWayRound) {
  ServerTimeMapping mapping;
  mapping.add_sample(5000, start + 4ms, start);
  EXPECT_EQ(mapping.instant_of(5000, start + 1h), start + 1500us);
}

}  // namespace
}  // namespace tarnwick::system

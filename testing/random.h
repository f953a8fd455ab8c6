// SPDX-License-Identifier: MIT

// Fixed-seed random inputs for the tests and benchmarks of the scene pixel
// mapping library: the same sequence on every platform and in every build.

#ifndef TESTING_RANDOM_H_
#define TESTING_RANDOM_H_

#include <cstdint>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution::test {

// SplitMix64: small, fast, and the same sequence everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }

  std::uint32_t Bits32() { return static_cast<std::uint32_t>(Next() >> 32); }

  // Uniform in [lo, hi], both included, for any lo <= hi. Unsigned, so that
  // neither hi - lo nor the sum wraps as a signed value: the span is 0 only
  // for the whole 64-bit range.
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    const std::uint64_t span =
        static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1u;
    const std::uint64_t offset = span == 0 ? Next() : Next() % span;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + offset);
  }

  std::uint32_t Size(std::uint32_t lo, std::uint32_t hi) {
    return static_cast<std::uint32_t>(Between(lo, hi));
  }

  std::int32_t Coordinate(std::int64_t lo, std::int64_t hi) {
    return static_cast<std::int32_t>(Between(lo, hi));
  }

  // True with probability 1 / n.
  bool OneIn(std::uint32_t n) { return Next() % n == 0; }

 private:
  std::uint64_t state_;
};

// Whether a random surface dimension may lie outside 1 to
// kMaxSceneSurfaceDimension.
enum class Dimensions { kValid, kSometimesInvalid };

// A surface width or height biased toward the limits: 1, the largest, just
// below the largest, small ones, and any; with kSometimesInvalid, one time
// in ten 0 or a size above the limit.
inline std::uint32_t RandomDimension(Random& random, Dimensions dimensions) {
  switch (random.Between(0, 9)) {
    case 0:
      return 1;
    case 1:
      return kMaxSceneSurfaceDimension;
    case 2:
      if (dimensions == Dimensions::kSometimesInvalid) {
        return random.OneIn(2)
                   ? 0
                   : random.Size(kMaxSceneSurfaceDimension + 1, 0xffffffffu);
      }
      return random.Size(kMaxSceneSurfaceDimension - 84,
                         kMaxSceneSurfaceDimension);
    case 3:
      return random.Size(1, 64);
    default:
      return random.Size(1, kMaxSceneSurfaceDimension);
  }
}

// Four dimensions drawn by RandomDimension().
inline SceneSurfaceMapping RandomMapping(Random& random,
                                         Dimensions dimensions) {
  const std::uint32_t guest_width = RandomDimension(random, dimensions);
  const std::uint32_t guest_height = RandomDimension(random, dimensions);
  const std::uint32_t host_width = RandomDimension(random, dimensions);
  const std::uint32_t host_height = RandomDimension(random, dimensions);
  return {guest_width, guest_height, host_width, host_height};
}

}  // namespace scene_resolution::test

#endif  // TESTING_RANDOM_H_

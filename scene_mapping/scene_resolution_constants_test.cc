// SPDX-License-Identifier: MIT

#include "scene_mapping/scene_resolution_constants.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {
namespace {

// Checks the constant-buffer record and the functions that fill it, against literal numbers and
// against integer arithmetic that shares no rounding with them. The scale tests compare a table of
// expected floats first and then sweep many sizes through IsQuotientRoundedUp(), which rests on an
// exact comparison of a float with a fraction. The grid, index and stride tests pair accepted
// inputs with refusals just past each bound. The tests share no mutable state, so they can run in
// any order.
constexpr std::uint32_t kUint32Max = 0xFFFFFFFFu;

// Compares value with guest / host exactly: -1, 0 or 1. value is positive
// and normal, so value = m * 2^(e - 24) with a 24-bit integer m.
int CompareWithQuotient(float value, std::uint32_t guest, std::uint32_t host) {
  int exponent = 0;
  // frexp() returns a fraction in [0.5, 1), and a normal float has 24 significant bits, so the
  // fraction times 2^24 is a whole number and the cast below drops nothing.
  const double fraction = std::frexp(static_cast<double>(value), &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  // Both sides are multiplied by host, which leaves integers only. For 1.5 against 3 / 2 the
  // mantissa is 12582912 and the shift -23, so lhs is 25165824 and rhs is 3 << 23, the same
  // number, and the result is 0. With dimensions of at most 2^14 the left product stays below
  // 2^38.
  std::uint64_t lhs = mantissa * host;
  std::uint64_t rhs = guest;
  const int shift = exponent - 24;
  if (shift >= 0) {
    lhs <<= shift;
  } else {
    // A negative power moves to the other side as a left shift; shifting lhs right instead would
    // drop low bits and could report a false equality.
    rhs <<= -shift;
  }
  return lhs < rhs ? -1 : (lhs > rhs ? 1 : 0);
}

// Lowering the bit pattern by one gives the next smaller float only for a positive value:
// 0x3F800000, which is 1, becomes 0x3F7FFFFF. Zero would wrap to a NaN pattern.
float NextBelow(float value) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) - 1u);
}

// value is the smallest float not below guest / host.
::testing::AssertionResult IsQuotientRoundedUp(float value, std::uint32_t guest,
                                               std::uint32_t host) {
  if (CompareWithQuotient(value, guest, host) < 0) {
    return ::testing::AssertionFailure()
           << value << " is below " << guest << " / " << host;
  }
  // Equality counts as a failure here: if the float below already equals the quotient, an exact
  // quotient was rounded up needlessly. Together with the check above, this leaves exactly one
  // float that passes.
  if (CompareWithQuotient(NextBelow(value), guest, host) >= 0) {
    return ::testing::AssertionFailure()
           << "the float below " << value << " is not below " << guest << " / "
           << host;
  }
  return ::testing::AssertionSuccess();
}

// Compares bytes rather than values, so a float of -0 does not count as zero.
bool AllZero(const void* bytes, std::size_t size) {
  const std::vector<unsigned char> zeros(size, 0);
  return std::memcmp(bytes, zeros.data(), size) == 0;
}

// The expected values are written out, so a number changed consistently in the header, which its
// own static_asserts would accept, still fails here.
TEST(SceneResolutionConstants, ContractValues) {
  EXPECT_EQ(kSceneResolutionContractVersion, 1u);
  EXPECT_EQ(kSceneResolutionRegister, 6u);
  EXPECT_EQ(kSceneResolutionRegisterSpace, 4u);
  EXPECT_EQ(kSceneTextureGridCount, 16u);
  EXPECT_EQ(kSceneTextureGridFlag, 1u << 30);
  EXPECT_EQ(kSceneTextureGridMask, 15u << kSceneTextureGridShift);
  EXPECT_EQ(kSceneTextureGridShift, 16u);
}

TEST(SceneResolutionConstants, RecordIsTheBufferByteForByte) {
  SceneResolutionConstants constants{};
  // Every written word gets a different pattern, so two swapped fields or a shifted offset cannot
  // cancel out in the checks below.
  constants.pixel_scale[0] = 1.5f;
  constants.pixel_scale[1] = -2.0f;
  constants.reserved[1] = 0x01020304u;
  constants.texture_grids[15][3] = 0xA1B2C3D4u;
  constants.texture_grids[1][0] = 7u;
  unsigned char bytes[272];
  static_assert(sizeof(bytes) == sizeof(constants));
  std::memcpy(bytes, &constants, sizeof(bytes));

  // Copies four bytes out instead of casting the pointer, since a byte array promises no alignment
  // for a 32-bit read.
  auto word = [&bytes](std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
  };
  EXPECT_EQ(word(0), std::bit_cast<std::uint32_t>(1.5f));
  EXPECT_EQ(word(4), std::bit_cast<std::uint32_t>(-2.0f));
  EXPECT_EQ(word(12), 0x01020304u);
  // Offsets are spelled out instead of taken from offsetof: grid 1 starts at 16 + 16 = 32, and the
  // last word of grid 15 is at 16 + 240 + 12 = 268.
  EXPECT_EQ(word(16 + 16 * 1), 7u);
  EXPECT_EQ(word(16 + 16 * 15 + 12), 0xA1B2C3D4u);
  // Covers bytes 36 to 255, from the second word of grid 1 to the end of grid 14, so a write that
  // spilled into a neighbouring grid shows.
  EXPECT_TRUE(AllZero(bytes + 36, 16 * 14 - 4));
}

// The rows mix exact quotients, which must stay unchanged, with inexact ones. 16384 / 16383 is 1 +
// 2^-14 + 2^-28 and so on; the nearest float is 0x1.0004p+0, which lies below it, so the row
// expects the next one, 0x1.000402p+0.
TEST(MakeSceneResolutionConstants, ScaleIsGuestOverHostRoundedUp) {
  struct Row {
    const char* name;
    SceneSurfaceMapping mapping;
    float want_x;
    float want_y;
  };
  // Expected floats in hexadecimal: where the nearest float lies below the
  // quotient, the one above it.
  const Row rows[] = {
      {"1280x720 on 853x480", {1280, 720, 853, 480}, 0x1.80266cp+0f, 0x1.8p+0f},
      {"1920x1080 on 1280x720", {1920, 1080, 1280, 720}, 0x1.8p+0f, 0x1.8p+0f},
      {"1280x720 on 1079x607",
       {1280, 720, 1079, 607},
       0x1.2fb04ap+0f,
       0x1.2fa848p+0f},
      {"3840x2160 on 3727x2097",
       {3840, 2160, 3727, 2097},
       0x1.07c302p+0f,
       0x1.07b0e6p+0f},
      {"1280x720 on 640x360", {1280, 720, 640, 360}, 2.0f, 2.0f},
      {"equal sizes", {853, 480, 853, 480}, 1.0f, 1.0f},
      {"1 on 16384", {1, 1, 16384, 16384}, 0x1p-14f, 0x1p-14f},
      {"16384 on 1", {16384, 16384, 1, 1}, 16384.0f, 16384.0f},
      {"16384 on 16383",
       {16384, 16384, 16383, 16383},
       0x1.000402p+0f,
       0x1.000402p+0f},
      {"1 on 3 and 2 on 3", {1, 2, 3, 3}, 0x1.555556p-2f, 0x1.555556p-1f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<SceneResolutionConstants> constants =
        MakeSceneResolutionConstants(row.mapping);
    ASSERT_TRUE(constants.has_value());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(constants->pixel_scale[0]),
              std::bit_cast<std::uint32_t>(row.want_x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(constants->pixel_scale[1]),
              std::bit_cast<std::uint32_t>(row.want_y));
    EXPECT_TRUE(AllZero(constants->reserved, sizeof(constants->reserved)));
    EXPECT_TRUE(
        AllZero(constants->texture_grids, sizeof(constants->texture_grids)));
  }
}

// Against an integer reference, over every host size for a spread of guest
// sizes: catches a scale rounded to nearest, rounded up twice, or rounded
// up where the quotient is exact.
TEST(MakeSceneResolutionConstants,
     ScaleIsSmallestFloatNotBelowQuotientAtEverySize) {
  std::vector<std::uint32_t> guests = {1,    2,    3,    607,  720,   853,
                                       1079, 1280, 2097, 3727, 16383, 16384};
  // Adds 44 sizes, from 5 to 16302, to the 12 picked by hand; the 56 guest sizes against 16384
  // host sizes make 917504 mappings.
  for (std::uint32_t guest = 5; guest <= kMaxSceneSurfaceDimension;
       guest += 379) {
    guests.push_back(guest);
  }
  for (const std::uint32_t guest : guests) {
    for (std::uint32_t host = 1; host <= kMaxSceneSurfaceDimension; ++host) {
      // The vertical axis swaps the two sizes, so one call checks both guest / host and its
      // inverse, and both shrinking and enlarging scales are covered.
      const std::optional<SceneResolutionConstants> constants =
          MakeSceneResolutionConstants({guest, host, host, guest});
      ASSERT_TRUE(constants.has_value());
      ASSERT_TRUE(IsQuotientRoundedUp(constants->pixel_scale[0], guest, host));
      ASSERT_TRUE(IsQuotientRoundedUp(constants->pixel_scale[1], host, guest));
    }
  }
}

// The first eight rows break one dimension each, with 0 and then with 16385, so a check missing
// for a single field cannot hide behind another.
TEST(MakeSceneResolutionConstants, RefusesInvalidMappings) {
  const SceneSurfaceMapping rows[] = {
      {0, 720, 853, 480},          {1280, 0, 853, 480},
      {1280, 720, 0, 480},         {1280, 720, 853, 0},
      {16385, 720, 853, 480},      {1280, 16385, 853, 480},
      {1280, 720, 16385, 480},     {1280, 720, 853, 16385},
      {kUint32Max, 720, 853, 480}, {0, 0, 0, 0},
  };
  for (const SceneSurfaceMapping& mapping : rows) {
    SCOPED_TRACE(::testing::Message()
                 << mapping.guest_width << "x" << mapping.guest_height << " on "
                 << mapping.host_width << "x" << mapping.host_height);
    EXPECT_FALSE(MakeSceneResolutionConstants(mapping).has_value());
  }
}

TEST(SetSceneTextureGrid, SetsOneGridAndKeepsEveryOtherByte) {
  SceneResolutionConstants start{};
  // A non-zero fill shows that the scale and reserved bytes survive, and that the last two words
  // of the chosen grid are really written as zero rather than left alone.
  std::memset(&start, 0xA5, sizeof(start));
  for (std::uint32_t grid = 0; grid < kSceneTextureGridCount; ++grid) {
    SCOPED_TRACE(grid);
    // The sizes differ for each grid and axis, so swapped width and height would be noticed.
    const std::optional<SceneResolutionConstants> result =
        SetSceneTextureGrid(start, grid, 1280 + grid, 720 - grid);
    ASSERT_TRUE(result.has_value());
    unsigned char want[sizeof(start)];
    std::memcpy(want, &start, sizeof(want));
    const std::uint32_t grid_words[4] = {1280 + grid, 720 - grid, 0, 0};
    std::memcpy(want + 16 + 16 * grid, grid_words, sizeof(grid_words));
    // The whole record can be compared as bytes because it has no padding: its 4-byte members fill
    // all 272 bytes.
    EXPECT_EQ(std::memcmp(&*result, want, sizeof(want)), 0);
  }
}

TEST(SetSceneTextureGrid, AcceptsAndRefusesAtTheBounds) {
  struct Row {
    const char* name;
    std::uint32_t grid;
    std::uint32_t width;
    std::uint32_t height;
    bool want;
  };
  const Row rows[] = {
      {"grid 0, 1x1", 0, 1, 1, true},
      {"grid 15, 16384x16384", 15, 16384, 16384, true},
      {"grid 16", 16, 1280, 720, false},
      {"grid 2^32-1", kUint32Max, 1280, 720, false},
      {"width 0", 3, 0, 720, false},
      {"height 0", 3, 1280, 0, false},
      {"width 16385", 3, 16385, 720, false},
      {"height 16385", 3, 1280, 16385, false},
      {"width 2^32-1", 3, kUint32Max, 720, false},
  };
  const SceneResolutionConstants start{};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<SceneResolutionConstants> result =
        SetSceneTextureGrid(start, row.grid, row.width, row.height);
    // Must stop the test on a mismatch, because the checks below read through the optional.
    ASSERT_EQ(result.has_value(), row.want);
    if (row.want) {
      EXPECT_EQ(result->texture_grids[row.grid][0], row.width);
      EXPECT_EQ(result->texture_grids[row.grid][1], row.height);
    }
  }
}

// The accepted rows place the flag and grid by hand: index 3 with grid 10 gives 0x40000000 +
// 0x000A0000 + 3 = 0x400A0003. Index 0xBFF0FFFF has every bit set that a caller may use, so it is
// the largest accepted one.
TEST(MakeSceneTextureGridIndex, BuildsAndRefuses) {
  struct Row {
    const char* name;
    std::uint32_t index;
    std::uint32_t grid;
    std::optional<std::uint32_t> want;
  };
  const Row rows[] = {
      {"index 0, grid 0", 0, 0, 0x40000000u},
      {"index 0, grid 15", 0, 15, 0x400F0000u},
      {"index 3, grid 10", 3, 10, 0x400A0003u},
      {"low bits kept", 0xFFFFu, 7, 0x4007FFFFu},
      {"bits 20 to 29 and 31 kept", 0xBFF0FFFFu, 1, 0xFFF1FFFFu},
      {"grid 16", 3, 16, std::nullopt},
      {"grid 2^32-1", 3, kUint32Max, std::nullopt},
      {"bit 30 set", 0x40000003u, 0, std::nullopt},
      {"bit 16 set", 0x00010000u, 0, std::nullopt},
      {"bit 19 set", 0x00080000u, 2, std::nullopt},
      {"all bits", kUint32Max, 0, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MakeSceneTextureGridIndex(row.index, row.grid), row.want);
  }
}

// What the patched helper does with a built index: bit 30 set, grid read
// back from bits 16 to 19.
TEST(MakeSceneTextureGridIndex, HelperReadsBackTheGridForEveryGrid) {
  for (std::uint32_t grid = 0; grid < kSceneTextureGridCount; ++grid) {
    SCOPED_TRACE(grid);
    const std::optional<std::uint32_t> index =
        MakeSceneTextureGridIndex(0x0000FFF5u, grid);
    ASSERT_TRUE(index.has_value());
    // Uses the literal flag, shift and mask instead of the named constants, so a changed constant
    // cannot adjust both the builder and this check.
    EXPECT_NE(*index & 0x40000000u, 0u);
    EXPECT_EQ((*index >> 16) & 15u, grid);
    EXPECT_EQ(*index & 0xFFFFu, 0xFFF5u);
  }
}

// 48 and 272 are refused although both are multiples of 16, since the rounding needs a power of
// two. At 2^63 the sum is 2^63 + 271, which still fits in 64 bits and is masked back to 2^63.
TEST(SceneResolutionConstantsStride, RoundsTheRecordUpToTheAlignment) {
  struct Row {
    std::uint64_t alignment;
    std::optional<std::uint64_t> want;
  };
  const Row rows[] = {
      {1, 272},
      {4, 272},
      {16, 272},  // 272 = 17 * 16
      {32, 288},
      {64, 320},
      {256, 512},  // D3D12's constant-buffer placement
      {512, 512},
      {1024, 1024},
      {std::uint64_t{1} << 63, std::uint64_t{1} << 63},
      {0, std::nullopt},
      {3, std::nullopt},
      {48, std::nullopt},
      {272, std::nullopt},
      {~std::uint64_t{0}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.alignment);
    EXPECT_EQ(SceneResolutionConstantsStride(row.alignment), row.want);
  }
}

// Every record of a ring fits before the next one starts.
TEST(SceneResolutionConstantsStride, HoldsOneRecordAndStartsAligned) {
  for (std::uint64_t alignment = 1; alignment <= 4096; alignment *= 2) {
    SCOPED_TRACE(alignment);
    const std::optional<std::uint64_t> stride =
        SceneResolutionConstantsStride(alignment);
    ASSERT_TRUE(stride.has_value());
    EXPECT_EQ(*stride % alignment, 0u);
    EXPECT_GE(*stride, sizeof(SceneResolutionConstants));
    // With the two checks above this pins the smallest usable stride: a multiple of the alignment,
    // no smaller than the record, and less than one alignment larger.
    EXPECT_LT(*stride - sizeof(SceneResolutionConstants), alignment);
  }
}

}  // namespace
}  // namespace scene_resolution

// SPDX-License-Identifier: MIT

#include "shader_patch/shader_patch_transform.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/scene_resolution_contract.h"
#include "testing/line_ends.h"
#include "testing/shader_patch_reference.h"

namespace scene_resolution {
namespace {

using namespace std::string_literals;

// Runs the shader text transform on built sources and checks patched texts, refusal messages and
// the size bound. Sources are joined from the contract's own constants, so the tests follow when
// those strings change. The table tests spell out each expected result, while the generated ones
// take theirs from test::ReferencePatch on the same raw source. Both kinds go through
// TransformBothWays, which holds the copying and the in-place entry point to one outcome. The
// tests on aliasing and on the reserved buffer call the entry points directly, because there the
// identity of the strings matters.
std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

// Inserts a carriage return in front of byte `at` of `text`.
std::string WithCrAt(std::string_view text, std::size_t at) {
  // `at` may equal text.size(), which puts the carriage return at the end; a larger value makes
  // substr throw std::out_of_range. Calls that nest should insert at the higher position first: 24
  // and then 1 leaves both positions counted in the unsplit text.
  return Cat({text.substr(0, at), "\r", text.substr(at)});
}

// Pads `head` with comment lines to exactly `size` bytes.
std::string PadTo(std::string head, std::size_t size, char fill) {
  // The fill follows `//` on one line, so it adds no further line feed. `size` must be at least
  // head.size() + 3, or resize cuts off the end of `head` instead of padding it.
  head.append("\n//");
  head.resize(size, fill);
  return head;
}

std::size_t Count(std::string_view text, char c) {
  // std::count returns a signed difference; the cast lets the result be subtracted from sizes and
  // compared with unsigned values without mixing signs.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// `patched` decides how `text` is to be read, so a test checks it before it compares the text.
struct Outcome {
  bool patched;
  std::string text;  // the patched text, or the reason
};

// Runs both entry points of the transform on `source`, out-parameters
// holding stale text, and checks that they agree and that the out-parameters
// follow the contract.
Outcome TransformBothWays(std::string_view source) {
  // Both out-parameters start non-empty, so an outcome that forgets to clear or overwrite one of
  // them shows up as a failure.
  std::string patched = "stale patched text";
  std::string reason = "stale reason";
  const bool ok = PatchSceneResolutionShader(source, patched, reason);
  // The string that must be empty depends on the outcome: the reason after a success, the patched
  // text after a refusal.
  EXPECT_TRUE(ok ? reason.empty() : patched.empty());

  // The in-place call destroys its input, so it gets a copy and `source` stays valid for the
  // caller.
  std::string in_place(source);
  std::string in_place_reason = "stale reason";
  const bool in_place_ok =
      PatchSceneResolutionShaderInPlace(in_place, in_place_reason);
  EXPECT_EQ(in_place_ok, ok);
  // Holds after a refusal too, where both texts must be empty.
  EXPECT_EQ(in_place, patched);
  EXPECT_EQ(in_place_reason, reason);
  return {ok, ok ? patched : reason};
}

// These strings are initialized in the order they are written, and kMinimal and kMinimalPatched
// are built from the ones above them, so the order must stay. They are std::string so that rows
// can cut and edit copies of them.
const std::string kHelper(kAuditedSamplingHelper);
const std::size_t kHelperSize = kAuditedSamplingHelper.size();
const std::string kMarker(kEmitterMarker);
const std::string kExpr(kGuestPixelPosExpression);
const std::string kNewExpr(kScenePixelPosExpression);
// The smallest accepted shape: marker line, helper.
const std::string kMinimal = Cat({kMarker, "\n", kHelper, "\n"});
// The preamble comes in front of the marker line, and the marker itself survives the patch.
const std::string kMinimalPatched =
    Cat({kSceneResolutionPreamble, kMarker, "\n", kSceneSamplingHelper, "\n"});

TEST(PatchSceneResolutionShader, Refusals) {
  // The limit itself is accepted, so one byte more is the smallest oversized source.
  const std::size_t kOverLimit = test::kMaxSourceBytes + 1;
  struct Row {
    std::string_view name;
    std::string source;
    std::string_view message;
  };
  // Several rows break more than one rule and so pin the order of the checks. The oversized text
  // that is patched already must report its size, and the lone guard symbol must report the
  // symbol, not the missing helper. 300 carriage returns pass the size check, which counts raw
  // bytes, then shrink to an empty text and fail the contract. Padding with carriage returns shows
  // the reverse: the text would fit once they are gone, yet it is refused.
  const Row rows[] = {
      {"empty", "", kShaderSourceSizeMessage},
      {"one byte over the limit", PadTo(kMinimal, kOverLimit, 'x'),
       kShaderSourceSizeMessage},
      {"over the limit before carriage returns are removed",
       PadTo(kMinimal, kOverLimit, '\r'), kShaderSourceSizeMessage},
      {"over the limit and patched already",
       PadTo(kMinimalPatched, kOverLimit, 'x'), kShaderSourceSizeMessage},
      {"one carriage return", "\r", kShaderContractMessage},
      {"only carriage returns", std::string(300, '\r'), kShaderContractMessage},
      {"buffer name", Cat({kMinimal, "cbuffer SrSceneResolution {};\n"}),
       kShaderAlreadyPatchedMessage},
      {"prefix in a comment", Cat({"// g_SrScene\n", kMinimal}),
       kShaderAlreadyPatchedMessage},
      {"prefix inside an identifier",
       Cat({kMinimal, "float my_g_SrSceneValue;"}),
       kShaderAlreadyPatchedMessage},
      {"carriage return inside the prefix", Cat({kMinimal, "g_Sr\rScene"}),
       kShaderAlreadyPatchedMessage},
      {"carriage return inside the buffer name",
       Cat({"SrScene\r\rResolution", kMinimal}), kShaderAlreadyPatchedMessage},
      {"guard symbol without helper or marker", "g_SrScene",
       kShaderAlreadyPatchedMessage},
      {"patched output fed back", kMinimalPatched,
       kShaderAlreadyPatchedMessage},
      {"helper twice", Cat({kMarker, "\n", kHelper, "\n\n", kHelper, "\n"}),
       kShaderContractMessage},
      {"helper twice back to back", Cat({kMarker, kHelper, kHelper}),
       kShaderContractMessage},
      {"helper with one space changed",
       Cat({kMarker, "\n", std::string(kHelper).replace(6, 1, "\t")}),
       kShaderContractMessage},
      {"helper with a line feed dropped",
       Cat({kMarker, "\n",
            std::string(kHelper).erase(kHelper.find("{\n") + 1, 1)}),
       kShaderContractMessage},
      {"helper without marker", kHelper, kShaderContractMessage},
      {"helper with a truncated marker",
       Cat({"#define ZEMRA_RECOM\n", kHelper}), kShaderContractMessage},
      {"marker alone", kMarker, kShaderContractMessage},
      {"marker and a truncated helper",
       Cat({kMarker, "\n", kHelper.substr(0, kHelperSize - 1)}),
       kShaderContractMessage},
      {"marker and expression, no helper", Cat({kMarker, "\n", kExpr}),
       kShaderContractMessage},
  };
  // The checks in the loop are not fatal, so one failing row does not hide the rows after it; the
  // trace names the row.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome outcome = TransformBothWays(row.source);
    EXPECT_FALSE(outcome.patched);
    EXPECT_EQ(outcome.text, row.message);
  }
}

TEST(PatchSceneResolutionShader, Patches) {
  // `expressions` is stated apart from `expected`, so that the length formula is checked on its
  // own and not derived from the expected text.
  struct Row {
    std::string_view name;
    std::string source;
    std::string expected;
    std::size_t expressions;
  };
  // Names iPos without the full expression, so it must come through unchanged apart from its line
  // ends.
  const std::string body =
      "float4 main(float4 iPos : SV_Position) : SV_Target\n{\n";
  // Expected texts hold no carriage returns, since the transform drops them before it searches.
  // The `s` suffix on the literals with NUL bytes is needed: a plain literal would become a view
  // that ends at the first NUL. In the 4 MiB row both sides carry the same number of fill bytes,
  // because the expected size grows by exactly what the preamble, helper and one expression add.
  const Row rows[] = {
      {"helper replaced, no expression", kMinimal, kMinimalPatched, 0},
      {"single byte lengths around the helper",
       Cat({"a", kHelper, "b", kMarker}),
       Cat({kSceneResolutionPreamble, "a", kSceneSamplingHelper, "b", kMarker}),
       0},
      {"marker after the helper, not on its own line",
       Cat({kHelper, "\nint x; ", kMarker, "_TOO\n"}),
       Cat({kSceneResolutionPreamble, kSceneSamplingHelper, "\nint x; ",
            kMarker, "_TOO\n"}),
       0},
      {"expressions before and after the helper",
       Cat({kMarker, "\nfloat2 a = ", kExpr, ";\n", kHelper,
            "\nfloat2 b = ", kExpr, ";\n"}),
       Cat({kSceneResolutionPreamble, kMarker, "\nfloat2 a = ", kNewExpr, ";\n",
            kSceneSamplingHelper, "\nfloat2 b = ", kNewExpr, ";\n"}),
       2},
      {"expressions back to back", Cat({kMinimal, kExpr, kExpr, kExpr}),
       Cat({kMinimalPatched, kNewExpr, kNewExpr, kNewExpr}), 3},
      {"expressions touching the helper", Cat({kMarker, kExpr, kHelper, kExpr}),
       Cat({kSceneResolutionPreamble, kMarker, kNewExpr, kSceneSamplingHelper,
            kNewExpr}),
       2},
      {"expression followed by identifier characters",
       Cat({kMinimal, kExpr, "Extra;"}),
       Cat({kMinimalPatched, kNewExpr, "Extra;"}), 1},
      {"expression at the very end", Cat({kMinimal, kExpr}),
       Cat({kMinimalPatched, kNewExpr}), 1},
      {"near misses left alone",
       Cat({kMinimal, "iPos.xy * g_PixelPosScal;",
            "iPos.xy  * g_PixelPosScale;", "Pos.xy * g_PixelPosScale;",
            "ipos.xy * g_PixelPosScale;"}),
       Cat({kMinimalPatched, "iPos.xy * g_PixelPosScal;",
            "iPos.xy  * g_PixelPosScale;", "Pos.xy * g_PixelPosScale;",
            "ipos.xy * g_PixelPosScale;"}),
       0},
      {"CR LF line ends",
       test::WithCrLf(Cat({kMarker, "\n", kHelper, "\n", body, "    return ",
                           kExpr, ".xyxy;\n}\n"})),
       Cat({kSceneResolutionPreamble, kMarker, "\n", kSceneSamplingHelper, "\n",
            body, "    return ", kNewExpr, ".xyxy;\n}\n"}),
       1},
      {"lone carriage return joins a line",
       Cat({kMinimal, "float a\r = 1;\rfloat b;\r"}),
       Cat({kMinimalPatched, "float a = 1;float b;"}), 0},
      {"carriage returns inside the helper",
       Cat({kMarker, "\n", WithCrAt(kHelper, 100), "\r"}),
       Cat({kSceneResolutionPreamble, kMarker, "\n", kSceneSamplingHelper}), 0},
      {"carriage returns inside the marker and an expression",
       Cat({WithCrAt(kMarker, 10), "\n", kHelper, "\n",
            WithCrAt(WithCrAt(kExpr, 24), 1)}),
       Cat({kMinimalPatched, kNewExpr}), 1},
      {"NUL and high bytes kept", Cat({kMinimal, "\0\xff\x80"s, kExpr, "\0"s}),
       Cat({kMinimalPatched, "\0\xff\x80"s, kNewExpr, "\0"s}), 1},
      {"exactly 4 MiB",
       PadTo(Cat({kMinimal, kExpr}), test::kMaxSourceBytes, 'x'),
       PadTo(Cat({kMinimalPatched, kNewExpr}),
             test::PatchedSize(test::kMaxSourceBytes, 1), 'x'),
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome outcome = TransformBothWays(row.source);
    EXPECT_TRUE(outcome.patched);
    EXPECT_EQ(outcome.text, row.expected);
    // The formula takes the length without carriage returns: a source of 100 bytes with 3 of them
    // counts as 97 before the growth is added.
    EXPECT_EQ(outcome.text.size(),
              test::PatchedSize(row.source.size() - Count(row.source, '\r'),
                                row.expressions));
    EXPECT_EQ(Count(outcome.text, '\r'), 0u);
  }
}

TEST(PatchSceneResolutionShader, OutParametersMayViewTheSource) {
  std::string patched = Cat({kMinimal, kExpr});
  std::string reason = "stale";
  // The source views the string that receives the result. This works because the transform copies
  // the source into a working string before it writes either out-parameter.
  EXPECT_TRUE(PatchSceneResolutionShader(patched, patched, reason));
  EXPECT_EQ(patched, Cat({kMinimalPatched, kNewExpr}));
  EXPECT_EQ(reason, "");

  // Now the source views `reason`. A refusal clears the patched text and then overwrites the
  // reason, so the source must have been read completely by then.
  reason = kMarker;  // marker without helper
  patched = "stale";
  EXPECT_FALSE(PatchSceneResolutionShader(reason, patched, reason));
  EXPECT_EQ(patched, "");
  EXPECT_EQ(reason, kShaderContractMessage);
}

TEST(PatchSceneResolutionShader, WorstCaseInOneBufferAtTheLimit) {
  // Back-to-back expressions up to the size limit: the case that a
  // replacement made in place would make quadratic.
  const std::string head = Cat({kMarker, "\n", kHelper, "\n"});
  // The division rounds down, so the source ends less than one expression below the limit and is
  // still accepted.
  const std::size_t expressions =
      (kMaxShaderSourceBytes - head.size()) / kExpr.size();
  std::string source = head;
  std::string expected = Cat(
      {kSceneResolutionPreamble, kMarker, "\n", kSceneSamplingHelper, "\n"});
  for (std::size_t i = 0; i < expressions; ++i) {
    source.append(kExpr);
    expected.append(kNewExpr);
  }
  ASSERT_LE(source.size(), kMaxShaderSourceBytes);

  std::string text = source;
  // The room has to be reserved before the buffer address is taken, and from the unpatched size,
  // which is what the bound expects.
  text.reserve(PatchedShaderSizeBound(text.size()));
  const char* const buffer = text.data();
  std::string reason;
  ASSERT_TRUE(PatchSceneResolutionShaderInPlace(text, reason));
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, several megabytes each,
  // on a mismatch.
  EXPECT_TRUE(text == expected);
  EXPECT_EQ(text.data(), buffer);  // patched within the reserved capacity

  std::string patched;
  ASSERT_TRUE(PatchSceneResolutionShader(source, patched, reason));
  EXPECT_TRUE(patched == expected);
}

TEST(PatchedShaderSizeBound, CoversEveryPatchedText) {
  // As long as the longest patched text of the size: every byte in
  // expressions, as far as they fit, and the helper counted as none.
  const std::size_t m = kExpr.size();
  // With no expressions the growth does not depend on the input size, so subtracting the size
  // leaves the fixed part; the helper's length is just a convenient input.
  const std::size_t fixed = test::PatchedSize(kHelperSize, 0) - kHelperSize;
  // One expression as the whole input grows by the fixed part plus its own share; taking off the
  // input and the fixed part leaves that share.
  const std::size_t per_expression = test::PatchedSize(m, 1) - m - fixed;
  EXPECT_EQ(PatchedShaderSizeBound(0), fixed);
  // One byte short of an expression, the division yields 0 and no expression growth is counted; at
  // m bytes it yields 1.
  EXPECT_EQ(PatchedShaderSizeBound(m - 1), m - 1 + fixed);
  EXPECT_EQ(PatchedShaderSizeBound(m), m + fixed + per_expression);
  EXPECT_EQ(PatchedShaderSizeBound(kMaxShaderSourceBytes),
            kMaxShaderSourceBytes + fixed +
                per_expression * (kMaxShaderSourceBytes / m));
  // The largest std::size_t must be clamped before any addition, or the sum would wrap to a small
  // number.
  EXPECT_EQ(PatchedShaderSizeBound(static_cast<std::size_t>(-1)),
            PatchedShaderSizeBound(kMaxShaderSourceBytes));
}

// Sources far longer than the stretches that the in-place rewrite handles at
// once, with expressions spread out and in long back-to-back runs, so that
// some stand across every boundary between those stretches.
TEST(PatchSceneResolutionShader, MatchesTheLiteralTransformOnLongSources) {
  // The seed is fixed, so a failing round can be repeated with the same standard library. The
  // engine's sequence is standardized but the distribution's is not, so another library may build
  // other sources.
  std::mt19937 random(77);
  auto pick = [&random](std::size_t bound) {
    // Yields 0 to bound - 1. `bound` must not be 0, since the subtraction would wrap to the
    // largest std::size_t.
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string source = Cat({kMarker, "\r\n", kHelper, "\r\n"});
    // A stretch is 65536 bytes, so 300000 bytes make about four and a half of them, while the
    // source stays far below the size limit.
    while (source.size() < 300000) {
      // Of 40 values, 0 gives a long run, 1 to 9 a single expression and 10 to 39 a filler line.
      const std::size_t kind = pick(40);
      if (kind == 0) {
        // A run holds 40 to 119 copies, with nothing between them.
        for (std::size_t i = 40 + pick(80); i > 0; --i) source.append(kExpr);
      } else if (kind < 10) {
        source.append(kExpr);
      } else {
        source.append(pick(4) == 0 ? "\r\n" : "\n");
        // Filler repeats one lowercase letter, so it cannot form a guard symbol, helper or marker,
        // and the source remains patchable.
        source.append(
            std::string(pick(200), static_cast<char>('a' + pick(26))));
      }
    }
    // Even rounds go without carriage returns, where their removal returns at once; odd rounds
    // keep them, so the text is compacted before the rewrite.
    if (round % 2 == 0) {
      source.erase(std::remove(source.begin(), source.end(), '\r'),
                   source.end());
    }
    const test::PatchOutcome want = test::ReferencePatch(source);
    ASSERT_TRUE(want.patched);
    const Outcome outcome = TransformBothWays(source);
    ASSERT_TRUE(outcome.patched);
    EXPECT_TRUE(outcome.text == want.text);
  }
}

// Sources built from fragments that sit on the edges of every rule, compared
// with the literal reference.
TEST(PatchSceneResolutionShader, MatchesTheLiteralTransformOnGeneratedSources) {
  std::mt19937 random(20240607);
  auto pick = [&random](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  auto split_by_cr = [&](std::string_view text) {
    // Position 0 can be drawn, which puts the carriage return in front of the text instead of
    // inside it. `text` must not be empty.
    return WithCrAt(text, pick(text.size()));
  };
  const std::string prefix(kSceneSymbolPrefix);
  const std::string buffer_name(kSceneResolutionBufferName);
  const std::string new_helper(kSceneSamplingHelper);

  std::size_t patched = 0;
  std::size_t with_several_expressions = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> pieces;
    // Zero pieces is possible; if the helper and the marker are then skipped as well, the source
    // is empty and tests the size refusal.
    const std::size_t count = pick(24);
    for (std::size_t i = 0; i < count; ++i) {
      // Values 0 to 3 share one case and 17 to 19 fall to the default, which weights whole
      // expressions at 4 in 20 and harmless code at 3 in 20.
      switch (pick(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
          pieces.push_back(kExpr);
          break;
        case 4:
          pieces.push_back(split_by_cr(kExpr));
          break;
        case 5:
          // Always cut short, by one byte at least. The suffix case below can start at 0 and give
          // the whole expression, and a prefix next to a fitting suffix can join into one.
          pieces.push_back(kExpr.substr(0, pick(kExpr.size())));
          break;
        case 6:
          pieces.push_back(kExpr.substr(pick(kExpr.size())));
          break;
        case 7:
          // Drops between 1 and 34 bytes from the end, so the piece alone is never a complete
          // helper.
          pieces.push_back(kHelper.substr(0, kHelperSize - 1 - pick(34)));
          break;
        case 8:
          pieces.push_back(kHelper.substr(pick(kHelperSize)));
          break;
        case 9:
          pieces.push_back(kMarker.substr(pick(kMarker.size())));
          break;
        case 10:
          pieces.push_back("\r\n");
          break;
        case 11:
          pieces.push_back("\r");
          break;
        case 12:
          pieces.push_back(std::string(1, static_cast<char>(pick(256))));
          break;
        case 13:
          pieces.push_back(kNewExpr.substr(0, 12));
          break;
        case 14:
          // A complete guard symbol refuses the whole source, so it is drawn in one of ten such
          // cases; otherwise few sources would reach the later checks.
          if (pick(10) == 0)
            pieces.push_back(pick(2) ? prefix : buffer_name);
          else
            pieces.push_back(prefix.substr(0, 8));
          break;
        case 15:
          // Splitting does not disarm the symbol: the carriage return is removed before the scan,
          // which then finds it whole.
          if (pick(10) == 0)
            pieces.push_back(split_by_cr(pick(2) ? prefix : buffer_name));
          else
            pieces.push_back("g_Sr");
          break;
        case 16:
          // An extra audited helper makes the source fail the contract if another one is present.
          // When the draw fails, no piece is added, so a source can have fewer pieces than
          // `count`.
          if (pick(8) == 0) pieces.push_back(pick(2) ? kHelper : new_helper);
          break;
        default:
          pieces.push_back("\nfloat4 c = 1;\n");
          break;
      }
    }
    // Most sources get the helper and the marker, some split by a carriage
    // return, so that most of them reach the rewrite.
    if (pick(5) != 0) {
      // The + 1 allows insertion at the end and keeps the bound above 0 for an empty list. The two
      // draws in this call may run in either order, depending on the compiler; the check is
      // unaffected, because the reference sees the finished source.
      pieces.insert(
          pieces.begin() + static_cast<std::ptrdiff_t>(pick(pieces.size() + 1)),
          pick(6) == 0 ? split_by_cr(kHelper) : kHelper);
    }
    if (pick(6) != 0) {
      // The helper is inserted in 4 of 5 rounds and the marker in 5 of 6, so about 2 in 3 rounds,
      // some 2000 of 3000, have both before other pieces cause refusals.
      pieces.insert(
          pieces.begin() + static_cast<std::ptrdiff_t>(pick(pieces.size() + 1)),
          pick(6) == 0 ? split_by_cr(kMarker) : kMarker);
    }
    std::string source;
    for (const std::string& piece : pieces) source.append(piece);

    SCOPED_TRACE("round " + std::to_string(round));
    const test::PatchOutcome want = test::ReferencePatch(source);
    const Outcome outcome = TransformBothWays(source);
    ASSERT_EQ(outcome.patched, want.patched);
    // The reason is converted so that both branches of the conditional have the type std::string.
    ASSERT_EQ(outcome.text,
              want.patched ? want.text : std::string(want.reason));
    if (want.patched) {
      ++patched;
      // Checks the reference against the length formula, so a wrong expression count there cannot
      // go unnoticed in the tally below.
      ASSERT_EQ(want.text.size(),
                test::PatchedSize(source.size() - Count(source, '\r'),
                                  want.expressions));
      if (want.expressions >= 2) ++with_several_expressions;
    }
  }
  // The generator reaches the rewrite often enough to mean something.
  EXPECT_GT(patched, 1000u);
  // Two or more expressions are needed to test that replacements made from back to front leave the
  // earlier positions valid.
  EXPECT_GT(with_several_expressions, 500u);
}

}  // namespace
}  // namespace scene_resolution

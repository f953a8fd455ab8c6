// SPDX-License-Identifier: MIT

#include "shader_patch/shader_patch_scan.h"

#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/scene_resolution_contract.h"
#include "testing/shader_patch_reference.h"

namespace scene_resolution {
namespace {

constexpr std::size_t npos = ShaderSourceScan::npos;

// The result owns its bytes, so the pieces may be temporaries such as the strings that substr()
// returns.
std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

using test::Occurrence;

// Keeps guard symbols and expressions in one list, so that comparing it with the expected one
// checks the order across both kinds as well as each position.
class Recorder final : public ShaderSourceVisitor {
 public:
  void GuardSymbol(std::string_view symbol, std::size_t position) override {
    EXPECT_TRUE(symbol == kSceneSymbolPrefix ||
                symbol == kSceneResolutionBufferName)
        << symbol;
    found.push_back({symbol, position});
  }
  void Expression(std::size_t position) override {
    found.push_back({kGuestPixelPosExpression, position});
  }

  std::vector<Occurrence> found;
};

// The texts reported, for short rows.
constexpr std::string_view P = kSceneSymbolPrefix;
constexpr std::string_view B = kSceneResolutionBufferName;
constexpr std::string_view E = kGuestPixelPosExpression;

const std::string kHelper(kAuditedSamplingHelper);
const std::string kMarker(kEmitterMarker);
const std::string kExpr(kGuestPixelPosExpression);
// Rows compute their positions from these lengths, so they still fit when a contract text changes
// size: a helper behind the marker and a newline starts at kM + 1.
const std::size_t kH = kAuditedSamplingHelper.size();
const std::size_t kE = kGuestPixelPosExpression.size();
const std::size_t kM = kEmitterMarker.size();
const std::size_t kP = kSceneSymbolPrefix.size();

// Each row spells out the reports, and the expected guard and expression fields are worked out
// from them, so the visitor and the returned struct are held to the same expectation.
TEST(ScanShaderSource, FindsEveryTextWhereItStands) {
  struct Row {
    std::string_view name;
    std::string text;
    std::size_t first_helper;
    std::size_t second_helper;
    std::size_t marker;
    std::vector<Occurrence>
        found;  // in the order reported; fixes guard and expression fields
  };
  // Near misses hold the S or Z that the scan looks for without the whole text around it, so such
  // a byte alone must not count. A run of expressions that breaks must not end the search: a whole
  // copy and one short of its last byte put the next at kE + kE - 1. In g_SrSceneResolution both
  // guard symbols are found from the same S at offset 2, and the prefix, starting at 0, is
  // reported before the buffer name, starting at 2.
  const Row rows[] = {
      {"empty", "", npos, npos, npos, {}},
      {"shorter than every text", "S", npos, npos, npos, {}},
      {"marker and helper", Cat({kMarker, "\n", kHelper}), kM + 1, npos, 0, {}},
      {"helper first, marker last, not on a line of its own",
       Cat({kHelper, "int x; ", kMarker, "_TOO"}),
       0,
       npos,
       kH + 7,
       {}},
      {"marker twice: the first",
       Cat({"a", kMarker, kMarker}),
       npos,
       npos,
       1,
       {}},
      {"truncated marker",
       Cat({kEmitterMarker.substr(0, kM - 1), "\n", kHelper}),
       kM,
       npos,
       npos,
       {}},
      {"marker with its Z alone",
       "#define ZZEMRA_RECOMP Z",
       npos,
       npos,
       npos,
       {}},
      {"helper twice", Cat({kHelper, "\n\n", kHelper}), 0, kH + 2, npos, {}},
      {"helper back to back",
       Cat({"x", kHelper, kHelper}),
       1,
       1 + kH,
       npos,
       {}},
      {"helper three times: the second is reported",
       Cat({kHelper, kHelper, "-", kHelper}),
       0,
       kH,
       npos,
       {}},
      {"truncated helpers",
       Cat({kHelper.substr(0, kH - 1), kHelper.substr(1)}),
       npos,
       npos,
       npos,
       {}},
      {"helper with its last byte changed",
       Cat({kHelper.substr(0, kH - 1), "]"}),
       npos,
       npos,
       npos,
       {}},
      {"one expression",
       Cat({"r0 = ", kExpr, ";"}),
       npos,
       npos,
       npos,
       {{E, 5}}},
      {"expression at the very start and end",
       Cat({kExpr, " + ", kExpr}),
       npos,
       npos,
       npos,
       {{E, 0}, {E, kE + 3}}},
      {"expressions back to back",
       Cat({"(", kExpr, kExpr, kExpr, ")"}),
       npos,
       npos,
       npos,
       {{E, 1}, {E, 1 + kE}, {E, 1 + 2 * kE}}},
      {"a run broken by a near miss",
       Cat({kExpr, kExpr.substr(0, kE - 1), kExpr}),
       npos,
       npos,
       npos,
       {{E, 0}, {E, 2 * kE - 1}}},
      {"expression cut short at the end",
       Cat({kExpr, kExpr.substr(0, kE - 1)}),
       npos,
       npos,
       npos,
       {{E, 0}}},
      {"expression followed by identifier characters",
       Cat({kExpr, "Bias"}),
       npos,
       npos,
       npos,
       {{E, 0}}},
      {"near misses",
       "iPos.xy  * g_PixelPosScale Pos.xy * g_PixelPosScale ipos.xy * "
       "g_PixelPosScale",
       npos,
       npos,
       npos,
       {}},
      {"expressions touching the helper",
       Cat({kMarker, kExpr, kHelper, kExpr}),
       kM + kE,
       npos,
       0,
       {{E, kM}, {E, kM + kE + kH}}},
      {"prefix alone", "g_SrScene", npos, npos, npos, {{P, 0}}},
      {"prefix inside an identifier",
       "float my_g_SrSceneValue;",
       npos,
       npos,
       npos,
       {{P, 9}}},
      {"prefix twice back to back",
       "g_SrSceneg_SrScene",
       npos,
       npos,
       npos,
       {{P, 0}, {P, kP}}},
      {"buffer name in a comment",
       "// SrSceneResolution\n",
       npos,
       npos,
       npos,
       {{B, 3}}},
      {"prefix and buffer name overlapping",
       "g_SrSceneResolution",
       npos,
       npos,
       npos,
       {{P, 0}, {B, 2}}},
      {"truncated guard symbols",
       "g_SrScen SrSceneResolutio g_Sr",
       npos,
       npos,
       npos,
       {}},
      {"guard symbols split by a carriage return",
       "g_Sr\rScene SrScene\rResolution",
       npos,
       npos,
       npos,
       {}},
      {"the scan goes on past a guard symbol",
       Cat({"g_SrScene ", kMarker, kHelper, kExpr}),
       10 + kM,
       npos,
       10,
       {{P, 0}, {E, 10 + kM + kH}}},
      {"scene expression holds the prefix, not the expression",
       Cat({kExpr, std::string(kScenePixelPosExpression)}),
       npos,
       npos,
       npos,
       {{E, 0}, {P, kE + 10}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Recorder recorder;
    const ShaderSourceScan scan = ScanShaderSource(row.text, recorder);
    EXPECT_EQ(scan.first_helper, row.first_helper);
    EXPECT_EQ(scan.second_helper, row.second_helper);
    EXPECT_EQ(scan.marker, row.marker);
    EXPECT_EQ(recorder.found, row.found);

    // Reports come in rising order of position, so the first one that is not an expression is the
    // leftmost guard symbol of either kind. For the overlapping pair that is the prefix at 0. With
    // no such report the field must stay npos.
    std::size_t first_guard = npos;
    std::size_t expressions = 0;
    for (const Occurrence& found : row.found) {
      if (found.text == E) {
        ++expressions;
      } else if (first_guard == npos) {
        first_guard = found.position;
      }
    }
    EXPECT_EQ(scan.first_guard_symbol, first_guard);
    EXPECT_EQ(scan.expression_count, expressions);

    // Without a visitor the scan finds the same.
    const ShaderSourceScan quiet = ScanShaderSource(row.text);
    EXPECT_EQ(quiet.first_guard_symbol, scan.first_guard_symbol);
    EXPECT_EQ(quiet.first_helper, scan.first_helper);
    EXPECT_EQ(quiet.second_helper, scan.second_helper);
    EXPECT_EQ(quiet.marker, scan.marker);
    EXPECT_EQ(quiet.expression_count, scan.expression_count);
  }
}

TEST(ScanShaderSource, ReportsPositionsOfTheTextItIsGiven) {
  // A view into a longer text: nothing outside it is read or reported.
  const std::string text = Cat({kExpr, "|", kExpr, "|g_SrScene"});
  Recorder recorder;
  const ShaderSourceScan scan =
      ScanShaderSource(std::string_view(text).substr(1, 2 * kE + 1), recorder);
  // The view leaves out the first byte, which breaks the first copy, and ends with the second bar.
  // The second copy starts at kE + 1 in text, so at kE in the view, and the g_SrScene beyond its
  // end must not show up.
  EXPECT_EQ(recorder.found, (std::vector<Occurrence>{{E, kE}}));
  EXPECT_EQ(scan.first_guard_symbol, npos);
}

// Every position that a search at every position finds, for texts dense in pieces of the
// contract texts, 'S' and 'Z' among them.
TEST(ScanShaderSource, AgreesWithNaiveSearches) {
  // The fixed seed makes a failing round come back on the next run.
  std::mt19937 random(4711);
  // Draws from 0 to bound - 1. A bound of 0 would wrap, so it must be at least 1; the calls below
  // keep to this because no piece is empty and from stays below the size of its piece.
  auto pick = [&random](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  // The short pieces S, Z and g_Sr add bytes that the scan stops at without a match, and
  // kScenePixelPosExpression brings a guard symbol inside a longer text.
  const std::string_view pieces[] = {kAuditedSamplingHelper,
                                     kGuestPixelPosExpression,
                                     kEmitterMarker,
                                     kSceneSymbolPrefix,
                                     kSceneResolutionBufferName,
                                     kScenePixelPosExpression,
                                     "S",
                                     "Z",
                                     "\n",
                                     "g_Sr"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Gives 0 to 29 pieces, so the empty text can come up too.
    for (std::size_t count = pick(30); count > 0; --count) {
      const std::string_view piece = pieces[pick(std::size(pieces))];
      // Whole pieces, or cut at either end.
      const std::size_t from = pick(4) == 0 ? pick(piece.size()) : 0;
      // The + 1 lets the cut fall at the very end of the piece, and a draw of 0 leaves nothing to
      // append: for g_Sr with from at 1, to is between 1 and 4.
      const std::size_t to =
          pick(4) == 0 ? from + pick(piece.size() - from + 1) : piece.size();
      // Nothing is put between pieces, so fragments can form a text that was not drawn: g_Sr and
      // then Scene, cut from g_SrScene, make the prefix. The expected positions therefore come
      // from searching the finished text, not from the pieces picked.
      text.append(piece.substr(from, to - from));
    }
    SCOPED_TRACE(text);

    const test::SourceTexts want = test::FindSourceTexts(text);
    Recorder recorder;
    const ShaderSourceScan scan = ScanShaderSource(text, recorder);
    // These end the test at the first round that differs, with its text in the trace.
    ASSERT_EQ(recorder.found, want.occurrences);
    ASSERT_EQ(scan.first_guard_symbol, want.first_guard_symbol);
    ASSERT_EQ(scan.expression_count, want.expression_count);
    ASSERT_EQ(scan.first_helper, want.first_helper);
    ASSERT_EQ(scan.second_helper, want.second_helper);
    ASSERT_EQ(scan.marker, want.marker);
  }
}

}  // namespace
}  // namespace scene_resolution

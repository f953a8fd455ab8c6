// SPDX-License-Identifier: MIT

// The section "The contract" of docs/emitter-contract.md shows the texts an
// emitter's shader must contain, the symbols it must not, and the descriptor
// index bits the patched helper reads. These tests compare it with the
// constants, byte for byte.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "scene_mapping/scene_resolution_constants.h"
#include "shader_patch/scene_resolution_contract.h"

namespace scene_resolution {
namespace {

// Reads the contract page afresh in each test, cuts one section out of it by its heading and
// compares what the section shows with the constants. Fenced hlsl blocks are compared by count,
// order and bytes; symbols, bit numbers and expressions are looked up as backquoted text in the
// section reflowed to single spaces, so line wrapping does not matter. Sections and blocks are
// views into the page string, so a test must keep that string alive while it uses them.
constexpr std::string_view kHeading = "\n## The contract\n";
constexpr std::string_view kAddedHeading = "\n## What the patch adds\n";
// The line feeds next to the fences belong to the markers, so a block's text neither starts nor
// ends with them. A closing fence needs a blank line before the next heading, because Section
// drops the line feed that starts that heading and the end marker would then be incomplete.
constexpr std::string_view kBlockStart = "```hlsl\n";
constexpr std::string_view kBlockEnd = "\n```\n";

// The page without carriage returns, or "" when it cannot be read.
std::string ReadPage() {
  std::ifstream in(SCENE_RESOLUTION_CONTRACT_PAGE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string page = text.str();
  // The headings and fences are matched with bare line feeds, so a page checked out with CRLF line
  // ends must lose its carriage returns first.
  std::erase(page, '\r');
  return page;
}

// The section under `heading`, up to the next heading of its level; "" when
// there is none.
std::string_view Section(std::string_view page, std::string_view heading) {
  const std::size_t start = page.find(heading);
  if (start == std::string_view::npos) return {};
  std::string_view section = page.substr(start + heading.size());
  // The space in the pattern keeps deeper headings, such as "### ", inside the section. In the
  // last section find gives npos, and substr then takes all the rest.
  return section.substr(0, section.find("\n## "));
}

// `text` with every run of spaces and line feeds made one space, as Markdown
// reads it.
std::string Reflowed(std::string_view text) {
  std::string reflowed;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank) {
      reflowed += c;
    } else if (reflowed.empty() || reflowed.back() != ' ') {
      reflowed += ' ';
    }
  }
  return reflowed;
}

// The contents of the ```hlsl blocks of `section`, in order.
std::vector<std::string_view> HlslBlocks(std::string_view section) {
  std::vector<std::string_view> blocks;
  for (std::size_t at = section.find(kBlockStart); at != std::string_view::npos;
       at = section.find(kBlockStart, at)) {
    at += kBlockStart.size();
    const std::size_t end = section.find(kBlockEnd, at);
    // A block that is never closed is dropped, which the callers notice as a wrong block count.
    if (end == std::string_view::npos) break;
    blocks.push_back(section.substr(at, end - at));
    at = end + kBlockEnd.size();
  }
  return blocks;
}

std::string Hex(std::uint32_t value) {
  // Ten characters and the terminating null fit: 255 gives "0x000000FF", with capital digits and
  // leading zeros as the page must write it.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

TEST(ContractPage, CodeBlocksAreTheContractTexts) {
  const std::string page = ReadPage();
  ASSERT_FALSE(page.empty())
      << "cannot read " << SCENE_RESOLUTION_CONTRACT_PAGE;
  const std::string_view section = Section(page, kHeading);
  ASSERT_FALSE(section.empty()) << "the page has no section" << kHeading;
  struct Row {
    std::string_view name;
    std::string_view text;
  };
  const Row rows[] = {
      {"kEmitterMarker", kEmitterMarker},
      {"kAuditedSamplingHelper", kAuditedSamplingHelper},
  };
  const std::vector<std::string_view> blocks = HlslBlocks(section);
  // Fatal, because the loop below indexes blocks by the number of rows; an extra block on the page
  // fails here too.
  ASSERT_EQ(blocks.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(blocks[i], rows[i].text)
        << "block " << i + 1 << ", " << rows[i].name;
  }
}

TEST(ContractPage, NamesTheGuardSymbolsAndTheIndexBits) {
  const std::string page = ReadPage();
  ASSERT_FALSE(page.empty())
      << "cannot read " << SCENE_RESOLUTION_CONTRACT_PAGE;
  const std::string section = Reflowed(Section(page, kHeading));
  ASSERT_FALSE(section.empty()) << "the page has no section" << kHeading;
  // The bit numbers are derived from the masks, not written here. A mask of 0x00FF0000, for
  // example, gives bits 16 to 31 - 8 = 23, and shifted right by 16 the field 255.
  const int flag_bit = std::countr_zero(kSceneTextureGridFlag);
  const int first_grid_bit = std::countr_zero(kSceneTextureGridMask);
  const int last_grid_bit = 31 - std::countl_zero(kSceneTextureGridMask);
  const std::uint32_t grid_field =
      kSceneTextureGridMask >> kSceneTextureGridShift;
  const std::string wanted[] = {
      "`" + std::string(kSceneResolutionBufferName) + "`",
      "`" + std::string(kSceneSymbolPrefix) + "`",
      "bit " + std::to_string(flag_bit) + " (`" + Hex(kSceneTextureGridFlag) +
          "`)",
      "bits " + std::to_string(first_grid_bit) + " to " +
          std::to_string(last_grid_bit) + " (`" + Hex(kSceneTextureGridMask) +
          "`)",
      "`(index >> " + std::to_string(kSceneTextureGridShift) + ") & " +
          std::to_string(grid_field) + "`",
  };
  // The bit range comes from the mask but the quoted expression from the shift; both describe the
  // same field only if the shift is the mask's lowest set bit.
  ASSERT_EQ(kSceneTextureGridShift, static_cast<std::uint32_t>(first_grid_bit));
  for (const std::string& text : wanted) {
    EXPECT_NE(section.find(text), std::string::npos)
        << "the section does not say " << text;
  }
}

// `text` without the line feeds at either end: a block's lines.
std::string_view Trimmed(std::string_view text) {
  while (text.starts_with('\n')) text.remove_prefix(1);
  while (text.ends_with('\n')) text.remove_suffix(1);
  return text;
}

TEST(ContractPage, CodeBlocksAreWhatThePatchAdds) {
  const std::string page = ReadPage();
  ASSERT_FALSE(page.empty())
      << "cannot read " << SCENE_RESOLUTION_CONTRACT_PAGE;
  const std::string_view section = Section(page, kAddedHeading);
  ASSERT_FALSE(section.empty()) << "the page has no section" << kAddedHeading;
  struct Row {
    std::string_view name;
    std::string_view text;
  };
  // HlslBlocks returns text without the line feeds beside the fences, so constants that may begin
  // or end with some are trimmed to match. The helper is compared untrimmed.
  const Row rows[] = {
      {"kSceneResolutionPreamble", Trimmed(kSceneResolutionPreamble)},
      {"kSceneSamplingHelper", kSceneSamplingHelper},
      {"kSpecConstantsAccessor", Trimmed(kSpecConstantsAccessor)},
  };
  const std::vector<std::string_view> blocks = HlslBlocks(section);
  ASSERT_EQ(blocks.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(blocks[i], rows[i].text)
        << "block " << i + 1 << ", " << rows[i].name;
  }
  // An expression may be wrapped over two lines in the prose. The constants themselves are not
  // reflowed, so they must hold no line feed or double space to be found.
  const std::string reflowed = Reflowed(section);
  for (const std::string_view expression :
       {kGuestPixelPosExpression, kScenePixelPosExpression}) {
    EXPECT_NE(reflowed.find("`" + std::string(expression) + "`"),
              std::string::npos)
        << "the section does not name " << expression;
  }
}

}  // namespace
}  // namespace scene_resolution

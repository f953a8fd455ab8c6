// SPDX-License-Identifier: MIT

#include "shader_patch/scene_resolution_contract.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scene_mapping/scene_resolution_contract_numbers.h"

namespace scene_resolution {
namespace {

// A short text formed at compile time from the contract numbers, to be
// searched for in the contract texts. Writing past the capacity is not a
// constant expression, so an overlong spelling fails the build.
class Spelling {
 public:
  constexpr Spelling& Text(std::string_view text) {
    for (const char c : text) chars_[size_++] = c;
    return *this;
  }
  constexpr Spelling& Decimal(std::uint64_t value) {
    char digits[20] = {};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count != 0) chars_[size_++] = digits[--count];
    return *this;
  }
  // "0x", eight lower-case hexadecimal digits and "u": an HLSL uint literal.
  constexpr Spelling& Hex(std::uint32_t value) {
    Text("0x");
    for (int shift = 28; shift >= 0; shift -= 4)
      chars_[size_++] = "0123456789abcdef"[(value >> shift) & 15u];
    return Text("u");
  }
  constexpr std::string_view view() const { return {chars_, size_}; }

 private:
  char chars_[256] = {};
  std::size_t size_ = 0;
};

constexpr bool Contains(std::string_view text, const Spelling& spelling) {
  return text.find(spelling.view()) != std::string_view::npos;
}

// The members of SrSceneResolution in declaration order, with the offsets
// the record must have. count is 0 for a member that is not an array.
struct BufferMember {
  std::string_view type;
  std::size_t bytes;
  std::string_view name;
  std::size_t count;
  std::size_t offset;
};
constexpr BufferMember kBufferMembers[] = {
    {"float2", 8, "g_SrScenePixelScale", 0, kScenePixelScaleOffset},
    {"uint2", 8, "g_SrSceneReserved", 0, kSceneReservedOffset},
    {"uint4", 16, "g_SrSceneTextureGrids", kSceneTextureGridCount,
     kSceneTextureGridsOffset},
};
constexpr const BufferMember& kGridsMember = kBufferMembers[2];

constexpr std::size_t RoundUpToRegister(std::size_t bytes) {
  return (bytes + 15) / 16 * 16;
}

// Whether HLSL constant-buffer packing puts every member at its offset and
// makes the buffer kSceneResolutionBufferSize long: an array starts a new
// 16-byte register and spaces its elements one register apart, and any
// other member starts a new register only where it would straddle one.
constexpr bool PackedAtTheOffsets() {
  std::size_t end = 0;
  for (const BufferMember& member : kBufferMembers) {
    std::size_t offset = end;
    if (member.count != 0 || offset / 16 != (offset + member.bytes - 1) / 16)
      offset = RoundUpToRegister(offset);
    if (offset != member.offset) return false;
    end = member.count == 0
              ? offset + member.bytes
              : offset + RoundUpToRegister(member.bytes) * (member.count - 1) +
                    member.bytes;
  }
  return RoundUpToRegister(end) == kSceneResolutionBufferSize &&
         RoundUpToRegister(kGridsMember.bytes) == kSceneTextureGridStride;
}

constexpr Spelling PreambleHead() {
  Spelling head;
  head.Text("// ")
      .Text(kSceneResolutionBufferName)
      .Text(" v")
      .Decimal(kSceneResolutionContractVersion)
      .Text(":");
  return head;
}

constexpr Spelling PreambleDeclaration() {
  Spelling declaration;
  declaration.Text("\ncbuffer ")
      .Text(kSceneResolutionBufferName)
      .Text(" : register(b")
      .Decimal(kSceneResolutionRegister)
      .Text(", space")
      .Decimal(kSceneResolutionRegisterSpace)
      .Text(")\n{\n");
  for (const BufferMember& member : kBufferMembers) {
    declaration.Text("    ").Text(member.type).Text(" ").Text(member.name);
    if (member.count != 0)
      declaration.Text("[").Decimal(member.count).Text("]");
    declaration.Text(";\n");
  }
  declaration.Text("};\n\n");
  return declaration;
}

constexpr Spelling HelperFlagTest() {
  Spelling test;
  test.Text("\n    if (resourceDescriptorIndex & ")
      .Hex(kSceneTextureGridFlag)
      .Text(")\n");
  return test;
}

constexpr Spelling HelperGridRead() {
  Spelling read;
  read.Text("return float2(")
      .Text(kGridsMember.name)
      .Text("[(resourceDescriptorIndex >> ")
      .Decimal(kSceneTextureGridShift)
      .Text(") & ")
      .Decimal(kSceneTextureGridCount - 1u)
      .Text("u].xy);\n");
  return read;
}

static_assert(PackedAtTheOffsets());
static_assert(kSceneResolutionPreamble.starts_with(PreambleHead().view()));
static_assert(kSceneResolutionPreamble.ends_with(PreambleDeclaration().view()));
static_assert(Contains(kSceneSamplingHelper, HelperFlagTest()));
static_assert(Contains(kSceneSamplingHelper, HelperGridRead()));

}  // namespace

std::string_view SceneSamplingHelperText() { return kSceneSamplingHelper; }

std::string_view SceneResolutionContractText() {
  // A function-local static: its construction is thread-safe and retried
  // after an exception, and its destructor releases it at normal exit.
  static const std::string contract_text = [] {
    std::string text;
    text.reserve(kSceneResolutionPreamble.size() +
                 kAuditedSamplingHelper.size() + kSceneSamplingHelper.size() +
                 kScenePixelPosExpression.size());
    text.append(kSceneResolutionPreamble);
    text.append(kAuditedSamplingHelper);
    text.append(kSceneSamplingHelper);
    text.append(kScenePixelPosExpression);
    return text;
  }();
  return contract_text;
}

}  // namespace scene_resolution

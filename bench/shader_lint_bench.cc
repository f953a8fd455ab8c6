// SPDX-License-Identifier: MIT

// Benchmarks of LintShaderSource() beside the patch transform, on sources of
// 0.5, 1, 2 and 4 MiB: a typical one (the bundled sample's entry point
// repeated under new names), the worst cases of the lint, where nearly every
// byte belongs to a finding, and the shapes that once made it quadratic (a
// parenthesis opened after a function name and never closed, a definition
// of the helper's name repeated on one line), and the shapes of the checks
// that need comments told from code (bindings, the register keyword in code
// and in strings, quoted includes). Goals: the lint linear in the
// source (at most 2.5x the time per doubling), at least 100 MB/s in every
// case, within 5x of the patch on the same bytes, and within 3x of it on the
// typical source.
//
// The sample shader is read from SCENE_RESOLUTION_SAMPLE_SHADER, a path
// fixed when the benchmark is built.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <benchmark/benchmark.h>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution {
namespace {

// `head`, then `unit` repeated while the whole stays within `size` bytes.
std::string Repeated(std::string head, std::string_view unit,
                     std::size_t size) {
  while (head.size() + unit.size() <= size) head.append(unit);
  return head;
}

std::string ContractHead() {
  return std::string(kEmitterMarker) +
         "\nconst uint g_SpecConstantsRuntime = 0u;\n" +
         std::string(kAuditedSamplingHelper) + "\n";
}

// The sample shader: everything before its entry point once, then copies of
// the entry point, each under a new name.
std::string TypicalSource(std::size_t size) {
  std::ifstream file(SCENE_RESOLUTION_SAMPLE_SHADER, std::ios::binary);
  const std::string sample((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
  const std::size_t body = sample.find("float4 main(");
  if (body == std::string::npos) return {};
  std::string source = sample.substr(0, body);
  for (std::size_t index = 0;; ++index) {
    std::string copy = sample.substr(body);
    copy.replace(0, 11, "float4 shade_" + std::to_string(index));
    if (source.size() + copy.size() > size) break;
    source.append(copy);
  }
  return source;
}

std::string MakeSource(std::int64_t which, std::size_t size) {
  const std::string marker = std::string(kEmitterMarker) + "\n";
  switch (which) {
    case 0:
      return TypicalSource(size);
    case 1:
      // Every expression rewritten, and each one runs into the next.
      return Repeated(ContractHead(), kGuestPixelPosExpression, size);
    case 2:
      // Products the rewrite does not match, back to back.
      return Repeated(ContractHead(), "g_PixelPosScale*iPos.xy;", size);
    case 3:
      // Nothing but lone carriage returns behind a comment.
      return Repeated(ContractHead() + "//", "\r", size);
    case 4:
      // Guard symbols, back to back.
      return Repeated(ContractHead(), kSceneSymbolPrefix, size);
    case 5:
      // The accessor's name, each time with a '(' that nothing closes; the
      // patcher takes the source.
      return Repeated(ContractHead(), "g_SpecConstants(", size);
    case 6:
      // The helper's name, each time with a '(' that nothing closes.
      return Repeated(marker, "getGuestTexture2DDimensions(", size);
    case 7:
      // Definitions of the helper's name on one line, each one differing.
      return Repeated(marker, "getGuestTexture2DDimensions(){} ", size);
    case 8:
      // Resources on the patched buffer's binding, back to back.
      return Repeated(ContractHead(), "register(t6, space4)", size);
    case 9:
      // The register keyword in either case, on no binding of note.
      return Repeated(ContractHead(), "Register(b7, space4) register", size);
    case 10:
      // A comment, then string literals that hold the register keyword.
      return Repeated(ContractHead(), "// \"register\n\"register(b6, space4)\"",
                      size);
    default:
      // Includes in quotes, one line each, of the same header.
      return Repeated(ContractHead(), "#include \"common.hlsli\"\n", size);
  }
}

constexpr const char* kSourceNames[] = {"typical",
                                        "back_to_back_expressions",
                                        "unmatched_products",
                                        "lone_carriage_returns",
                                        "guard_symbols",
                                        "unclosed_accessor_calls",
                                        "unclosed_helper_calls",
                                        "helper_definitions_on_one_line",
                                        "patched_bindings",
                                        "register_keywords",
                                        "registers_in_strings",
                                        "quoted_includes"};
constexpr std::int64_t kShapes = std::size(kSourceNames);

// Sources by shape and size in KiB, each made once.
const std::string& Source(std::int64_t which, std::int64_t kib) {
  static std::map<std::pair<std::int64_t, std::int64_t>, std::string> made;
  std::string& source = made[{which, kib}];
  if (source.empty())
    source = MakeSource(which, static_cast<std::size_t>(kib) << 10);
  return source;
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t which = 0; which < kShapes; ++which) {
    for (const std::int64_t kib : {512, 1024, 2048, 4096})
      benchmark->Args({which, kib});
  }
}

void BM_Lint(benchmark::State& state) {
  const std::string& source = Source(state.range(0), state.range(1));
  state.SetLabel(kSourceNames[state.range(0)]);
  if (source.empty()) {
    state.SkipWithError("the sample shader could not be read");
    return;
  }
  for (auto _ : state) {
    const RenderedShaderLint rendered =
        LintShaderSource("s.hlsl", source, source.size());
    benchmark::DoNotOptimize(rendered.diagnostics.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_Lint)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The transform as scene_shader_patch runs it, on the same sources; the
// copy into the working text counts. Refused sources are refused as fast as
// the patcher can.
void BM_Patch(benchmark::State& state) {
  const std::string& source = Source(state.range(0), state.range(1));
  state.SetLabel(kSourceNames[state.range(0)]);
  std::string text;
  text.reserve(PatchedShaderSizeBound(source.size()));
  std::string reason;
  for (auto _ : state) {
    text.assign(source);
    benchmark::DoNotOptimize(PatchSceneResolutionShaderInPlace(text, reason));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_Patch)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace scene_resolution

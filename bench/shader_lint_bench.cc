// Benchmarks of LintShaderSource() beside the patch transform, on 4 MiB
// sources: a typical one (the bundled sample's entry point repeated under new
// names), and the worst cases of the lint, where nearly every byte belongs
// to a finding. Goals: the lint linear in the source, at least 100 MB/s in
// every case, and within 3x of the patch on the typical source.
//
// The sample shader is read from SCENE_RESOLUTION_SAMPLE_SHADER, a path
// fixed when the benchmark is built.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution {
namespace {

constexpr std::size_t kSize = kMaxShaderSourceBytes;

// `head`, then `unit` repeated while the whole stays within kSize bytes.
std::string Repeated(std::string head, std::string_view unit) {
  while (head.size() + unit.size() <= kSize) head.append(unit);
  return head;
}

std::string ContractHead() {
  return std::string(kEmitterMarker) +
         "\nconst uint g_SpecConstantsRuntime = 0u;\n" +
         std::string(kAuditedSamplingHelper) + "\n";
}

// The sample shader: everything before its entry point once, then copies of
// the entry point, each under a new name.
std::string TypicalSource() {
  std::ifstream file(SCENE_RESOLUTION_SAMPLE_SHADER, std::ios::binary);
  const std::string sample((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
  const std::size_t body = sample.find("float4 main(");
  if (body == std::string::npos) return {};
  std::string source = sample.substr(0, body);
  for (std::size_t index = 0;; ++index) {
    std::string copy = sample.substr(body);
    copy.replace(0, 11, "float4 shade_" + std::to_string(index));
    if (source.size() + copy.size() > kSize) break;
    source.append(copy);
  }
  return source;
}

const std::string& Source(std::int64_t which) {
  static const std::string sources[] = {
      TypicalSource(),
      // Every expression rewritten, and each one runs into the next.
      Repeated(ContractHead(), kGuestPixelPosExpression),
      // Products the rewrite does not match, back to back.
      Repeated(ContractHead(), "g_PixelPosScale*iPos.xy;"),
      // Nothing but lone carriage returns behind a comment.
      Repeated(ContractHead() + "//", "\r"),
      // Guard symbols, back to back.
      Repeated(ContractHead(), kSceneSymbolPrefix),
  };
  return sources[which];
}

constexpr const char* kSourceNames[] = {
    "typical", "back_to_back_expressions", "unmatched_products",
    "lone_carriage_returns", "guard_symbols"};

void BM_Lint(benchmark::State& state) {
  const std::string& source = Source(state.range(0));
  state.SetLabel(kSourceNames[state.range(0)]);
  if (source.empty()) {
    state.SkipWithError("the sample shader could not be read");
    return;
  }
  for (auto _ : state) {
    const ShaderLintReport report =
        LintShaderSource("s.hlsl", source, source.size());
    benchmark::DoNotOptimize(report.diagnostics.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_Lint)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The transform as scene_shader_patch runs it, on the same sources; the
// copy into the working text counts. Refused sources are refused as fast as
// the patcher can.
void BM_Patch(benchmark::State& state) {
  const std::string& source = Source(state.range(0));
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
BENCHMARK(BM_Patch)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace scene_resolution

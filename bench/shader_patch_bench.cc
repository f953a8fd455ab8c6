// SPDX-License-Identifier: MIT

// Benchmarks of the shader patch transform, of the scan it decides on, and of
// scene_shader_patch as a whole. Goals, on a 4 MiB source:
//   - the transform on a typical source at 1 GB/s or more;
//   - the worst case (nothing but back-to-back pixel-position expressions)
//     within 3x the typical case per byte;
//   - the program end to end within 2x of dd copying the same file (measured
//     side by side by bench/patcher_vs_dd.sh, which also takes peak memory).
//
// The program benchmarks start scene_shader_patch as a process: the path is
// taken from the environment variable SCENE_SHADER_PATCH, else from the build
// tree next to this benchmark.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <benchmark/benchmark.h>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_patch_scan.h"
#include "shader_patch/shader_patch_transform.h"
#include "testing/line_ends.h"
#include "testing/shader_patch_reference.h"

namespace scene_resolution {
namespace {

// The declarations an emitter-written pixel shader starts with, the audited
// helper among them.
std::string ShaderHead() {
  std::string head;
  head.append(kEmitterMarker);
  head.append(
      "\n#define texture emitterTexture\n"
      "#define TEX_SCALE(index) g_TextureScales[(index) & 15u].xy\n\n"
      "[[vk::constant_id(0)]] const uint g_SpecConstantsRuntime = 0u;\n"
      "uint g_SpecConstants();\n\n"
      "cbuffer EmitterPixelConstants : register(b0, space0)\n{\n"
      "    float2 g_PixelPosScale;\n    float2 g_HalfPixelOffset;\n"
      "    float4 g_TextureScales[16];\n    float4 g_Constants[256];\n};\n\n"
      "Texture2D<float4> g_Textures[16] : register(t0, space0);\n"
      "SamplerState g_LinearSampler : register(s0, space0);\n\n"
      "uint2 getTexture2DDimensions(Texture2D<float4> texture)\n{\n"
      "    uint width, height;\n    texture.GetDimensions(width, height);\n"
      "    return uint2(width, height);\n}\n\n");
  head.append(kAuditedSamplingHelper);
  head.append("\n\n");
  return head;
}

// One generated function of about 1.3 KiB with three pixel-position
// expressions, in the register style of recompiled shaders.
std::string ShaderBlock(std::size_t index) {
  const std::string n = std::to_string(index);
  const std::string slot = std::to_string(index % 16);
  std::string block;
  block.append("float4 shade_" + n +
               "(float4 iPos, float4 iTexCoord0, float4 iColor0)\n{\n");
  block.append("    float4 r0, r1, r2, r3;\n");
  block.append("    r0.xy = (");
  block.append(kGuestPixelPosExpression);
  block.append(" + g_HalfPixelOffset) / getGuestTexture2DDimensions(" + slot +
               "u, g_Textures[" + slot + "]);\n");
  block.append("    r1 = g_Textures[" + slot +
               "].Sample(g_LinearSampler, r0.xy);\n");
  block.append("    r2.xyz = r1.xyz * g_Constants[" +
               std::to_string(index % 256) + "].xyz + g_Constants[" +
               std::to_string((index + 1) % 256) + "].www;\n");
  block.append(
      "    r2.w = saturate(dot(r2.xyz, float3(0.2126, 0.7152, 0.0722)));\n");
  block.append("    r3.xy = ");
  block.append(kGuestPixelPosExpression);
  block.append(" * 0.5 + iTexCoord0.zw;\n");
  block.append("    r3.zw = frac(r3.xy * float2(0.0625, 0.0625));\n");
  block.append("    r0.z = (r3.z + r3.w) * 0.5 - 0.25;\n");
  block.append(
      "    r1.xyz = lerp(r2.xyz, iColor0.xyz, r2.www) + r0.zzz * (1.0 / "
      "255.0);\n");
  block.append("    if ((g_SpecConstants() & " +
               std::to_string(1u << (index % 8)) + "u) != 0u)\n");
  block.append("    {\n        uint2 guestPixel = uint2(");
  block.append(kGuestPixelPosExpression);
  block.append(");\n");
  block.append(
      "        r1.xyz += ((guestPixel.x ^ guestPixel.y) & 1u) * (1.0 / "
      "255.0);\n    }\n");
  block.append("    r1.w = r1.w * iColor0.w;\n");
  block.append("    r0 = max(r1, float4(0.0, 0.0, 0.0, 0.0));\n");
  block.append("    r0 = min(r0, float4(65504.0, 65504.0, 65504.0, 1.0));\n");
  block.append("    return r0 * g_Constants[" +
               std::to_string((index + 2) % 256) + "];\n}\n\n");
  return block;
}

// A realistic source of nearly `size` bytes: one head, then functions.
std::string TypicalSource(std::size_t size) {
  std::string source = ShaderHead();
  for (std::size_t index = 0;; ++index) {
    const std::string block = ShaderBlock(index);
    if (source.size() + block.size() > size) break;
    source.append(block);
  }
  return source;
}

// The marker, the helper, and back-to-back expressions up to `size` bytes.
std::string BackToBackSource(std::size_t size) {
  std::string source(kEmitterMarker);
  source.append("\n");
  source.append(kAuditedSamplingHelper);
  source.append("\n");
  while (source.size() + kGuestPixelPosExpression.size() <= size) {
    source.append(kGuestPixelPosExpression);
  }
  return source;
}

void PatchCopying(benchmark::State& state, const std::string& source) {
  std::string patched;
  std::string reason;
  for (auto _ : state) {
    if (!PatchSceneResolutionShader(source, patched, reason)) {
      state.SkipWithError(reason.c_str());
      return;
    }
    benchmark::DoNotOptimize(patched.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}

// As the program does it: the raw source is copied into a text with room
// for the patch (the copy counts), which is then patched where it lies.
void PatchInPlace(benchmark::State& state, const std::string& source) {
  std::string text;
  text.reserve(PatchedShaderSizeBound(source.size()));
  std::string reason;
  for (auto _ : state) {
    text.assign(source);
    if (!PatchSceneResolutionShaderInPlace(text, reason)) {
      state.SkipWithError(reason.c_str());
      return;
    }
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}

void BM_PatchTypical(benchmark::State& state) {
  static const std::string source = TypicalSource(kMaxShaderSourceBytes);
  PatchCopying(state, source);
}
BENCHMARK(BM_PatchTypical)->Unit(benchmark::kMicrosecond);

void BM_PatchBackToBack(benchmark::State& state) {
  static const std::string source = BackToBackSource(kMaxShaderSourceBytes);
  PatchCopying(state, source);
}
BENCHMARK(BM_PatchBackToBack)->Unit(benchmark::kMicrosecond);

void BM_PatchInPlaceTypical(benchmark::State& state) {
  static const std::string source = TypicalSource(kMaxShaderSourceBytes);
  PatchInPlace(state, source);
}
BENCHMARK(BM_PatchInPlaceTypical)->Unit(benchmark::kMicrosecond);

void BM_PatchInPlaceBackToBack(benchmark::State& state) {
  static const std::string source = BackToBackSource(kMaxShaderSourceBytes);
  PatchInPlace(state, source);
}
BENCHMARK(BM_PatchInPlaceBackToBack)->Unit(benchmark::kMicrosecond);

// The typical source with CR LF line ends, and the marker and the helper
// followed by nothing but carriage returns: the carriage-return removal on
// ordinary and on dense input.
void BM_PatchInPlaceCrLf(benchmark::State& state) {
  static const std::string source =
      test::WithCrLf(TypicalSource(kMaxShaderSourceBytes * 9 / 10));
  PatchInPlace(state, source);
}
BENCHMARK(BM_PatchInPlaceCrLf)->Unit(benchmark::kMicrosecond);

void BM_PatchInPlaceCarriageReturns(benchmark::State& state) {
  static const std::string source = [] {
    std::string text = BackToBackSource(0);
    text.resize(kMaxShaderSourceBytes, '\r');
    return text;
  }();
  PatchInPlace(state, source);
}
BENCHMARK(BM_PatchInPlaceCarriageReturns)->Unit(benchmark::kMicrosecond);

// The scan alone, as a caller that only locates the contract texts runs it.
void Scan(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    const ShaderSourceScan scan = ScanShaderSource(source);
    benchmark::DoNotOptimize(scan);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}

void BM_ScanTypical(benchmark::State& state) {
  static const std::string source = TypicalSource(kMaxShaderSourceBytes);
  Scan(state, source);
}
BENCHMARK(BM_ScanTypical)->Unit(benchmark::kMicrosecond);

void BM_ScanBackToBack(benchmark::State& state) {
  static const std::string source = BackToBackSource(kMaxShaderSourceBytes);
  Scan(state, source);
}
BENCHMARK(BM_ScanBackToBack)->Unit(benchmark::kMicrosecond);

std::filesystem::path PatcherPath() {
  if (const char* path = std::getenv("SCENE_SHADER_PATCH")) return path;
  std::error_code error;
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path().parent_path() / "shader_patch" /
         "scene_shader_patch";
}

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted(1, '"');
  quoted.append(path.string());
  quoted.push_back('"');
  return quoted;
}

// scene_shader_patch end to end, process start included, on a typical
// source of state.range(0) bytes.
void BM_ProgramTypical(benchmark::State& state) {
  const std::filesystem::path patcher = PatcherPath();
  std::error_code error;
  if (patcher.empty() || !std::filesystem::exists(patcher, error)) {
    state.SkipWithError("scene_shader_patch not found; set SCENE_SHADER_PATCH");
    return;
  }
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path();
  const std::filesystem::path input =
      directory / "shader_patch_bench_input.hlsl";
  const std::filesystem::path output =
      directory / "shader_patch_bench_output.hlsl";
  const std::string source =
      TypicalSource(static_cast<std::size_t>(state.range(0)));
  {
    std::ofstream file(input, std::ios::binary | std::ios::trunc);
    file.write(source.data(), static_cast<std::streamsize>(source.size()));
  }
  const std::string command =
      Quoted(patcher) + " " + Quoted(input) + " " + Quoted(output);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("scene_shader_patch failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
  std::filesystem::remove(input, error);
  std::filesystem::remove(output, error);
}
BENCHMARK(BM_ProgramTypical)
    ->Arg(65536)
    ->Arg(static_cast<std::int64_t>(kMaxShaderSourceBytes))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace scene_resolution

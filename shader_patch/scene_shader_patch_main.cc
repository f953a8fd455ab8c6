// SPDX-License-Identifier: MIT

// scene_shader_patch INPUT OUTPUT
//
// Patches one emitter-written HLSL source into its scene-resolution form and
// writes it, followed by kSpecConstantsAccessor, to OUTPUT. Writes nothing to
// standard output; on refusal writes the reason, without a line feed, to
// standard error. Exit status: 0 on success; 1 when INPUT cannot be opened or
// read, the source is refused, or OUTPUT cannot be opened, written or closed;
// 2 unless given exactly two arguments.
//
// When OUTPUT names the same file as INPUT (by identity, whatever the
// spelling), the patched text goes to a new file beside it that replaces
// INPUT only once completely written, so a failed write leaves the source as
// it was. Any other OUTPUT is created, or written over in place and cut to
// the patched text's length.

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_io.h"
#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution {
namespace {

// Writes `text` to `output_path` in place of the file open as `input`, which
// is closed first.
int ReplaceInput(File input, const char* output_path, const std::string& text) {
  std::optional<FileReplacement> replacement =
      FileReplacement::Begin(output_path);
  if (!replacement) return 1;
  const bool written = std::fwrite(text.data(), 1, text.size(),
                                   replacement->file()) == text.size();
  input.reset();
  return written && replacement->Commit() ? 0 : 1;
}

int PatchShaderFile(const char* input_path, const char* output_path) {
  // Declared first so that it is released last, after the output is closed.
  File input = OpenFileForReading(input_path);
  if (!input) return 1;

  // One buffer serves the whole run: the source is read straight into it,
  // patched in place and written from it, and when the size is known its
  // capacity already holds the longest patched text and the accessor.
  std::string text;
  const std::optional<std::size_t> size = FileSize(input.get());
  if (size)
    text.reserve(PatchedShaderSizeBound(*size) + kSpecConstantsAccessor.size());
  // One byte past the limit is enough to refuse a longer input, so an endless
  // one is never read whole.
  if (!ReadFileToEnd(input.get(), kMaxShaderSourceBytes + 1,
                     std::min(size.value_or(0), kMaxShaderSourceBytes), text)) {
    return 1;
  }

  std::string reason;
  if (!PatchSceneResolutionShaderInPlace(text, reason)) {
    std::fwrite(reason.data(), 1, reason.size(), stderr);
    return 1;
  }
  text.append(kSpecConstantsAccessor);

  const std::optional<FileIdentity> input_identity = IdentifyFile(input.get());
  if (input_identity && IdentifyPath(output_path) == input_identity) {
    return ReplaceInput(std::move(input), output_path, text);
  }
  File output = OpenFileForWriting(output_path);
  if (!output) return 1;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), output.get()) == text.size();
  // A failure to flush at close means the file was cut short.
  const bool closed = CloseFile(std::move(output));
  return written && closed ? 0 : 1;
}

}  // namespace
}  // namespace scene_resolution

int main(int argc, char** argv) {
  scene_resolution::PrepareStandardError();
  if (argc != 3) return 2;
  try {
    return scene_resolution::PatchShaderFile(argv[1], argv[2]);
  } catch (const std::bad_alloc&) {
    // Out of memory: a failure like any other, reported by the status alone.
    return 1;
  }
}

#include "shader_patch/shader_file.h"

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#endif

namespace scene_resolution {
namespace {

// Smallest read after the first; reads then grow with the text, so an input
// of unknown size costs a logarithmic number of regrowths.
constexpr std::size_t kMinReadBytes = 65536;

ShaderFile Open(const char* path, const char* mode) {
#ifdef _WIN32
  // The default fopen on Windows denies writers while a file is open; the
  // patcher lets other openers read and write, and may rewrite its input.
  return ShaderFile(_fsopen(path, mode, _SH_DENYNO));
#else
  return ShaderFile(std::fopen(path, mode));
#endif
}

}  // namespace

ShaderFile OpenShaderFileForReading(const char* path) { return Open(path, "rb"); }

ShaderFile OpenShaderFileForWriting(const char* path) { return Open(path, "wb"); }

bool CloseShaderFile(ShaderFile file) { return std::fclose(file.release()) == 0; }

std::optional<std::size_t> ShaderFileSize(std::FILE* file) {
  const long start = std::ftell(file);
  if (start < 0) {
    std::clearerr(file);
    return std::nullopt;
  }
  if (std::fseek(file, 0, SEEK_END) != 0) {
    std::clearerr(file);
    return std::nullopt;
  }
  const long end = std::ftell(file);
  if (std::fseek(file, start, SEEK_SET) != 0) {
    std::clearerr(file);
    return std::nullopt;
  }
  if (end < start) return std::nullopt;
  return static_cast<std::size_t>(end - start);
}

bool ReadShaderFile(std::FILE* file, std::size_t byte_limit, std::size_t expected_size,
                    std::string& text) {
  text.clear();
  // One byte past the expected size, so that a right guess sees the end of
  // the file in the same request.
  std::size_t request = expected_size < byte_limit ? expected_size + 1 : byte_limit;
  while (text.size() < byte_limit) {
    const std::size_t start = text.size();
    const std::size_t wanted = std::min(request, byte_limit - start);
    text.resize(start + wanted);
    const std::size_t got = std::fread(text.data() + start, 1, wanted, file);
    text.resize(start + got);
    if (got < wanted) return std::ferror(file) == 0;
    request = std::max(text.size(), kMinReadBytes);
  }
  return true;
}

void PrepareStandardError() {
#ifdef _WIN32
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace scene_resolution

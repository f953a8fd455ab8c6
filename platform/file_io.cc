// SPDX-License-Identifier: MIT

#include "platform/file_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace scene_resolution {
namespace {

// Smallest read after the first; reads then grow with the text, so an input
// of unknown size costs a logarithmic number of regrowths.
constexpr std::size_t kMinReadBytes = 65536;

// The buffer of a fully buffered standard output.
constexpr std::size_t kStandardOutputBufferBytes = 65536;

}  // namespace

std::optional<std::size_t> FileSize(std::FILE* file) {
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

bool ReadFileToEnd(std::FILE* file, std::size_t byte_limit,
                   std::size_t expected_size, std::string& text) {
  text.clear();
  // One byte past the expected size, so that a right guess sees the end of
  // the file in the same request.
  std::size_t request =
      expected_size < byte_limit ? expected_size + 1 : byte_limit;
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
  SetBinaryMode(stderr);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void PrepareStandardOutput() {
  SetBinaryMode(stdout);
  std::setvbuf(stdout, nullptr, _IOFBF, kStandardOutputBufferBytes);
}

std::string SystemErrorText(int error) { return std::strerror(error); }

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : file_(std::move(other.file_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, std::string())) {}

FileReplacement::~FileReplacement() {
  file_.reset();
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

}  // namespace scene_resolution

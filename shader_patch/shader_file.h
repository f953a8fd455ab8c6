#ifndef SHADER_PATCH_SHADER_FILE_H_
#define SHADER_PATCH_SHADER_FILE_H_

// The patcher's file layer: binary opens by a narrow-character path that let
// other openers read and write the same file meanwhile, a bounded read of a
// whole file into one string, and the setup of standard error.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace scene_resolution {

struct ShaderFileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// An open file; closing it by destruction ignores a failed flush, so a file
// that was written is closed with CloseShaderFile().
using ShaderFile = std::unique_ptr<std::FILE, ShaderFileCloser>;

// OpenShaderFileForReading()
//
// Opens `path`, passed unchanged to the platform, for reading in binary mode.
// Returns an empty ShaderFile when the open fails.
ShaderFile OpenShaderFileForReading(const char* path);

// OpenShaderFileForWriting()
//
// Opens `path` for writing in binary mode, creating the file when absent and
// truncating it to length 0 when present. Returns an empty ShaderFile when the
// open fails.
ShaderFile OpenShaderFileForWriting(const char* path);

// CloseShaderFile()
//
// Flushes and closes `file`. Returns false when flushing or closing failed,
// for example when the device is full.
bool CloseShaderFile(ShaderFile file);

// ShaderFileSize()
//
// The number of bytes from the current position of `file` to its end, leaving
// the position where it was. Empty when the stream cannot seek (a pipe, a
// terminal). A stream that seeks but does not end (/dev/zero) may report 0.
std::optional<std::size_t> ShaderFileSize(std::FILE* file);

// ReadShaderFile()
//
// Replaces the content of `text` with the bytes of `file` up to its end, but
// with at most `byte_limit` bytes: a longer file fills `text` with exactly
// `byte_limit` bytes and the rest stays unread. `expected_size` sizes the
// first read; the read is correct for any value, and a right one reads a
// regular file in one request straight into `text`, within the capacity that
// `text` already has when that suffices. Returns false on a read error; the
// content of `text` is then unspecified.
bool ReadShaderFile(std::FILE* file, std::size_t byte_limit, std::size_t expected_size,
                    std::string& text);

// PrepareStandardError()
//
// Makes standard error unbuffered (every write reaches the stream at once) and,
// where the platform translates line ends, binary.
void PrepareStandardError();

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_FILE_H_

#ifndef SHADER_PATCH_SHADER_FILE_H_
#define SHADER_PATCH_SHADER_FILE_H_

// The programs' file layer: binary opens by a narrow-character path that let
// other openers read and write the same file meanwhile, a bounded read of a
// whole file into one string, file identity, the replacement of a file by a
// completely written new one, and the setup of the standard streams.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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
bool ReadShaderFile(std::FILE* file, std::size_t byte_limit,
                    std::size_t expected_size, std::string& text);

// PrepareStandardError()
//
// Makes standard error unbuffered (every write reaches the stream at once) and,
// where the platform translates line ends, binary.
void PrepareStandardError();

// PrepareStandardOutput()
//
// Makes standard output fully buffered and, where the platform translates line
// ends, binary, so that the bytes written are the bytes that arrive.
void PrepareStandardOutput();

// SystemErrorText()
//
// The platform's description of the error number `error` (an errno value),
// for example "No such file or directory".
std::string SystemErrorText(int error);

// The identity of a file, independent of the path that names it: device and
// inode on POSIX, volume serial number and file index on Windows. Two paths
// name the same file exactly when their identities are equal.
struct ShaderFileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const ShaderFileIdentity&,
                         const ShaderFileIdentity&) = default;
};

// IdentifyShaderFile()
//
// The identity of the open `file`. Empty when the platform cannot tell it.
std::optional<ShaderFileIdentity> IdentifyShaderFile(std::FILE* file);

// IdentifyShaderPath()
//
// The identity of the file that `path` names, symbolic links followed. Empty
// when no file is there or the platform cannot tell it.
std::optional<ShaderFileIdentity> IdentifyShaderPath(const char* path);

// A new file that takes the place of an existing one only once it has been
// written completely. The new file is created beside the file it replaces
// (on POSIX beside the file a symbolic link leads to, and with that file's
// permission bits); until Commit() succeeds the existing file is untouched,
// and a replacement that is not committed, or whose commit fails, is
// removed. Both files allow other openers to read and write meanwhile.
class ShaderFileReplacement {
 public:
  // Begin()
  //
  // Creates the new file for the existing file `path`. Returns an empty
  // optional when `path` names no file or the new file cannot be created.
  static std::optional<ShaderFileReplacement> Begin(const char* path);

  ShaderFileReplacement(ShaderFileReplacement&& other) noexcept;
  ShaderFileReplacement& operator=(ShaderFileReplacement&&) = delete;
  ~ShaderFileReplacement();

  // The new file, open for writing in binary mode; empty after Commit().
  std::FILE* file() const { return file_.get(); }

  // Commit()
  //
  // Flushes the new file to the device, closes it and puts it in place of
  // the existing file. Returns false, with the existing file as it was and
  // the new file removed, when any of these steps fails. Called once. On
  // Windows the existing file must not be open without delete sharing, so
  // the caller closes its own handles to it first.
  bool Commit();

 private:
  ShaderFileReplacement(ShaderFile file, std::string target,
                        std::string temporary)
      : file_(std::move(file)),
        target_(std::move(target)),
        temporary_(std::move(temporary)) {}

  ShaderFile file_;
  std::string target_;     // the file replaced
  std::string temporary_;  // the new file; empty once committed or removed
};

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_FILE_H_

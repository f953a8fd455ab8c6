// SPDX-License-Identifier: MIT

#ifndef PLATFORM_FILE_IO_H_
#define PLATFORM_FILE_IO_H_

// The programs' platform layer for files and streams: binary opens by a
// narrow-character path that let other openers read and write the same file
// meanwhile, a bounded read of a whole file into one string, file identity,
// the replacement of a file by a completely written new one, and the setup of
// the standard streams. One implementation per platform
// (file_io_posix.cc, file_io_win32.cc) beside what they share (file_io.cc).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace scene_resolution {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// An open file; closing it by destruction ignores a failed flush, so a file
// that was written is closed with CloseFile().
using File = std::unique_ptr<std::FILE, FileCloser>;

// OpenFileForReading()
//
// Opens `path`, passed unchanged to the platform, for reading in binary mode.
// Returns an empty File when the open fails.
File OpenFileForReading(const char* path);

// OpenFileForWriting()
//
// Opens `path` for writing in binary mode at its start, creating the file
// when absent. A present file is not truncated on opening: what is written
// goes over its bytes in place, and CloseFile() cuts off what lies past the
// last byte written, so the file then holds exactly the bytes written, as
// after a truncating open. Writing over the file's pages where they are
// cached spares freeing them all and making new ones, which on a disk file
// system costs several times the copy. Returns an empty File when the open
// fails.
File OpenFileForWriting(const char* path);

// CloseFile()
//
// Flushes `file`, one of OpenFileForWriting(); when it is a regular file,
// cuts it at the end of the bytes that reached it (after a failed write, the
// bytes written before the failure); and closes it. Returns false when
// flushing, cutting or closing failed, for example when the device is full.
bool CloseFile(File file);

// FileSize()
//
// The number of bytes from the current position of `file` to its end, leaving
// the position where it was. Empty when the stream cannot seek (a pipe, a
// terminal). A stream that seeks but does not end (/dev/zero) may report 0.
std::optional<std::size_t> FileSize(std::FILE* file);

// ReadFileToEnd()
//
// Replaces the content of `text` with the bytes of `file` up to its end, but
// with at most `byte_limit` bytes: a longer file fills `text` with exactly
// `byte_limit` bytes and the rest stays unread. `expected_size` sizes the
// first read; the read is correct for any value, and a right one reads a
// regular file in one request straight into `text`, within the capacity that
// `text` already has when that suffices. Returns false on a read error; the
// content of `text` is then unspecified.
bool ReadFileToEnd(std::FILE* file, std::size_t byte_limit,
                   std::size_t expected_size, std::string& text);

// SetBinaryMode()
//
// Where the platform translates line ends on text streams (Windows), puts
// `stream` in binary mode, so that the bytes written are the bytes that
// arrive; elsewhere does nothing. Leaves the buffering as it is. Called before
// anything is read from or written to `stream`.
void SetBinaryMode(std::FILE* stream);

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
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// IdentifyFile()
//
// The identity of the open `file`. Empty when the platform cannot tell it.
std::optional<FileIdentity> IdentifyFile(std::FILE* file);

// IdentifyPath()
//
// The identity of the file that `path` names, symbolic links followed. Empty
// when no file is there or the platform cannot tell it.
std::optional<FileIdentity> IdentifyPath(const char* path);

// A new file that takes the place of an existing one only once it has been
// written completely. The new file is created beside the file it replaces
// (on POSIX beside the file a symbolic link leads to, and with that file's
// permission bits); until Commit() succeeds the existing file is untouched,
// and a replacement that is not committed, or whose commit fails, is
// removed. Both files allow other openers to read and write meanwhile.
class FileReplacement {
 public:
  // Begin()
  //
  // Creates the new file for the existing file `path`. Returns an empty
  // optional when `path` names no file or the new file cannot be created.
  static std::optional<FileReplacement> Begin(const char* path);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  ~FileReplacement();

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
  FileReplacement(File file, std::string target, std::string temporary)
      : file_(std::move(file)),
        target_(std::move(target)),
        temporary_(std::move(temporary)) {}

  File file_;
  std::string target_;     // the file replaced
  std::string temporary_;  // the new file; empty once committed or removed
};

}  // namespace scene_resolution

#endif  // PLATFORM_FILE_IO_H_

// SPDX-License-Identifier: MIT

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_io.h"

namespace scene_resolution {
namespace {

FileIdentity IdentityOf(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

File OpenFileForReading(const char* path) {
  return File(std::fopen(path, "rb"));
}

File OpenFileForWriting(const char* path) {
  // No O_TRUNC: CloseFile() cuts the file after the bytes written.
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) return File();
  File file(fdopen(descriptor, "wb"));
  if (!file) close(descriptor);
  return file;
}

bool CloseFile(File file) {
  std::FILE* const stream = file.release();
  bool done = std::fflush(stream) == 0;
  // The descriptor's offset counts the bytes that reached the file, whatever
  // the stream still holds after a failed flush.
  const int descriptor = fileno(stream);
  struct stat status;
  if (fstat(descriptor, &status) != 0) {
    done = false;
  } else if (S_ISREG(status.st_mode)) {
    const off_t end = lseek(descriptor, 0, SEEK_CUR);
    done = end >= 0 && ftruncate(descriptor, end) == 0 && done;
  }
  return std::fclose(stream) == 0 && done;
}

// POSIX streams do not translate line ends.
void SetBinaryMode(std::FILE*) {}

std::optional<FileIdentity> IdentifyFile(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> IdentifyPath(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileReplacement> FileReplacement::Begin(const char* path) {
  // Replacing the file a link leads to, not the link itself, keeps the link.
  char* const resolved = realpath(path, nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string target = resolved;
  std::free(resolved);
  struct stat status;
  if (stat(target.c_str(), &status) != 0) return std::nullopt;

  std::string temporary = target + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return std::nullopt;
  // The new file takes the old one's permission bits and, where allowed, its
  // owner.
  const bool ready = fchmod(descriptor, status.st_mode & 07777) == 0;
  if (fchown(descriptor, status.st_uid, status.st_gid) != 0) {
    // Not allowed: the file keeps the owner of whoever runs this.
  }
  File file(ready ? fdopen(descriptor, "wb") : nullptr);
  if (!file) {
    close(descriptor);
    unlink(temporary.c_str());
    return std::nullopt;
  }
  return FileReplacement(std::move(file), std::move(target),
                         std::move(temporary));
}

bool FileReplacement::Commit() {
  std::FILE* const file = file_.get();
  bool done = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  done = std::fclose(file_.release()) == 0 && done;
  done = done && std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (done) temporary_.clear();
  return done;
}

}  // namespace scene_resolution

/*
 * Opens, measures, reads and replaces files through C streams, with separate Windows and POSIX
 * code for file identity and replacement. A caller can compare the identity of an open stream with
 * that of a path to learn whether both lead to one file. To replace a file, Begin() creates a
 * temporary beside it, the caller writes to that stream, and Commit() flushes, closes and moves it
 * over the target. A non-empty `temporary_` means that file is still to be removed, which the
 * destructor does unless Commit() succeeded.
 */
#include "shader_patch/shader_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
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

ShaderFile OpenShaderFileForReading(const char* path) {
  return Open(path, "rb");
}

// Mode "wb" empties an existing file as soon as it is opened, so anything still needed from it
// must have been read before.
ShaderFile OpenShaderFileForWriting(const char* path) {
  return Open(path, "wb");
}

// Needs an open file. release() keeps the destructor from closing it a second time, and fclose()
// writes out what is still buffered, so its result can report a write failure that fwrite() did
// not.
bool CloseShaderFile(ShaderFile file) {
  return std::fclose(file.release()) == 0;
}

// Measures from the current position to the end and then restores the position: at offset 10 of a
// 100-byte file the answer is 90. Input that cannot seek, such as a pipe, gives no size, and its
// error state is cleared so that a later read is not taken for a failed one.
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
  // Also catches a failed second ftell(): its -1 is below any valid start, and by now the position
  // has been restored.
  if (end < start) return std::nullopt;
  return static_cast<std::size_t>(end - start);
}

// Returns true at the end of the file or at `byte_limit`, without telling which; false means a
// stream error. `expected_size` is only a hint: a wrong one changes the number of reads, not the
// result.
bool ReadShaderFile(std::FILE* file, std::size_t byte_limit,
                    std::size_t expected_size, std::string& text) {
  text.clear();
  // One byte past the expected size, so that a right guess sees the end of
  // the file in the same request.
  std::size_t request =
      expected_size < byte_limit ? expected_size + 1 : byte_limit;
  // With 100 bytes expected and a limit of 1000, the first request is 101; getting 100 shows the
  // end at once. A limit of 0 skips the loop and leaves the text empty.
  while (text.size() < byte_limit) {
    const std::size_t start = text.size();
    const std::size_t wanted = std::min(request, byte_limit - start);
    text.resize(start + wanted);
    const std::size_t got = std::fread(text.data() + start, 1, wanted, file);
    text.resize(start + got);
    if (got < wanted) return std::ferror(file) == 0;
    // Asking for as much as is already held roughly doubles the text each time. With an expected
    // size of 0 and a high limit, the size goes from 1 to 65537 to 131074.
    request = std::max(text.size(), kMinReadBytes);
  }
  return true;
}

// Must run before anything is written to the stream, as setvbuf() requires. Binary mode keeps
// Windows from turning a line feed into a carriage return and line feed.
void PrepareStandardError() {
#ifdef _WIN32
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

// Output stays in the buffer until it fills or is flushed, so a caller learns of a write failure
// for certain only after flushing.
void PrepareStandardOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::setvbuf(stdout, nullptr, _IOFBF, 65536);
}

std::string SystemErrorText(int error) { return std::strerror(error); }

#ifdef _WIN32

namespace {

std::optional<ShaderFileIdentity> IdentifyHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE ||
      !GetFileInformationByHandle(handle, &info)) {
    return std::nullopt;
  }
  // The index is unique only within its volume, hence the pair. The high half is widened before
  // the shift, since shifting a 32-bit value by 32 is undefined; halves 1 and 2 give 4294967298.
  return ShaderFileIdentity{
      info.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
          info.nFileIndexLow};
}

// The stream keeps ownership of the handle: it must not be closed separately and is invalid once
// the stream is closed.
HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::optional<ShaderFileIdentity> IdentifyShaderFile(std::FILE* file) {
  return IdentifyHandle(HandleOf(file));
}

std::optional<ShaderFileIdentity> IdentifyShaderPath(const char* path) {
  // No access asked for: only the identity is read. Backup semantics let a
  // directory be opened too.
  const HANDLE handle = CreateFileA(path, 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<ShaderFileIdentity> identity = IdentifyHandle(handle);
  CloseHandle(handle);
  return identity;
}

std::optional<ShaderFileReplacement> ShaderFileReplacement::Begin(
    const char* path) {
  if (!IdentifyShaderPath(path)) return std::nullopt;
  const std::string target = path;
  const std::string stem =
      target + ".~" + std::to_string(GetCurrentProcessId()) + "-";
  // CREATE_NEW refuses a name already in use, so no existing file is overwritten. Only that error
  // moves on to the next number; any other ends the attempt. For "a.hlsl" and process 42 the first
  // name is "a.hlsl.~42-0.tmp".
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = stem + std::to_string(attempt) + ".tmp";
    const HANDLE handle =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return std::nullopt;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                           _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
      CloseHandle(handle);
      DeleteFileA(temporary.c_str());
      return std::nullopt;
    }
    ShaderFile file(_fdopen(descriptor, "wb"));
    if (!file) {
      // The descriptor owns the handle by now, so closing the descriptor closes both.
      _close(descriptor);
      DeleteFileA(temporary.c_str());
      return std::nullopt;
    }
    return ShaderFileReplacement(std::move(file), target, std::move(temporary));
  }
  return std::nullopt;
}

bool ShaderFileReplacement::Commit() {
  std::FILE* const file = file_.get();
  // The data is forced to disk before the move, so the target's name is not given to a file whose
  // contents are still only in memory.
  bool done = std::fflush(file) == 0 && FlushFileBuffers(HandleOf(file));
  // fclose() stands first so that it runs even after a failed flush; `file_` is empty afterwards,
  // so Commit() can be called only once.
  done = std::fclose(file_.release()) == 0 && done;
  done =
      done && MoveFileExA(temporary_.c_str(), target_.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (done) temporary_.clear();
  return done;
}

#else  // POSIX

namespace {

ShaderFileIdentity IdentityOf(const struct stat& status) {
  return ShaderFileIdentity{static_cast<std::uint64_t>(status.st_dev),
                            static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<ShaderFileIdentity> IdentifyShaderFile(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

// stat() follows symbolic links, so a link and the file it leads to have the same identity.
std::optional<ShaderFileIdentity> IdentifyShaderPath(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<ShaderFileReplacement> ShaderFileReplacement::Begin(
    const char* path) {
  // Replacing the file a link leads to, not the link itself, keeps the link.
  char* const resolved = realpath(path, nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string target = resolved;
  std::free(resolved);
  // Supplies the permissions and owner copied below. The mask drops the file-type bits: mode
  // 0100644 becomes 0644.
  struct stat status;
  if (stat(target.c_str(), &status) != 0) return std::nullopt;

  // The temporary is made in the target's own directory because rename() cannot cross file
  // systems. mkstemp() writes the chosen name over the six X characters, so `temporary` then holds
  // the real path.
  std::string temporary = target + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return std::nullopt;
  // The new file takes the old one's permission bits and, where allowed, its
  // owner.
  const bool ready = fchmod(descriptor, status.st_mode & 07777) == 0;
  if (fchown(descriptor, status.st_uid, status.st_gid) != 0) {
    // Not allowed: the file keeps the owner of whoever runs this.
  }
  // A failed fchmod() yields a null stream here, so it shares the cleanup below with a failed
  // fdopen(). In both cases no stream owns the descriptor, and it is closed directly.
  ShaderFile file(ready ? fdopen(descriptor, "wb") : nullptr);
  if (!file) {
    close(descriptor);
    unlink(temporary.c_str());
    return std::nullopt;
  }
  return ShaderFileReplacement(std::move(file), std::move(target),
                               std::move(temporary));
}

bool ShaderFileReplacement::Commit() {
  std::FILE* const file = file_.get();
  bool done = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  done = std::fclose(file_.release()) == 0 && done;
  // rename() swaps the name in one step: another process opening the target finds either the old
  // file or the complete new one.
  done = done && std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (done) temporary_.clear();
  return done;
}

#endif

// A moved-from string need not be empty, so exchange() empties the source's `temporary_`
// explicitly; otherwise the source's destructor could delete the file that the new object still
// writes.
ShaderFileReplacement::ShaderFileReplacement(
    ShaderFileReplacement&& other) noexcept
    : file_(std::move(other.file_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, std::string())) {}

ShaderFileReplacement::~ShaderFileReplacement() {
  file_.reset();
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

}  // namespace scene_resolution

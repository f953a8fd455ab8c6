// SPDX-License-Identifier: MIT

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/file_io.h"

namespace scene_resolution {
namespace {

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The default fopen on Windows denies writers while a file is open; the
// programs let other openers read and write, and may rewrite their input.
File Open(const char* path, const char* mode) {
  return File(_fsopen(path, mode, _SH_DENYNO));
}

std::optional<FileIdentity> IdentifyHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE ||
      !GetFileInformationByHandle(handle, &info)) {
    return std::nullopt;
  }
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                          info.nFileIndexLow};
}

HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

}  // namespace

File OpenFileForReading(const char* path) { return Open(path, "rb"); }

File OpenFileForWriting(const char* path) {
  // Not truncated ("wb" would): CloseFile() cuts the file after the bytes
  // written.
  int descriptor = -1;
  if (_sopen_s(&descriptor, path, _O_WRONLY | _O_CREAT | _O_BINARY, _SH_DENYNO,
               _S_IREAD | _S_IWRITE) != 0) {
    return File();
  }
  File file(_fdopen(descriptor, "wb"));
  if (!file) _close(descriptor);
  return file;
}

bool CloseFile(File file) {
  std::FILE* const stream = file.release();
  bool done = std::fflush(stream) == 0;
  // The handle's position is past the bytes that reached the file, whatever
  // the stream still holds after a failed flush.
  const HANDLE handle = HandleOf(stream);
  if (handle == INVALID_HANDLE_VALUE) {
    done = false;
  } else if (GetFileType(handle) == FILE_TYPE_DISK) {
    done = SetEndOfFile(handle) != 0 && done;
  }
  return std::fclose(stream) == 0 && done;
}

// Without this the C runtime writes every "\n" as "\r\n".
void SetBinaryMode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

std::optional<FileIdentity> IdentifyFile(std::FILE* file) {
  return IdentifyHandle(HandleOf(file));
}

std::optional<FileIdentity> IdentifyPath(const char* path) {
  // No access asked for: only the identity is read. Backup semantics let a
  // directory be opened too.
  const HANDLE handle = CreateFileA(path, 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = IdentifyHandle(handle);
  CloseHandle(handle);
  return identity;
}

std::optional<FileReplacement> FileReplacement::Begin(const char* path) {
  if (!IdentifyPath(path)) return std::nullopt;
  const std::string target = path;
  const std::string stem =
      target + ".~" + std::to_string(GetCurrentProcessId()) + "-";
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
    File file(_fdopen(descriptor, "wb"));
    if (!file) {
      _close(descriptor);
      DeleteFileA(temporary.c_str());
      return std::nullopt;
    }
    return FileReplacement(std::move(file), target, std::move(temporary));
  }
  return std::nullopt;
}

bool FileReplacement::Commit() {
  std::FILE* const file = file_.get();
  bool done = std::fflush(file) == 0 && FlushFileBuffers(HandleOf(file));
  done = std::fclose(file_.release()) == 0 && done;
  done =
      done && MoveFileExA(temporary_.c_str(), target_.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (done) temporary_.clear();
  return done;
}

}  // namespace scene_resolution

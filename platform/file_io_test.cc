// SPDX-License-Identifier: MIT

#include "platform/file_io.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace scene_resolution {
namespace {

// Exercises the platform file layer on real files: bounded reads, size queries, writes over a file
// that a reader holds open, file identity and replacement by commit. Test files go in the test
// temporary directory under one common name prefix. Contents are prepared and checked through
// standard file streams, not through the functions under test, so an error in those cannot hide
// itself. Handles are closed before their files are removed, because Windows refuses to remove a
// file that is open without delete sharing.
std::string TestPath(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) /
          ("file_io_test_" + name))
      .string();
}

// The pattern repeats every 251 bytes, which does not divide the power-of-two read sizes, so a
// block that is lost, repeated or shifted shows up: the byte at offset 65536 is 25, not 0 again.
// The FileSize test relies on the first two bytes being 0 and 1.
std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// Returns void because ASSERT_TRUE needs that; a failed assertion leaves only this helper, and the
// calling test goes on.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good());
}

// Opens the path afresh, so it sees what is in the file and not what another stream still buffers.
// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file),
                     std::istreambuf_iterator<char>());
}

// With no guess, 300000 bytes take five requests: 1, 65536, 65537 and 131074 bytes bring the text
// to 262148, and the fifth comes back short with the last 37852. A limit of 100001 instead cuts
// the third request to 34464 bytes, and the loop ends exactly at the limit.
TEST(ReadFileToEnd, ReadsUpToTheLimitWhateverTheExpectedSize) {
  struct Row {
    std::string_view name;
    std::size_t file_size;
    std::size_t byte_limit;
    std::size_t expected_size;
    // The number of leading bytes of the file that must end up in the text: the smaller of file
    // size and limit.
    std::size_t want;
  };
  const Row rows[] = {
      {"empty file", 0, 100, 0, 0},
      {"right guess", 1000, 2000, 1000, 1000},
      {"guess too small", 1000, 2000, 10, 1000},
      {"guess too large", 1000, 2000, 5000, 1000},
      {"no guess, several reads", 300000, 1000000, 0, 300000},
      {"file one byte under the limit", 1000, 1001, 1000, 1000},
      {"file at the limit", 1001, 1001, 1001, 1001},
      {"file past the limit", 5000, 1001, 5000, 1001},
      {"file past the limit, no guess", 300000, 100001, 0, 100001},
  };
  const std::string path = TestPath("read");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string bytes = Bytes(row.file_size);
    WriteFile(path, bytes);
    const File file = OpenFileForReading(path.c_str());
    ASSERT_TRUE(file);
    // Content left from before must vanish; in the empty file row nothing is read that could
    // overwrite it.
    std::string text = "stale";
    EXPECT_TRUE(
        ReadFileToEnd(file.get(), row.byte_limit, row.expected_size, text));
    // Compared inside EXPECT_TRUE so that a mismatch prints the length and not up to 300000 raw
    // bytes.
    EXPECT_TRUE(text == bytes.substr(0, row.want)) << text.size();
  }
  std::filesystem::remove(path);
}

TEST(FileSize, CountsFromTheCurrentPositionAndKeepsIt) {
  const std::string path = TestPath("size");
  WriteFile(path, Bytes(12345));
  File file = OpenFileForReading(path.c_str());
  ASSERT_TRUE(file);
  EXPECT_EQ(FileSize(file.get()), std::optional<std::size_t>(12345));
  // Reading the pattern's first byte shows that FileSize, which seeks to the end to measure, went
  // back to the start.
  EXPECT_EQ(std::fgetc(file.get()), 0);
  EXPECT_EQ(FileSize(file.get()), std::optional<std::size_t>(12344));
  EXPECT_EQ(std::fgetc(file.get()), 1);
  file.reset();
  std::filesystem::remove(path);
}

TEST(FileOpen, WritingCreatesTruncatesAndSharesWithAReader) {
  const std::string path = TestPath("share");
  // A file left by an interrupted run would make the following open succeed.
  std::filesystem::remove(path);
  EXPECT_FALSE(OpenFileForReading(path.c_str()));

  // Longer than the five bytes written later, so that a missing cut would show: the file would
  // still end in "ontent that is longer".
  WriteFile(path, "old content that is longer");
  // The reader stays open while the same file is opened for writing, as when
  // a shader is rewritten in place.
  File reader = OpenFileForReading(path.c_str());
  ASSERT_TRUE(reader);
  File writer = OpenFileForWriting(path.c_str());
  ASSERT_TRUE(writer);
  ASSERT_EQ(std::fwrite("new\r\n", 1, 5, writer.get()), 5u);
  // The cut to five bytes happens here and not on opening, so the content is checked only after
  // the close.
  EXPECT_TRUE(CloseFile(std::move(writer)));
  EXPECT_EQ(ReadFile(path),
            "new\r\n");  // binary: the line end is kept as written
  reader.reset();
  std::filesystem::remove(path);

  const std::string missing_directory =
      TestPath("no_such_directory") + "/out.hlsl";
  EXPECT_FALSE(OpenFileForWriting(missing_directory.c_str()));
}

TEST(FileIdentity, TellsFilesApartWhateverTheSpelling) {
  const std::string path = TestPath("identity");
  const std::string other = TestPath("identity_other");
  WriteFile(path, "one");
  // Same content as the first file, so only the identity can tell the two apart.
  WriteFile(other, "one");
  const std::string directory =
      std::filesystem::path(path).parent_path().string();
  const std::string respelt =
      directory + "/./" + std::filesystem::path(path).filename().string();

  const std::optional<FileIdentity> identity = IdentifyPath(path.c_str());
  ASSERT_TRUE(identity);
  EXPECT_EQ(IdentifyPath(respelt.c_str()), identity);
  EXPECT_NE(IdentifyPath(other.c_str()), identity);
  {
    // The identity taken from an open handle must equal the one taken from a path, even under the
    // other spelling.
    const File open = OpenFileForReading(respelt.c_str());
    ASSERT_TRUE(open);
    EXPECT_EQ(IdentifyFile(open.get()), identity);
  }
  EXPECT_FALSE(IdentifyPath(TestPath("identity_missing").c_str()));
  std::filesystem::remove(path);
  std::filesystem::remove(other);
}

#ifndef _WIN32
// POSIX only: creating a symbolic link on Windows needs a privilege that a
// test run does not have.
TEST(FileIdentity, IsTheLinkedFileThroughSymbolicLinks) {
  const std::string path = TestPath("linked");
  const std::string other = TestPath("linked_other");
  const std::string link = TestPath("linked_link");
  const std::string link_to_link = TestPath("linked_link_link");
  const std::string dangling = TestPath("linked_dangling");
  WriteFile(path, "one");
  WriteFile(other, "one");
  // Links left by an earlier run must go first, since create_symlink throws when the name exists.
  for (const std::string& name : {link, link_to_link, dangling}) {
    std::filesystem::remove(name);
  }
  std::filesystem::create_symlink(path, link);
  // Relative, so resolved against the directory of the link.
  std::filesystem::create_symlink(std::filesystem::path(link).filename(),
                                  link_to_link);
  std::filesystem::create_symlink(TestPath("linked_missing"), dangling);

  const std::optional<FileIdentity> identity = IdentifyPath(path.c_str());
  ASSERT_TRUE(identity);
  EXPECT_EQ(IdentifyPath(link.c_str()), identity);
  EXPECT_EQ(IdentifyPath(link_to_link.c_str()), identity);
  EXPECT_NE(IdentifyPath(other.c_str()), identity);
  {
    const File open = OpenFileForReading(link_to_link.c_str());
    ASSERT_TRUE(open);
    EXPECT_EQ(IdentifyFile(open.get()), identity);
  }
  EXPECT_FALSE(IdentifyPath(dangling.c_str()));
  // Removing a link removes the link itself and not its target, so the order of the names does not
  // matter.
  for (const std::string& name : {path, other, link, link_to_link, dangling}) {
    std::filesystem::remove(name);
  }
}
#endif

#ifdef __linux__
// Linux only: the roots of /proc and /sys, two file systems of different
// kinds and so never one file, both have inode 1.
TEST(FileIdentity, TellsApartFilesOfOtherFileSystemsWithTheSameInode) {
  const std::optional<FileIdentity> proc = IdentifyPath("/proc");
  const std::optional<FileIdentity> sys = IdentifyPath("/sys");
  ASSERT_TRUE(proc && sys);
  // Without equal inodes the next check would pass on the index alone and prove nothing about the
  // volume.
  ASSERT_EQ(proc->index, sys->index)
      << "/proc and /sys do not share an inode here, so this shows nothing";
  EXPECT_NE(proc, sys);

  // The same for open files, whose identity comes from the descriptor.
  const File proc_file = OpenFileForReading("/proc");
  const File sys_file = OpenFileForReading("/sys");
  ASSERT_TRUE(proc_file && sys_file);
  EXPECT_EQ(IdentifyFile(proc_file.get()), proc);
  EXPECT_EQ(IdentifyFile(sys_file.get()), sys);
  EXPECT_NE(IdentifyFile(proc_file.get()), IdentifyFile(sys_file.get()));
}
#endif

// The entries of the directory that holds `path` whose names begin with
// `path`'s file name: the file itself and anything made beside it.
std::vector<std::string> EntriesBeside(const std::string& path) {
  const std::filesystem::path file(path);
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    // True only when the name starts with the file name. Both platforms build the temporary name
    // by appending to the target's, so a leftover is caught here.
    if (name.rfind(file.filename().string(), 0) == 0) names.push_back(name);
  }
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileReplacement, ReplacesOnlyOnCommitAndLeavesNothingBehind) {
  const std::string path = TestPath("replaced.hlsl");
  // Spells out the prefix that TestPath adds, so the two must change together.
  const std::vector<std::string> only_the_file = {"file_io_test_replaced.hlsl"};

  WriteFile(path, "old");
  {
    std::optional<FileReplacement> replacement =
        FileReplacement::Begin(path.c_str());
    ASSERT_TRUE(replacement);
    // Never committed: the end of this block destroys the replacement, which must delete the new
    // file and leave the old one alone.
    ASSERT_EQ(std::fwrite("abandoned", 1, 9, replacement->file()), 9u);
    EXPECT_EQ(ReadFile(path), "old");
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(EntriesBeside(path), only_the_file);

  {
    // A reader holds the file open while the new file is written, as the
    // patcher does with its input; it lets go before the commit.
    File reader = OpenFileForReading(path.c_str());
    ASSERT_TRUE(reader);
    std::optional<FileReplacement> replacement =
        FileReplacement::Begin(path.c_str());
    ASSERT_TRUE(replacement);
    ASSERT_EQ(std::fwrite("new\r\n", 1, 5, replacement->file()), 5u);
    EXPECT_EQ(ReadFile(path), "old");
    // Needed on Windows, where the move in Commit() fails while this handle is open.
    reader.reset();
    EXPECT_TRUE(replacement->Commit());
    EXPECT_EQ(replacement->file(), nullptr);
  }
  EXPECT_EQ(ReadFile(path), "new\r\n");
  EXPECT_EQ(EntriesBeside(path), only_the_file);

  EXPECT_FALSE(
      FileReplacement::Begin(TestPath("replaced_missing.hlsl").c_str()));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace scene_resolution

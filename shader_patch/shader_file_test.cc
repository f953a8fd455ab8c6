/*
 * Exercises the file layer on real files in the test framework's temporary directory: the bounded
 * read, the size query, and opens that create, truncate and share. WriteFile() and ReadFile() use
 * standard streams instead of the functions under test, so an error in one side is not mirrored by
 * the other. Each test has its own file name and removes the file at its end, which a failed
 * ASSERT in the test body skips.
 */
#include "shader_patch/shader_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace scene_resolution {
namespace {

std::string TestPath(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) / ("shader_file_test_" + name)).string();
}

// Byte i holds i % 251. As 251 is prime, the pattern does not line up with power-of-two blocks:
// offset 4096 holds 80, not 0, so a block lost or read twice shows.
std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good());
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(ReadShaderFile, ReadsUpToTheLimitWhateverTheExpectedSize) {
  struct Row {
    std::string_view name;
    std::size_t file_size;
    std::size_t byte_limit;
    std::size_t expected_size;
    // The smaller of file_size and byte_limit: 5000 bytes under a limit of 1001 give 1001.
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
    const ShaderFile file = OpenShaderFileForReading(path.c_str());
    ASSERT_TRUE(file);
    // Text left from before shows that the read replaces it; the empty file must leave nothing.
    std::string text = "stale";
    EXPECT_TRUE(ReadShaderFile(file.get(), row.byte_limit, row.expected_size, text));
    // Compared inside EXPECT_TRUE so that a failure prints the length, not up to 300000 bytes.
    EXPECT_TRUE(text == bytes.substr(0, row.want)) << text.size();
  }
  std::filesystem::remove(path);
}

TEST(ShaderFileSize, CountsFromTheCurrentPositionAndKeepsIt) {
  const std::string path = TestPath("size");
  WriteFile(path, Bytes(12345));
  ShaderFile file = OpenShaderFileForReading(path.c_str());
  ASSERT_TRUE(file);
  EXPECT_EQ(ShaderFileSize(file.get()), std::optional<std::size_t>(12345));
  EXPECT_EQ(std::fgetc(file.get()), 0);
  EXPECT_EQ(ShaderFileSize(file.get()), std::optional<std::size_t>(12344));
  // Reading 1 here, the second byte of the pattern, shows that the size query put the position
  // back.
  EXPECT_EQ(std::fgetc(file.get()), 1);
  file.reset();
  std::filesystem::remove(path);
}

TEST(ShaderFileOpen, WritingCreatesTruncatesAndSharesWithAReader) {
  const std::string path = TestPath("share");
  // A file left by an earlier run would make the next open succeed; removing an absent one is no
  // error.
  std::filesystem::remove(path);
  EXPECT_FALSE(OpenShaderFileForReading(path.c_str()));

  WriteFile(path, "old content that is longer");
  // The reader stays open while the same file is opened for writing, as when
  // a shader is rewritten in place.
  ShaderFile reader = OpenShaderFileForReading(path.c_str());
  ASSERT_TRUE(reader);
  ShaderFile writer = OpenShaderFileForWriting(path.c_str());
  ASSERT_TRUE(writer);
  ASSERT_EQ(std::fwrite("new\r\n", 1, 5, writer.get()), 5u);
  // The five bytes may still sit in the stream's buffer, so the close comes before ReadFile().
  EXPECT_TRUE(CloseShaderFile(std::move(writer)));
  EXPECT_EQ(ReadFile(path), "new\r\n");  // binary: the line end is kept as written
  reader.reset();
  std::filesystem::remove(path);

  const std::string missing_directory = TestPath("no_such_directory") + "/out.hlsl";
  EXPECT_FALSE(OpenShaderFileForWriting(missing_directory.c_str()));
}

}  // namespace
}  // namespace scene_resolution

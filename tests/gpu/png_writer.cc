// SPDX-License-Identifier: MIT

#include "tests/gpu/png_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace scene_resolution::gpu {
namespace {

// Turns a palette image into the bytes of a PNG file, built up in one string. EncodePng checks the
// image, then appends the signature and the IHDR, PLTE, IDAT and IEND chunks in the order the
// format requires. PutChunk frames each chunk with its length and checksum, and StoredZlib wraps
// the pixel rows in a zlib stream without compressing them. Nothing is kept between calls but the
// CRC table, built on first use.
std::uint32_t Crc32(const std::string& bytes, std::size_t begin) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> result{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      result[n] = c;
    }
    return result;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = begin; i < bytes.size(); ++i) {
    crc =
        table[(crc ^ static_cast<std::uint8_t>(bytes[i])) & 0xFFu] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string* out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out->push_back(static_cast<char>((value >> shift) & 0xFFu));
  }
}

void PutChunk(std::string* out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the checksum covers the type and data alone.
  const std::size_t start = out->size();
  out->append(type, 4);
  out->append(data);
  PutBigEndian(out, Crc32(*out, start));
}

// A zlib stream of stored deflate blocks.
std::string StoredZlib(const std::string& raw) {
  std::string out = {'\x78', '\x01'};
  std::size_t offset = 0;
  // Runs at least once, so empty input still yields the final block a deflate stream needs. A
  // stored block's length has 16 bits: 100000 bytes become blocks of 65535 and 34465, and just the
  // second is marked last.
  do {
    const std::size_t length =
        raw.size() - offset < 65535 ? raw.size() - offset : 65535;
    const bool last = offset + length == raw.size();
    out.push_back(last ? '\x01' : '\x00');
    const auto len = static_cast<std::uint16_t>(length);
    const auto nlen = static_cast<std::uint16_t>(~len);
    out.push_back(static_cast<char>(len & 0xFFu));
    out.push_back(static_cast<char>(len >> 8));
    out.push_back(static_cast<char>(nlen & 0xFFu));
    out.push_back(static_cast<char>(nlen >> 8));
    out.append(raw, offset, length);
    offset += length;
  } while (offset < raw.size());
  // Adler-32 of the raw bytes, without the block headers; unlike the block lengths it is stored
  // high byte first.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char byte : raw) {
    a = (a + static_cast<std::uint8_t>(byte)) % 65521u;
    b = (b + a) % 65521u;
  }
  PutBigEndian(&out, (b << 16) | a);
  return out;
}

}  // namespace

std::string EncodePng(const PaletteImage& image) {
  if (image.width == 0 || image.height == 0 || image.palette.empty() ||
      image.palette.size() > 256 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * image.height) {
    return "";
  }
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(&header, image.width);
  PutBigEndian(&header, image.height);
  // The explicit count keeps the zero bytes; without it the string would end after two bytes.
  header += std::string("\x08\x03\x00\x00\x00",
                        5);  // 8 bits, palette, deflate, no interlace
  PutChunk(&out, "IHDR", header);
  std::string palette;
  for (const std::array<std::uint8_t, 3>& colour : image.palette) {
    for (const std::uint8_t channel : colour)
      palette.push_back(static_cast<char>(channel));
  }
  PutChunk(&out, "PLTE", palette);
  std::string raw;
  raw.reserve(image.pixels.size() + image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    raw.push_back('\0');  // filter type None
    raw.append(reinterpret_cast<const char*>(image.pixels.data()) +
                   static_cast<std::size_t>(y) * image.width,
               image.width);
  }
  PutChunk(&out, "IDAT", StoredZlib(raw));
  PutChunk(&out, "IEND", "");
  return out;
}

}  // namespace scene_resolution::gpu

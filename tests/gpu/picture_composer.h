// SPDX-License-Identifier: MIT

// The pictures the GPU tests draw from a real render: panels stacked top to
// bottom, each a title and lanes; a lane is a ruler of ticks above rows of
// square cells, one palette colour per cell; labels under the columns and a
// caption at the bottom. Text is a 3 x 5 pixel font of upper-case letters,
// digits and , : + - / =; other characters are left blank.

#ifndef TESTS_GPU_PICTURE_COMPOSER_H_
#define TESTS_GPU_PICTURE_COMPOSER_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/gpu/png_writer.h"

namespace scene_resolution::gpu {

inline constexpr std::uint32_t kPictureCell = 16;   // cell side, pixels
inline constexpr std::uint32_t kPictureRuler = 8;   // ruler height
inline constexpr std::uint32_t kPictureLabel = 16;  // title or footer line

struct PictureLane {
  // Where the ruler ticks, in cells from the left edge (2.5: the middle of
  // the third column); ticks outside the picture are left out.
  std::vector<double> ticks;
  std::uint32_t rows = 0;
  std::vector<std::uint8_t> cells;  // rows x columns colours, row by row
  // Empty, or one text per cell (drawn at scale 1 inside it, "" for none).
  std::vector<std::string> cell_text;
};

struct PicturePanel {
  std::string title;  // at scale 2
  std::vector<PictureLane> lanes;
};

struct PictureSheet {
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::uint8_t background = 0;  // also the cells' top and left border
  std::uint8_t ink = 3;         // text and ticks
  std::uint32_t columns = 0;
  std::vector<PicturePanel> panels;
  // Under the last panel: empty, or one text per column ("" for none).
  std::vector<std::string> column_labels;
  std::string caption;  // at scale 2, below the labels
};

// The sheet drawn: columns x kPictureCell wide; each panel kPictureLabel
// high plus, per lane, kPictureRuler and rows x kPictureCell; then two
// kPictureLabel lines for the labels and the caption.
PaletteImage ComposePicture(const PictureSheet& sheet);

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_PICTURE_COMPOSER_H_

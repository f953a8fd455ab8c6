// SPDX-License-Identifier: MIT

#include "tests/gpu/picture_composer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "tests/gpu/png_writer.h"

namespace scene_resolution::gpu {
namespace {

// Five rows of three bits per glyph, the high bit on the left.
struct Glyph {
  char c;
  // Top row first; bit 4 is the left column, 2 the middle, 1 the right. 'L' {4, 4, 4, 4, 7} is a
  // left stroke over a full bottom row.
  std::uint8_t rows[5];
};
// Holds capitals (not all of them), digits and some punctuation. A character without an entry,
// such as a space or a lower-case letter, draws nothing but still takes up its width.
constexpr Glyph kFont[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}},
    {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}},
    {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}},
    {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'0', {7, 5, 5, 5, 7}},
    {'1', {2, 6, 2, 2, 7}}, {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}}, {'6', {3, 4, 7, 5, 7}},
    {'7', {7, 1, 1, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {':', {0, 2, 0, 2, 0}}, {',', {0, 0, 0, 2, 4}}, {'+', {0, 2, 7, 2, 0}},
    {'-', {0, 0, 7, 0, 0}}, {'/', {1, 1, 2, 4, 4}}, {'=', {0, 7, 0, 7, 0}},
};

// A palette-indexed image under construction. After the constructor fills it with the background,
// every pixel goes through Put(), so drawing code may run past the edges.
class Canvas {
 public:
  Canvas(const PictureSheet& sheet, std::uint32_t height) : ink_(sheet.ink) {
    image_.palette = sheet.palette;
    image_.width = sheet.columns * kPictureCell;
    image_.height = height;
    // Widened to size_t before multiplying, so the product is not computed in 32 bits.
    image_.pixels.assign(std::size_t{image_.width} * image_.height,
                         sheet.background);
  }

  // Drops pixels outside the image; the coordinates are unsigned, so the two upper bounds are
  // enough.
  void Put(std::uint32_t x, std::uint32_t y, std::uint8_t colour) {
    if (x < image_.width && y < image_.height) {
      image_.pixels[std::size_t{y} * image_.width + x] = colour;
    }
  }

  void Text(std::uint32_t x, std::uint32_t y, std::uint32_t scale,
            const std::string& line) {
    for (const char c : line) {
      for (const Glyph& glyph : kFont) {
        if (glyph.c == c) Draw(glyph, x, y, scale);
      }
      // Three glyph columns and one blank: at scale 2 each character advances 8 pixels.
      x += 4 * scale;
    }
  }

  // Moves the pixels out, so this must be the last use of the canvas.
  PaletteImage Take() { return std::move(image_); }
  std::uint32_t width() const { return image_.width; }
  std::uint8_t ink() const { return ink_; }

 private:
  void Draw(const Glyph& glyph, std::uint32_t x, std::uint32_t y,
            std::uint32_t scale) {
    for (std::uint32_t row = 0; row < 5; ++row) {
      for (std::uint32_t bit = 0; bit < 3; ++bit) {
        if ((glyph.rows[row] & (4u >> bit)) == 0) continue;
        for (std::uint32_t dy = 0; dy < scale; ++dy) {
          for (std::uint32_t dx = 0; dx < scale; ++dx) {
            Put(x + bit * scale + dx, y + row * scale + dy, ink_);
          }
        }
      }
    }
  }

  PaletteImage image_;
  std::uint8_t ink_;
};

// Must add up the same heights as DrawLane() advances by, or panels would overlap and the canvas
// would have the wrong size.
std::uint32_t PanelHeight(const PicturePanel& panel) {
  std::uint32_t height = kPictureLabel;
  for (const PictureLane& lane : panel.lanes) {
    height += kPictureRuler + lane.rows * kPictureCell;
  }
  return height;
}

// A lane's ruler at `top`, its cells below; returns the lane's bottom.
std::uint32_t DrawLane(Canvas& canvas, const PictureSheet& sheet,
                       const PictureLane& lane, std::uint32_t top) {
  for (const double tick : lane.ticks) {
    // Ticks are in cell units and may be fractional: 1.5 falls in the middle of the second column.
    // The range check comes before the cast because converting a negative double to unsigned is
    // undefined.
    const double at = tick * kPictureCell;
    if (at < 0 || at >= canvas.width()) continue;
    for (std::uint32_t y = top + 1; y < top + kPictureRuler - 1; ++y) {
      canvas.Put(static_cast<std::uint32_t>(at), y, canvas.ink());
    }
  }
  for (std::uint32_t row = 0; row < lane.rows; ++row) {
    for (std::uint32_t column = 0; column < sheet.columns; ++column) {
      // Cells are stored row by row, so `lane.cells` must hold rows * columns entries; `cell_text`
      // may be shorter or empty.
      const std::size_t cell = std::size_t{row} * sheet.columns + column;
      const std::uint32_t x0 = column * kPictureCell;
      const std::uint32_t y0 = top + kPictureRuler + row * kPictureCell;
      for (std::uint32_t y = y0; y < y0 + kPictureCell; ++y) {
        for (std::uint32_t x = x0; x < x0 + kPictureCell; ++x) {
          // The first pixel row and column of each cell stay background, which separates
          // neighbours with a one-pixel grid.
          canvas.Put(x, y,
                     x == x0 || y == y0 ? sheet.background : lane.cells[cell]);
        }
      }
      if (cell < lane.cell_text.size()) {
        // Text too wide for its cell is painted over by the next cell in the row, which is drawn
        // later.
        canvas.Text(x0 + 3, y0 + 6, 1, lane.cell_text[cell]);
      }
    }
  }
  return top + kPictureRuler + lane.rows * kPictureCell;
}

}  // namespace

PaletteImage ComposePicture(const PictureSheet& sheet) {
  std::uint32_t panels_height = 0;
  for (const PicturePanel& panel : sheet.panels) {
    panels_height += PanelHeight(panel);
  }
  // The two extra label heights hold the column labels and the caption under the panels.
  Canvas canvas(sheet, panels_height + 2 * kPictureLabel);
  std::uint32_t top = 0;
  for (const PicturePanel& panel : sheet.panels) {
    canvas.Text(2, top + 4, 2, panel.title);
    std::uint32_t lane_top = top + kPictureLabel;
    for (const PictureLane& lane : panel.lanes) {
      lane_top = DrawLane(canvas, sheet, lane, lane_top);
    }
    top += PanelHeight(panel);
  }
  for (std::uint32_t column = 0; column < sheet.column_labels.size();
       ++column) {
    canvas.Text(column * kPictureCell + 2, panels_height + 2, 1,
                sheet.column_labels[column]);
  }
  // Starts below the column labels, whose five-pixel glyphs cover offsets 2 to 6.
  canvas.Text(2, panels_height + 10, 2, sheet.caption);
  return canvas.Take();
}

}  // namespace scene_resolution::gpu

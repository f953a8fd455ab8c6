// SPDX-License-Identifier: MIT

// Scissors, viewports and the shader's guest pixel agree on every host
// pixel, on lavapipe's rasterizer. The guest surface is drawn as strips (one
// per guest column, one per guest row) and as tiles, each tile through its
// snapped viewport (MapScenePixelViewportSnapped) and clipped by its
// PixelCenter scissor, with additive blending: per host pixel, how many
// tiles drew it, which one did, and the guest pixel position the patched
// shader computed there.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"
#include "testing/scene_frame_kit.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/gpu/lavapipe_renderer.h"
#include "tests/gpu/picture_composer.h"
#include "tests/gpu/png_writer.h"
#include "tests/gpu/scene_float_reference.h"

namespace scene_resolution::gpu {
namespace {

// How a pass places its tiles on the host.
enum class TileMapping {
  // MapScenePixelViewportSnapped() and MapScenePixelRect(..., PixelCenter).
  Snapped,
  // MapScenePixelViewport() and MapScenePixelRect(..., Nearest): the
  // unsnapped float viewport with scissors rounded half away from zero.
  Nearest,
};

struct TileGrid {
  std::uint32_t tile_width;  // guest pixels; guest_width: one strip per row
  std::uint32_t
      tile_height;  // guest pixels; guest_height: one strip per column
  std::uint32_t tiles_x;
  std::uint32_t tiles_y;
};

TileGrid MakeTileGrid(const SceneSurfaceMapping& mapping,
                      std::uint32_t tile_width, std::uint32_t tile_height) {
  return {tile_width, tile_height,
          (mapping.guest_width + tile_width - 1) / tile_width,
          (mapping.guest_height + tile_height - 1) / tile_height};
}

// The tile draws of one pass. A tile whose scissor or viewport is refused
// (it owns no host pixel centre on an axis) is left out; `refusals_agree`
// turns false when only one of the two was refused.
std::vector<QuadDraw> MakeTileDraws(const SceneSurfaceMapping& mapping,
                                    const TileGrid& grid, TileMapping how,
                                    bool* refusals_agree) {
  std::vector<QuadDraw> draws;
  *refusals_agree = true;
  for (std::uint32_t ty = 0; ty < grid.tiles_y; ++ty) {
    for (std::uint32_t tx = 0; tx < grid.tiles_x; ++tx) {
      const std::uint32_t left = tx * grid.tile_width;
      const std::uint32_t top = ty * grid.tile_height;
      const std::uint32_t right =
          std::min(left + grid.tile_width, mapping.guest_width);
      const std::uint32_t bottom =
          std::min(top + grid.tile_height, mapping.guest_height);
      const ScenePixelRect rect{.left = static_cast<std::int32_t>(left),
                                .top = static_cast<std::int32_t>(top),
                                .right = static_cast<std::int32_t>(right),
                                .bottom = static_cast<std::int32_t>(bottom)};
      const SceneViewport guest_viewport{static_cast<float>(left),
                                         static_cast<float>(top),
                                         static_cast<float>(right - left),
                                         static_cast<float>(bottom - top),
                                         0.0f,
                                         1.0f};
      const std::optional<ScenePixelRect> scissor = MapScenePixelRect(
          mapping, rect,
          how == TileMapping::Snapped ? SceneEdgeRounding::PixelCenter
                                      : SceneEdgeRounding::Nearest);
      const std::optional<SceneViewport> viewport =
          how == TileMapping::Snapped
              ? MapScenePixelViewportSnapped(mapping, guest_viewport)
              : MapScenePixelViewport(mapping, guest_viewport);
      if (how == TileMapping::Snapped &&
          scissor.has_value() != viewport.has_value()) {
        *refusals_agree = false;
      }
      if (!scissor.has_value() || !viewport.has_value()) continue;
      QuadDraw draw;
      draw.viewport = {viewport->x,         viewport->y,
                       viewport->width,     viewport->height,
                       viewport->min_depth, viewport->max_depth};
      draw.scissor = {
          {scissor->left, scissor->top},
          {static_cast<std::uint32_t>(scissor->right - scissor->left),
           static_cast<std::uint32_t>(scissor->bottom - scissor->top)}};
      draw.draw_index = ty * grid.tiles_x + tx;
      draws.push_back(draw);
    }
  }
  return draws;
}

// EmitterPixelConstants of scene_tile_pass.hlsl, all zero in these passes.
struct TilePassConstants {
  float pixel_pos_scale[2];
  float half_pixel_offset[2];
  float texture_scales[16][4];
};
static_assert(sizeof(TilePassConstants) == 272);

// One rendered pass: count and drawer (target 0), the shader's guest pixel
// position (target 1), and the constants it was drawn with.
struct TilePass {
  std::vector<TargetPixels> pixels;
  SceneResolutionConstants constants{};
  std::size_t draw_count = 0;
  bool refusals_agree = true;
};

const NamedMapping kEdgeCases[] = {
    {"1280x720_on_853x480", {1280, 720, 853, 480}},
    {"1280x720_on_640x360", {1280, 720, 640, 360}},
    {"1280x720_on_960x540", {1280, 720, 960, 540}},
    {"1280x720_on_1079x607", {1280, 720, 1079, 607}},
    {"1280x720_on_1707x960", {1280, 720, 1707, 960}},
    {"3840x2160_on_2560x1440", {3840, 2160, 2560, 1440}},
    {"3840x2160_on_3727x2097", {3840, 2160, 3727, 2097}},
};

// Renders the tiles of `grid` placed `how`, at mapping's host size.
void RenderTiles(LavapipeRenderer& renderer, const SpirvCode& quad,
                 const SpirvCode& pixel, const SceneSurfaceMapping& mapping,
                 const TileGrid& grid, TileMapping how, TilePass* pass) {
  const std::optional<SceneResolutionConstants> constants =
      MakeSceneResolutionConstants(mapping);
  ASSERT_TRUE(constants.has_value());
  pass->constants = *constants;
  RenderPassSetup setup;
  setup.vertex_shader = &quad;
  setup.pixel_shader = &pixel;
  setup.width = mapping.host_width;
  setup.height = mapping.host_height;
  setup.targets = {TargetFormat::Rg32Float, TargetFormat::Rg32Float};
  setup.emitter_constants.assign(sizeof(TilePassConstants), 0);
  setup.scene_constants = *constants;
  setup.draws = MakeTileDraws(mapping, grid, how, &pass->refusals_agree);
  pass->draw_count = setup.draws.size();
  std::string error;
  ASSERT_TRUE(renderer.Render(setup, &pass->pixels, &error)) << error;
  ASSERT_EQ(pass->pixels.size(), 2u);
}

// Per host column or row: the exact owner, the CPU's float product and
// whether its floor differs from the owner.
struct Axis {
  std::vector<std::uint32_t> owner;
  std::vector<std::uint32_t> product_bits;
  std::vector<bool> predicted_off;
  std::uint32_t predicted_count = 0;
};

Axis MakeAxis(std::uint32_t host, std::uint32_t guest, float scale) {
  Axis axis;
  for (std::uint32_t p = 0; p < host; ++p) {
    const float product = GuestPixelPosition(p, scale);
    const auto owner = static_cast<std::uint32_t>(
        test::GuestPixelOwningHostPixel(p, host, guest));
    const bool off = static_cast<std::uint32_t>(std::floor(product)) != owner;
    axis.owner.push_back(owner);
    axis.product_bits.push_back(FloatBits(product));
    axis.predicted_off.push_back(off);
    axis.predicted_count += off ? 1 : 0;
  }
  return axis;
}

// What a snapped pass got wrong, pixel by pixel, and the first fault.
struct SnappedFaults {
  std::uint64_t never = 0;
  std::uint64_t twice = 0;
  std::uint64_t wrong_drawer = 0;
  std::uint64_t wrong_product = 0;
  std::uint64_t off_unpredicted = 0;
  std::uint64_t predicted_not_off = 0;
  std::uint64_t off_not_one_above = 0;
  std::string first;
};

// One host pixel drawn once: by its owner's tile, with the CPU's product,
// off its owner only where predicted and then one above.
void CheckDrawnPixel(const float* coverage, const float* guest, std::uint32_t x,
                     std::uint32_t y, const TileGrid& grid, const Axis& columns,
                     const Axis& rows, SnappedFaults* faults) {
  const std::uint32_t owner_tile =
      rows.owner[y] / grid.tile_height * grid.tiles_x +
      columns.owner[x] / grid.tile_width;
  if (coverage[1] != static_cast<float>(owner_tile)) ++faults->wrong_drawer;
  if (FloatBits(guest[0]) != columns.product_bits[x] ||
      FloatBits(guest[1]) != rows.product_bits[y]) {
    ++faults->wrong_product;
  }
  const auto gpu_x = static_cast<std::uint32_t>(std::floor(guest[0]));
  const auto gpu_y = static_cast<std::uint32_t>(std::floor(guest[1]));
  const bool off_x = gpu_x != columns.owner[x];
  const bool off_y = gpu_y != rows.owner[y];
  if ((off_x && !columns.predicted_off[x]) ||
      (off_y && !rows.predicted_off[y])) {
    ++faults->off_unpredicted;
  }
  if ((!off_x && columns.predicted_off[x]) ||
      (!off_y && rows.predicted_off[y])) {
    ++faults->predicted_not_off;
  }
  // The scale is rounded up, so a product can only cross upward.
  if ((off_x && gpu_x != columns.owner[x] + 1) ||
      (off_y && gpu_y != rows.owner[y] + 1)) {
    ++faults->off_not_one_above;
  }
  if (faults->first.empty() && coverage[1] != static_cast<float>(owner_tile)) {
    faults->first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                    ") drawn by " + std::to_string(coverage[1]) + ", owner " +
                    std::to_string(owner_tile);
  }
}

SnappedFaults FindSnappedFaults(const TilePass& pass,
                                const SceneSurfaceMapping& mapping,
                                const TileGrid& grid, const Axis& columns,
                                const Axis& rows) {
  SnappedFaults faults;
  const float* coverage = pass.pixels[0].data();
  const float* guest = pass.pixels[1].data();
  for (std::uint32_t y = 0; y < mapping.host_height; ++y) {
    for (std::uint32_t x = 0; x < mapping.host_width;
         ++x, coverage += 2, guest += 2) {
      const float count = coverage[0];
      if (count == 0.0f) {
        ++faults.never;
      } else if (count != 1.0f) {
        ++faults.twice;
      } else {
        CheckDrawnPixel(coverage, guest, x, y, grid, columns, rows, &faults);
      }
      if (faults.first.empty() && count != 1.0f) {
        faults.first = "pixel (" + std::to_string(x) + ", " +
                       std::to_string(y) + ") drawn " + std::to_string(count) +
                       " times";
      }
    }
  }
  return faults;
}

class EdgesOnLavapipe : public LavapipeTest,
                        public ::testing::WithParamInterface<NamedMapping> {
 protected:
  // Draws `grid` the snapped way and checks every host pixel: drawn once,
  // by the tile of its exact owner, and the shader's guest pixel is the
  // owner except where the float product crosses an integer, as predicted
  // on the CPU.
  void CheckSnapped(const TileGrid& grid, const char* what) {
    const SceneSurfaceMapping& mapping = GetParam().mapping;
    const SpirvCode pixel_shader = LoadShader("scene_tile_pass");
    TilePass pass;
    ASSERT_NO_FATAL_FAILURE(RenderTiles(*renderer_, quad_shader_, pixel_shader,
                                        mapping, grid, TileMapping::Snapped,
                                        &pass));
    EXPECT_TRUE(pass.refusals_agree)
        << "a scissor and its viewport were not refused together";
    const Axis columns = MakeAxis(mapping.host_width, mapping.guest_width,
                                  pass.constants.pixel_scale[0]);
    const Axis rows = MakeAxis(mapping.host_height, mapping.guest_height,
                               pass.constants.pixel_scale[1]);
    const SnappedFaults faults =
        FindSnappedFaults(pass, mapping, grid, columns, rows);
    EXPECT_EQ(faults.never, 0u) << faults.first;
    EXPECT_EQ(faults.twice, 0u) << faults.first;
    EXPECT_EQ(faults.wrong_drawer, 0u) << faults.first;
    EXPECT_EQ(faults.wrong_product, 0u);
    EXPECT_EQ(faults.off_unpredicted, 0u);
    EXPECT_EQ(faults.predicted_not_off, 0u);
    EXPECT_EQ(faults.off_not_one_above, 0u);
    std::printf(
        "%s, %s, snapped: %zu draws; pixels drawn never %llu, twice or more "
        "%llu; "
        "shader's guest pixel not the owner in %u columns and %u rows (as "
        "predicted)\n",
        GetParam().name, what, pass.draw_count,
        static_cast<unsigned long long>(faults.never),
        static_cast<unsigned long long>(faults.twice), columns.predicted_count,
        rows.predicted_count);
  }

  // Today's way, for comparison: counts the host pixels no strip wrote.
  std::uint64_t CountUnwrittenNearest(const TileGrid& grid) {
    const SpirvCode pixel_shader = LoadShader("scene_tile_pass");
    TilePass pass;
    RenderTiles(*renderer_, quad_shader_, pixel_shader, GetParam().mapping,
                grid, TileMapping::Nearest, &pass);
    if (pass.pixels.size() != 2) return 0;
    std::uint64_t unwritten = 0;
    for (std::size_t i = 0; i < pass.pixels[0].size(); i += 2) {
      unwritten += pass.pixels[0][i] == 0.0f ? 1u : 0u;
    }
    return unwritten;
  }
};

TEST_P(EdgesOnLavapipe, ColumnStripsCoverEveryHostPixelOnceByItsOwner) {
  const SceneSurfaceMapping& mapping = GetParam().mapping;
  CheckSnapped(MakeTileGrid(mapping, 1, mapping.guest_height), "column strips");
}

TEST_P(EdgesOnLavapipe, RowStripsCoverEveryHostPixelOnceByItsOwner) {
  const SceneSurfaceMapping& mapping = GetParam().mapping;
  CheckSnapped(MakeTileGrid(mapping, mapping.guest_width, 1), "row strips");
}

TEST_P(EdgesOnLavapipe, Tiles7x13CoverEveryHostPixelOnceByItsOwner) {
  CheckSnapped(MakeTileGrid(GetParam().mapping, 7, 13), "7x13 tiles");
}

TEST_P(EdgesOnLavapipe, Tiles64x32CoverEveryHostPixelOnceByItsOwner) {
  CheckSnapped(MakeTileGrid(GetParam().mapping, 64, 32), "64x32 tiles");
}

// Not a promise of the library, a measurement of the way it replaces:
// strips through MapScenePixelViewport() clipped by Nearest scissors leave
// host pixels unwritten wherever a scissor edge and its viewport edge fall
// on different sides of a pixel centre.
TEST_P(EdgesOnLavapipe, NearestScissorsLeaveHostPixelsUnwritten) {
  const SceneSurfaceMapping& mapping = GetParam().mapping;
  const std::uint64_t columns =
      CountUnwrittenNearest(MakeTileGrid(mapping, 1, mapping.guest_height));
  ASSERT_FALSE(HasFatalFailure());
  const std::uint64_t rows =
      CountUnwrittenNearest(MakeTileGrid(mapping, mapping.guest_width, 1));
  ASSERT_FALSE(HasFatalFailure());
  std::printf(
      "%s, Nearest scissors and unsnapped viewports: %llu host pixels "
      "unwritten by the "
      "column strips, %llu by the row strips\n",
      GetParam().name, static_cast<unsigned long long>(columns),
      static_cast<unsigned long long>(rows));
  if (GetParam().mapping.host_width == 853) {
    // Guest column 640 starts at host 426.5: the rasterizer gives column
    // 426 (centre on that edge) to the right strip, whose scissor starts at
    // 427, and the left strip's scissor ends at 427 but its viewport at 426.5.
    EXPECT_GT(columns, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, EdgesOnLavapipe,
                         ::testing::ValuesIn(kEdgeCases), MappingName);

class EdgesUnderValidation : public ValidatedLavapipeTest {};

// One tiled pass under the validation layer: two targets, push constants,
// thousands of viewports and scissors, and no message.
TEST_F(EdgesUnderValidation, TiledPassReportsNoMessage) {
  const SceneSurfaceMapping mapping{1280, 720, 853, 480};
  const SpirvCode pixel_shader = LoadShader("scene_tile_pass");
  TilePass pass;
  ASSERT_NO_FATAL_FAILURE(RenderTiles(*renderer_, quad_shader_, pixel_shader,
                                      mapping, MakeTileGrid(mapping, 7, 13),
                                      TileMapping::Snapped, &pass));
  std::uint64_t once = 0;
  for (std::size_t i = 0; i < pass.pixels[0].size(); i += 2)
    once += pass.pixels[0][i] == 1.0f ? 1u : 0u;
  EXPECT_EQ(once, std::uint64_t{853} * 480);
}

// The picture of the README: host columns 414 to 439 of 1280 x 720 drawn as
// column strips on 853 x 480, today's Nearest way above, the snapped way
// below, from the real render. Written to $SCENE_RESOLUTION_PICTURE, else
// into the build tree, and compared with the committed copy.
class EdgesPicture : public LavapipeTest {};

constexpr std::uint32_t kPictureFirstColumn = 414;
constexpr std::uint32_t kPictureColumns = 26;
constexpr std::uint32_t kPictureRows = 4;

// Palette: 0 background, 1 unwritten, 2 twice, 3 ruler and text, 4.. strips.
PaletteImage MakePicture(const std::vector<float>& nearest,
                         const std::vector<float>& snapped,
                         const SceneSurfaceMapping& mapping) {
  PictureSheet sheet;
  sheet.palette = {{255, 255, 255}, {0, 0, 0},      {230, 20, 20},
                   {40, 40, 40},    {74, 144, 226}, {245, 166, 35},
                   {126, 211, 33},  {189, 16, 224}};
  sheet.columns = kPictureColumns;
  const std::vector<float>* panels[2] = {&nearest, &snapped};
  const char* titles[2] = {"TODAY: NEAREST SCISSORS, FLOAT VIEWPORTS",
                           "PIXELCENTER SCISSORS, SNAPPED VIEWPORTS"};
  for (std::uint32_t panel = 0; panel < 2; ++panel) {
    PictureLane lane;
    // Ruler: a tick where a guest column edge g * host / guest falls.
    for (std::uint32_t g = 0; g <= mapping.guest_width; ++g) {
      const double edge =
          static_cast<double>(g) * mapping.host_width / mapping.guest_width;
      lane.ticks.push_back(edge - kPictureFirstColumn);
    }
    lane.rows = kPictureRows;
    for (std::uint32_t row = 0; row < kPictureRows; ++row) {
      for (std::uint32_t column = 0; column < kPictureColumns; ++column) {
        const std::size_t texel =
            (static_cast<std::size_t>(row) * mapping.host_width +
             kPictureFirstColumn + column) *
            2;
        const float count = (*panels[panel])[texel];
        const float drawer = (*panels[panel])[texel + 1];
        std::uint8_t colour = 1;
        if (count == 1.0f) {
          colour = static_cast<std::uint8_t>(
              4 + static_cast<std::uint32_t>(drawer) % 4);
        } else if (count > 1.0f) {
          colour = 2;
        }
        lane.cells.push_back(colour);
      }
    }
    sheet.panels.push_back({titles[panel], {lane}});
  }
  // Host column numbers under the lower panel, every second column.
  for (std::uint32_t column = 0; column < kPictureColumns; ++column) {
    sheet.column_labels.push_back(
        column % 2 == 0 ? std::to_string(kPictureFirstColumn + column) : "");
  }
  sheet.caption = "HOST COLUMNS. BLACK: NO STRIP WROTE IT";
  return ComposePicture(sheet);
}

TEST_F(EdgesPicture, NearestAndSnappedNearTheSplitAt640) {
  const SceneSurfaceMapping mapping{1280, 720, 853, 480};
  const TileGrid columns = MakeTileGrid(mapping, 1, mapping.guest_height);
  const SpirvCode pixel_shader = LoadShader("scene_tile_pass");
  TilePass nearest;
  TilePass snapped;
  ASSERT_NO_FATAL_FAILURE(RenderTiles(*renderer_, quad_shader_, pixel_shader,
                                      mapping, columns, TileMapping::Nearest,
                                      &nearest));
  ASSERT_NO_FATAL_FAILURE(RenderTiles(*renderer_, quad_shader_, pixel_shader,
                                      mapping, columns, TileMapping::Snapped,
                                      &snapped));
  // The tie column: its centre 426.5 is exactly guest edge 640. Unwritten
  // today; guest column 640's, its exact owner, by the snapped way.
  const std::size_t tie = 426 * 2;
  EXPECT_EQ(nearest.pixels[0][tie], 0.0f);
  EXPECT_EQ(snapped.pixels[0][tie], 1.0f);
  EXPECT_EQ(snapped.pixels[0][tie + 1], 640.0f);

  ASSERT_NO_FATAL_FAILURE(ComparePicture(
      MakePicture(nearest.pixels[0], snapped.pixels[0], mapping),
      SCENE_GPU_PICTURE_SOURCE_PATH, SCENE_GPU_PICTURE_BUILD_PATH));
}

}  // namespace
}  // namespace scene_resolution::gpu

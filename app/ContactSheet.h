// A contact sheet of flags: a title line, then a grid of cells in rows of
// `columns`, each cell holding a flag's picture (flat, fitted into the
// picture box keeping its shape, centred) and under it the flag's
// identifier, English and Chinese names. A cell without a picture is drawn
// grey with a red cross and says why. Drawn with cairo, text with Pango.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voksheet {
// The layout in pixels, so that a sheet can be read by a program too: cell
// (row r, column c) has its top left at (kMargin + c * kCellWidth,
// kTitleHeight + r * kCellHeight); its picture box is kPictureWidth x
// kPictureHeight at kInset from the cell's top left.
constexpr int kMargin = 10, kTitleHeight = 50;
constexpr int kCellWidth = 200, kCellHeight = 200;
constexpr int kInset = 10, kPictureWidth = 180, kPictureHeight = 120;
// The largest sheet side: far below cairo's limit, and what picture viewers
// and converters still open. Debian's ImageMagick refuses pictures wider or
// taller than 16000 pixels (its policy's "16KP"), so that is the side. A
// larger library goes on several sheets.
constexpr int kMaxSide = 16000;
// How many cells fit across and down a sheet of at most kMaxSide.
constexpr int kMaxColumns = (kMaxSide - 2 * kMargin) / kCellWidth;
constexpr int kMaxRows = (kMaxSide - kTitleHeight - kMargin) / kCellHeight;
}  // namespace voksheet

struct VokSheetCell {
  std::string id, english, chinese;
  // The painted picture: width x height straight BGRA pixels, rows top
  // first. Empty when there is none.
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  std::string missing;  // why there is no picture, shown in the cell
};

// The size a width x height picture is drawn at in the picture box: as
// large as fits, keeping its shape, at least one pixel a side.
void VokSheetFit(int width, int height, int& fitWidth, int& fitHeight);

// Draws the sheet and writes it as a PNG to path ("-" for standard output).
// False with error set when it cannot be drawn or written, or when a side
// would be larger than cairo draws (kMaxSide).
bool VokWriteSheet(const std::string& title, const std::vector<VokSheetCell>& cells, int columns,
                   const std::string& path, std::string& error);

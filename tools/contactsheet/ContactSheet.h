#pragma once
// A contact sheet of screenshots: the shots in a grid, each scaled to one cell's width
// and its name written under it, for a person who would rather look at a run than read
// its log.
#include "plat/compositor.h"

#include <string>
#include <vector>

namespace contactsheet
{
struct Shot
{
    std::string name;  // written under the picture
    std::string path;  // a PNG file
};

struct Layout
{
    int columns = 5;
    int cellWidth = 284;    // the picture's width in the cell; its height keeps the shot's ratio
    int captionHeight = 20; // the strip under the picture that holds the name
    int gap = 6;            // between cells and around the grid
};

// The most shots one sheet takes, the widest cell and the longest side of a sheet: a
// layout whose sheet would be wider or taller is refused before any pixel is allocated.
inline constexpr size_t kMaxShots = 256;
inline constexpr int kMaxColumns = 16;
inline constexpr int kMaxCellWidth = 1024;
inline constexpr int kMaxSheetSide = 16384;

// Where cell `index` begins on a sheet (its picture's top left corner).
struct Cell
{
    int x = 0, y = 0, width = 0, pictureHeight = 0;
};
Cell CellAt(const Layout& layout, int pictureHeight, size_t index);

// The sheet of the shots, the cells' picture height taken from the first shot. False
// with a message for no shot, too many, a layout out of bounds, a sheet longer than
// kMaxSheetSide a side, a file that is no PNG picture or a font that cannot be read; a
// shot of another ratio than the first is scaled into the same cell.
bool Compose(const std::vector<Shot>& shots, const Layout& layout, const std::string& fontPath, plat::Image& sheet,
             std::string& error);
}

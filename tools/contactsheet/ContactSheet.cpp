/*
 * Builds one contact sheet out of several PNG shots, laid out in a grid with a centred caption
 * under each. Compose drives everything: it checks the shot count and layout, opens the font, and
 * decodes the first shot, whose proportions fix the picture height for every cell. Only once the
 * sheet's size is known to be within limits is the pixel buffer allocated and filled with
 * background. Each shot is then decoded, scaled into its cell and captioned in turn. Failures come
 * back as false with a message in error.
 */
#include "tools/contactsheet/ContactSheet.h"

#include "plat/media.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace contactsheet
{
namespace
{
// A 4096-pixel-square RGBA picture stored without compression is about 64 MiB.
constexpr uintmax_t kMaxShotBytes = 80u << 20;
constexpr uint8_t kBackground[3] = {24, 24, 28};
constexpr uint8_t kCaption[3] = {235, 235, 235};

// Decoded shot, four bytes per pixel with no padding between rows, so pixel (x, y) starts at (y *
// width + x) * 4.
struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

bool ReadPicture(const std::string& path, Picture& picture, std::string& error)
{
    std::error_code code;
    const bool file = std::filesystem::is_regular_file(path, code);
    // A failed size query sets code, which the test below catches along with a missing or
    // unopenable file.
    const uintmax_t size = file ? std::filesystem::file_size(path, code) : 0;
    std::ifstream in(path, std::ios::binary);
    if (!file || code || !in)
    {
        error = path + ": not a file that can be read";
        return false;
    }
    // Tested before the read, since the whole file is loaded into memory next.
    if (size > kMaxShotBytes)
    {
        error = path + ": larger than a shot";
        return false;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::shared_ptr<plat::PixelBuffer> pixels = plat::DecodePngToPixelBuffer(bytes);
    if (!pixels)
    {
        error = path + ": not a PNG picture of at most 4096 pixels a side";
        return false;
    }
    picture.width = pixels->Width();
    picture.height = pixels->Height();
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    const uint8_t* bgra = pixels->BaseAddress();
    // Swaps the decoder's blue-first order to red-first and forces alpha to opaque, so a
    // transparent source pixel shows its stored colour.
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
    {
        picture.rgba[i] = bgra[i + 2];
        picture.rgba[i + 1] = bgra[i + 1];
        picture.rgba[i + 2] = bgra[i];
        picture.rgba[i + 3] = 255;
    }
    return true;
}

// The picture scaled into width x height at (x, y) of the sheet: each sheet pixel the
// mean of the source pixels it covers (a box filter, so text stays legible at half size).
void Scale(const Picture& picture, plat::Image& sheet, int x, int y, int width, int height)
{
    for (int row = 0; row < height; ++row)
    {
        // Going from 5 source rows to 2, row 0 covers rows 0-1 and row 1 covers 2-4, with no gap
        // or overlap. When enlarging, the range could be empty; max keeps at least one source row,
        // so count is never zero and source rows are repeated.
        const int y0 = row * picture.height / height;
        const int y1 = std::max(y0 + 1, (row + 1) * picture.height / height);
        for (int column = 0; column < width; ++column)
        {
            const int x0 = column * picture.width / width;
            const int x1 = std::max(x0 + 1, (column + 1) * picture.width / width);
            // Unsigned 32 bits are enough: 4096 x 4096 samples of 255 add up to 4278190080, just
            // under the limit.
            unsigned sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                {
                    const uint8_t* p = &picture.rgba[(static_cast<size_t>(sy) * picture.width + sx) * 4];
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            // Nothing is clipped here, so the caller must pass a box that lies inside the sheet.
            uint8_t* out = &sheet.rgba[(static_cast<size_t>(y + row) * sheet.width + x + column) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
}

class Font
{
public:
    // The face goes first because closing the library also destroys its faces. Null checks cover
    // an Open that stopped partway.
    ~Font()
    {
        if (m_Face)
            FT_Done_Face(m_Face);
        if (m_Library)
            FT_Done_FreeType(m_Library);
    }
    // Must succeed before Width or Draw is called, as both use m_Face unchecked.
    bool Open(const std::string& path, int pixels, std::string& error)
    {
        if (FT_Init_FreeType(&m_Library) != 0 || FT_New_Face(m_Library, path.c_str(), 0, &m_Face) != 0 ||
            FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixels)) != 0)
        {
            error = path + ": not a font the sheet can use";
            return false;
        }
        return true;
    }
    // The text's advance in pixels.
    int Width(const std::string& text)
    {
        // Advances are in 1/64 pixel, hence the shift by 6. Characters that fail to load add
        // nothing, and Draw skips them too, so the measured and drawn widths agree.
        int width = 0;
        for (unsigned char c : text)
            if (FT_Load_Char(m_Face, c, FT_LOAD_DEFAULT) == 0)
                width += static_cast<int>(m_Face->glyph->advance.x >> 6);
        return width;
    }
    // The text with its baseline at y, from x, clipped to [x, right).
    void Draw(plat::Image& sheet, const std::string& text, int x, int baseline, int right)
    {
        for (unsigned char c : text)
        {
            if (FT_Load_Char(m_Face, c, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot glyph = m_Face->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned column = 0; column < bitmap.width; ++column)
                {
                    const int px = x + glyph->bitmap_left + static_cast<int>(column);
                    const int py = baseline - glyph->bitmap_top + static_cast<int>(row);
                    if (px < 0 || px >= right || px >= sheet.width || py < 0 || py >= sheet.height)
                        continue;
                    const unsigned cover = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
                    uint8_t* out = &sheet.rgba[(static_cast<size_t>(py) * sheet.width + px) * 4];
                    // Blends by glyph coverage: 0 keeps the sheet's pixel, 255 gives the full
                    // caption colour, and 128 over a background of 24 gives (235 * 128 + 24 * 127)
                    // / 255 = 129. Alpha is left alone.
                    for (int k = 0; k < 3; ++k)
                        out[k] = static_cast<uint8_t>((kCaption[k] * cover + out[k] * (255 - cover)) / 255);
                }
            x += static_cast<int>(glyph->advance.x >> 6);
        }
    }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};
}

// Cells fill row by row. With 3 columns, width 100, gap 10, picture height 60 and caption height
// 20, index 4 is column 1, row 1, at x = 10 + 110 = 120 and y = 10 + 90 = 100. layout.columns must
// not be zero.
Cell CellAt(const Layout& layout, int pictureHeight, size_t index)
{
    const int column = static_cast<int>(index % static_cast<size_t>(layout.columns));
    const int row = static_cast<int>(index / static_cast<size_t>(layout.columns));
    Cell cell;
    cell.width = layout.cellWidth;
    cell.pictureHeight = pictureHeight;
    cell.x = layout.gap + column * (layout.cellWidth + layout.gap);
    cell.y = layout.gap + row * (pictureHeight + layout.captionHeight + layout.gap);
    return cell;
}

bool Compose(const std::vector<Shot>& shots, const Layout& layout, const std::string& fontPath, plat::Image& sheet,
             std::string& error)
{
    if (shots.empty() || shots.size() > kMaxShots)
    {
        error = "a sheet takes 1 to " + std::to_string(kMaxShots) + " shots, not " + std::to_string(shots.size());
        return false;
    }
    // Rejecting columns below 1 here protects the divisions further down and in CellAt.
    if (layout.columns < 1 || layout.columns > kMaxColumns || layout.cellWidth < 16 ||
        layout.cellWidth > kMaxCellWidth || layout.captionHeight < 8 || layout.captionHeight > 64 || layout.gap < 0 ||
        layout.gap > 64)
    {
        error = "the layout is out of bounds";
        return false;
    }
    Font font;
    // Text size is 13/20 of the caption height but at least 8: a height of 32 gives 20 pixels, a
    // height of 8 still gives 8.
    if (!font.Open(fontPath, std::max(8, layout.captionHeight * 13 / 20), error))
        return false;
    Picture first;
    if (!ReadPicture(shots[0].path, first, error))
        return false;
    // Keeps the first shot's proportions: 1920x1080 in a 480-wide cell gives 270. Later shots with
    // other proportions are stretched to the same box.
    const int pictureHeight = std::max(1, layout.cellWidth * first.height / first.width);
    if (pictureHeight > kMaxCellWidth)
    {
        error = shots[0].path + ": too tall for a cell";
        return false;
    }
    // Rounds up, so 7 shots in 3 columns take (7 + 2) / 3 = 3 rows.
    const size_t rows = (shots.size() + static_cast<size_t>(layout.columns) - 1) / static_cast<size_t>(layout.columns);
    // Fewer shots than columns make a narrower sheet: 2 shots in a 4-column layout get a width of
    // 2 cells.
    const int columns = static_cast<int>(std::min(shots.size(), static_cast<size_t>(layout.columns)));
    // Computed in 64 bits so that an oversized sheet is caught by the limit below rather than
    // overflowing first.
    const int64_t width = layout.gap + int64_t{columns} * (layout.cellWidth + layout.gap);
    const int64_t height = layout.gap + static_cast<int64_t>(rows) * (pictureHeight + layout.captionHeight + layout.gap);
    if (width > kMaxSheetSide || height > kMaxSheetSide)
    {
        error = "the sheet would be " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than " +
                std::to_string(kMaxSheetSide) + " a side: use more columns or a narrower cell";
        return false;
    }
    sheet.width = static_cast<int>(width);
    sheet.height = static_cast<int>(height);
    // Filling with 255 sets alpha for good; the background loop, Scale and Draw write only the
    // three colour bytes.
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 255);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4)
        std::copy(kBackground, kBackground + 3, sheet.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t i = 0; i < shots.size(); ++i)
    {
        // Scoped to the loop so that each shot's pixels are freed before the next is decoded. The
        // first shot is moved in, not read twice. If a later one fails, sheet is already sized and
        // partly painted, so its content means nothing after a false return.
        Picture picture;
        if (i == 0)
            picture = std::move(first);
        else if (!ReadPicture(shots[i].path, picture, error))
            return false;
        const Cell cell = CellAt(layout, pictureHeight, i);
        Scale(picture, sheet, cell.x, cell.y, cell.width, cell.pictureHeight);
        const int textWidth = font.Width(shots[i].name);
        // A caption wider than its cell starts at the cell's left edge and is cut off at the right
        // one, instead of running into the next cell.
        const int left = cell.x + std::max(0, (cell.width - textWidth) / 2);
        font.Draw(sheet, shots[i].name, left, cell.y + cell.pictureHeight + layout.captionHeight * 3 / 4,
                  cell.x + cell.width);
    }
    return true;
}
}

// The contact sheet's composition on pictures it writes itself: the grid and its cells,
// a shot's colour in its cell, and the inputs it refuses.
#include "tools/contactsheet/ContactSheet.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// The captions are drawn with this font, so the layout test passes only on a machine that has the
// file at this path.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Returns the path it was given, so a call can stand directly inside a shot's initializer.
std::string WriteShot(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    plat::Image image;
    image.width = width;
    image.height = height;
    // The cast comes first so that the whole product is computed as size_t: a 568 by 320 shot
    // takes 727040 bytes.
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4)
    {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    std::string error;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed write is
    // recorded and the test goes on.
    EXPECT_TRUE(plat::WritePng(path, image, error)) << error;
    return path;
}

const uint8_t* At(const plat::Image& image, int x, int y)
{
    // Rows are packed without padding, four bytes to a pixel: in a 568 wide image, x 1 and y 2
    // give (2 * 568 + 1) * 4 = 4548. Nothing checks the range, and the pointer lasts only until
    // the pixels are reallocated.
    return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

TEST(ContactSheetTest, EachShotFillsItsCellInOrderWithItsNameUnderIt)
{
    vanta::test::TempDir temp;
    // Three shots in two columns, the third of another ratio scaled into the same cell.
    const std::vector<contactsheet::Shot> shots{{"red", WriteShot(temp / "a.png", 568, 320, 200, 20, 20)},
                                                {"green", WriteShot(temp / "b.png", 1136, 640, 20, 200, 20)},
                                                {"blue", WriteShot(temp / "c.png", 100, 100, 20, 20, 200)}};
    contactsheet::Layout layout;
    layout.columns = 2;
    plat::Image sheet;
    std::string error;
    ASSERT_TRUE(contactsheet::Compose(shots, layout, kFont, sheet, error)) << error;
    // Multiplying before dividing matters in integers, as 320 / 568 alone would be 0. The square
    // third shot must fill this same height.
    const int pictureHeight = layout.cellWidth * 320 / 568;
    // Two columns have three gaps, one before the first and one after each.
    EXPECT_EQ(sheet.width, layout.gap + 2 * (layout.cellWidth + layout.gap));
    // Three shots in two columns need two rows, each a picture, its caption strip and a gap.
    EXPECT_EQ(sheet.height, layout.gap + 2 * (pictureHeight + layout.captionHeight + layout.gap));
    const uint8_t colours[3][3] = {{200, 20, 20}, {20, 200, 20}, {20, 20, 200}};
    // The grid has four cells for three shots, so the last pass looks at the unused one.
    for (size_t i = 0; i < 4; ++i)
    {
        const contactsheet::Cell cell = contactsheet::CellAt(layout, pictureHeight, i);
        // Counts the bright pixels of the caption strip, which starts right below the picture. No
        // shot's red exceeds 200, but the strip holds only caption and background.
        int written = 0;
        for (int y = cell.y + cell.pictureHeight; y < cell.y + cell.pictureHeight + layout.captionHeight; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x)
                written += At(sheet, x, y)[0] > 160;
        const uint8_t* corner = At(sheet, cell.x, cell.y);
        // With the first pixel, this opposite corner shows that the picture reaches all four edges
        // of its cell.
        const uint8_t* last = At(sheet, cell.x + cell.width - 1, cell.y + cell.pictureHeight - 1);
        if (i < 3)
        {
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_EQ(corner[c], colours[i][c]) << i;
                EXPECT_EQ(last[c], colours[i][c]) << i;
            }
            EXPECT_GT(written, 10) << shots[i].name;
        }
        else
        {
            // The limit allows any dark background, while a shot's colour would add up to 240.
            EXPECT_LT(corner[0] + corner[1] + corner[2], 120) << "the fourth cell stays empty";
            EXPECT_EQ(written, 0);
        }
    }
}

TEST(ContactSheetTest, RefusesWhatItCannotLayOutOrRead)
{
    vanta::test::TempDir temp;
    const std::string shot = WriteShot(temp / "a.png", 568, 320, 90, 90, 90);
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(temp / "text.png") << "not a picture";
    contactsheet::Layout wide;
    wide.columns = contactsheet::kMaxColumns + 1;
    contactsheet::Layout narrow;
    narrow.cellWidth = 4;
    // Within each bound, but the sheet would be 154118 pixels tall or 17472 wide.
    contactsheet::Layout tall;
    // One column gives every shot its own row, which makes the sheet as tall as the shot count
    // allows.
    tall.columns = 1;
    tall.cellWidth = contactsheet::kMaxCellWidth;
    contactsheet::Layout broad;
    broad.columns = contactsheet::kMaxColumns;
    broad.cellWidth = contactsheet::kMaxCellWidth;
    broad.gap = 64;
    // Each case breaks one rule and names a part of the error it expects. Where a bad file is
    // paired with a good shot, the good one comes first, so later shots have to be checked too.
    const struct
    {
        const char* what;
        std::vector<contactsheet::Shot> shots;
        contactsheet::Layout layout;
        std::string font;
        std::string message;
    } cases[] = {
        {"no shot", {}, {}, kFont, "a sheet takes 1 to"},
        {"too many shots", std::vector<contactsheet::Shot>(contactsheet::kMaxShots + 1, {"a", shot}), {}, kFont,
         "a sheet takes 1 to"},
        {"too many columns", {{"a", shot}}, wide, kFont, "the layout is out of bounds"},
        {"too narrow a cell", {{"a", shot}}, narrow, kFont, "the layout is out of bounds"},
        {"too tall a sheet", std::vector<contactsheet::Shot>(contactsheet::kMaxShots, {"a", shot}), tall, kFont,
         "the sheet would be 1036x154118 pixels"},
        {"too wide a sheet", std::vector<contactsheet::Shot>(contactsheet::kMaxColumns, {"a", shot}), broad, kFont,
         "the sheet would be 17472x"},
        {"a folder", {{"a", shot}, {"folder", temp.Path()}}, {}, kFont, "not a file that can be read"},
        {"a missing file", {{"a", temp / "missing.png"}}, {}, kFont, "not a file that can be read"},
        {"text named .png", {{"a", shot}, {"text", temp / "text.png"}}, {}, kFont, "not a PNG picture"},
        {"no font", {{"a", shot}}, {}, temp / "missing.ttf", "not a font"},
    };
    for (const auto& c : cases)
    {
        // A new sheet for each case, so that pixels found in it can only come from this call.
        plat::Image sheet;
        std::string error;
        EXPECT_FALSE(contactsheet::Compose(c.shots, c.layout, c.font, sheet, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // A search limited to position 0 is a prefix test; it picks the too tall and too wide
        // cases.
        if (c.message.rfind("the sheet would be", 0) == 0)
        {
            EXPECT_TRUE(sheet.rgba.empty()) << c.what << ": refused before its pixels are allocated";
        }
    }
}
}

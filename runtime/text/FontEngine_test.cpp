// The font engine on the host's DejaVu files: face search, synthetic styles,
// rendering modes and the table of the device's font files.
#include "runtime/text/FontEngine.h"

#include "runtime/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>

namespace
{
using namespace text_test;

// Outputs of one rasterisation. A buffer shared between calls may hold the bytes, so once a second
// glyph is rendered only the sizes, rectangle and advance of the first may still be compared, and
// its pointer only against null.
struct Glyph
{
    const uint8_t* bytes = nullptr;
    unsigned width = 0, rows = 0;
    // Bytes from one row to the next, which need not equal the width; pixel reads must step by it.
    int pitch = 0;
    Rectf vert{0, 0, 0, 0};
    float advance = 0.0f;
};

Glyph Render(Font& font, unsigned character, int size, unsigned style)
{
    Glyph g;
    g.bytes = GetCharacterBitmap(font, g.width, g.rows, g.pitch, g.vert, g.advance, character, size, style);
    return g;
}

// A folder of links to DejaVu files under the given names.
std::string LinkFolder(const std::string& name, const std::vector<std::pair<std::string, std::string>>& links)
{
    std::string folder = MakeTempFolder(name);
    // Links keep the folder cheap while giving each entry its own file name. Names within one
    // folder must differ, because create_symlink throws when the name exists.
    for (const auto& [file, target] : links)
        std::filesystem::create_symlink(DejaVu(target), folder + "/" + file);
    return folder;
}

TEST(FontEngineTest, CodesFrom32AreRenderable)
{
    EXPECT_FALSE(IsRenderableCharacter(31));
    EXPECT_TRUE(IsRenderableCharacter(32));
    EXPECT_TRUE(IsRenderableCharacter(0xFFFF));
}

TEST(FontEngineTest, LoadFlagsFollowTheRenderingMode)
{
    EXPECT_EQ(GetLoadFlagsForRenderingMode(0), FT_LOAD_NO_HINTING);
    EXPECT_EQ(GetLoadFlagsForRenderingMode(1), FT_LOAD_DEFAULT);
    EXPECT_EQ(GetLoadFlagsForRenderingMode(2), FT_LOAD_TARGET_MONO);
    EXPECT_EQ(GetLoadFlagsForRenderingMode(3), FT_LOAD_NO_HINTING);
    // 7 is no known mode and must fall back to the unhinted flags.
    EXPECT_EQ(GetLoadFlagsForRenderingMode(7), FT_LOAD_NO_HINTING);
}

TEST(FontEngineTest, EmbeddedDataNamesTheFontAndDrawsItsCharacters)
{
    TextScene scene;
    Font* font = scene.MakeDynamicFont(16, DejaVu("DejaVuSans.ttf"), {"Other"});
    // The family read from the file is put in front and the given name is kept: {"Other"} becomes
    // {"DejaVu Sans", "Other"}.
    ASSERT_EQ(font->m_FontNames.size(), 2u);
    EXPECT_EQ(font->m_FontNames[0], "DejaVu Sans");
    Glyph a = Render(*font, 'A', 0, 0);
    ASSERT_NE(a.bytes, nullptr);
    EXPECT_GT(a.width, 5u);
    EXPECT_GT(a.rows, 5u);
    // The quad starts at its top edge and runs downwards, so 12 rows give a height of -12.
    EXPECT_EQ(a.vert.height, -static_cast<float>(a.rows));

    // An empty image returns null although the glyph loaded, so null alone does not mean that the
    // character is missing. The packing code relies on the zero area to keep the advance.
    Glyph space = Render(*font, ' ', 16, 0);
    EXPECT_EQ(space.bytes, nullptr);
    EXPECT_EQ(space.width * space.rows, 0u);
    EXPECT_GT(space.advance, 0.0f) << "a space still advances";
}

TEST(FontEngineTest, BoldOfARegularOnlyFaceIsWidenedAndARealBoldFaceIsNot)
{
    TextScene scene;
    Font* font = scene.MakeDynamicFont(32);
    Glyph regular = Render(*font, 'H', 32, 0);
    Glyph synthetic = Render(*font, 'H', 32, kTextStyleBold);
    ASSERT_NE(regular.bytes, nullptr);
    ASSERT_NE(synthetic.bytes, nullptr);
    // Widths are whole pixels, hence the tolerance: a regular width of 20 accepts 23 to 27.
    EXPECT_NEAR(double(synthetic.width) / regular.width, 1.25, 0.12);
    EXPECT_EQ(synthetic.rows, regular.rows);

    // Italic is a shear: wider, same height.
    Glyph italic = Render(*font, 'H', 32, kTextStyleItalic);
    EXPECT_GT(italic.width, regular.width);

    // With the bold file among the device's fonts, bold is that face as drawn.
    SetFontFolders({LinkFolder("bold", {{"DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf"}})});
    // This font has already drawn a synthetic bold, so the check also shows that the earlier
    // answer does not stop a real bold face from being found later.
    Glyph real = Render(*font, 'H', 32, kTextStyleBold);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, DejaVu("DejaVuSans-Bold.ttf").c_str(), 0, &face), 0);
    // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is one pixel: 32 * 64 = 2048
    // means 32 pixels.
    FT_Set_Char_Size(face, 0, 32 * 64, 72, 72);
    // The reference must be unhinted like the engine's glyph, since hinting can change the
    // bitmap's size.
    ASSERT_EQ(FT_Load_Char(face, 'H', FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
    EXPECT_EQ(real.width, face->glyph->bitmap.width);
    EXPECT_EQ(real.rows, face->glyph->bitmap.rows);
    // The face goes before its library, which would otherwise destroy it first and leave the
    // pointer dangling.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(FontEngineTest, ABoldNameWithoutAFaceFindsTheBoldFileThroughTheDeviceTable)
{
    TextScene scene;
    SetFontFolders({LinkFolder("bold-name", {{"DejaVuSans.ttf", "DejaVuSans.ttf"},
                                             {"DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf"}})});
    Font* font = scene.MakeDynamicFont(16, "", {"DejaVu Sans Bold"});
    // Style 0 is requested, so the boldness can come only from the name. The regular file is in
    // the folder too, which makes the style flag check below meaningful.
    FT_FaceRec_* face = FindFaceForCharacter(font->m_FaceTable, font->m_FontNames, {}, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    EXPECT_TRUE(face->style_flags & FT_STYLE_FLAG_BOLD);
    // The face stays open in the font's table under the derived key.
    EXPECT_EQ(font->m_FaceTable.count(FontFaceKey{"DejaVu Sans", kTextStyleBold}), 1u);
}

TEST(FontEngineTest, AFailedOpeningIsRememberedAndNotRetried)
{
    TextScene scene;
    const std::string folder = MakeTempFolder("broken");
    // A real copy, not a link: resizing a link would truncate the DejaVu file it points to.
    std::filesystem::copy_file(DejaVu("DejaVuSans.ttf"), folder + "/Broken.ttf");
    SetFontFolders({folder});
    // The table is built on first use, so this lookup also forces the scan while the file is still
    // readable.
    ASSERT_EQ(GetOSFontTable().count(FontFaceKey{"DejaVu Sans", 0}), 1u);
    std::filesystem::resize_file(folder + "/Broken.ttf", 100); // the file goes bad after the scan
    Font* font = scene.MakeDynamicFont(16, "", {"DejaVu Sans"});
    EXPECT_EQ(Render(*font, 'A', 16, 0).bytes, nullptr);
    ASSERT_EQ(font->m_FaceTable.count(FontFaceKey{"DejaVu Sans", 0}), 1u);
    EXPECT_EQ(font->m_FaceTable.at(FontFaceKey{"DejaVu Sans", 0}), nullptr);
    // With the file whole again, only the remembered null face can explain a second empty result.
    std::filesystem::copy_file(DejaVu("DejaVuSans.ttf"), folder + "/Broken.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Render(*font, 'A', 16, 0).bytes, nullptr) << "not opened again";
}

TEST(FontEngineTest, MonochromeModeGivesOnlyEmptyAndFullCoverage)
{
    TextScene scene;
    Font* font = scene.MakeDynamicFont(20);
    font->m_FontRenderingMode = 2;
    Glyph g = Render(*font, 'g', 20, 0);
    ASSERT_NE(g.bytes, nullptr);
    bool sawFull = false;
    for (unsigned r = 0; r < g.rows; ++r)
        for (unsigned c = 0; c < g.width; ++c)
        {
            // Row 2, column 3 with a pitch of 16 is byte 35, whatever the width.
            uint8_t value = g.bytes[size_t(r) * size_t(g.pitch) + c];
            EXPECT_TRUE(value == 0 || value == 255) << int(value);
            sawFull |= value == 255;
        }
    // An all-zero bitmap would pass the loop, so at least one full pixel is required.
    EXPECT_TRUE(sawFull);
}

TEST(FontEngineTest, DeviceTableKeepsTheFirstFileUnlessALaterOneHasTheCanonicalStyleName)
{
    TextScene scene;
    // DejaVuSans.ttf names its style "Book", the bold file "Bold".
    SetFontFolders({LinkFolder("duplicates", {{"a.ttf", "DejaVuSans.ttf"},
                                              {"b.ttf", "DejaVuSans.ttf"},
                                              {"c-bold.ttf", "DejaVuSans-Bold.ttf"},
                                              {"d-bold.ttf", "DejaVuSans-Bold.ttf"}})});
    const auto& table = GetOSFontTable();
    ASSERT_EQ(table.count(FontFaceKey{"DejaVu Sans", 0}), 1u);
    // "Book" is not a canonical style name, so b.ttf does not displace a.ttf. Both hold the same
    // font, and only the link's name tells which one won.
    EXPECT_EQ(std::filesystem::path(table.at(FontFaceKey{"DejaVu Sans", 0}).path).filename(), "a.ttf");
    ASSERT_EQ(table.count(FontFaceKey{"DejaVu Sans", kTextStyleBold}), 1u);
    // "Bold" is canonical, so the later d-bold.ttf replaces c-bold.ttf.
    EXPECT_EQ(std::filesystem::path(table.at(FontFaceKey{"DejaVu Sans", kTextStyleBold}).path).filename(),
              "d-bold.ttf");
}

TEST(FontEngineTest, UnreadableFontDataGivesNoFaceAndNoCharacters)
{
    TextScene scene;
    const std::string folder = MakeTempFolder("garbage");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read back.
    std::ofstream(folder + "/garbage.ttf") << "not a font";
    Font* font = scene.Make<Font>();
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->m_FontSize = 16;
    font->m_FontData = ReadFileBytes(folder + "/garbage.ttf");
    font->m_FontNames = {"No Such Family"};
    LoadDynamicFontData(*font);
    // Checked before rendering, because the face search may itself record failed openings in this
    // table.
    EXPECT_TRUE(font->m_FaceTable.empty());
    EXPECT_EQ(Render(*font, 'A', 16, 0).bytes, nullptr);
}

TEST(FontEngineTest, TheEngineStartsAndStopsAgain)
{
    TextScene scene;
    Font* alive = scene.MakeDynamicFont(16);
    ASSERT_FALSE(alive->m_FaceTable.empty());
    // Closing the library destroys its faces, so a font that outlives it must not keep pointers to
    // them.
    CleanupFontEngine();
    EXPECT_FALSE(IsFontEngineInitialized());
    EXPECT_TRUE(alive->m_FaceTable.empty()) << "a live font gives its faces up with the library";
    InitializeFontEngine();
    EXPECT_TRUE(IsFontEngineInitialized());
    // A new font is made because the first one lost its faces in the clean-up.
    EXPECT_NE(Render(*scene.MakeDynamicFont(16), 'A', 0, 0).bytes, nullptr);
}

TEST(FontEngineTest, NewFontDataReplacesTheFacesOfTheOld)
{
    TextScene scene;
    Font* font = scene.MakeDynamicFont(16, DejaVu("DejaVuSansMono.ttf"));
    EXPECT_EQ(font->m_FaceTable.count(FontFaceKey{"DejaVu Sans Mono", 0}), 1u);
    font->m_FontData = ReadFileBytes(DejaVu("DejaVuSans-Bold.ttf"));
    // Assigning the bytes leaves the face table as it was; this call rebuilds it from the new
    // data.
    font->PostLoad(1);
    EXPECT_EQ(font->m_FaceTable.count(FontFaceKey{"DejaVu Sans Mono", 0}), 0u) << "no face reads the old bytes";
    EXPECT_EQ(font->m_FaceTable.count(FontFaceKey{"DejaVu Sans", kTextStyleBold}), 1u);
    // The bold file is entered under style 1 and again under style 0, so a regular request finds a
    // face without the device's fonts.
    EXPECT_EQ(font->m_FaceTable.count(FontFaceKey{"DejaVu Sans", 0}), 1u) << "a bold file answers regular too";
    EXPECT_EQ(font->m_FontNames.front(), "DejaVu Sans");
    EXPECT_NE(Render(*font, 'A', 16, 0).bytes, nullptr);
}
} // namespace

// The device's font tables: fallback families, the scan of the font folders and the
// catalogue lookup.
#include "runtime/text/SystemFonts.h"

#include "runtime/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using namespace text_test;

class SystemFontsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts with an empty catalogue, so the first lookup of a test calls that test's own
        // hook.
        InitSystemFonts();
        SetFontFolders({});
    }
    void TearDown() override
    {
        // The hooks outlive the tables, so they are removed separately from the reset that
        // follows.
        SetSystemFontHooks(nullptr);
        InitSystemFonts(); // empty tables for whoever comes next
    }
    // Creates missing parent folders as well. One byte of content is enough because the scan
    // judges files by name and does not open them.
    static void Touch(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "x";
    }
};

TEST_F(SystemFontsTest, FallbacksAreTheElevenFamiliesThenTheHostFamilyOnce)
{
    // Vectors compare element by element, so this checks the order of the families as well as
    // their names.
    const std::vector<std::string> expected = {
        "Arial",    "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",      "MS Gothic",
        "Hiragino Kaku Gothic ProN", "Heiti TC", "AppleGothic", ".LastResort",   "LastResort", "DejaVu Sans"};
    EXPECT_EQ(GetFontFallbacks(), expected);
    EXPECT_EQ(GetFontFallbacks(), expected) << "a second call appends nothing";
}

TEST_F(SystemFontsTest, ScanTakesFontExtensionsOneLevelDeepInOrder)
{
    const std::string first = MakeTempFolder("scan-first");
    const std::string second = MakeTempFolder("scan-second");
    // Upper and mixed case must be accepted. "b.ttf.bak" counts as "bak", since only the text
    // after the last dot decides.
    for (const char* name : {"A.TTF", "b.ttf.bak", "c.zip", "d.otf", "e.Dfont", "f.ttc", "noextension"})
        Touch(first + "/" + name);
    // Has a valid extension but lies one level too deep, so it would appear only if the scan
    // descended.
    Touch(first + "/sub/g.ttf");
    Touch(second + "/a.ttf");
    // The folder list is deliberately not in name order, with a missing folder in the middle:
    // results must follow the list, and the missing folder must not end the scan.
    SetFontFolders({second, first + "/missing", first});

    // The old entry must be gone afterwards, as the scan clears its output.
    std::vector<std::string> files = {"stale"};
    GetOSFontFiles(files);
    const std::vector<std::string> expected = {second + "/a.ttf", first + "/A.TTF", first + "/d.otf",
                                               first + "/e.Dfont", first + "/f.ttc"};
    EXPECT_EQ(files, expected);
}

TEST_F(SystemFontsTest, CatalogueLookupCountsFacesAndLeavesUnknownFilesAlone)
{
    SystemFontHooks hooks;
    // The hook is a plain function pointer, so the lambda captures nothing. The entries keep
    // pointers to the names, which string literals keep valid.
    hooks.fillCatalogue = [](SystemFontCatalogue& catalogue) {
        for (int face = 0; face < 3; ++face)
            catalogue["Three"][face] = SystemFontCatalogueEntry{"Three Family", face == 1 ? "Bold" : "Regular",
                                                                face == 1 ? 2 : 0, 2073};
        // Indexing creates the file with no faces, a case the lookup must treat like a missing
        // file.
        catalogue["Empty"];
    };
    SetSystemFontHooks(&hooks);

    SystemFontFaceFacts facts;
    ASSERT_TRUE(LookupSystemFontCatalogue("Three", 1, facts));
    EXPECT_EQ(facts.faceCount, 3);
    EXPECT_TRUE(facts.facePresent);
    EXPECT_EQ(facts.familyName, "Three Family");
    EXPECT_EQ(facts.styleName, "Bold");
    EXPECT_EQ(facts.styleFlags, 2);
    EXPECT_EQ(facts.faceFlags, 2073);

    // Face 5 lies past the last one, yet the call succeeds and still reports the file's three
    // faces.
    SystemFontFaceFacts absentFace;
    ASSERT_TRUE(LookupSystemFontCatalogue("Three", 5, absentFace)) << "the file is catalogued";
    EXPECT_EQ(absentFace.faceCount, 3);
    EXPECT_FALSE(absentFace.facePresent);
    EXPECT_EQ(absentFace.familyName, "");

    for (const char* file : {"Missing", "Empty"})
    {
        // The preset values show that a failed lookup writes nothing to the facts.
        SystemFontFaceFacts untouched;
        untouched.faceCount = 42;
        untouched.familyName = "kept";
        EXPECT_FALSE(LookupSystemFontCatalogue(file, 0, untouched)) << file;
        EXPECT_EQ(untouched.faceCount, 42);
        EXPECT_EQ(untouched.familyName, "kept");
    }
}

TEST_F(SystemFontsTest, WithoutTablesNothingIsCatalogued)
{
    // With the catalogue gone the lookup fails before it reaches any hook. The key function below
    // uses no table and still works, removing only the last extension, so "@2x" stays.
    CleanupSystemFonts();
    SystemFontFaceFacts facts;
    EXPECT_FALSE(LookupSystemFontCatalogue("Three", 0, facts));
    EXPECT_EQ(SystemFontCatalogueKey("/System/Library/Fonts/Core/AppleColorEmoji@2x.ttf"), "AppleColorEmoji@2x");
}
} // namespace

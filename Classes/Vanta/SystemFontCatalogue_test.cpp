// The system font catalogue filled for each system release, as the font system's
// scan looks it up.
#include "Classes/Vanta/SystemFontCatalogue.h"

#include "Classes/PlayerEntry.h"

#include <gtest/gtest.h>

namespace
{
// ComputeSystemVersionFlags works on process-wide flags, so a test that poses as another release
// would change what later tests see. The fixture therefore keeps the five flags as they stood and
// puts them back after each test.
class SystemFontCatalogueTest : public ::testing::Test
{
protected:
    // The services go in before a test body runs, because the lookup relies on them to fill an
    // empty catalogue. The flags are saved here too, ahead of the first ComputeSystemVersionFlags
    // call.
    void SetUp() override
    {
        InstallSystemFontServices();
        m_Saved[0] = SystemVersion60OrNewer, m_Saved[1] = SystemVersion70OrNewer, m_Saved[2] = SystemVersion80OrNewer;
        m_Saved[3] = SystemVersion81OrNewer, m_Saved[4] = SystemVersion82OrNewer;
    }
    void TearDown() override
    {
        SetSystemFontHooks(nullptr);
        SystemVersion60OrNewer = m_Saved[0], SystemVersion70OrNewer = m_Saved[1], SystemVersion80OrNewer = m_Saved[2];
        SystemVersion81OrNewer = m_Saved[3], SystemVersion82OrNewer = m_Saved[4];
    }
    static size_t EntryCount(const SystemFontCatalogue& catalogue)
    {
        // The catalogue is keyed by file and then by face, so its own size counts files. Adding up
        // the inner sizes gives the number of faces.
        size_t count = 0;
        for (const auto& file : catalogue)
            count += file.second.size();
        return count;
    }
    static SystemFontFaceFacts Lookup(const char* version, const char* file, int face, bool* catalogued = nullptr)
    {
        // The flags must be set before the lookup, since the filling picks its list by them. The
        // catalogue is new on each call: one that already held another release's entries would not
        // be filled again.
        ComputeSystemVersionFlags(version);
        SystemFontCatalogue catalogue;
        SystemFontFaceFacts facts;
        bool found = LookupSystemFontCatalogue(catalogue, file, face, facts);
        if (catalogued)
            *catalogued = found;
        return facts;
    }
    bool m_Saved[5];
};

TEST_F(SystemFontCatalogueTest, FirstLookupFillsTheListOfTheRunningRelease)
{
    struct Case
    {
        // The entries field counts faces and the files field counts file keys, so 7.0 expects 29
        // faces spread over 16 files. Versions that share a list, such as 8.2 and 9.3, expect
        // equal numbers.
        const char* version;
        size_t entries;
        size_t files;
    };
    // Only the files whose every face is known.
    const Case cases[] = {{"7.0", 29, 16}, {"7.1.2", 29, 16}, {"8.0.2", 35, 19}, {"8.1", 39, 19},
                          {"8.1.3", 39, 19}, {"8.2", 37, 19}, {"9.3", 37, 19}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        ComputeSystemVersionFlags(c.version);
        SystemFontCatalogue catalogue;
        EXPECT_TRUE(catalogue.empty());
        SystemFontFaceFacts facts;
        // The result is ignored because the call is made for its side effect, the filling of the
        // empty catalogue.
        LookupSystemFontCatalogue(catalogue, "Arial", 0, facts);
        EXPECT_EQ(EntryCount(catalogue), c.entries);
        EXPECT_EQ(catalogue.size(), c.files);
        LookupSystemFontCatalogue(catalogue, "Arial", 0, facts);
        EXPECT_EQ(EntryCount(catalogue), c.entries) << "a second lookup adds nothing";
    }
}

TEST_F(SystemFontCatalogueTest, KnownFacesAreReportedExactly)
{
    struct Case
    {
        const char* version;
        const char* file;
        // The face index starts at zero while faceCount is the total for the file, so face 2 of 3
        // is the last face of ArialHB.
        int face;
        int faceCount;
        const char* family;
        const char* style;
        // FreeType's style bits are 1 for italic and 2 for bold, so Bold Italic is 3. Weights such
        // as Light or Book set neither bit and show up in the style name alone.
        int styleFlags;
        int faceFlags;
    };
    const Case cases[] = {
        {"8.1", "ArialHB", 2, 3, "Arial Hebrew", "Light", 0, 2073},
        {"7.1", "ArialHB", 2, 3, "Arial Hebrew", "Light", 0, 2073},
        {"8.1", "AppleColorEmoji@2x", 0, 1, "Apple Color Emoji", "Regular", 0, 2105},
        {"7.1", "STHeiti-Light", 0, 10, ".HeitiUI TC", "Light", 0, 2105},
        {"8.0", "STHeiti-Light", 0, 5, "Heiti TC", "Light", 0, 2105},
        {"8.0", "Kohinoor", 0, 1, "Kohinoor Devanagari", "Book", 0, 601},
        {"8.2", "Kohinoor", 0, 1, "Kohinoor Devanagari", "Book", 0, 537},
        {"8.2", "Keycaps", 4, 8, ".Keycaps A", "Popups", 2, 2137},
        {"8.0", "_H_HelveticaNeueInterface", 1, 6, ".Helvetica Neue Interface", "Regular", 0, 2137},
        {"8.2", "EuphemiaCAS", 2, 3, "Euphemia UCAS", "Italic", 1, 2075},
        {"8.2", "Cochin", 3, 4, "Cochin", "Bold Italic", 3, 2139},
        {"9.0", "SanFranciscoText-Regular", 0, 1, ".San Francisco Text", "Regular", 0, 537},
        {"8.1", "HiraginoKakuGothicW3", 0, 1, "Hiragino Kaku Gothic ProN", "W3", 0, 57},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.file << " " << c.face);
        bool catalogued = false;
        SystemFontFaceFacts facts = Lookup(c.version, c.file, c.face, &catalogued);
        // An ASSERT leaves the whole test at the first row that fails, so the facts of a file that
        // was not found are never compared.
        ASSERT_TRUE(catalogued);
        EXPECT_EQ(facts.faceCount, c.faceCount);
        ASSERT_TRUE(facts.facePresent);
        EXPECT_EQ(facts.familyName, c.family);
        EXPECT_EQ(facts.styleName, c.style);
        EXPECT_EQ(facts.styleFlags, c.styleFlags);
        EXPECT_EQ(facts.faceFlags, c.faceFlags);
    }
    EXPECT_TRUE(IsSystemFontCatalogueRowKnown(SystemFontRelease::k8_1, "ArialHB", 2));
    EXPECT_FALSE(IsSystemFontCatalogueRowKnown(SystemFontRelease::k8_1, "AlNile", 0)) << "a marked placeholder";
}

TEST_F(SystemFontCatalogueTest, FaceCountsAndAbsentFacesAndFiles)
{
    bool catalogued = false;
    // ArialHB has faces 0 to 2, so index 3 is one past the end. The file still counts as
    // catalogued and reports its face count, and facePresent alone tells that the face is absent.
    SystemFontFaceFacts facts = Lookup("8.1", "ArialHB", 3, &catalogued);
    EXPECT_TRUE(catalogued);
    EXPECT_EQ(facts.faceCount, 3);
    EXPECT_FALSE(facts.facePresent);

    // Files of other releases, or of none, are not catalogued: the font system opens
    // them. Nor are files with placeholder rows, even where some faces are known
    // (AlNile in 8.1 has two known faces of four).
    for (const auto& [version, file] :
         {std::pair{"8.2", "AppleColorEmoji@2x"}, std::pair{"7.1", "Kohinoor"},
          std::pair{"8.1", "SanFranciscoText-Regular"}, std::pair{"8.1", "DejaVuSans"}, std::pair{"8.1", "AlNile"},
          std::pair{"7.1", "AlNile"}, std::pair{"8.0", "Chalkduster"}})
    {
        // Lookup writes the flag on each call, so the true left by the ArialHB check above cannot
        // carry over into this loop.
        Lookup(version, file, 0, &catalogued);
        EXPECT_FALSE(catalogued) << version << " " << file;
    }
}

TEST_F(SystemFontCatalogueTest, AddOverwritesAPresentFace)
{
    SystemFontCatalogue catalogue;
    AddSystemFontCatalogueEntry(catalogue, "Mine", 1, "A", "B", 0, 1);
    AddSystemFontCatalogueEntry(catalogue, "Mine", 1, "C", "D", 2, 3);
    // One entry under face index 1 shows that faces are keyed by their index and not stored by
    // position, and that the second call replaced the first.
    ASSERT_EQ(catalogue["Mine"].size(), 1u);
    EXPECT_STREQ(catalogue["Mine"][1].familyName, "C");
    // A catalogue that holds entries is not filled again.
    PopulateSystemFontCatalogue(catalogue, SystemFontRelease::k8_2AndLater);
    // The size is still one file, so the release's list was skipped as a whole and not merged in.
    EXPECT_EQ(catalogue.size(), 1u);
}

// A plain TEST is enough, as the key is worked out from the path text and needs neither the
// version flags nor the installed services.
TEST(SystemFontCatalogueKeyTest, DropsFolderAndLastExtension)
{
    EXPECT_EQ(SystemFontCatalogueKey("/System/Library/Fonts/Core/AppleColorEmoji@2x.ttf"), "AppleColorEmoji@2x");
    EXPECT_EQ(SystemFontCatalogueKey("Fonts/Cache/STHeiti-Light.ttc"), "STHeiti-Light");
    // Just the last extension is cut, so a dot inside the name stays part of the key.
    EXPECT_EQ(SystemFontCatalogueKey("a.b.otf"), "a.b");
    EXPECT_EQ(SystemFontCatalogueKey("NoExtension"), "NoExtension");
}
} // namespace

// Rich-text markup: records, values and the nesting rule.
#include "runtime/text/RichText.h"

#include <gtest/gtest.h>

namespace
{
// Each call starts a fresh list, so index 0 is the record of the text's first tag. The texts are
// plain ASCII, so positions can be counted in characters.
std::vector<TextFormatChange> Parse(const std::string& text)
{
    std::vector<TextFormatChange> changes;
    ParseRichText(UTF16String(text), changes);
    return changes;
}

// The flags are written in hex below: a closing record carries its tag's own bit plus 0x8000, so
// 0x8001 ends bold.
struct Expected
{
    int position, skipLength, flags;
};

// The count is asserted first because the loop indexes `changes` by the expected size. A failed
// assertion leaves only this helper, and the calling test goes on to its next text.
void ExpectRecords(const std::string& text, const std::vector<Expected>& expected)
{
    SCOPED_TRACE(text);
    std::vector<TextFormatChange> changes = Parse(text);
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(changes[i].position, expected[i].position) << i;
        EXPECT_EQ(changes[i].skipLength, expected[i].skipLength) << i;
        EXPECT_EQ(changes[i].flags, expected[i].flags) << i;
    }
}

// Compares the packed 32-bit values, so alpha counts as much as the three colour channels.
bool SameColor(ColorRGBA32 a, ColorRGBA32 b)
{
    return a.GetUInt32() == b.GetUInt32();
}

TEST(RichTextTest, RecordsPointAtTheirTags)
{
    ExpectRecords("<b>A</b>", {{0, 3, 0x1}, {4, 4, 0x8001}});
    // The "x" shifts the first tag to 1. The inner pair sits at 4 and 8, around the "y" at 7, and
    // records follow text order, not nesting depth.
    ExpectRecords("x<i><b>y</b></i>", {{1, 3, 0x2}, {4, 3, 0x1}, {8, 4, 0x8001}, {12, 4, 0x8002}});
    ExpectRecords("<size=30>big</size>", {{0, 9, 0x8}, {12, 7, 0x8008}});
    ExpectRecords("<material=2>m</material>", {{0, 12, 0x10}, {13, 11, 0x8010}});
    // "b" followed by '=' ends at the '='; the rest of the tag is text.
    ExpectRecords("<b=x>y</b>", {{0, 3, 0x1}, {6, 4, 0x8001}});
    // A tag that never closes takes the rest of the text.
    ExpectRecords("<quad size=5", {{0, 12, 0x28}, {0, 0, 0x8028}});
}

TEST(RichTextTest, ValuesOfColourSizeAndMaterial)
{
    // Tag names and colour names both match whatever their case.
    std::vector<TextFormatChange> changes = Parse("<COLOR=Red>x</color>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, 0x4);
    EXPECT_TRUE(SameColor(changes[0].color, ColorRGBA32(255, 0, 0, 255)));

    // The leading space is skipped and reading stops at the "p", giving 42. Records alternate
    // between opening and closing, so index 2 is the material tag.
    changes = Parse("<size= 42px>a</size><material=-3>b</material>");
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].size, 42) << "read as atol reads it";
    EXPECT_EQ(changes[2].material, -3);
    // A value without digits still makes a record, with size 0.
    EXPECT_EQ(Parse("<size=px>a</size>")[0].size, 0);
}

TEST(RichTextTest, ColourValues)
{
    struct Case
    {
        const char* value;
        ColorRGBA32 color;
    };
    // Short hex forms double each digit, so "#0f08" gives 00, ff, 00 and 88, an alpha of 136.
    // Without alpha digits alpha is 255. Five digits fit no form and give white, as does an
    // unknown name. Two bare quotes are too short to be stripped.
    const Case cases[] = {
        {"#0f08", {0, 255, 0, 136}},       {"#00ff00", {0, 255, 0, 255}},   {"#12345", {255, 255, 255, 255}},
        {"#11223344", {0x11, 0x22, 0x33, 0x44}}, {"#abc", {0xaa, 0xbb, 0xcc, 255}}, {"\"blue\"", {0, 0, 255, 255}},
        {"'navy'", {0, 0, 128, 255}},      {"\"\"", {255, 255, 255, 255}}, {"LightBlue", {173, 216, 230, 255}},
        {"aqua", {0, 255, 255, 255}},      {"nosuch", {255, 255, 255, 255}}, {"", {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        std::vector<TextFormatChange> changes = Parse(std::string("<color=") + c.value + ">x</color>");
        // An unreadable colour still yields both records: the tag is kept with white rather than
        // treated as text.
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_TRUE(SameColor(changes[0].color, c.color)) << std::hex << changes[0].color.GetUInt32();
    }
}

TEST(RichTextTest, QuadAttributesAndTheImpliedClosingRecord)
{
    // The tag starts after the "a" and runs 54 units up to and including the '>'. Material, size
    // and quad bits add up to 0x38, while the four rectangle attributes set no bit.
    std::vector<TextFormatChange> changes =
        Parse("a<quad material=1 size=20 x=0.5 y=0 width=0.5 height=1>b");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].position, 1);
    EXPECT_EQ(changes[0].flags, 0x38);
    EXPECT_EQ(changes[0].size, 20);
    EXPECT_EQ(changes[0].material, 1);
    EXPECT_EQ(changes[0].quadX, 0.5f);
    EXPECT_EQ(changes[0].quadY, 0.0f);
    EXPECT_EQ(changes[0].quadWidth, 0.5f);
    EXPECT_EQ(changes[0].quadHeight, 1.0f);
    EXPECT_EQ(changes[0].skipLength, 54);
    // The implied closing record shares the quad's position and skips nothing, so a walker pops
    // the quad's format without stepping over the "b".
    EXPECT_EQ(changes[1].position, 1);
    EXPECT_EQ(changes[1].flags, 0x8038);
    EXPECT_EQ(changes[1].skipLength, 0);

    // Only the quad and colour bits are set, 0x20 plus 0x4. The bad x neither sets a bit nor
    // spoils the rest of the tag.
    changes = Parse("<quad color=#ff0000 x=bad>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, 0x24);
    EXPECT_TRUE(SameColor(changes[0].color, ColorRGBA32(255, 0, 0, 255)));
    EXPECT_EQ(changes[0].quadX, 0.0f) << "an unreadable number keeps the default";
    EXPECT_EQ(changes[0].quadWidth, 1.0f);
    ExpectRecords("<quad>", {{0, 6, 0x20}, {0, 0, 0x8020}});
}

TEST(RichTextTest, MarkupThatDoesNotNestLeavesNoRecords)
{
    // One fault empties the whole list: in the sixth text the bold pair nests correctly, yet the
    // "width" tag between its halves discards it too.
    for (const char* text : {"<b><i>x</b></i>", "<b>x", "x</b>", "<quad></quad>", "<x>a</x>", "<b><width>a</b>",
                             "<size=3><b>x</size></b>"})
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Parse(text).empty());
    }
}

TEST(RichTextTest, TextThatIsNoTag)
{
    // Here the '<' is ordinary text: a space inside the brackets, a longer or unknown name, or a
    // '=' after a closing name stops the match.
    for (const char* text : {"< b>x</b >", "<b >x", "<bold>", "<", "a<", "</b=1>", "<colour=red>", "<>"})
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Parse(text).empty());
    }
    // An unmatched '<' does not count against nesting. "<b x" stays text from 3 to 6, and the
    // italic pair around it survives. Had it counted as an opening bold tag, the list would be
    // empty.
    ExpectRecords("<i><b x</i>", {{0, 3, 0x2}, {7, 4, 0x8002}});
}

TEST(RichTextTest, RecordsAreAppendedAfterTheCallersOwn)
{
    // The one default record stands for the caller's own. The valid text adds two, and the
    // unclosed one after it must leave those three alone.
    std::vector<TextFormatChange> changes(1);
    ParseRichText(UTF16String(std::string("<b>a</b>")), changes);
    EXPECT_EQ(changes.size(), 3u);
    ParseRichText(UTF16String(std::string("<b>a")), changes);
    EXPECT_EQ(changes.size(), 3u) << "an invalid text drops only its own records";
}

TEST(RichTextTest, FormatStackAppliesRecordsAndKeepsItsBase)
{
    TextFormatStack stack(ColorRGBA32(255, 255, 255, 255), 12, 0);
    std::vector<TextFormatChange> changes = Parse("<b><i><size=30><color=red>x</color></size></i></b>");
    ASSERT_EQ(changes.size(), 8u);
    // Each opening record pushes a copy of the top entry with one property changed, so the
    // innermost format still has bold and italic (1 | 2 = 3) beside its own size and colour.
    for (int i = 0; i < 4; ++i)
        stack.Apply(changes[size_t(i)]);
    EXPECT_EQ(stack.Top().style, 3);
    EXPECT_EQ(stack.Top().size, 30);
    EXPECT_TRUE(SameColor(stack.Top().color, ColorRGBA32(255, 0, 0, 255)));
    // Four closing records undo the four pushes and bring back the base's style 0 and size 12.
    for (int i = 4; i < 8; ++i)
        stack.Apply(changes[size_t(i)]);
    EXPECT_EQ(stack.Top().style, 0);
    EXPECT_EQ(stack.Top().size, 12);
    stack.Apply(changes[7]); // closing with only the base left
    EXPECT_EQ(stack.Depth(), 1u);
    EXPECT_EQ(stack.Top().size, 12);
}
} // namespace

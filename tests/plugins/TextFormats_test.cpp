// Amount texts, table texts and enumeration descriptions.
#include "game/plugins/GeneralExtensions.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "System/ComponentModel/DescriptionAttribute.h"
#include "tests/plugins/PluginTestSupport.h"

#include <string>
#include <vector>

namespace game_test
{
// Checks the text helpers: numbers to grouped text and back, tables of lines and ^-separated cells
// with their JSON form, enumeration members looked up through descriptions, and a first-match
// search. TableKind is registered with the object runtime below, since the lookup by type works on
// that registration. The fixture copies managed tables and lists into standard vectors of UTF-8
// strings, so a whole result is compared in one assertion, and it captures the log, where the
// parser reports rows of unexpected width.
enum class TableKind : int32_t
{
    Plain = 0,
    Sounds = 1,
    Texts = 2,
};
}

// Names and values are repeated here by hand, so a member added to the enum or renumbered has to
// be changed in this list as well. Plain gets no description; the fallback to the bare name is
// tested with it.
OBJRT_REGISTER(game_test::TableKind, "GameTests", "TableKind")
{
    c.Enum({{"Plain", 0}, {"Sounds", 1}, {"Texts", 2}});
    System::ComponentModel::DescriptionAttribute::OnEnumMember(c.Class(), "Sounds", "sound mapping");
    System::ComponentModel::DescriptionAttribute::OnEnumMember(c.Class(), "Texts", "localized texts");
}

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;
using VantaExtensions::EnumUtil;
using VantaExtensions::GeneralExtensions;

class TextFormatTest : public GameFixture
{
protected:
    static std::vector<std::vector<std::string>> Rows(const Ref<GeneralExtensions::Table>& table)
    {
        std::vector<std::vector<std::string>> rows;
        for (int32_t i = 0; i < table->get_Count(); ++i)
        {
            rows.emplace_back();
            Ref<GeneralExtensions::Row> row = table->get_Item(i);
            for (int32_t j = 0; j < row->get_Count(); ++j)
                rows.back().push_back(row->get_Item(j)->ToUtf8());
        }
        return rows;
    }
    static std::vector<std::string> Texts(const Ref<GeneralExtensions::Texts>& texts)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < texts->get_Count(); ++i)
            out.push_back(texts->get_Item(i)->ToUtf8());
        return out;
    }
    std::vector<std::string> Errors() const { return LoggedLines(m_Log); }
    vanta::test::LogCapture m_Log;
};

TEST_F(TextFormatTest, FormatGroupsDigitsAfterConvertingToAWholeNumber)
{
    // Fractions round to the nearest whole number and halves go to the even neighbour: 0.5 gives
    // 0, 1.5 gives 2, 2.5 gives 2 again. -1 becomes the word Invalid, and 9000000000000 needs more
    // than 32 bits.
    const struct
    {
        Ref<System::Object> number;
        const char* text;
    } cases[] = {
        {String::NewUtf8("2500"), "2,500"},
        {objrt::Box<int32_t>(-1), "Invalid"},
        {objrt::Box<double>(0.5), "0"},
        {objrt::Box<double>(1.5), "2"},
        {objrt::Box<double>(2.5), "2"},
        {objrt::Box<int32_t>(0), "0"},
        {objrt::Box<int32_t>(999), "999"},
        {objrt::Box<int64_t>(1234567), "1,234,567"},
        {objrt::Box<int64_t>(9000000000000LL), "9,000,000,000,000"},
        {objrt::Box<float>(1000.4f), "1,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneralExtensions::Format(c.number)->ToUtf8(), c.text) << c.text;
    EXPECT_THROW(GeneralExtensions::Format(String::NewUtf8("12a")), objrt::ManagedException);
}

TEST_F(TextFormatTest, UnFormatReadsGroupedTextsBack)
{
    EXPECT_EQ(GeneralExtensions::UnFormat(String::NewUtf8("1,234,567")), 1234567);
    EXPECT_EQ(GeneralExtensions::UnFormat(String::NewUtf8(" -1,000 ")), -1000);
    EXPECT_EQ(GeneralExtensions::UnFormat(objrt::Box<int32_t>(42)), 42);
    EXPECT_THROW(GeneralExtensions::UnFormat(String::NewUtf8("1,x")), objrt::ManagedException);
    // Well formed, but above 2147483647, the largest signed 32-bit value, so it throws and does
    // not wrap around.
    EXPECT_THROW(GeneralExtensions::UnFormat(String::NewUtf8("3,000,000,000")), objrt::ManagedException);
}

TEST_F(TextFormatTest, ParseSplitsLinesAndCellsAndReportsRowsOfTheWrongWidth)
{
    using Rows_t = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Rows(GeneralExtensions::Parse(String::NewUtf8(""))), Rows_t{});
    EXPECT_EQ(Rows(GeneralExtensions::Parse(String::NewUtf8("id^name\n"))), (Rows_t{{"id", "name"}}));
    // Lines are cut at the line feed alone, so the carriage return stays in the last cell; the
    // final line feed adds no empty row.
    EXPECT_EQ(Rows(GeneralExtensions::Parse(String::NewUtf8("id^name\r\n7^x\r\n"))),
              (Rows_t{{"id", "name\r"}, {"7", "x\r"}}));
    EXPECT_TRUE(Errors().empty());

    // Line 3 is empty (skipped, still counted); line 4 has two cells of three.
    EXPECT_EQ(Rows(GeneralExtensions::Parse(String::NewUtf8("id^name^hp\n1^a^2\n\n3^b\n4^c^5^6"))),
              (Rows_t{{"id", "name", "hp"}, {"1", "a", "2"}, {"3", "b"}, {"4", "c", "5", "6"}}));
    // The expected width is that of the first row, and 2/3 reads as found against expected. Both
    // odd rows stay in the table unpadded and uncut.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Something wrong with MTF at line: 4 columnCount: 2/3",
                                                  "Something wrong with MTF at line: 5 columnCount: 4/3"}));
}

TEST_F(TextFormatTest, JsonRowsPutEachPairRightAfterTheBrace)
{
    Ref<GeneralExtensions::Table> table =
        GeneralExtensions::Parse(String::NewUtf8("id^name^hp\r\n7^\"Bob\"^30\r\n8\r\n9^\"Al\"^1^extra^more"));
    // Because each new pair is put in front of the earlier ones, id, name, hp come out reversed.
    // Cells are copied as they stand, so the quotes around Bob come from the table text, while
    // carriage returns are dropped. Row 8 has one cell and gives one pair; cells beyond the
    // header's three columns are left out.
    EXPECT_EQ(Texts(GeneralExtensions::GetJsonFromTable(table, 0)),
              (std::vector<std::string>{"{\"hp\":30,\"name\":\"Bob\",\"id\":7}", "{\"id\":8}",
                                        "{\"hp\":1,\"name\":\"Al\",\"id\":9}"}));
    // The second argument is the first column to use: 1 skips id, and 5, past the last column,
    // gives an empty object per data row.
    EXPECT_EQ(Texts(GeneralExtensions::GetJsonFromTable(GeneralExtensions::Parse(String::NewUtf8("id^name\n7^x")), 1)),
              (std::vector<std::string>{"{\"name\":x}"}));
    EXPECT_EQ(Texts(GeneralExtensions::GetJsonFromTable(table, 5)), (std::vector<std::string>{"{}", "{}", "{}"}));
    EXPECT_TRUE(GeneralExtensions::GetJsonFromTable(GeneralExtensions::Parse(String::NewUtf8("id^name")), 0)
                    ->get_Count() == 0);
}

TEST_F(TextFormatTest, EnumerationMembersAreFoundByTheirDescriptionOrName)
{
    EXPECT_EQ(EnumUtil::stringValueOf(objrt::Box(TableKind::Sounds))->ToUtf8(), "sound mapping");
    EXPECT_EQ(EnumUtil::stringValueOf(objrt::Box(TableKind::Plain))->ToUtf8(), "Plain");
    Ref<System::Object> texts = EnumUtil::enumValueOf(String::NewUtf8("localized texts"), objrt::TypeOf<TableKind>());
    EXPECT_EQ(objrt::Unbox<TableKind>(texts), TableKind::Texts);
    EXPECT_EQ(objrt::Unbox<TableKind>(EnumUtil::enumValueOf(String::NewUtf8("Plain"), objrt::TypeOf<TableKind>())),
              TableKind::Plain);
    // A member with a description is not found by its name.
    for (const char* text : {"Sounds", "sound Mapping", ""})
    {
        // Caught by hand because the text of the message is checked too; the failure line is
        // reached when nothing was thrown. The second text differs in one capital, so matching is
        // case-sensitive.
        try
        {
            EnumUtil::enumValueOf(String::NewUtf8(text), objrt::TypeOf<TableKind>());
            ADD_FAILURE() << text;
        }
        catch (const objrt::ManagedException& e)
        {
            EXPECT_STREQ(e.what(), "System.ArgumentException: The string is not a description or value of the "
                                   "specified enum.");
        }
    }
}

TEST_F(TextFormatTest, TryGetFirstGivesTheFirstMatchOrTheDefault)
{
    std::vector<int> values{3, 8, 10};
    int first = -1;
    EXPECT_TRUE(GeneralExtensions::TryGetFirst(values, [](int v) { return v % 2 == 0; }, first));
    EXPECT_EQ(first, 8);
    // 10 is not above 10, so nothing matches, and the 8 left in first is overwritten with 0.
    EXPECT_FALSE(GeneralExtensions::TryGetFirst(values, [](int v) { return v > 10; }, first));
    EXPECT_EQ(first, 0);
}
}
}

// Every enumeration the script API declares is registered with the object runtime under
// its C++ type, as an enum, with each of its values' names (and numbers, where the
// declaration gives them plainly; a registration may add second names): the test reads the declarations from the API's sources
// (api/ and its libraries), so an enumeration added later without its registration
// fails here.
#include "EnumDeclarations.h"

#include <gtest/gtest.h>

namespace
{
using namespace enum_walk;

TEST(ScriptEnumTest, TheReaderFindsScopesNamesAndValues)
{
    std::vector<DeclaredEnum> found;
    Declarations("sample.h", R"(
#define NOT_AN_ENUM(x) enum class Hidden { A }
namespace Outer::Inner
{
enum class Forward : int32_t;
// enum class Commented { X };
template <class T> class Box;
class Holder : public Base<int>
{
    OBJRT_CLASS(Holder, Base)
    void Method(class Other* other) { enum class Local { Q }; }
    enum class Nested : int32_t
    {
        First = -1,
        Second,
        Third = 1 << 4,
        Both = Second | Third, // 16 | 0
        Opaque = sizeof(int),
    };
};
enum Plain { P0, P1 };
} // namespace Outer::Inner
namespace
{
enum class Hidden : uint8_t { H = 'x' };
}
)",
                 found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].cppName, "Outer::Inner::Holder::Nested");
    ASSERT_EQ(found[0].values.size(), 5u);
    const std::pair<const char*, std::optional<int64_t>> expected[] = {
        {"First", -1}, {"Second", 0}, {"Third", 16}, {"Both", 16}, {"Opaque", std::nullopt}};
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(found[0].values[i].name, expected[i].first);
        EXPECT_EQ(found[0].values[i].value, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(found[1].cppName, "(anonymous namespace)::Hidden");
    ASSERT_EQ(found[1].values.size(), 1u);
    EXPECT_FALSE(found[1].values[0].value) << "a character literal is left unread";
}

TEST(ScriptEnumTest, EveryEnumerationOfTheApiIsRegisteredWithItsValueNames)
{
    const std::vector<DeclaredEnum> declared = SourceEnumerations(fs::path(VANTA_SOURCE_DIR) / "api");
    // The API declares well over a hundred; far fewer means the reader lost its way.
    EXPECT_GT(declared.size(), 120u);
    std::set<std::string> seen;
    for (const DeclaredEnum& e : declared)
    {
        EXPECT_TRUE(seen.insert(e.cppName).second) << e.cppName << " declared twice";
        ExpectRegistered(e);
    }
}
} // namespace

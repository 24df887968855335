// The status bar's answers come from the bundle's information file.
#include "Classes/UI/ViewHandling.h"
#include "plat/bundle.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// Each row writes a new information file and clears the kept answers, without which every row
// would get those of the first.
TEST(StatusBarTest, HiddenAndStyleFollowTheInformationFile)
{
    const std::string saved = plat::Bundle::Main().GetPath();
    struct Case
    {
        const char* info;
        bool hidden;
        int style;
    };
    // Without its key the bar is hidden and the style is 0. Both black styles give 1, and any
    // other name, such as the light one, gives 0.
    const Case cases[] = {
        {"{}", true, 0},
        {R"({"UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleBlackOpaque"})", false, 1},
        {R"({"UIStatusBarHidden": true, "UIStatusBarStyle": "UIStatusBarStyleBlackTranslucent"})", true, 1},
        {R"({"UIStatusBarStyle": "UIStatusBarStyleLightContent"})", true, 0},
        {R"({"UIStatusBarHidden": "NO"})", true, 0}, // not a bool: as if absent
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.info);
        vanta::test::TempDir bundle;
        ASSERT_TRUE(vanta::test::WriteFile(bundle / "Info.json", c.info));
        plat::Bundle::Main().SetPath(bundle.Path());
        ResetStatusBarCacheForTests();
        EXPECT_EQ(StatusBarHiddenImpl(), c.hidden);
        EXPECT_EQ(StatusBarStyleImpl(), c.style);
    }
    // The temporary directories are gone by now, so the real path returns and the answers read
    // from the last of them are dropped.
    plat::Bundle::Main().SetPath(saved);
    ResetStatusBarCacheForTests();
}

// The first bundle's values, false and 1, both differ from the defaults true and 0 that the second
// one yields, so a fresh reading could not pass unnoticed.
TEST(StatusBarTest, TheAnswersAreReadOnceAndKept)
{
    const std::string saved = plat::Bundle::Main().GetPath();
    vanta::test::TempDir first, second;
    ASSERT_TRUE(vanta::test::WriteFile(first / "Info.json",
                                       R"({"UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleBlackOpaque"})"));
    ASSERT_TRUE(vanta::test::WriteFile(second / "Info.json", "{}"));
    plat::Bundle::Main().SetPath(first.Path());
    ResetStatusBarCacheForTests();
    EXPECT_FALSE(StatusBarHiddenImpl());
    EXPECT_EQ(StatusBarStyleImpl(), 1);
    // Another information file later changes nothing.
    plat::Bundle::Main().SetPath(second.Path());
    EXPECT_FALSE(StatusBarHiddenImpl());
    EXPECT_EQ(StatusBarStyleImpl(), 1);
    // Only after this does the second bundle count.
    ResetStatusBarCacheForTests();
    EXPECT_TRUE(StatusBarHiddenImpl());
    EXPECT_EQ(StatusBarStyleImpl(), 0);
    plat::Bundle::Main().SetPath(saved);
    ResetStatusBarCacheForTests();
}
} // namespace

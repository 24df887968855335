// The small popups in the game bundle, tried as a player would: the terms pages from the
// boot scene's terms button, the navigation bar's Summon entering the summoning screen,
// the merchant's and the arena shop's refresh confirmations, where a material drops from
// the crafting screen's material, and the daily login's claim. Each popup is its own
// prefab (its screen line names its labels), never the catalogue's stand-in panel.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
using namespace game_bundle_test;

class GamePopupPrefabsShotsTest : public GameBundleShotsTest
{
protected:
    // The game's own lines (its screens' lines among them) on the console.
    void SetUp() override
    {
        GameBundleShotsTest::SetUp();
        setenv("VANTA_GAME_LOG", "info", 1);
    }
    void TearDown() override
    {
        unsetenv("VANTA_GAME_LOG");
        GameBundleShotsTest::TearDown();
    }
    static std::string FromHome(const std::string& rest)
    {
        return "log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+60 " + rest;
    }
    // The screen line the named layer logged, empty without one.
    std::string ScreenLine(const std::string& name)
    {
        const std::string log = Log(), key = "Screen " + name + ":";
        const size_t at = log.find(key);
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    }
    static bool Has(const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; }
    // The names of the screens that logged their lines, in order (for a failure's message).
    std::string Screens()
    {
        const std::string log = Log();
        std::string names;
        for (size_t at = log.find("Screen "); at != std::string::npos; at = log.find("Screen ", at + 1))
            names += log.substr(at + 7, log.find(':', at) - at - 7) + " ";
        return names;
    }
};

TEST_F(GamePopupPrefabsShotsTest, TheBootsTermsButtonShowsTheTermsPages)
{
    ASSERT_EQ(Run("log:\"Screen Start_TermsConditionsPopup:\"+30 tap 516 22\n"
                  "log:\"Screen TermsAndConditionPopup:\"+1 screenshot shots/terms_pages.png\n"
                  "+1 tap 284 288\n+60 screenshot shots/terms_back.png\n+1 quit\n",
                  120),
              0)
        << Log();
    EXPECT_EQ(Log().find("Exception"), std::string::npos) << Log();
    const std::string line = ScreenLine("TermsAndConditionPopup");
    EXPECT_TRUE(Has(line, "\"Terms and Conditions\"")) << line;
    EXPECT_TRUE(Has(line, "\"1. Accounts.")) << line;
    EXPECT_TRUE(Has(line, "\"Back\"")) << line;
    const Image pages = Shot("shots/terms_pages.png");
    const Image back = Shot("shots/terms_back.png");
    ASSERT_EQ(pages.width, 568);
    EXPECT_GT(Colours(pages), 4);
    EXPECT_NE(pages.rgba, back.rgba);
}

// The navigation bar's summon opens the summoning screen as a stacked popup over the home
// screen (no scene is loaded); its menu's back button goes home.
TEST_F(GamePopupPrefabsShotsTest, TheNavigationBarsSummonOpensTheSummoningPopup)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_TOUR_PLAYER});
    ASSERT_EQ(Run(FromHome("tap 86 300\nlog:\"Screen GachaUILayer:\"+120 screenshot shots/summon.png\n"
                           "+1 tap 46 40\nlog:\"MainScreen is loaded successfully!\"+120 screenshot shots/home.png\n"
                           "+1 quit\n"),
                  120),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("GachaScreen is loaded successfully!"), std::string::npos) << "no summoning level";
    EXPECT_EQ(MissingInOrder(log, {"Screen GachaScreenScene:", "Screen GachaUILayer:", "MainScreen is loaded successfully!"}),
              "")
        << log;
    const Image summon = Shot("shots/summon.png"), home = Shot("shots/home.png");
    ASSERT_EQ(summon.width, 568);
    EXPECT_NE(summon.rgba, home.rgba);
    if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
        std::filesystem::copy_file(std::string(m_Temp / "run/out/shots/summon.png"),
                                   std::filesystem::path(keep) / "nav-summon.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST_F(GamePopupPrefabsShotsTest, TheShopsAskBeforeRefreshingTheirGoods)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_TOUR_PLAYER});
    ASSERT_EQ(Run(FromHome("tap 360 290\nlog:\"Screen UINormalShop:\"+30 tap 480 290\n"
                           "log:\"Screen UINormalShopReplenishConfirm:\"+1 screenshot shots/merchant_refresh.png\n"
                           "+1 tap 370 240\n+60 tap 538 28\n+120 tap 520 290\n"
                           "log:\"PVPArenaScene is loaded successfully!\"+300 tap 200 290\n"
                           "log:\"Screen UIPVPShop:\"+30 tap 480 290\n"
                           "log:\"Screen UIPVPReplenishConfirm:\"+1 screenshot shots/arena_refresh.png\n"
                           "+1 tap 370 240\n+60 quit\n"),
                  150),
              0)
        << Log();
    // Every good's picture is in the bundle: neither shop logs a failed download.
    EXPECT_EQ(Log().find("Exception"), std::string::npos) << Log();
    const std::string merchant = ScreenLine("UINormalShopReplenishConfirm");
    EXPECT_TRUE(Has(merchant, "\"Refresh the goods\"")) << merchant << "; the screens: " << Screens();
    EXPECT_TRUE(Has(merchant, "\"Yes\"") && Has(merchant, "\"No\"")) << merchant;
    const std::string arena = ScreenLine("UIPVPReplenishConfirm");
    EXPECT_TRUE(Has(arena, "\"Refresh the arena shop\"")) << arena;
    for (const char* name : {"shots/merchant_refresh.png", "shots/arena_refresh.png"})
    {
        const Image shot = Shot(name);
        ASSERT_EQ(shot.width, 568) << name;
        EXPECT_GT(Colours(shot), 4) << name;
    }
}

TEST_F(GamePopupPrefabsShotsTest, ACraftingMaterialShowsWhereItDropsAndTheDailyClaimIsConfirmed)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_TOUR_PLAYER});
    ASSERT_EQ(Run(FromHome("tap 536 240\nlog:\"Screen SideMenu:\"+1 tap 536 130\n"
                           "log:\"Screen BlackSmithLayerNew:\"+30 tap 120 245\n"
                           "log:\"Screen MaterialsLocationPopup:\"+90 screenshot shots/materials_location.png\n"
                           "+1 tap 284 270\n+60 tap 540 30\n+120 tap 40 260\n"
                           "log:\"DailyLoginPopup ready\"+90 tap 446 250\n"
                           "log:\"Screen DailyLoginConfirmPopup:\"+1 screenshot shots/daily_claim.png\n"
                           "+1 tap 284 234\n+60 quit\n"),
                  150),
              0)
        << Log();
    EXPECT_EQ(Log().find("Exception"), std::string::npos) << Log();
    const std::string location = ScreenLine("MaterialsLocationPopup");
    EXPECT_TRUE(Has(location, "\"Materials\"") && Has(location, "\"Found in\"")) << location << "; the screens: "
                                                                                   << Screens();
    EXPECT_TRUE(Has(location, "(0 empty)")) << "the material's icon: " << location;
    const std::string claim = ScreenLine("DailyLoginConfirmPopup");
    EXPECT_TRUE(Has(claim, "\"Collect\"") && Has(claim, "\"Daily login rewards\"")) << claim;
    // The claimed day's reward: its quantity and name, its picture set.
    EXPECT_TRUE(Has(claim, "\"500\"") && Has(claim, "\"Gold\"")) << claim;
    EXPECT_TRUE(Has(claim, "(0 empty)")) << claim;
    for (const char* name : {"shots/materials_location.png", "shots/daily_claim.png"})
    {
        const Image shot = Shot(name);
        ASSERT_EQ(shot.width, 568) << name;
        EXPECT_GT(Colours(shot), 4) << name;
    }
}
}

// Banner and interstitial ads over the platform's ad stand-ins: the layout arithmetic,
// rotations, loads, failures and clicks, and the interstitial's shared display state
// with the player paused while the ad covers the main view.
#include "Classes/Vanta/AdBanner.h"
#include "Classes/Vanta/Interstitial.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/ViewHandling.h"
#include "plat/ads.h"
#include "plat/notify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Events;

void RecordPause(bool paused)
{
    g_Events.push_back(paused ? "pause" : "resume");
}

class AdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Events.clear();
        plat::AdFake::Get().Reset();
        SetAdPlayerPauseHookForTests(&RecordPause);
        m_SavedHooks = GetShellHooks();
        GetShellHooks().invokeStaticScriptMethod = [](const char* className, const char* method) {
            g_Events.push_back(std::string(className) + "." + method);
        };
        RunDeferredPlatformCallbacksForTest();
        g_Events.clear();
        InterstitialShowState = 0;
    }
    void TearDown() override
    {
        SetAdPlayerPauseHookForTests(nullptr);
        GetShellHooks() = m_SavedHooks;
        plat::AdFake::Get().Reset();
        InterstitialShowState = 0;
    }
    static void RunDeferredPlatformCallbacksForTest();
    static plat::Point Center(const VantaADBanner& banner) { return banner.view()->Center(); }
    ShellHooks m_SavedHooks;
};
} // namespace

#include "Classes/Vanta/PlatformUtils.h"

namespace
{
void AdTest::RunDeferredPlatformCallbacksForTest()
{
    RunDeferredPlatformCallbacks();
}

TEST_F(AdTest, AStandardBannerSitsAtTheBottomOrJustBelowTheParent)
{
    plat::View parent({320.0f, 480.0f});
    VantaADBanner banner(&parent, 1);
    EXPECT_FALSE(banner.adVisible());
    banner.showBanner(false);
    EXPECT_FLOAT_EQ(Center(banner).x, 160.0f);
    EXPECT_FLOAT_EQ(Center(banner).y, 530.0f);
    banner.showBanner(true);
    EXPECT_FLOAT_EQ(Center(banner).x, 160.0f);
    EXPECT_FLOAT_EQ(Center(banner).y, 455.0f);
    EXPECT_FLOAT_EQ(banner.view()->GetBounds().width, 320.0f);
    EXPECT_FLOAT_EQ(banner.view()->GetBounds().height, 50.0f);
    // Manual layout: a standard banner keeps the parent's centre across.
    banner.positionForUserLayout({10.0f, 100.0f});
    banner.layoutBanner(-1);
    EXPECT_FLOAT_EQ(Center(banner).x, 160.0f);
    EXPECT_FLOAT_EQ(Center(banner).y, 100.0f);
}

TEST_F(AdTest, MediumRectanglesUseBothPlaces)
{
    plat::View parent({1024.0f, 768.0f});
    VantaADBanner banner(&parent, 0, plat::kAdTypeMediumRectangle);
    banner.showBanner(true);
    banner.positionForUserLayout({33.0f, 44.0f});
    const struct
    {
        int layout;
        float x, y;
    } cases[] = {{5, 874.0f, 643.0f}, {10, 512.0f, 384.0f}, {0, 150.0f, 125.0f}, {15, 33.0f, 44.0f}, {-1, 33.0f, 44.0f}};
    for (const auto& c : cases)
    {
        banner.layoutBanner(c.layout);
        EXPECT_FLOAT_EQ(Center(banner).x, c.x) << c.layout;
        EXPECT_FLOAT_EQ(Center(banner).y, c.y) << c.layout;
    }
}

TEST_F(AdTest, ARotationHidesTheBannerUntilItIsOver)
{
    plat::View parent({320.0f, 480.0f});
    VantaADBanner shown(&parent, 1);
    VantaADBanner notShown(&parent, 0);
    shown.showBanner(true);
    plat::NotificationCenter::Default().Post({"kVantaViewWillRotate", nullptr, {}});
    EXPECT_TRUE(shown.view()->IsHidden());
    EXPECT_TRUE(notShown.view()->IsHidden());
    parent.SetBounds({480.0f, 320.0f});
    plat::NotificationCenter::Default().Post({"kVantaViewDidRotate", nullptr, {}});
    EXPECT_FALSE(shown.view()->IsHidden());
    EXPECT_TRUE(notShown.view()->IsHidden());
    EXPECT_FLOAT_EQ(Center(shown).x, 240.0f);
    EXPECT_FLOAT_EQ(Center(shown).y, 295.0f);
}

TEST_F(AdTest, LoadsClicksAndFailuresOfABanner)
{
    plat::View parent({320.0f, 480.0f});
    VantaADBanner banner(&parent, 1);
    banner.showBanner(true);
    plat::AdFake::Get().Update();
    RunDeferredPlatformCallbacks();
    EXPECT_EQ(g_Events, std::vector<std::string>{"ADBannerView.FireBannerWasLoaded"});
    g_Events.clear();
    // A click pauses the player while the action lasts; its end resumes and tells scripts.
    plat::AdFake::Get().Click();
    EXPECT_EQ(g_Events, std::vector<std::string>{"pause"});
    plat::AdFake::Get().Update();
    RunDeferredPlatformCallbacks();
    EXPECT_EQ(g_Events, (std::vector<std::string>{"pause", "resume", "ADBannerView.FireBannerWasClicked"}));

    // A failed request: the message, and the banner goes below the parent.
    plat::AdFake::Get().settings.failure = "no ad to show";
    VantaADBanner failing(&parent, 1);
    failing.showBanner(true);
    testing::internal::CaptureStdout();
    plat::AdFake::Get().Update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADBannerView error: no ad to show\n");
    EXPECT_FALSE(failing.adVisible());
    EXPECT_FLOAT_EQ(Center(failing).y, 530.0f);
}

TEST_F(AdTest, TheInterstitialStatePausesWhileTheAdCoversTheMainView)
{
    VantaDefaultViewController presenter;
    VantaInterstitialAd ad(&presenter, false);
    plat::AdFake::Get().Update();
    RunDeferredPlatformCallbacks();
    EXPECT_EQ(g_Events, std::vector<std::string>{"ADInterstitialAd.FireInterstitialWasLoaded"});
    g_Events.clear();
    // A main view that goes away while nothing was asked for changes nothing.
    plat::NotificationCenter::Default().Post({"kVantaMainViewDidDisappear", nullptr, {}});
    EXPECT_EQ(InterstitialShowState, 0);
    ad.show();
    // The presentation makes the main view disappear: 1 -> 2, paused.
    EXPECT_EQ(InterstitialShowState, 2);
    ASSERT_NE(plat::ViewController::TopModal(), nullptr);
    EXPECT_EQ(g_Events, std::vector<std::string>{"pause"});
    // The person closes it: the main view comes back (2 -> 0, resumed); without
    // automatic reloading no ad is left.
    plat::ViewController::TopModal()->UserDismiss();
    EXPECT_EQ(InterstitialShowState, 0);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(ad.view(), nullptr);
    ad.show();
    EXPECT_EQ(plat::ViewController::TopModal(), nullptr);
    EXPECT_EQ(InterstitialShowState, 1);
    InterstitialShowState = 0;
    ad.reloadAD();
    EXPECT_NE(ad.view(), nullptr);
}

TEST_F(AdTest, AFailedInterstitialIsReplacedAtOnce)
{
    plat::AdFake::Get().settings.failure = "no fill";
    VantaDefaultViewController presenter;
    VantaInterstitialAd ad(&presenter, false);
    testing::internal::CaptureStdout();
    plat::AdFake::Get().Update();
    // The replacement asks again: it fails on the next pass too.
    ASSERT_NE(ad.view(), nullptr);
    EXPECT_FALSE(ad.view()->IsLoaded());
    plat::AdFake::Get().Update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADInterstitialAd error: no fill\nADInterstitialAd error: no fill\n");
}
} // namespace

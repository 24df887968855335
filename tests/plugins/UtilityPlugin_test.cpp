// The utility plugin: device facts from the profile, the rating prompt over the
// alert stand-in, zipping the log folder, the badge of local notifications, the SDK
// sink and the memory query.
#include "Classes/PlayerEntry.h"
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "api/GameObject.h"
#include "game/tests/GameTestSupport.h"
#include "plat/alert.h"
#include "plat/app.h"
#include "plat/bundle.h"
#include "plat/defaults.h"
#include "plat/keychain.h"
#include "plat/localnotify.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/sandbox.h"
#include "plat/store.h"
#include "plat/view.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/PlayerLoop.h"
#include "tests/plugins/PluginTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace game_test
{
// Drives the utility plugin's functions and checks what they leave behind in the platform layer's
// test doubles: profile, alert, store, notification list, user defaults and files. A button
// pressed in the rating prompt travels back as a native message: it is queued, handed over with
// the next frame to the object named PXUtilServiceManager, and its RateReceiver component appends
// the text to the list kept here. That list and the platform state are process-wide, so SetUp
// clears or saves them and TearDown puts the platform back.
std::vector<std::string>& RateReplies()
{
    static std::vector<std::string> s_Replies;
    return s_Replies;
}

// The script end of the rating prompt. The method is found through the name registered below, so
// both spellings must stay the same; the index of the button arrives as text, "2" for the third.
class RateReceiver : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(RateReceiver, VantaEngine::RiziBehaviour)

public:
    void OnRateInAppClickedButton(objrt::Ref<System::String> index) { RateReplies().push_back(index->ToUtf8()); }
};
}

OBJRT_REGISTER(game_test::RateReceiver, "GameTests", "RateReceiver")
{
    c.Method("OnRateInAppClickedButton", &game_test::RateReceiver::OnRateInAppClickedButton, objrt::attrs::Public);
}

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;

// Takes over a C string from the plugin and frees it, so it may be called just once per returned
// pointer. Null becomes <null>, which keeps it apart from an empty text; free accepts null.
std::string Copy(char* text)
{
    std::string out = text != nullptr ? text : "<null>";
    std::free(text);
    return out;
}

// Runs a shell command and returns its output, error stream included, followed by the word exit
// and the status from pclose. That is a wait status: 0 means success, but other values are not the
// bare exit code. If the pipe can't be opened the text is empty, and the searches for expected
// words then fail.
std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        output += "exit " + std::to_string(pclose(pipe));
    }
    return output;
}

class UtilityPluginTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        RateReplies().clear();
        ResetPluginNativesForTesting();
        plat::Alert::ResetForTesting();
        plat::Application::Shared().Reset();
        plat::NotificationFake::Get().Reset();
        // The profile, the state root and the bundle path are saved before this set-up or a test
        // replaces them, because they belong to the process and not to the fixture.
        m_OldProfile = plat::CurrentProfile();
        m_OldStateRoot = plat::GetStateRoot();
        plat::SetStateRoot(m_Device.Path());
        m_OldBundle = plat::Bundle::Main().GetPath();
        WriteInfo("1.2.0");
        std::filesystem::create_directories(Home() + "/Documents");
        std::filesystem::create_directories(Home() + "/Library/Preferences");
        // Two links are needed for a reply to reach a script: the player loop empties the native
        // queue with a frame, and the hook hands a message to the named object.
        GetPlayerLoopServices().sendNativeMessages = &SendNativeMessages;
        GetNativeMessageHooks().sendMessageToGameObject = &SendNativeMessageToScripts;
        Ref<VantaEngine::GameObject> manager =
            objrt::New<VantaEngine::GameObject>(String::NewUtf8("PXUtilServiceManager"));
        manager->AddComponent<RateReceiver>();
        // Pausing needs the player's settings in place.
        m_Settings = Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        SetManagerInSlot(kBuildSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        // One more frame delivers messages still queued while the hooks are in place. Then the
        // player is resumed if a prompt was left unanswered, which has to come before the settings
        // leave their slot.
        Frames(1);
        if (IsPlayerPaused())
            SetPlayerPausedFromShell(false);
        SetManagerInSlot(kBuildSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        plat::Alert::ResetForTesting();
        plat::MainQueue::Get().Clear();
        ResetPluginNativesForTesting();
        plat::StoreFake::Install(plat::StoreConfig());
        plat::NotificationFake::Get().Reset();
        plat::Application::Shared().Reset();
        GetNativeMessageHooks() = NativeMessageHooks();
        plat::SetCurrentProfile(m_OldProfile);
        plat::SetStateRoot(m_OldStateRoot);
        plat::Bundle::Main().SetPath(m_OldBundle);
        GameFixture::TearDown();
    }
    // The version becomes the first part of the key under which the answer is stored, and the host
    // and the id end up in the address of the review page.
    void WriteInfo(const std::string& version)
    {
        // A new folder per version: the bundle reads its information file once per path.
        const std::string folder = m_Bundles.Path() + "/app-" + version;
        std::filesystem::create_directories(folder);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when SetPath points the bundle at it.
        std::ofstream(folder + "/Info.json") << R"({"CFBundleVersion": ")" << version
                                             << R"(", "VantaReviewStoreHost": "store.test", "VantaReviewAppId": "123"})";
        plat::Bundle::Main().SetPath(folder);
    }
    void SetProfile(int timeZoneSeconds, const char* country, std::vector<std::string> languages)
    {
        plat::DeviceProfile profile = m_OldProfile;
        profile.timeZoneSeconds = timeZoneSeconds;
        profile.country = country;
        profile.languages = std::move(languages);
        plat::SetCurrentProfile(profile);
    }
    std::string Documents() const { return Home() + "/Documents"; }

    vanta::test::TempDir m_Device, m_Bundles;
    Object* m_Settings = nullptr;
    plat::DeviceProfile m_OldProfile;
    std::string m_OldStateRoot, m_OldBundle;
    vanta::test::LogCapture m_Log;
};

TEST_F(UtilityPluginTest, DeviceFactsComeFromTheProfile)
{
    // Seconds are cut to whole hours toward zero: -12600 is -3.5 hours and gives -3, where
    // rounding down would give -4; 19800 is 5.5 and gives 5; 3599 is still 0.
    const struct
    {
        int seconds;
        int hours;
    } zones[] = {{-12600, -3}, {19800, 5}, {0, 0}, {-3600, -1}, {3599, 0}, {50400, 14}};
    for (const auto& zone : zones)
    {
        SetProfile(zone.seconds, "BR", {"pt-BR", "en"});
        EXPECT_EQ(plugins::_getCurrentTimeZone(), zone.hours) << zone.seconds;
    }
    EXPECT_EQ(Copy(plugins::_getCurrentLanguage()), "pt-BR");
    EXPECT_EQ(Copy(plugins::_getCurrenDeviceLocale()), "BR");
    // An empty country and an empty language list both come back as null, not as an empty string.
    SetProfile(0, "", {});
    EXPECT_EQ(Copy(plugins::_getCurrentLanguage()), "<null>");
    EXPECT_EQ(Copy(plugins::_getCurrenDeviceLocale()), "<null>");

    plat::SetInterfaceOrientation(3);
    EXPECT_EQ(plugins::_getStatusBarOrientation(), 3);
    plat::SetInterfaceOrientation(1);
    EXPECT_EQ(plugins::_getStatusBarOrientation(), 1);
    EXPECT_GT(plugins::GetUsedMemorySize(), 1 << 20);
}

TEST_F(UtilityPluginTest, TheLocaleIsTheStoresLastPriceLocale)
{
    EXPECT_EQ(Copy(plugins::_getCurrentLocale()), "<null>");
    plat::StoreConfig config;
    std::string error;
    ASSERT_TRUE(plat::ParseStoreConfig(
        R"({"products":[{"id":"a","price":"1","locale":"en_US"},{"id":"b","price":"1","locale":"de_DE"}]})", config,
        error));
    plat::StoreFake::Install(config);
    // The products arrive through the main queue, so the locale is still null until the queue is
    // drained. Then the last product in the list counts: de_DE gives DE, the part after the
    // underscore.
    plugins::_loadProductList(R"([{"productId":"a"},{"productId":"b"}])");
    EXPECT_EQ(Copy(plugins::_getCurrentLocale()), "<null>");
    plat::MainQueue::Get().Drain();
    EXPECT_EQ(Copy(plugins::_getCurrentLocale()), "DE");
}

TEST_F(UtilityPluginTest, TheRatingPromptIsAskedOncePerVersion)
{
    // The key is the bundle version followed by a fixed ending, so each version has its own
    // answer.
    const std::string key = "1.2.0APP_RATE_KEY";
    EXPECT_TRUE(plugins::_needToShowReview());
    plugins::_askForReview("ignored", "Enjoying?", "Rate us", "Rate", "No thanks", "Later");
    ASSERT_TRUE(plat::Alert::IsShowing());
    EXPECT_EQ(plat::Alert::Current().title, "Enjoying?");
    EXPECT_EQ(plat::Alert::Current().buttons, (std::vector<std::string>{"Rate", "No thanks", "Later"}));
    EXPECT_TRUE(IsPlayerPaused());
    plugins::_askForReview("", "Again", "", "a", "b", "c"); // one prompt at a time

    // The third button keeps it due.
    ASSERT_TRUE(plat::Alert::Answer(2));
    EXPECT_FALSE(plat::Alert::IsShowing());
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_FALSE(plat::UserDefaults::Standard().HasKey(key));
    EXPECT_TRUE(plugins::_needToShowReview());
    EXPECT_TRUE(RateReplies().empty()); // delivered with the next frame
    Frames(1);
    EXPECT_EQ(RateReplies(), (std::vector<std::string>{"2"}));

    // The first stores 1 and opens the review page.
    plugins::_askForReview("", "Enjoying?", "Rate us", "Rate", "No thanks", "Later");
    ASSERT_TRUE(plat::Alert::Answer(0));
    Frames(1);
    EXPECT_EQ(RateReplies(), (std::vector<std::string>{"2", "0"}));
    EXPECT_EQ(plat::UserDefaults::Standard().ValueForKey(key)->integer, 1);
    EXPECT_EQ(plat::Application::Shared().OpenedURLs(),
              (std::vector<std::string>{"itms-apps://store.test/WebObjects/MZStore.woa/wa/"
                                        "viewContentsUserReviews?type=Purple+Software&id=123"}));
    EXPECT_FALSE(plugins::_needToShowReview());
    // The call checks for itself whether a prompt is due, so a stored answer keeps it from opening
    // even if the caller doesn't ask _needToShowReview first.
    plugins::_askForReview("", "Enjoying?", "Rate us", "Rate", "No thanks", "Later");
    EXPECT_FALSE(plat::Alert::IsShowing());

    // A new version asks again; the second button stores 3.
    WriteInfo("1.3.0");
    EXPECT_TRUE(plugins::_needToShowReview());
    plugins::_askForReview("", "Enjoying?", "Rate us", "Rate", "No thanks", "Later");
    ASSERT_TRUE(plat::Alert::Answer(1));
    EXPECT_EQ(plat::UserDefaults::Standard().ValueForKey("1.3.0APP_RATE_KEY")->integer, 3);
    EXPECT_FALSE(plugins::_needToShowReview());
    // Written through to the file.
    std::ifstream prefs(plat::UserDefaults::Standard().GetFilePath());
    const std::string text{std::istreambuf_iterator<char>(prefs), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("1.3.0APP_RATE_KEY"), std::string::npos);
}

TEST_F(UtilityPluginTest, TheLogFolderIsZippedWithoutTheStateFolder)
{
    std::filesystem::create_directories(Documents() + "/Log/old");
    std::ofstream(Documents() + "/Log/Log.txt") << "line one\nline two\n";
    std::ofstream(Documents() + "/Log/old/Purchase.txt") << "bought\n";
    // A plain text under the archive's own name: the run has to replace it, and must not pack it
    // into the new archive.
    std::ofstream(Documents() + "/Log/Log.zip") << "an archive of an earlier run";
    plugins::_zipLogFile();
    const std::string archive = Documents() + "/Log/Log.zip";
    // -t checks the stored data of the entries against their checksums; -Z1 below prints bare
    // entry names, one a line, which is why the searches for packed files end in a line feed.
    const std::string test = RunCommand("unzip -t '" + archive + "'");
    EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
    EXPECT_NE(test.find("exit 0"), std::string::npos) << test;
    const std::string list = RunCommand("unzip -Z1 '" + archive + "'");
    EXPECT_NE(list.find("Log.txt\n"), std::string::npos) << list;
    EXPECT_NE(list.find("old/Purchase.txt\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("Log.zip"), std::string::npos) << list;
    EXPECT_FALSE(std::filesystem::exists(Documents() + "/State"));
    EXPECT_FALSE(std::filesystem::exists(Documents() + "/State/State.zip"));
    EXPECT_NE(m_Log.ConsoleText().find("Zip is OK"), std::string::npos);

    // A single file is packed under the name it was given.
    std::ofstream(Documents() + "/single.txt") << "x";
    // Both paths are relative to the Documents folder, and the leading slash stays in the entry's
    // name.
    plugins::CompressFile("/single.txt", "/single.zip");
    EXPECT_NE(RunCommand("unzip -Z1 '" + Documents() + "/single.zip'").find("/single.txt"), std::string::npos);
}

TEST_F(UtilityPluginTest, LocalNotificationsSetTheBadgeWhenTheyFire)
{
    EXPECT_EQ(plugins::_getBadgeCount(), 0);
    plugins::_registerForLocalNotifications("Energy full", 60);
    EXPECT_EQ(plugins::_getBadgeCount(), 0);
    // A delay of 0 fires at once and sets the badge, yet the notification stays in the list: two
    // entries follow.
    plugins::_registerForLocalNotifications("Now", 0);
    EXPECT_EQ(plugins::_getBadgeCount(), 1);
    std::vector<plat::LocalNotification> scheduled = plat::NotificationFake::Get().Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[1].alertBody, "Now");
    // This exact comparison needs both calls to read the same time; no frame runs between them.
    EXPECT_EQ(scheduled[0].fireDate - scheduled[1].fireDate, 60.0);
    // Without going back to 0 the badge would be 1 already and the check after the wait would
    // prove nothing. 61 * 60 frames at 60 a second pass the 60-second mark of the first
    // notification.
    plugins::_setBadgeCount(0);
    Frames(1, 61 * 60); // 61 seconds later
    EXPECT_EQ(plugins::_getBadgeCount(), 1);
    plugins::_setBadgeCount(7);
    EXPECT_EQ(plugins::_getBadgeCount(), 7);
    plugins::_unregisterForLocalNotifications();
    EXPECT_TRUE(plat::NotificationFake::Get().Scheduled().empty());

    plugins::_registerForRemoteNotifications(1 | 4);
    EXPECT_EQ(plugins::_getEnabledRemoteNotificationTypes(), 5);
    plugins::_unregisterForRemoteNotifications();
    EXPECT_EQ(plugins::_getEnabledRemoteNotificationTypes(), 0);
}

// What a scheduled notification carries besides its text, and unregistration.
class UtilityNotificationFieldsTest : public UtilityPluginTest
{
};

TEST_F(UtilityNotificationFieldsTest, ALocalNotificationCarriesTheActionTheZoneAndTheBadge)
{
    // -12600 seconds, an offset of -3.5 hours. The notification keeps the exact seconds, unlike
    // _getCurrentTimeZone, which would say -3.
    SetProfile(-3 * 3600 - 1800, "CA", {"en"});
    // Without a translation the key itself is the action's text.
    plugins::_registerForLocalNotifications("Energy full", 60);
    // Written after the first call and into the same bundle folder, yet the second call finds it,
    // so the translation is looked up at the time of scheduling.
    std::ofstream(plat::Bundle::Main().GetPath() + "/Localizable.json") << R"({"View Details": "Voir"})";
    plugins::_registerForLocalNotifications("Plein", 120);
    std::vector<plat::LocalNotification> scheduled = plat::NotificationFake::Get().Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].alertAction.value_or("-"), "View Details");
    EXPECT_EQ(scheduled[1].alertAction.value_or("-"), "Voir");
    for (const plat::LocalNotification& n : scheduled)
    {
        EXPECT_EQ(n.timeZoneSeconds.value_or(0), -3 * 3600 - 1800);
        EXPECT_EQ(n.applicationIconBadgeNumber, 1);
        EXPECT_EQ(n.soundName.value_or(""), plat::kDefaultNotificationSoundName);
    }

    plugins::_registerForRemoteNotifications(2);
    EXPECT_TRUE(plat::NotificationFake::Get().IsRegisteredForRemoteNotifications());
    plugins::_unregisterForRemoteNotifications();
    EXPECT_FALSE(plat::NotificationFake::Get().IsRegisteredForRemoteNotifications());
}

TEST_F(UtilityPluginTest, UserDataAndPurchasesGoToTheSdkSink)
{
    plugins::_setUserData("player-9", 12, 3);
    plugins::_trackPurchase("gems100", "USD", 0.99);
    // The sink writes one JSON object a line in the order of the calls. 0.99 appears with 17
    // significant digits, a form that reads back as the same double.
    std::ifstream in(plat::SdkEventSink::Path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"event":"userData","userId":"player-9","level":12,"friendCount":3})",
                         R"({"event":"purchase","productId":"gems100","currency":"USD","price":0.98999999999999999})"}));
}
}
}

namespace game_test
{
namespace
{
// The caller gets nothing to free: a prompt object is made when the alert opens and goes away with
// the answer. The refused second call must not leave one behind, so the count stays at 1.
TEST_F(UtilityPluginTest, EachRatingPromptLivesUntilItsAnswer)
{
    EXPECT_TRUE(plugins::PXUtilServiceManager::needToShow());
    EXPECT_EQ(plugins::PTRateThisAppiOS::LiveCount(), 0);
    plugins::PXUtilServiceManager::showRateThisApp("", "Enjoying?", "Rate us", "Rate", "No thanks", "Later");
    EXPECT_EQ(plugins::PTRateThisAppiOS::LiveCount(), 1);
    plugins::PXUtilServiceManager::showRateThisApp("", "Again", "", "a", "b", "c");
    EXPECT_EQ(plugins::PTRateThisAppiOS::LiveCount(), 1) << "one prompt at a time";
    ASSERT_TRUE(plat::Alert::Answer(1));
    EXPECT_EQ(plugins::PTRateThisAppiOS::LiveCount(), 0);
    EXPECT_FALSE(plugins::PXUtilServiceManager::needToShow());
    EXPECT_EQ(&plugins::PXUtilServiceManager::sharedManager(), &plugins::PXUtilServiceManager::sharedManager());
}

TEST_F(UtilityPluginTest, TheProductPageCloseRestoresTheStatusBarAndDismissesThePage)
{
    // MakeKeyAndVisible below takes the key role from the current window, so it is remembered and
    // given back at the end, if there was one.
    plat::Window* previous = plat::Window::Key();
    plat::Screen* screen = plat::Screen::Connect("rate-page-test", plat::Size{320, 480}, 2.0f);
    {
        plat::Window window(screen);
        plat::ViewController root, page;
        window.SetRootViewController(&root);
        window.MakeKeyAndVisible();
        ASSERT_TRUE(root.PresentViewController(&page, false));
        // Set without animation, so the animated flag checked below comes from the prompt's own
        // change. Style 1 also differs from the 0 stored in the prompt, which makes the restoring
        // visible.
        plat::Application::Shared().SetStatusBarStyle(1, false);
        plugins::PTRateThisAppiOS prompt;
        prompt.statusBarStyle_ = 0;
        prompt.productViewControllerDidFinish();
        EXPECT_EQ(plat::Application::Shared().GetStatusBarStyle(), 0);
        EXPECT_TRUE(plat::Application::Shared().WasStatusBarStyleAnimated());
        EXPECT_EQ(root.GetPresentedViewController(), nullptr);
        // Nothing presented: only the style changes.
        prompt.statusBarStyle_ = 1;
        prompt.productViewControllerDidFinish();
        EXPECT_EQ(plat::Application::Shared().GetStatusBarStyle(), 1);
    }
    if (previous != nullptr)
        previous->MakeKeyAndVisible();
    plat::Application::Shared().SetStatusBarStyle(0, false);
}

TEST_F(UtilityPluginTest, LocalNotificationsAreAllCancelledThroughTheManager)
{
    plugins::PXUtilServiceManager& manager = plugins::PXUtilServiceManager::sharedManager();
    manager.registerForLocalNotifications("Your energy is full", 3600);
    manager.registerForLocalNotifications("Come back", 7200);
    EXPECT_EQ(plat::NotificationFake::Get().Scheduled().size(), 2u);
    manager.unregisterAllLocalNotifications();
    EXPECT_TRUE(plat::NotificationFake::Get().Scheduled().empty());
}
}
}

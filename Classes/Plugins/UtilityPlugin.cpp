// The utility plugin: locale, language and time zone, notifications and the badge,
// the status-bar orientation, the rating prompt, zipping the log and state folders,
// user data and purchases for the analytics SDKs, and the process's memory use.
#include "Classes/Plugins/PluginNatives.h"

#include "Classes/PlayerEntry.h"
#include "Classes/PluginBase/AppDelegateListener.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "plat/alert.h"
#include "plat/app.h"
#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/defaults.h"
#include "plat/files.h"
#include "plat/localnotify.h"
#include "plat/profile.h"
#include "plat/sandbox.h"
#include "plat/view.h"
#include "runtime/core/files/Log.h"

#include <minizip/zip.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plugins
{
namespace
{
// Serves the game through plain functions that turn null texts into empty strings and pass the
// work to two classes or the platform layer. Results come back as values, as malloc'd texts the
// caller owns, or as messages. Badge and remote-notification state share one lock, and due
// notifications are applied when the badge is used, not by a timer. A rating prompt pauses the
// player in showRateThisApp and resumes it in alertViewClickedButtonAtIndex, which also stores the
// answer. CompressFile builds an archive under a temporary name and swaps it in once complete.
constexpr const char* kReplyObject = "PXUtilServiceManager";
// Seconds from 2001-01-01 (the platform's date origin) to the host clock's start,
// 2015-01-01 00:00:00 UTC.
constexpr double kClockStartSince2001 = 441763200.0;

// The copy comes from malloc and belongs to the caller, who has to release it with free. The extra
// byte carries the terminating zero.
char* HeapCopy(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Fire dates and the current time both come from here, so they can be compared directly. The
// origin offset is 5113 days of 86400 seconds; a clock reading of 10 gives 441763210.
double NowSince2001()
{
    return kClockStartSince2001 + plat::Clock::GetMonotonicSeconds();
}

// What the application's badge and remote registration hold. The notification
// stand-in schedules and lists local notifications; the badge they set when they
// fire is kept here.
struct NotificationState
{
    // Guards every field below. It is not recursive, so code holding it must not call RemoteAsked,
    // which locks it again.
    std::mutex lock;
    int badge = 0;
    int enabledRemoteTypes = 0;
    // Script code asked for remote notifications: the platform's answers go to it.
    bool remoteAsked = false;
    std::vector<double> pendingBadges; // fire dates of scheduled notifications with badge 1
};
// Built on first use, so it is ready whatever the order in which other statics are initialised.
NotificationState& Notifications()
{
    static NotificationState s_State;
    return s_State;
}

// The shell's answers that the script-side manager receives by method name on the
// object "PXUtilServiceManager": memory warnings, and the device token or error of a
// remote registration once script code has asked for one (the shell's own
// registration at launch answers before any script runs).
bool RemoteAsked()
{
    std::lock_guard<std::mutex> guard(Notifications().lock);
    return Notifications().remoteAsked;
}

// Returns the same object on each call. ListenToShell depends on that, because it removes and adds
// the listener by address.
AppDelegateListener& ShellListener()
{
    static AppDelegateListener s_Listener = [] {
        AppDelegateListener listener;
        listener.applicationDidReceiveMemoryWarning = [](const plat::Notification&) {
            PostNativeMessage("PXUtilServiceManager", "OnReceiveMemoryWarning", "");
        };
        // Posts nothing when the answer carries no token, whereas the failure handler below still
        // reports, with an empty text, when no error is given.
        listener.didRegisterForRemoteNotificationsWithDeviceToken = [](const plat::Notification& notification) {
            auto token = notification.userInfo.find("deviceToken");
            if (RemoteAsked() && token != notification.userInfo.end())
                PostNativeMessage("PXUtilServiceManager", "OnRemoteRegistrationDidSucceed", token->second.c_str());
        };
        listener.didFailToRegisterForRemoteNotificationsWithError = [](const plat::Notification& notification) {
            auto error = notification.userInfo.find("error");
            if (RemoteAsked())
                PostNativeMessage("PXUtilServiceManager", "OnRemoteRegistrationDidFail",
                                  error != notification.userInfo.end() ? error->second.c_str() : "");
        };
        return listener;
    }();
    return s_Listener;
}

// Notifications whose time has come fire: each sets the badge to 1.
void FireDueNotifications(NotificationState& state)
{
    // The caller has to hold state.lock. With dates 100 and 200 and a current time of 150, the
    // first is removed and sets the badge, the second stays. Several due dates still give 1, since
    // the badge is set and not counted up.
    const double now = NowSince2001();
    std::erase_if(state.pendingBadges, [&](double fireDate) {
        if (fireDate > now)
            return false;
        state.badge = 1;
        return true;
    });
}

// The bundle version is part of the key, so an answer counts for one version: "1.2" gives
// "1.2APP_RATE_KEY", and after an update the state reads 0 again.
std::string RatingKey()
{
    return plat::Bundle::Main().InfoString("CFBundleVersion").value_or("") + "APP_RATE_KEY";
}

// 0 means no final answer, 1 that the first button was chosen and 3 the second. Stored reals and
// numeric texts are accepted as well as integers.
int RatingState()
{
    std::optional<plat::DefaultsValue> value = plat::UserDefaults::Standard().ValueForKey(RatingKey());
    if (!value)
        return 0;
    if (value->IsNumber())
        return value->type == 'f' || value->type == 'd' ? static_cast<int>(value->real) : static_cast<int>(value->integer);
    if (value->IsString())
        return std::atoi(value->text.c_str());
    return 0;
}

// True from showing a prompt until its answer or ResetUtilityPlugin.
bool& PromptShown()
{
    static bool s_Shown = false;
    return s_Shown;
}

std::atomic<int>& LiveRatePrompts()
{
    static std::atomic<int> s_Count{0};
    return s_Count;
}

// Adds one file as one entry. A false result makes CompressFile give up the whole archive, so a
// file that vanished after the listing is enough to fail it.
bool AddFile(zipFile zip, const std::string& path, const std::string& entryName)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    zip_fileinfo info{};
    std::tm local{};
    const std::time_t mtime = st.st_mtime;
    // Zip entries carry wall-clock time without a zone, hence local time; localtime_r writes to
    // the caller's struct and shares no static buffer.
    localtime_r(&mtime, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // std::tm counts years from 1900, so 115 becomes 2015. The month needs no such shift, as both
    // structures count it from 0.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    // Opened before the entry is created, so an unreadable file leaves no empty entry behind.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The final 1 turns on the zip64 format for the entry, which a file of 4 GiB or more needs.
    if (zipOpenNewFileInZip64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
        return false;
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    while (ok && in)
    {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // still count. A file of 100000 bytes arrives as 65536 and then 34464, after which the
        // loop ends.
        const std::streamsize got = in.gcount();
        if (got > 0)
            ok = zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(got)) == ZIP_OK;
    }
    // The close call stands first so that the entry is closed even when a write failed. bad()
    // tells a real read error from the normal end of the file.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok && !in.bad();
    return ok;
}
}

PTRateThisAppiOS::PTRateThisAppiOS()
{
    ++LiveRatePrompts();
}

PTRateThisAppiOS::~PTRateThisAppiOS()
{
    --LiveRatePrompts();
}

int PTRateThisAppiOS::LiveCount()
{
    return LiveRatePrompts().load();
}

void PTRateThisAppiOS::showRateThisAppPopup(const std::string& title, const std::string& message,
                                            const std::string& button1, const std::string& button2,
                                            const std::string& button3)
{
    auto prompt = std::make_shared<PTRateThisAppiOS>();
    // Set before the alert is shown, because the answer clears it; the other way round, an answer
    // given during Show would leave it set for good.
    PromptShown() = true;
    // The alert keeps the prompt until it is answered (or taken down).
    plat::Alert::Show(title, message, {button1, button2, button3},
                      [prompt](int index) { prompt->alertViewClickedButtonAtIndex(index); });
}

// Button indexes follow the order passed to Alert::Show. 0 stores 1 and opens the review page, 1
// stores 3, and 2 stores nothing, so needToShow stays true and the game may ask again later.
void PTRateThisAppiOS::alertViewClickedButtonAtIndex(int index)
{
    PromptShown() = false;
    // Ends the pause that showRateThisApp began, whichever button was chosen.
    SetPlayerPausedFromShell(false);
    PostNativeMessage(kReplyObject, "OnRateInAppClickedButton", std::to_string(index).c_str());
    plat::UserDefaults& defaults = plat::UserDefaults::Standard();
    if (index == 0)
    {
        defaults.SetInteger(RatingKey(), 1);
        rateApp();
    }
    else if (index == 1)
        defaults.SetInteger(RatingKey(), 3);
    defaults.Synchronize();
}

// Needs both the host and the application id from the bundle's settings; with either one absent it
// logs a line and opens nothing.
void PTRateThisAppiOS::rateApp()
{
    // Remembered so that productViewControllerDidFinish can put the same style back.
    statusBarStyle_ = plat::Application::Shared().GetStatusBarStyle();
    plat::Bundle& bundle = plat::Bundle::Main();
    std::optional<std::string> host = bundle.InfoString("VantaReviewStoreHost");
    std::optional<std::string> appId = bundle.InfoString("VantaReviewAppId");
    if (!host || !appId)
    {
        PrintConsole("Rate this app: no review host or application id is set\n");
        return;
    }
    std::string url = "itms-apps://" + *host +
                      "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=APP_ID";
    // find cannot miss here, because the literal above ends in the placeholder.
    url.replace(url.find("APP_ID"), std::strlen("APP_ID"), *appId);
    plat::Application::Shared().OpenURL(url);
}

// Moving m_heldByPage into a local delays a possible destruction to the end of the method;
// clearing the member directly could destroy the object while its own method still runs.
void PTRateThisAppiOS::productViewControllerDidFinish()
{
    plat::Application::Shared().SetStatusBarStyle(statusBarStyle_, true);
    if (plat::Window* window = plat::Window::Key())
        if (plat::ViewController* root = window->GetRootViewController(); root && root->GetPresentedViewController())
            root->DismissViewController(true);
    // The page held the prompt; this may be its last reference.
    std::shared_ptr<PTRateThisAppiOS> held = std::move(m_heldByPage);
}

PXUtilServiceManager& PXUtilServiceManager::sharedManager()
{
    // Concurrent first callers wait until one of them has created the object, which is then never
    // deleted.
    static std::once_flag s_Once;
    static PXUtilServiceManager* s_Manager = nullptr;
    std::call_once(s_Once, [] { s_Manager = new PXUtilServiceManager(); });
    return *s_Manager;
}

void PXUtilServiceManager::registerForRemoteNotifcations(int types)
{
    {
        std::lock_guard<std::mutex> guard(Notifications().lock);
        // Keeps the lowest three bits: 15 becomes 7 and 9 becomes 1.
        Notifications().enabledRemoteTypes = types & 7;
        Notifications().remoteAsked = true;
    }
    // Called after the lock is released and remoteAsked is set. An answer arriving within this
    // call goes through RemoteAsked, which takes the same lock and would otherwise block, or would
    // find the flag still false and drop the answer.
    plat::NotificationFake::Get().RegisterForRemoteNotifications();
}

// Schedules the notification with the platform and separately notes its fire date for the badge.
// Where local notifications are not available it does neither.
void PXUtilServiceManager::registerForLocalNotifications(const std::string& content, int afterSeconds)
{
    if (!plat::NotificationFake::Get().HasLocalNotificationClass())
        return;
    plat::LocalNotification notification;
    notification.fireDate = NowSince2001() + afterSeconds;
    notification.timeZoneSeconds = plat::CurrentProfile().timeZoneSeconds; // follows the local clock
    notification.alertBody = content;
    notification.alertAction = plat::Bundle::Main().LocalizedString("View Details", "", "");
    notification.soundName = plat::kDefaultNotificationSoundName;
    notification.applicationIconBadgeNumber = 1;
    plat::NotificationFake::Get().Schedule(notification);
    std::lock_guard<std::mutex> guard(Notifications().lock);
    Notifications().pendingBadges.push_back(notification.fireDate);
    // Applies a delay of 0 or less at once: its date is already due, so the badge becomes 1 here.
    FireDueNotifications(Notifications());
}

void PXUtilServiceManager::unregisterAllLocalNotifications()
{
    plat::NotificationFake::Get().CancelAll();
    std::lock_guard<std::mutex> guard(Notifications().lock);
    // Without this, cancelled notifications would still set the badge when their dates passed.
    Notifications().pendingBadges.clear();
}

// Both paths are relative to the documents directory, and each archive lies inside the folder it
// packs. The two runs are independent, so a missing log folder does not stop the state folder from
// being packed.
void PXUtilServiceManager::compressLogFile()
{
    compressFile("/Log", "/Log/Log.zip");
    compressFile("/State", "/State/State.zip");
}

void PXUtilServiceManager::compressFile(const std::string& source, const std::string& destination)
{
    CompressFile(source, destination);
}

void PXUtilServiceManager::setUserData(const std::string& userId, int level, int friendCount)
{
    plat::SdkEventSink::Record("userData", {{"userId", userId},
                                            {"level", std::to_string(level), true},
                                            {"friendCount", std::to_string(friendCount), true}});
}

void PXUtilServiceManager::trackPurchase(const std::string& productId, const std::string& currency, double price)
{
    char number[64];
    // 17 significant digits let the exact double be read back: 4.99 is written as
    // 4.9900000000000002. Infinity and NaN have no number form in JSON-like data and become 0. The
    // longest such text has 24 characters, well within the buffer.
    std::snprintf(number, sizeof number, "%.17g", std::isfinite(price) ? price : 0.0);
    plat::SdkEventSink::Record("purchase", {{"productId", productId}, {"currency", currency}, {"price", number, true}});
}

bool PXUtilServiceManager::needToShow()
{
    return RatingState() == 0;
}

void PXUtilServiceManager::showRateThisApp(const std::string&, const std::string& title, const std::string& body,
                                           const std::string& button1, const std::string& button2,
                                           const std::string& button3)
{
    // One prompt at a time: a second request while one is on screen is dropped.
    if (!needToShow() || PromptShown())
        return;
    // Follows the checks above, so a dropped request never pauses the player.
    SetPlayerPausedFromShell(true);
    PTRateThisAppiOS::showRateThisAppPopup(title, body, button1, button2, button3);
}

void _createMIOptimizer()
{
    PXUtilServiceManager::sharedManager().createMIOptimizer();
}

// The country of the store's product answers, not of the device; null until such an answer has
// named a product.
char* _getCurrentLocale()
{
    std::string code;
    return StoreLocaleCode(code) ? HeapCopy(code) : nullptr;
}

// The first entry of the profile's language list, or null when the list is empty.
char* _getCurrentLanguage()
{
    const plat::DeviceProfile profile = plat::CurrentProfile();
    if (profile.languages.empty())
        return nullptr;
    return HeapCopy(profile.languages.front());
}

char* _getCurrenDeviceLocale()
{
    const plat::DeviceProfile profile = plat::CurrentProfile();
    return profile.country.empty() ? nullptr : HeapCopy(profile.country);
}

int _getCurrentTimeZone()
{
    // Half hours are lost: 19800 seconds (UTC+5:30) gives 5 and -12600 (UTC-3:30) gives -3.
    return plat::CurrentProfile().timeZoneSeconds / 3600; // truncated toward zero
}

void _registerForRemoteNotifications(int types)
{
    PXUtilServiceManager::sharedManager().registerForRemoteNotifcations(types);
}

void _unregisterForRemoteNotifications()
{
    plat::NotificationFake::Get().UnregisterForRemoteNotifications();
    std::lock_guard<std::mutex> guard(Notifications().lock);
    Notifications().enabledRemoteTypes = 0;
}

void _registerForLocalNotifications(const char* content, int afterSeconds)
{
    PXUtilServiceManager::sharedManager().registerForLocalNotifications(Text(content), afterSeconds);
}

void _unregisterForLocalNotifications()
{
    PXUtilServiceManager::sharedManager().unregisterAllLocalNotifications();
}

// Reports the types last asked for, between 0 and 7, not what the platform granted.
int _getEnabledRemoteNotificationTypes()
{
    std::lock_guard<std::mutex> guard(Notifications().lock);
    return Notifications().enabledRemoteTypes;
}

int _getBadgeCount()
{
    std::lock_guard<std::mutex> guard(Notifications().lock);
    // No timer applies fire dates, so the badge is brought up to date at the moment it is read.
    FireDueNotifications(Notifications());
    return Notifications().badge;
}

void _setBadgeCount(int badgeCount)
{
    std::lock_guard<std::mutex> guard(Notifications().lock);
    // Has to come before the new value is stored. If a notification is due and the game sets 0,
    // skipping this step would let the next _getBadgeCount return 1.
    FireDueNotifications(Notifications());
    Notifications().badge = badgeCount;
}

int _getStatusBarOrientation()
{
    // The status bar follows the interface orientation, in the platform's numbers
    // (portrait 1, upside down 2, landscape right 3, landscape left 4).
    return plat::GetInterfaceOrientation();
}

bool _needToShowReview()
{
    return PXUtilServiceManager::needToShow();
}

void _askForReview(const char* url, const char* title, const char* body, const char* button1, const char* button2,
                   const char* button3)
{
    PXUtilServiceManager::showRateThisApp(Text(url), Text(title), Text(body), Text(button1), Text(button2),
                                          Text(button3));
}

void CompressFile(const std::string& source, const std::string& destination)
{
    // Joined by plain concatenation, so source and destination have to begin with a slash.
    const std::string documents = plat::GetDocumentsDirectory();
    const std::filesystem::path from = documents + source;
    const std::filesystem::path archive = documents + destination;
    std::error_code error;
    // The error_code forms are used so that file errors do not throw. A missing source ends the
    // call without a log line.
    if (!std::filesystem::exists(from, error))
        return;
    // The listing is taken before the archive is made; the archive itself (one left
    // by an earlier run inside the folder it packs) is not put into the new one.
    std::vector<std::pair<std::string, std::string>> files; // path, entry name
    if (std::filesystem::is_directory(from, error))
    {
        for (auto it = std::filesystem::recursive_directory_iterator(from, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        {
            // equivalent compares the files themselves, not the spelling of their paths.
            // Directories and special files are skipped, so an empty subfolder leaves no trace in
            // the archive.
            if (!it->is_regular_file(error) || std::filesystem::equivalent(it->path(), archive, error))
                continue;
            // Entry names are relative to the packed folder: a/b.txt below it is stored as
            // "a/b.txt", without the device's directories.
            files.emplace_back(it->path().string(), it->path().lexically_relative(from).string());
        }
    }
    else
        files.emplace_back(from.string(), source);
    // Written beside the archive and renamed over it: a half-written archive never
    // takes its place.
    const std::string temporary = archive.string() + ".tmp";
    // The archive's writer opens the file itself: it is made a regular file first, so
    // that its open cannot wait on a FIFO (one in its place is refused and left).
    std::string failure;
    const int made = plat::OpenForWriting(temporary, plat::WriteMode::Truncate, failure);
    // Only the file's creation was wanted; zipOpen64 opens the path again by itself.
    if (made >= 0)
        ::close(made);
    else
    {
        plat::ReportWriteError(failure);
        PrintConsole("Zip is %s\n", "FAILED");
        return;
    }
    zipFile zip = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
    bool ok = zip != nullptr;
    // After the first failure the remaining files are passed over, but control still reaches the
    // close below. An empty list is no failure and gives an archive without entries.
    for (const auto& [path, name] : files)
        if (ok)
            ok = AddFile(zip, path, name);
    // Closing writes the archive's central directory and frees the handle, so it is done after a
    // failure too; that is why the call stands before "&& ok".
    if (zip != nullptr)
        ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    // Runs only after a successful close. Both names are in the same directory, so rename replaces
    // an older archive in one step.
    ok = ok && std::rename(temporary.c_str(), archive.c_str()) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    PrintConsole("Zip is %s\n", ok ? "OK" : "FAILED");
}

void _zipLogFile()
{
    PXUtilServiceManager::sharedManager().compressLogFile();
}

void _setUserData(const char* userId, int level, int friendCount)
{
    PXUtilServiceManager::sharedManager().setUserData(Text(userId), level, friendCount);
}

void _trackPurchase(const char* productId, const char* currency, double price)
{
    PXUtilServiceManager::sharedManager().trackPurchase(Text(productId), Text(currency), price);
}

int GetUsedMemorySize()
{
    // The resident size: the second field of /proc/self/statm, in pages.
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr)
        return 0;
    unsigned long long size = 0, resident = 0;
    // The first field is read just to get to the second, and both have to be present. 0 is the
    // answer whenever the figure cannot be read.
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    if (read != 2)
        return 0;
    // With pages of 4096 bytes, 5000 resident pages give 20480000. The product is formed in 64
    // bits and capped at INT_MAX, so 2 GiB or more reads as 2147483647 instead of turning
    // negative.
    const unsigned long long bytes = resident * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
    return bytes > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}

void ListenToShell()
{
    // Removing the listener first keeps repeated calls from registering it twice, which would post
    // each message twice.
    UnregisterListener(&ShellListener());
    RegisterAppDelegateListener(&ShellListener());
}

// Clears what this process remembers; the stored rating answer and the shell listener stay as they
// are.
void ResetUtilityPlugin()
{
    {
        std::lock_guard<std::mutex> guard(Notifications().lock);
        Notifications().badge = 0;
        Notifications().enabledRemoteTypes = 0;
        Notifications().remoteAsked = false;
        Notifications().pendingBadges.clear();
    }
    PromptShown() = false;
}
}

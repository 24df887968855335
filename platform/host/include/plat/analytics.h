#pragma once
// Analytics kit stand-ins: two install-attribution trackers and three analytics
// clients, reached only through the game's analytics facade. Each operation is
// kept, with its arguments, in one list in call order (RecordedKitCalls) that
// tests read; nothing leaves the process and nothing is logged, so the kits'
// keys and ids passed to their set-up never appear in a log. Main thread only.
// Texts are taken as views and copied when the call is recorded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat
{
// One kit call: the kit's name, the operation's and the arguments as text
// (numbers in decimal, flags "true"/"false", an absent optional argument
// "none").
struct KitCall
{
    std::string kit;
    std::string operation;
    std::vector<std::string> args;
    bool operator==(const KitCall&) const = default;
};

// Every kit call since the last clear, oldest first (the latest 4096 of a long
// run). The list read stays as it is until the next kit call or clear.
const std::vector<KitCall>& RecordedKitCalls();
void ClearRecordedKitCalls();

// The application's analytics service, told by the application shell of the launch
// (with the launch options: the URL and the notification payloads, "" when absent), of
// each remote notification (its payload) and of the device token (lowercase hex).
struct AppAnalytics
{
    static void StartWithLaunchOptions(std::string_view url, std::string_view localNotification,
                                       std::string_view remoteNotification);
    static void HandleRemoteNotification(std::string_view payload);
    static void RegisterDeviceToken(std::string_view token);
};

// The install-attribution tracker.
struct AttributionTracker
{
    static void SetDeveloperKey(std::string_view key);
    static void SetAppId(std::string_view storeAppId);
    static void TrackAppLaunch();
    static void SetCustomerUserId(std::string_view id);
    static void TrackEvent(std::string_view name, std::string_view value);
    static void SetCurrencyCode(std::string_view code);
};

// The install and action measurement tracker.
struct MeasurementTracker
{
    static void Initialise(std::string_view advertiserId, std::string_view conversionKey);
    static void SetPackageName(std::string_view name);
    static void MeasureSession();
    static void SetAdvertisingIdentifier(std::string_view identifier, bool trackingEnabled);
    static void SetUserId(std::string_view id);
    static void SetUserName(std::string_view name);
    static void SetSocialUserId(std::string_view id);
    static void SetPayingUser(bool paying);
    static void MeasureAction(std::string_view name);
    static void MeasureAction(std::string_view name, std::string_view reference);
    static void MeasureAction(std::string_view name, double revenue, std::string_view currency,
                              std::string_view reference);
};

// The categorised-event analytics client. The third event form takes up to three
// named values; a name left out is none and its value 0.
struct EventAnalytics
{
    struct Settings
    {
        std::string iosAppId, iosAppKey, androidAppId, androidAppKey;
        bool debugLog = false;
        std::string pushSenderId;
    };
    static void Configure(const Settings& settings);
    static void SetUserId(std::string_view id);
    static void SetUserLevel(int32_t level);
    static void SetUserFriendCount(int32_t count);
    static void TrackEvent(std::string_view category, std::string_view name, int64_t value);
    static void TrackEvent(std::string_view category, std::string_view name,
                           std::optional<std::string_view> parameter1, std::optional<std::string_view> parameter2,
                           int64_t value);
    static void TrackEvent(std::string_view category, std::string_view name,
                           std::optional<std::string_view> parameter1, std::optional<std::string_view> parameter2,
                           std::optional<std::string_view> name1, int64_t value1,
                           std::optional<std::string_view> name2, int64_t value2,
                           std::optional<std::string_view> name3, int64_t value3);
    static void TrackPurchase(std::string_view productId, std::string_view currency, double price,
                              std::optional<std::string_view> campaignId);
};

// The category-and-name analytics client.
struct ProfileAnalytics
{
    static void EnableLogging(bool enabled);
    static void TrackEvent(std::string_view category, std::string_view name);
    static void TrackEvent(std::string_view category, std::string_view name, int32_t value);
    static void TrackSpend(std::string_view category, std::string_view name, int32_t amount);
    static void TrackPurchase(std::string_view productId, double price, std::string_view currency);
    static void SetUserProfile(std::string_view key, std::string_view value);
};

// The hit-based analytics client, used through its shared instance.
struct HitAnalytics
{
    static void EventHit(std::string_view category, std::string_view action,
                         std::optional<std::string_view> label, std::optional<int64_t> value);
    static void TransactionHit(std::string_view transactionId, std::string_view affiliation, double revenue,
                               double tax, double shipping, std::string_view currency);
    static void ScreenView(std::string_view title);
};
}

#pragma once
// Analytics kit stand-ins: two install-attribution trackers and three analytics
// clients, reached only through the game's analytics facade. Each operation is
// kept, with its arguments, in one list in call order (RecordedKitCalls) that
// tests read; nothing leaves the process and nothing is logged, so the kits'
// keys and ids passed to their set-up never appear in a log. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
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

// The install-attribution tracker.
struct AttributionTracker
{
    static void SetDeveloperKey(const std::string& key);
    static void SetAppId(const std::string& storeAppId);
    static void TrackAppLaunch();
    static void SetCustomerUserId(const std::string& id);
    static void TrackEvent(const std::string& name, const std::string& value);
    static void SetCurrencyCode(const std::string& code);
};

// The install and action measurement tracker.
struct MeasurementTracker
{
    static void Initialise(const std::string& advertiserId, const std::string& conversionKey);
    static void SetPackageName(const std::string& name);
    static void MeasureSession();
    static void SetAdvertisingIdentifier(const std::string& identifier, bool trackingEnabled);
    static void SetUserId(const std::string& id);
    static void SetUserName(const std::string& name);
    static void SetSocialUserId(const std::string& id);
    static void SetPayingUser(bool paying);
    static void MeasureAction(const std::string& name);
    static void MeasureAction(const std::string& name, const std::string& reference);
    static void MeasureAction(const std::string& name, double revenue, const std::string& currency,
                              const std::string& reference);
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
    static void SetUserId(const std::string& id);
    static void SetUserLevel(int32_t level);
    static void SetUserFriendCount(int32_t count);
    static void TrackEvent(const std::string& category, const std::string& name, int64_t value);
    static void TrackEvent(const std::string& category, const std::string& name,
                           const std::optional<std::string>& parameter1, const std::optional<std::string>& parameter2,
                           int64_t value);
    static void TrackEvent(const std::string& category, const std::string& name,
                           const std::optional<std::string>& parameter1, const std::optional<std::string>& parameter2,
                           const std::optional<std::string>& name1, int64_t value1,
                           const std::optional<std::string>& name2, int64_t value2,
                           const std::optional<std::string>& name3, int64_t value3);
    static void TrackPurchase(const std::string& productId, const std::string& currency, double price,
                              const std::optional<std::string>& campaignId);
};

// The category-and-name analytics client.
struct ProfileAnalytics
{
    static void EnableLogging(bool enabled);
    static void TrackEvent(const std::string& category, const std::string& name);
    static void TrackEvent(const std::string& category, const std::string& name, int32_t value);
    static void TrackSpend(const std::string& category, const std::string& name, int32_t amount);
    static void TrackPurchase(const std::string& productId, double price, const std::string& currency);
    static void SetUserProfile(const std::string& key, const std::string& value);
};

// The hit-based analytics client, used through its shared instance.
struct HitAnalytics
{
    static void EventHit(const std::string& category, const std::string& action,
                         const std::optional<std::string>& label, std::optional<int64_t> value);
    static void TransactionHit(const std::string& transactionId, const std::string& affiliation, double revenue,
                               double tax, double shipping, const std::string& currency);
    static void ScreenView(const std::string& title);
};
}

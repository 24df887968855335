// The analytics kits' recording stand-ins: each call is appended to one list.
#include "plat/analytics.h"

#include <cstdio>

namespace plat
{
namespace
{
std::vector<KitCall>& Calls()
{
    static std::vector<KitCall> s_Calls;
    return s_Calls;
}

std::string Text(const std::string& s) { return s; }
std::string Text(const char* s) { return s; }
std::string Text(bool b) { return b ? "true" : "false"; }
std::string Text(int32_t v) { return std::to_string(v); }
std::string Text(int64_t v) { return std::to_string(v); }
std::string Text(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}
std::string Text(const std::optional<std::string>& s) { return s ? *s : "none"; }
std::string Text(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "none"; }

// The list keeps the latest calls of a long run.
constexpr size_t kMaxCalls = 4096;

template <class... A> void Record(const char* kit, const char* operation, const A&... args)
{
    if (Calls().size() >= kMaxCalls)
        Calls().erase(Calls().begin());
    Calls().push_back(KitCall{kit, operation, {Text(args)...}});
}
}

const std::vector<KitCall>& RecordedKitCalls() { return Calls(); }
void ClearRecordedKitCalls() { Calls().clear(); }

void AttributionTracker::SetDeveloperKey(const std::string& key) { Record("Attribution", "SetDeveloperKey", key); }
void AttributionTracker::SetAppId(const std::string& storeAppId) { Record("Attribution", "SetAppId", storeAppId); }
void AttributionTracker::TrackAppLaunch() { Record("Attribution", "TrackAppLaunch"); }
void AttributionTracker::SetCustomerUserId(const std::string& id) { Record("Attribution", "SetCustomerUserId", id); }
void AttributionTracker::TrackEvent(const std::string& name, const std::string& value)
{
    Record("Attribution", "TrackEvent", name, value);
}
void AttributionTracker::SetCurrencyCode(const std::string& code) { Record("Attribution", "SetCurrencyCode", code); }

void MeasurementTracker::Initialise(const std::string& advertiserId, const std::string& conversionKey)
{
    Record("Measurement", "Initialise", advertiserId, conversionKey);
}
void MeasurementTracker::SetPackageName(const std::string& name) { Record("Measurement", "SetPackageName", name); }
void MeasurementTracker::MeasureSession() { Record("Measurement", "MeasureSession"); }
void MeasurementTracker::SetAdvertisingIdentifier(const std::string& identifier, bool trackingEnabled)
{
    Record("Measurement", "SetAdvertisingIdentifier", identifier, trackingEnabled);
}
void MeasurementTracker::SetUserId(const std::string& id) { Record("Measurement", "SetUserId", id); }
void MeasurementTracker::SetUserName(const std::string& name) { Record("Measurement", "SetUserName", name); }
void MeasurementTracker::SetSocialUserId(const std::string& id) { Record("Measurement", "SetSocialUserId", id); }
void MeasurementTracker::SetPayingUser(bool paying) { Record("Measurement", "SetPayingUser", paying); }
void MeasurementTracker::MeasureAction(const std::string& name) { Record("Measurement", "MeasureAction", name); }
void MeasurementTracker::MeasureAction(const std::string& name, const std::string& reference)
{
    Record("Measurement", "MeasureAction", name, reference);
}
void MeasurementTracker::MeasureAction(const std::string& name, double revenue, const std::string& currency,
                                       const std::string& reference)
{
    Record("Measurement", "MeasureAction", name, revenue, currency, reference);
}

void EventAnalytics::Configure(const Settings& settings)
{
    Record("Event", "Configure", settings.iosAppId, settings.iosAppKey, settings.androidAppId, settings.androidAppKey,
           settings.debugLog, settings.pushSenderId);
}
void EventAnalytics::SetUserId(const std::string& id) { Record("Event", "SetUserId", id); }
void EventAnalytics::SetUserLevel(int32_t level) { Record("Event", "SetUserLevel", level); }
void EventAnalytics::SetUserFriendCount(int32_t count) { Record("Event", "SetUserFriendCount", count); }
void EventAnalytics::TrackEvent(const std::string& category, const std::string& name, int64_t value)
{
    Record("Event", "TrackEvent", category, name, value);
}
void EventAnalytics::TrackEvent(const std::string& category, const std::string& name,
                                const std::optional<std::string>& parameter1,
                                const std::optional<std::string>& parameter2, int64_t value)
{
    Record("Event", "TrackEvent", category, name, parameter1, parameter2, value);
}
void EventAnalytics::TrackEvent(const std::string& category, const std::string& name,
                                const std::optional<std::string>& parameter1,
                                const std::optional<std::string>& parameter2, const std::optional<std::string>& name1,
                                int64_t value1, const std::optional<std::string>& name2, int64_t value2,
                                const std::optional<std::string>& name3, int64_t value3)
{
    Record("Event", "TrackEvent", category, name, parameter1, parameter2, name1, value1, name2, value2, name3, value3);
}
void EventAnalytics::TrackPurchase(const std::string& productId, const std::string& currency, double price,
                                   const std::optional<std::string>& campaignId)
{
    Record("Event", "TrackPurchase", productId, currency, price, campaignId);
}

void ProfileAnalytics::EnableLogging(bool enabled) { Record("Profile", "EnableLogging", enabled); }
void ProfileAnalytics::TrackEvent(const std::string& category, const std::string& name)
{
    Record("Profile", "TrackEvent", category, name);
}
void ProfileAnalytics::TrackEvent(const std::string& category, const std::string& name, int32_t value)
{
    Record("Profile", "TrackEvent", category, name, value);
}
void ProfileAnalytics::TrackSpend(const std::string& category, const std::string& name, int32_t amount)
{
    Record("Profile", "TrackSpend", category, name, amount);
}
void ProfileAnalytics::TrackPurchase(const std::string& productId, double price, const std::string& currency)
{
    Record("Profile", "TrackPurchase", productId, price, currency);
}
void ProfileAnalytics::SetUserProfile(const std::string& key, const std::string& value)
{
    Record("Profile", "SetUserProfile", key, value);
}

void HitAnalytics::EventHit(const std::string& category, const std::string& action,
                            const std::optional<std::string>& label, std::optional<int64_t> value)
{
    Record("Hit", "EventHit", category, action, label, value);
}
void HitAnalytics::TransactionHit(const std::string& transactionId, const std::string& affiliation, double revenue,
                                  double tax, double shipping, const std::string& currency)
{
    Record("Hit", "TransactionHit", transactionId, affiliation, revenue, tax, shipping, currency);
}
void HitAnalytics::ScreenView(const std::string& title) { Record("Hit", "ScreenView", title); }
}

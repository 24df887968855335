// The analytics kits' recording stand-ins: each call is appended to one list.
#include "plat/analytics.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace plat
{
namespace
{
// The list keeps the latest calls of a long run in a ring of fixed slots: a call
// overwrites the oldest slot's strings in place, so recording costs neither a move of
// the list nor, for short texts, an allocation.
constexpr size_t kMaxCalls = 4096;

struct CallRing
{
    std::vector<KitCall> slots;
    size_t next = 0;  // the slot the next call writes
    size_t count = 0; // calls held, at most kMaxCalls
    std::vector<KitCall> ordered;
    bool orderedValid = true;
};

CallRing& Ring()
{
    static CallRing s_Ring;
    return s_Ring;
}

// Each argument is written as text into its slot's string in place, keeping the
// string's buffer from the call that held the slot before.
void Put(std::string& slot, const std::string& s) { slot.assign(s); }
void Put(std::string& slot, bool b) { slot.assign(b ? "true" : "false"); }
void PutNumber(std::string& slot, int64_t v)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    slot.assign(buffer, static_cast<size_t>(end - buffer));
}
void Put(std::string& slot, int32_t v) { PutNumber(slot, v); }
void Put(std::string& slot, int64_t v) { PutNumber(slot, v); }
void Put(std::string& slot, double v)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.9g", v);
    slot.assign(buffer, static_cast<size_t>(n));
}
void Put(std::string& slot, const std::optional<std::string>& s) { slot.assign(s ? *s : std::string_view("none")); }
void Put(std::string& slot, const std::optional<int64_t>& v)
{
    if (v)
        PutNumber(slot, *v);
    else
        slot.assign("none");
}

template <class... A> void Record(const char* kit, const char* operation, const A&... args)
{
    CallRing& ring = Ring();
    if (ring.slots.size() < kMaxCalls && ring.next == ring.slots.size())
        ring.slots.emplace_back();
    KitCall& slot = ring.slots[ring.next];
    slot.kit.assign(kit);
    slot.operation.assign(operation);
    slot.args.resize(sizeof...(A));
    [[maybe_unused]] size_t i = 0;
    (Put(slot.args[i++], args), ...);
    ring.next = (ring.next + 1) % kMaxCalls;
    ring.count = std::min(ring.count + 1, kMaxCalls);
    ring.orderedValid = false;
}
}

const std::vector<KitCall>& RecordedKitCalls()
{
    CallRing& ring = Ring();
    if (!ring.orderedValid)
    {
        ring.ordered.clear();
        ring.ordered.reserve(ring.count);
        const size_t first = ring.count < kMaxCalls ? 0 : ring.next;
        for (size_t i = 0; i < ring.count; ++i)
            ring.ordered.push_back(ring.slots[(first + i) % kMaxCalls]);
        ring.orderedValid = true;
    }
    return ring.ordered;
}

void ClearRecordedKitCalls()
{
    CallRing& ring = Ring();
    ring.slots.clear();
    ring.next = 0;
    ring.count = 0;
    ring.ordered.clear();
    ring.orderedValid = true;
}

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

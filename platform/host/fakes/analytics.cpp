// The analytics kits' recording stand-ins: each call is appended to one list.
#include "plat/analytics.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

namespace plat
{
namespace
{
// The list keeps the latest calls of a long run in a ring of fixed slots. A call is
// packed into its slot's own bytes (its texts one after another, each after its
// length), so recording writes one run of memory, slot after slot, instead of a
// dozen strings scattered over the heap; a call longer than a slot spills to the
// slot's string. The calls are unpacked when the list is read.
constexpr size_t kMaxCalls = 4096;
constexpr size_t kSlotBytes = 240;

struct Slot
{
    uint32_t size = 0;          // bytes packed, in `bytes` or, when larger, in `spill`
    char bytes[kSlotBytes];
    std::string spill;
};

struct CallRing
{
    std::vector<Slot> slots;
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

// Packs the texts of one call into a slot: each is its length (4 bytes) and its bytes.
class Packer
{
public:
    explicit Packer(Slot& slot) : m_Slot(slot) { m_Slot.size = 0; }
    void Text(std::string_view text)
    {
        const uint32_t length = static_cast<uint32_t>(text.size());
        Append(reinterpret_cast<const char*>(&length), sizeof length);
        Append(text.data(), text.size());
    }

private:
    void Append(const char* data, size_t size)
    {
        if (m_Slot.size <= kSlotBytes && m_Slot.size + size <= kSlotBytes)
            std::memcpy(m_Slot.bytes + m_Slot.size, data, size);
        else
        {
            if (m_Slot.size <= kSlotBytes)
                m_Slot.spill.assign(m_Slot.bytes, m_Slot.size);
            m_Slot.spill.resize(m_Slot.size);
            m_Slot.spill.append(data, size);
        }
        m_Slot.size += static_cast<uint32_t>(size);
    }
    Slot& m_Slot;
};

KitCall Unpack(const Slot& slot)
{
    const char* at = slot.size <= kSlotBytes ? slot.bytes : slot.spill.data();
    const char* end = at + slot.size;
    std::vector<std::string> texts;
    while (at < end)
    {
        uint32_t length = 0;
        std::memcpy(&length, at, sizeof length);
        at += sizeof length;
        texts.emplace_back(at, length);
        at += length;
    }
    KitCall call;
    call.kit = std::move(texts[0]);
    call.operation = std::move(texts[1]);
    call.args.assign(std::make_move_iterator(texts.begin() + 2), std::make_move_iterator(texts.end()));
    return call;
}

// Each argument as text.
void Put(Packer& out, const std::string& s) { out.Text(s); }
void Put(Packer& out, bool b) { out.Text(b ? "true" : "false"); }
void PutNumber(Packer& out, int64_t v)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    out.Text(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}
void Put(Packer& out, int32_t v) { PutNumber(out, v); }
void Put(Packer& out, int64_t v) { PutNumber(out, v); }
void Put(Packer& out, double v)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.9g", v);
    out.Text(std::string_view(buffer, static_cast<size_t>(n)));
}
void Put(Packer& out, const std::optional<std::string>& s) { out.Text(s ? std::string_view(*s) : "none"); }
void Put(Packer& out, const std::optional<int64_t>& v)
{
    if (v)
        PutNumber(out, *v);
    else
        out.Text("none");
}

template <class... A> void Record(const char* kit, const char* operation, const A&... args)
{
    CallRing& ring = Ring();
    if (ring.slots.size() < kMaxCalls && ring.next == ring.slots.size())
        ring.slots.emplace_back();
    Packer out(ring.slots[ring.next]);
    out.Text(kit);
    out.Text(operation);
    (Put(out, args), ...);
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
            ring.ordered.push_back(Unpack(ring.slots[(first + i) % kMaxCalls]));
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

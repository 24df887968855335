// The analytics kits' recording stand-ins: each call is appended to one list.
#include "plat/analytics.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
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
// The length prefixes count too: a call of five texts spends 20 of these bytes on them.
constexpr size_t kSlotBytes = 240;

// `size` alone tells which buffer holds the call. A slot that once spilled keeps its string when a
// short call reuses it, so a filled `spill` proves nothing.
struct Slot
{
    uint32_t size = 0;          // bytes packed, in `bytes` or, when larger, in `spill`
    char bytes[kSlotBytes];
    std::string spill;
};

// `slots` grows by one a call up to kMaxCalls and is then overwritten in a circle. `ordered` is
// the unpacked copy, oldest first, that readers get; it is current only while `orderedValid` is
// true.
struct CallRing
{
    std::vector<Slot> slots;
    size_t next = 0;  // the slot the next call writes
    size_t count = 0; // calls held, at most kMaxCalls
    std::vector<KitCall> ordered;
    bool orderedValid = true;
};

// Built on first use, so calls recorded while other statics are being set up find it ready.
// Nothing locks it: recording and reading must not overlap between threads.
CallRing& Ring()
{
    static CallRing s_Ring;
    return s_Ring;
}

KitCall Unpack(const Slot& slot)
{
    // Must be the same comparison as in Pack: a call of exactly 240 bytes is in `bytes`, one of
    // 241 in `spill`.
    const char* at = slot.size <= kSlotBytes ? slot.bytes : slot.spill.data();
    const char* end = at + slot.size;
    std::vector<std::string> texts;
    while (at < end)
    {
        uint32_t length = 0;
        // Copied out because a length can start at any byte, not just at a multiple of four.
        std::memcpy(&length, at, sizeof length);
        at += sizeof length;
        texts.emplace_back(at, length);
        at += length;
    }
    KitCall call;
    // Relies on Record putting the kit and the operation first, so there are at least two texts.
    // Even an empty text has its length prefix and comes back as an entry.
    call.kit = std::move(texts[0]);
    call.operation = std::move(texts[1]);
    call.args.assign(std::make_move_iterator(texts.begin() + 2), std::make_move_iterator(texts.end()));
    return call;
}

// One argument as text: numbers in decimal, flags "true"/"false", an absent optional
// "none". A number's digits are kept in the argument itself.
class Arg
{
public:
    Arg() = default;
    // Points at the caller's text without copying it, so that text must live until Pack has run.
    // Record packs before it returns, which keeps this true.
    Arg(std::string_view text) : m_Text(text.data()), m_Size(text.size()) {}
    Arg(const std::string& text) : Arg(std::string_view(text)) {}
    Arg(const std::optional<std::string_view>& text) : Arg(text ? *text : std::string_view("none")) {}
    // A bare string literal would end up here, since a pointer converts to bool before it converts
    // to a class. Texts must come in as string_view or std::string.
    Arg(bool flag) : Arg(std::string_view(flag ? "true" : "false")) {}
    Arg(int32_t value) { Number(value); }
    Arg(int64_t value) { Number(value); }
    // Absent and present values both take one place in the list, so later arguments keep their
    // positions.
    Arg(const std::optional<int64_t>& value)
    {
        if (value)
            Number(*value);
        else
            *this = std::string_view("none");
    }
    Arg(double value)
    {
        // Nine significant digits: 4.99 stays "4.99", 1234567.891 becomes "1234567.89" and 1e10
        // becomes "1e+10".
        const int n = std::snprintf(m_Digits, sizeof m_Digits, "%.9g", value);
        // snprintf returns the length it wanted, or a negative number on error; the clamp turns
        // these into what fits the buffer, or an empty text.
        m_Size = static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof m_Digits) - 1));
    }
    Arg(const Arg&) = delete;
    Arg& operator=(std::string_view text)
    {
        m_Text = text.data();
        m_Size = text.size();
        return *this;
    }

    // A string_view with a null pointer also falls through to m_Digits, but its size is 0, so
    // nothing is read from there.
    const char* Data() const { return m_Text ? m_Text : m_Digits; }
    size_t Size() const { return m_Size; }

private:
    void Number(int64_t value)
    {
        // The longest int64_t takes 20 characters with its sign, so 24 are enough and to_chars
        // can't fail. No terminator is written; m_Size marks the end.
        m_Size = static_cast<size_t>(std::to_chars(m_Digits, m_Digits + 24, value).ptr - m_Digits);
    }

    const char* m_Text = nullptr; // null: the text is in m_Digits
    size_t m_Size = 0;
    char m_Digits[32];
};

// Copies a text; the short ones that most arguments are without a call of memcpy.
inline void CopyText(char* to, const char* from, size_t size)
{
    // Two fixed 8-byte copies that may overlap cover each size from 8 to 16: for 11 bytes they
    // take 0 to 7 and 3 to 10.
    if (size >= 8 && size <= 16)
    {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    }
    else if (size >= 4 && size < 8)
    {
        // The same with 4-byte halves: 5 bytes are copied as 0 to 3 and 1 to 4.
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    }
    else if (size > 0 && size < 4)
    {
        // Three writes cover 1 to 3 bytes: the indices are 0, 0, 0 for one, 0, 1, 1 for two and 0,
        // 1, 2 for three.
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
    else if (size > 16)
        std::memcpy(to, from, size);
}

// Packs the texts of one call into its slot, each as its length (4 bytes) and its bytes.
void Pack(Slot& slot, const Arg* args, size_t count)
{
    // Added up first because the total decides where the call goes. "Profile", "EnableLogging",
    // "true" needs 11 + 17 + 8 = 36 bytes.
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += sizeof(uint32_t) + args[i].Size();
    char* out = slot.bytes;
    if (total > kSlotBytes)
    {
        // The string keeps its capacity between uses, so a slot that spills again can often do
        // without a new allocation.
        slot.spill.resize(total);
        out = slot.spill.data();
    }
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t length = static_cast<uint32_t>(args[i].Size());
        std::memcpy(out, &length, sizeof length);
        CopyText(out + sizeof length, args[i].Data(), length);
        out += sizeof length + length;
    }
    slot.size = static_cast<uint32_t>(total);
}

// Turns each argument into an Arg on the stack, packs them all into the next slot and moves on.
// Kit and operation are string_view parameters, so literals given for them become texts.
template <class... A> void Record(std::string_view kit, std::string_view operation, const A&... args)
{
    CallRing& ring = Ring();
    // True only while the ring is still growing. Once it has kMaxCalls slots, old ones are reused
    // and no slot is added.
    if (ring.slots.size() < kMaxCalls && ring.next == ring.slots.size())
        ring.slots.emplace_back();
    const Arg texts[] = {Arg(kit), Arg(operation), Arg(args)...};
    Pack(ring.slots[ring.next], texts, std::size(texts));
    // After slot 4095 comes slot 0, where the oldest call is then overwritten.
    ring.next = (ring.next + 1) % kMaxCalls;
    ring.count = std::min(ring.count + 1, kMaxCalls);
    ring.orderedValid = false;
}
}

// Unpacks the ring only if something was recorded since the last read. The returned list is
// rebuilt in place, so references to its entries don't outlast the next recorded call and read.
const std::vector<KitCall>& RecordedKitCalls()
{
    CallRing& ring = Ring();
    if (!ring.orderedValid)
    {
        ring.ordered.clear();
        ring.ordered.reserve(ring.count);
        // Until the ring is full the oldest call is in slot 0; after that it is in the slot due to
        // be overwritten. After 4100 calls `next` is 4, and the list starts with the fifth call.
        const size_t first = ring.count < kMaxCalls ? 0 : ring.next;
        for (size_t i = 0; i < ring.count; ++i)
            ring.ordered.push_back(Unpack(ring.slots[(first + i) % kMaxCalls]));
        ring.orderedValid = true;
    }
    return ring.ordered;
}

// Also frees the slots, so the ring grows again from nothing. The emptied list matches the emptied
// ring and counts as valid.
void ClearRecordedKitCalls()
{
    CallRing& ring = Ring();
    ring.slots.clear();
    ring.next = 0;
    ring.count = 0;
    ring.ordered.clear();
    ring.orderedValid = true;
}

void AppAnalytics::StartWithLaunchOptions(std::string_view url, std::string_view localNotification,
                                          std::string_view remoteNotification)
{
    // A call's `args` hold the values in the order passed here. Changing that order, here or in
    // the methods below, changes what readers find at each index.
    Record("AppAnalytics", "StartWithLaunchOptions", url, localNotification, remoteNotification);
}
void AppAnalytics::HandleRemoteNotification(std::string_view payload)
{
    Record("AppAnalytics", "HandleRemoteNotification", payload);
}
void AppAnalytics::RegisterDeviceToken(std::string_view token) { Record("AppAnalytics", "RegisterDeviceToken", token); }

void AttributionTracker::SetDeveloperKey(std::string_view key)
{
    Record("Attribution", "SetDeveloperKey", key);
}
void AttributionTracker::SetAppId(std::string_view storeAppId)
{
    Record("Attribution", "SetAppId", storeAppId);
}
void AttributionTracker::TrackAppLaunch() { Record("Attribution", "TrackAppLaunch"); }
void AttributionTracker::SetCustomerUserId(std::string_view id)
{
    Record("Attribution", "SetCustomerUserId", id);
}
void AttributionTracker::TrackEvent(std::string_view name, std::string_view value)
{
    Record("Attribution", "TrackEvent", name, value);
}
void AttributionTracker::SetCurrencyCode(std::string_view code)
{
    Record("Attribution", "SetCurrencyCode", code);
}

void MeasurementTracker::Initialise(std::string_view advertiserId, std::string_view conversionKey)
{
    Record("Measurement", "Initialise", advertiserId, conversionKey);
}
void MeasurementTracker::SetPackageName(std::string_view name)
{
    Record("Measurement", "SetPackageName", name);
}
void MeasurementTracker::MeasureSession() { Record("Measurement", "MeasureSession"); }
void MeasurementTracker::SetAdvertisingIdentifier(std::string_view identifier, bool trackingEnabled)
{
    // The flag is kept as the text "true" or "false".
    Record("Measurement", "SetAdvertisingIdentifier", identifier, trackingEnabled);
}
void MeasurementTracker::SetUserId(std::string_view id)
{
    Record("Measurement", "SetUserId", id);
}
void MeasurementTracker::SetUserName(std::string_view name)
{
    Record("Measurement", "SetUserName", name);
}
void MeasurementTracker::SetSocialUserId(std::string_view id)
{
    Record("Measurement", "SetSocialUserId", id);
}
void MeasurementTracker::SetPayingUser(bool paying) { Record("Measurement", "SetPayingUser", paying); }
void MeasurementTracker::MeasureAction(std::string_view name)
{
    Record("Measurement", "MeasureAction", name);
}
void MeasurementTracker::MeasureAction(std::string_view name, std::string_view reference)
{
    Record("Measurement", "MeasureAction", name, reference);
}
// The three overloads share one operation name and differ in the record only by their number of
// arguments: one, two or four.
void MeasurementTracker::MeasureAction(std::string_view name, double revenue, std::string_view currency,
                                       std::string_view reference)
{
    Record("Measurement", "MeasureAction", name, revenue, currency, reference);
}

void EventAnalytics::Configure(const Settings& settings)
{
    // Each setting is an entry of its own, in this order, which groups the keys by platform.
    Record("Event", "Configure", settings.iosAppId, settings.iosAppKey, settings.androidAppId, settings.androidAppKey,
           settings.debugLog, settings.pushSenderId);
}
void EventAnalytics::SetUserId(std::string_view id)
{
    Record("Event", "SetUserId", id);
}
void EventAnalytics::SetUserLevel(int32_t level) { Record("Event", "SetUserLevel", level); }
void EventAnalytics::SetUserFriendCount(int32_t count) { Record("Event", "SetUserFriendCount", count); }
void EventAnalytics::TrackEvent(std::string_view category, std::string_view name, int64_t value)
{
    Record("Event", "TrackEvent", category, name, value);
}
void EventAnalytics::TrackEvent(std::string_view category, std::string_view name,
                                std::optional<std::string_view> parameter1, std::optional<std::string_view> parameter2,
                                int64_t value)
{
    // A missing parameter is recorded as "none", the same as a parameter that really has that
    // text.
    Record("Event", "TrackEvent", category, name, parameter1, parameter2, value);
}
void EventAnalytics::TrackEvent(std::string_view category, std::string_view name,
                                std::optional<std::string_view> parameter1, std::optional<std::string_view> parameter2,
                                std::optional<std::string_view> name1, int64_t value1,
                                std::optional<std::string_view> name2, int64_t value2,
                                std::optional<std::string_view> name3, int64_t value3)
{
    // Always ten arguments: a pair whose name is absent still records "none" and its value, so the
    // later pairs don't shift.
    Record("Event", "TrackEvent", category, name, parameter1, parameter2, name1, value1, name2, value2, name3, value3);
}
void EventAnalytics::TrackPurchase(std::string_view productId, std::string_view currency, double price,
                                   std::optional<std::string_view> campaignId)
{
    Record("Event", "TrackPurchase", productId, currency, price, campaignId);
}

void ProfileAnalytics::EnableLogging(bool enabled) { Record("Profile", "EnableLogging", enabled); }
void ProfileAnalytics::TrackEvent(std::string_view category, std::string_view name)
{
    Record("Profile", "TrackEvent", category, name);
}
void ProfileAnalytics::TrackEvent(std::string_view category, std::string_view name, int32_t value)
{
    Record("Profile", "TrackEvent", category, name, value);
}
void ProfileAnalytics::TrackSpend(std::string_view category, std::string_view name, int32_t amount)
{
    Record("Profile", "TrackSpend", category, name, amount);
}
// The price comes before the currency here, while EventAnalytics::TrackPurchase records the
// currency first.
void ProfileAnalytics::TrackPurchase(std::string_view productId, double price, std::string_view currency)
{
    Record("Profile", "TrackPurchase", productId, price, currency);
}
void ProfileAnalytics::SetUserProfile(std::string_view key, std::string_view value)
{
    Record("Profile", "SetUserProfile", key, value);
}

void HitAnalytics::EventHit(std::string_view category, std::string_view action, std::optional<std::string_view> label,
                            std::optional<int64_t> value)
{
    // Always four arguments, with "none" for a missing label or value.
    Record("Hit", "EventHit", category, action, label, value);
}
void HitAnalytics::TransactionHit(std::string_view transactionId, std::string_view affiliation, double revenue,
                                  double tax, double shipping, std::string_view currency)
{
    // The three amounts pass through the nine-digit format, so larger sums lose their last digits
    // in the record.
    Record("Hit", "TransactionHit", transactionId, affiliation, revenue, tax, shipping, currency);
}
void HitAnalytics::ScreenView(std::string_view title)
{
    Record("Hit", "ScreenView", title);
}
}

/*
 * Reports game events to several analytics clients: a method takes the facts of one event, builds
 * the label texts and passes them to those of UlviBaseTracking, EventAnalytics,
 * MeasurementTracker, AttributionTracker, ProfileAnalytics and HitAnalytics that use the event.
 * Init gives clients their keys, so it belongs before the track calls; trackLogin then ties four
 * of them to the player. The methods are static and keep no record of past events; what they share
 * is the cache of enumeration names in Name. The registrations at the end supply the member names
 * that become label text.
 */
#include "game/online/AnalyticsManager.h"
#include "game/online/EventAnalyticsClient.h"

#include "api/Attributes.h"
#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/VantaObject.h"
#include "api/services/Debug.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/GameLoader.h"
#include "game/plugins/UtilityBinding.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "plat/analytics.h"

#include "game/base/ManagedText.h"
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace game
{
using objrt::Ref;
using namespace UlviBase::Analytics;

namespace
{
using Opt = std::optional<std::string_view>;
// An absent value, which is not the same as "": an Opt holding "" is present but empty. The calls
// below use both, so one can't simply be swapped for the other.
constexpr Opt kNone = std::nullopt;

// A short text put together on the stack (the kits' labels: names, ids and levels),
// in the heap only when it outgrows the buffer; the kits take it as a view.
class KitText
{
public:
    // Leaves m_Buffer uninitialised; m_Size alone says how many of its bytes count.
    KitText() = default;
    // Lets Cat return a text by value. Declaring it also removes the implicit copy constructor, so
    // a KitText can be moved into a new object but not copied or assigned.
    KitText(KitText&& other) noexcept : m_Size(other.m_Size), m_Heap(std::move(other.m_Heap))
    {
        // Copies just the used bytes. This holds in heap mode too, because m_Size then still
        // counts the bytes left in the buffer and stays within its 120.
        std::memcpy(m_Buffer, other.m_Buffer, m_Size);
    }
    KitText& operator=(const KitText&) = delete;

    // Appends to the buffer while the part fits, and otherwise moves the whole text to m_Heap and
    // goes on there. With 118 bytes stored, a part of 5 exceeds the 2 left, so m_Heap takes the
    // 118 and then the 5, for 123 in total. A non-empty m_Heap marks heap mode; that works because
    // the switch happens only for a part larger than the room left, which can't be an empty one.
    KitText& Add(std::string_view part)
    {
        // m_Size never exceeds the buffer's size, so the unsigned subtraction can't wrap. Once the
        // heap is in use even a short part must go there, or it would be lost from View.
        if (m_Heap.empty() && part.size() <= sizeof m_Buffer - m_Size)
        {
            std::memcpy(m_Buffer + m_Size, part.data(), part.size());
            m_Size += part.size();
        }
        else
        {
            // On the first overflow the text so far is copied over, since View reads either the
            // buffer or the heap and doesn't join them. m_Size is left alone and no longer tells
            // the text's length.
            if (m_Heap.empty())
                m_Heap.assign(m_Buffer, m_Size);
            m_Heap.append(part);
        }
        return *this;
    }
    KitText& Add(const KitText& part) { return Add(part.View()); }
    KitText& Add(const std::string& part) { return Add(std::string_view(part)); }
    // Needed for literals: without it they would convert equally well to std::string_view and
    // std::string, and the call would be ambiguous. The pointer must be non-null and end in a zero
    // byte.
    KitText& Add(const char* part) { return Add(std::string_view(part)); }
    template <class I> std::enable_if_t<std::is_integral_v<I>, KitText&> Add(I number)
    {
        // Room for the longest 64-bit number, which takes 20 characters with its sign.
        // std::to_chars writes no terminating zero, so the length is taken from the end pointer it
        // returns.
        char digits[24];
        return Add(std::string_view(
            digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits)));
    }
    // The view points into this object, so it holds only while the KitText lives and isn't added
    // to.
    std::string_view View() const
    {
        return m_Heap.empty() ? std::string_view(m_Buffer, m_Size) : std::string_view(m_Heap);
    }
    // Lets a Cat(...) result be passed straight to a client call. Such a temporary lives until the
    // full call expression ends, so the view is valid during the call but must not be stored from
    // it.
    operator std::string_view() const { return View(); }

private:
    char m_Buffer[120];
    size_t m_Size = 0;
    std::string m_Heap;
};

// The parts one after another.
template <class... P> KitText Cat(const P&... parts)
{
    // The fold over the comma operator adds the parts from left to right: Cat("ID_", 7, "_Quantity
    // ", 3) gives "ID_7_Quantity 3".
    KitText text;
    (text.Add(parts), ...);
    return text;
}

// An enumeration value as its member's name, or its number without one. The names
// of a type's first 64 values are kept; any further value's name is made into one of
// eight texts used in turn.
template <class E> const std::string& Name(E value)
{
    // Each enumeration type has its own map, spare texts and counter, as these are statics of a
    // template. They have no lock, so calls for one type must not run on two threads at once. A
    // std::map doesn't move its entries on insertion, so a reference to a kept name stays good.
    static std::map<int64_t, std::string> s_Names;
    const int64_t key = static_cast<int64_t>(value);
    if (auto found = s_Names.find(key); found != s_Names.end())
        return found->second;
    // Boxing and converting to text is the slow part that the cache saves on later calls.
    std::string name = objrt::ToUtf8(objrt::Box(value)->ToString());
    if (s_Names.size() < 64)
        return s_Names.emplace(key, std::move(name)).first->second;
    static std::string s_Spare[8];
    static size_t s_Next = 0;
    // A reference to a spare text lasts until eight more uncached names of the same type have been
    // made: the ninth overwrites the first. Copy the name if it must live longer.
    std::string& spare = s_Spare[s_Next++ % 8];
    spare = std::move(name);
    return spare;
}
// The unsigned overload keeps ids above the signed range positive in label text; casting an id to
// int32_t first would print it with a minus sign.
std::string N(uint32_t value) { return std::to_string(value); }
std::string N(int32_t value) { return std::to_string(value); }

// The client's prefab among the application's resources.
constexpr const char* kEventAnalyticsClientPrefab = "Persistent/EventAnalyticsClient";

std::string Setting(const char* name) { return Utf8(UlviBase::DeploymentSettings::Get(name)); }

// Raises instead of returning null, so callers can use the result without a test of their own.
Ref<GamePlayer> Player()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        objrt::ThrowNullReference("No player state.");
    return player;
}
// The player's level, read before a call sends anything. Without a game loader (a shop
// or screen opened before the game has loaded) there is none and the call sends
// nothing; with a loader but no player state it raises the null reference.
std::optional<int32_t> PlayerLevel()
{
    if (!UlviBase::GameLoader::S().s_instance)
        return std::nullopt;
    return Player()->GetCurrentLevel();
}

// The player's key (empty before login).
std::string PlayerKey() { return Utf8(UtilityBinding::getPlayerKey()); }

// A quest is identified by the record's ID and any other mission by its NodeId; both come back
// unsigned. Callers run this before their first send, so a null record raises with nothing
// reported.
uint32_t MissionId(bool isQuest, const Ref<MLevelStats>& mission)
{
    if (!mission)
        objrt::ThrowNullReference("No mission record.");
    return isQuest ? mission->get_ID() : static_cast<uint32_t>(mission->get_NodeId());
}

// The node is cast without a range check; a number with no registered member comes out as its
// digits.
std::string CheckpointName(int32_t node) { return Name(static_cast<TutorialCPStateID>(node)); }
// Node 21 gives "21_TriggerEnhance", while node 12, which has no member, gives "12_12".
std::string TutorialTag(int32_t node) { return N(node) + "_" + CheckpointName(node); }

// Maps two type numbers to one label in the premium and regular cases, so 2 and 5 are reported
// together, as are 1 and 4. The views are of literals and so outlive the call. An unlisted type
// gives an empty label, not an error.
std::string_view GachaLabel(int32_t gachaType)
{
    switch (gachaType)
    {
    case 2:
    case 5: return "Gacha_Premium";
    case 1:
    case 4: return "Gacha_Regular";
    case 3: return "Gacha_VIP";
    default: return "";
    }
}

using plat::EventAnalytics;
using plat::HitAnalytics;
using plat::ProfileAnalytics;

// The event client's third form with one or two named values.
void Named(std::string_view category, std::string_view name, const Opt& p1, const Opt& p2, std::string_view n1,
           int64_t v1)
{
    // The unused name and value pairs are filled with kNone and 0, as the client's call takes
    // three pairs.
    EventAnalytics::TrackEvent(category, name, p1, p2, n1, v1, kNone, 0, kNone, 0);
}
void Named(std::string_view category, std::string_view name, const Opt& p1, const Opt& p2, std::string_view n1,
           int64_t v1, std::string_view n2, int64_t v2)
{
    EventAnalytics::TrackEvent(category, name, p1, p2, n1, v1, n2, v2, kNone, 0);
}
// By default the label and value are absent, which differs from sending an empty label or a value
// of 0.
void Hit(std::string_view category, std::string_view action, const Opt& label = kNone,
         std::optional<int64_t> value = std::nullopt)
{
    HitAnalytics::EventHit(category, action, label, value);
}

// Copies the ids into the signed list type UlviBaseTracking takes, in the same order. An empty
// list gives an empty copy; a null one raises, which is why callers convert before they send
// anything.
Ref<UlviBaseTracking::IntList> Signed(const Ref<AnalyticsManager::UInts>& list)
{
    if (!list)
        objrt::ThrowNullReference("No materials.");
    auto ints = objrt::New<UlviBaseTracking::IntList>(list->get_Count());
    for (int32_t i = 0; i < list->get_Count(); ++i)
        ints->Add(static_cast<int32_t>(list->get_Item(i)));
    return ints;
}
}

// InitFiveRocks can give up early, but it logs and returns without raising, so the logging call
// after it still runs. That call is the same one InitMetaps makes on its own.
void AnalyticsManager::Init()
{
    InitAppsFlyer();
    InitMAT();
    InitFiveRocks();
    ProfileAnalytics::EnableLogging(true);
}

// The developer key is set before the launch is reported. trackLogin reports a launch again
// through the same tracker.
void AnalyticsManager::InitAppsFlyer()
{
    plat::AttributionTracker::SetDeveloperKey(Setting(kAttributionDevKey));
    plat::AttributionTracker::TrackAppLaunch();
    plat::AttributionTracker::SetAppId(Setting(kStoreAppId));
}

// Initialise comes first, with the advertiser id and conversion key from the deployment settings.
// The advertising identifier goes in one call with the device's tracking flag, so the tracker
// receives the two together.
void AnalyticsManager::InitMAT()
{
    plat::MeasurementTracker::Initialise(Setting(kMeasurementAdvertiserId), Setting(kMeasurementConversionKey));
    plat::MeasurementTracker::SetPackageName(Setting(kPackageName));
    plat::MeasurementTracker::MeasureSession();
    plat::MeasurementTracker::SetAdvertisingIdentifier(Utf8(VantaEngine::iPhone::get_advertisingIdentifier()),
                                                       VantaEngine::iPhone::get_advertisingTrackingEnabled());
}

// Looks for the client component before configuring anything: first in the scene, then on a new
// instance of the prefab. If the prefab or its component is missing, the method logs an error and
// returns, leaving EventAnalytics unconfigured.
void AnalyticsManager::InitFiveRocks()
{
    // The client's component is the scene's, or that of an instance of its prefab.
    Ref<EventAnalyticsClient> client = VantaEngine::Object::FindObjectOfType<EventAnalyticsClient>();
    if (!VantaEngine::Object::op_Implicit(client))
    {
        Ref<VantaEngine::Object> prefab = VantaEngine::Resources::Load(
            System::String::NewUtf8(kEventAnalyticsClientPrefab), objrt::TypeOf<VantaEngine::GameObject>());
        if (!VantaEngine::Object::op_Implicit(prefab))
        {
            VantaEngine::Debug::LogError(System::String::NewUtf8(
                std::string("EventAnalytics prefab not found: ") + kEventAnalyticsClientPrefab));
            return;
        }
        Ref<VantaEngine::GameObject> host = VantaEngine::Object::Instantiate(prefab).As<VantaEngine::GameObject>();
        // A host that tests false sets client to null, so a failed instance and a missing
        // component both end in the error branch below.
        client = VantaEngine::Object::op_Implicit(host) ? host->GetComponent<EventAnalyticsClient>() : nullptr;
        if (!VantaEngine::Object::op_Implicit(client))
        {
            VantaEngine::Debug::LogError(System::String::NewUtf8(
                std::string("EventAnalytics object not found on the instance of ") + kEventAnalyticsClientPrefab));
            return;
        }
    }
    EventAnalytics::Settings settings;
    settings.iosAppId = Setting(kEventAnalyticsIosAppId);
    // The key's form is a blank and 20 letters and digits; the settings file keeps
    // the 20 (its values are trimmed).
    settings.iosAppKey = " " + Setting(kEventAnalyticsIosAppKey);
    settings.androidAppId = Setting(kEventAnalyticsAndroidAppId);
    settings.androidAppKey = Setting(kEventAnalyticsAndroidAppKey);
    settings.debugLog = false;
    settings.pushSenderId = "";
    EventAnalytics::Configure(settings);
    // Set last, after Configure has returned, so the flag stays untouched on both early returns.
    client->m_configured = true;
}

void AnalyticsManager::InitMetaps() { ProfileAnalytics::EnableLogging(true); }

// Reads no player data, so it can run before login or before a player state exists.
void AnalyticsManager::trackInstall()
{
    UlviBaseTracking::TrackInstall();
    ProfileAnalytics::TrackEvent("Players", "Install");
    Hit("Init", "FreshInstall");
}

// Reads the key once, so the four clients given a user id receive the same one. For
// MeasurementTracker, AttributionTracker and ProfileAnalytics the id is set before their login
// event; reversing that would send the event before the client knows whose it is. The key is empty
// if this runs before login.
void AnalyticsManager::trackLogin()
{
    std::string key = PlayerKey();
    UlviBaseTracking::TrackLogin();
    EventAnalytics::SetUserId(key);
    plat::AttributionTracker::TrackAppLaunch();
    plat::MeasurementTracker::SetUserId(key);
    plat::MeasurementTracker::MeasureAction("Login");
    plat::AttributionTracker::SetCustomerUserId(key);
    plat::AttributionTracker::TrackEvent("login", "");
    ProfileAnalytics::SetUserProfile(key, "");
    ProfileAnalytics::TrackEvent("Players", "Login");
    Hit("Init", "Login", "Number of Logins", 1);
}

// The tag serves as both parameter and value name for EventAnalytics. For node 21 and step 3 it is
// "21_TriggerEnhance", and the hit's label is "21_TriggerEnhance_step_3". MeasurementTracker and
// ProfileAnalytics get the checkpoint's name without number or step.
void AnalyticsManager::trackTutorial(int32_t node, int32_t step)
{
    std::string tag = TutorialTag(node);
    UlviBaseTracking::TrackTutorial(node, step);
    Named("Players", "Tutorial", tag, "", tag, 1);
    plat::MeasurementTracker::MeasureAction("Tutorial", CheckpointName(node));
    ProfileAnalytics::TrackEvent("Tutorial", CheckpointName(node));
    Hit("Players", "Tutorial", tag + "_step_" + N(step), 1);
}

void AnalyticsManager::trackTutorialComplete()
{
    EventAnalytics::TrackEvent("Players", "TutorialCompleted", 1);
    plat::MeasurementTracker::MeasureAction("TutorialCompleted");
    ProfileAnalytics::TrackEvent("Tutorial", "Completed");
    Hit("Players", "TutorialCompleted", "Number of Tutorial Completions", 1);
}

// Raises the null reference if there is no player state.
void AnalyticsManager::trackTotalFriend() { EventAnalytics::SetUserFriendCount(Player()->GetTotalFriend()); }

// Reports the level the player has now, not a change of level. It passes that level to the
// overload as both previous and current, with no experience gained, so the overload stops before
// its own "Level" event and ProfileAnalytics gets just the one sent here.
void AnalyticsManager::trackPlayerLevel()
{
    Ref<GamePlayer> player = Player();
    int32_t level = player->GetCurrentLevel();
    EventAnalytics::TrackEvent("Players", "Level " + N(level), 1);
    trackPlayerLevel(level, level, 0);
    EventAnalytics::SetUserLevel(level);
    plat::MeasurementTracker::SetUserName(Utf8(player->name));
    ProfileAnalytics::TrackEvent("Players", "Level", level);
    Hit("Players", "Game Start", "Player Level", level);
}

// Going from level 4 to 5 sends 5 to each client used here.
void AnalyticsManager::trackPlayerLevel(int32_t previousLevel, int32_t currentLevel, int32_t expGained)
{
    UlviBaseTracking::TrackPlayerLevel(previousLevel, currentLevel, expGained);
    EventAnalytics::SetUserLevel(currentLevel);
    // An equal level still updates UlviBaseTracking and the user level above, but it isn't a level
    // change, so the two level events are skipped. The no-argument overload relies on this return.
    if (previousLevel == currentLevel)
        return;
    plat::MeasurementTracker::MeasureAction("Player-Level", N(currentLevel));
    ProfileAnalytics::TrackEvent("Players", "Level", currentLevel);
}

// For mission 12 and level 5 the hit's label is "level_5_mission_12_level_5". The mission id is
// worked out first, so a null record raises before any client is called.
void AnalyticsManager::trackPlayerLevelUp(bool isQuest, Ref<MLevelStats> mission, uint32_t, int32_t level)
{
    std::string mid = N(MissionId(isQuest, mission));
    Named("Players", "Level Up", "level_" + N(level), "mission_" + mid, "level_" + N(level), 1);
    ProfileAnalytics::TrackEvent("Players", "Level Up", level);
    Hit("Level Up", "Game Start", "level_" + N(level) + "_mission_" + mid + "_level_" + N(level), 1);
}

// HitAnalytics gets this as a screen view, not as an event like the other hits. The place is part
// of the event's name for ProfileAnalytics but a parameter for EventAnalytics.
void AnalyticsManager::trackViewCount(String location)
{
    std::string where = Utf8(location);
    UlviBaseTracking::TrackViewCount(location);
    EventAnalytics::TrackEvent("Players", "View", where, "", 0);
    ProfileAnalytics::TrackEvent("Players", "View_" + where);
    HitAnalytics::ScreenView(where);
}

// The social id is set before the login events go out.
void AnalyticsManager::trackFacebookLogin(String userID)
{
    plat::MeasurementTracker::SetSocialUserId(Utf8(userID));
    EventAnalytics::TrackEvent("Players", "Facebook Login", 1);
    ProfileAnalytics::TrackEvent("Players", "Facebook Login");
    Hit("Players", "Facebook Login", "Number of Logins", 1);
}

// EventAnalytics gets the payment twice in different forms: as a purchase with price and currency,
// and as a "Package" event whose value is the amount. The locale goes to UlviBaseTracking alone.
void AnalyticsManager::trackPayment(String currency, String locale, float price, String productId, String,
                                    int32_t amount)
{
    std::string code = Utf8(currency), product = Utf8(productId);
    UlviBaseTracking::TrackPayment(productId, amount, locale, currency, price);
    // The payment event that follows carries just the price as text, so the tracker must be told
    // the currency first.
    plat::AttributionTracker::SetCurrencyCode(code);
    plat::AttributionTracker::TrackEvent("payment", Utf8(objrt::fmt::ToString(price)));
    EventAnalytics::TrackPurchase(product, code, price, kNone);
    Named("Shop", "Package", product, "", product, amount);
    plat::MeasurementTracker::MeasureAction("Purchase", price, code, product);
    plat::MeasurementTracker::SetPayingUser(true);
    ProfileAnalytics::TrackPurchase(product, price, code);
    HitAnalytics::TransactionHit("TRANSACTION: " + product, "Shop Package Purchase", price, 0, 0, code);
}

// EventAnalytics gets two events with the same name and parameter, one with a plain value and one
// whose value is named after the spending event. The hit's action starts with "Spend_", whereas
// the other clients get "Spent_", so a search across clients needs both prefixes.
void AnalyticsManager::trackResourceSpending(SPEND_EVENT eventSpent, RESOURCE_TYPE resourceType, int32_t spentValue)
{
    const KitText name = Cat("Spent_", Name(resourceType));
    // Holding the reference is fine here: the later Name call is for RESOURCE_TYPE, which has its
    // own texts and can't overwrite this one.
    const std::string& event = Name(eventSpent);
    UlviBaseTracking::TrackResourceSpending(eventSpent, resourceType, spentValue);
    EventAnalytics::TrackEvent("Resource", name, event, "", spentValue);
    ProfileAnalytics::TrackSpend("Resource", name, spentValue);
    Named("Resource", name, event, "", event, spentValue);
    Hit("Resource", Cat("Spend_", Name(resourceType)), event, spentValue);
}

void AnalyticsManager::trackResourceEarning(EARN_EVENT eventEarned, RESOURCE_TYPE resourceType, int32_t earnValue,
                                            bool, bool isQuest, Ref<MLevelStats> mission)
{
    // The mission is optional here, while MissionId raises on null, hence the test. Having none is
    // recorded as id 0.
    uint32_t id = mission ? MissionId(isQuest, mission) : 0;
    const KitText name = Cat("Earned_", Name(resourceType)), mission_id = Cat("mission_", id);
    const std::string& event = Name(eventEarned);
    // Names the mission if there is one and the earning event otherwise: id 12 gives "mission_12",
    // and id 0 gives the event's name. The view points into mission_id or event, which both last
    // until the method ends.
    const std::string_view label = id != 0 ? mission_id.View() : std::string_view(event);
    Named("Resource", name, event, "", mission_id, earnValue);
    ProfileAnalytics::TrackEvent("Resource", name, earnValue);
    Named("Resource", name, event, "", label, earnValue);
    Hit("Resource", name, label, earnValue);
}

// UlviBaseTracking takes signed ids and the labels use the unsigned value, so an id of 3000000000
// reads as such in "unit_3000000000" but reaches UlviBaseTracking as -1294967296. The unit's UID
// goes to UlviBaseTracking alone.
void AnalyticsManager::trackUnit(uint32_t unitID, uint32_t unitUID, AREA area, int32_t amountChanged)
{
    UlviBaseTracking::TrackUnits(static_cast<int32_t>(unitID), static_cast<int32_t>(unitUID), area, amountChanged);
    const KitText unit = Cat("unit_", unitID);
    Named("In-Game", "Units", Name(area), "", unit, amountChanged);
    ProfileAnalytics::TrackEvent("In-Game", Cat("Units_", unitID), amountChanged);
    Hit("In-Game", Cat("Units: ", Name(area)), unit, amountChanged);
}

// Shard changes are reported to HitAnalytics alone.
void AnalyticsManager::trackUnitShard(uint32_t unitID, AREA area, int32_t shardAmount)
{
    Hit("In-Game", "Shards: " + Name(area), "unit_" + N(unitID), shardAmount);
}

// The item's type reaches UlviBaseTracking and the second parameter of the EventAnalytics event;
// the other two clients see just the item's id and amount.
void AnalyticsManager::trackItems(uint32_t itemID, uint32_t itemUID, ITEM_TYPE type, AREA areaChanged,
                                  int32_t amountChanged)
{
    UlviBaseTracking::TrackItems(static_cast<int32_t>(itemID), static_cast<int32_t>(itemUID), type, areaChanged,
                                 amountChanged);
    Named("In-Game", "Items", Name(areaChanged), Name(type), "item_" + N(itemID), amountChanged);
    ProfileAnalytics::TrackEvent("In-Game", "Items_" + N(itemID), amountChanged);
    Hit("In-Game", "Items: " + Name(areaChanged), "item_" + N(itemID), amountChanged);
}

// The mission's id is sent as the event's value and the texts stay constant, so adding up these
// values means nothing. A null record raises before the first send.
void AnalyticsManager::trackOutOfEnergy(bool isQuest, Ref<MLevelStats> mission)
{
    uint32_t id = MissionId(isQuest, mission);
    EventAnalytics::TrackEvent("In-Game", "Out Of Energy", std::string("mission_ID"), kNone, id);
    ProfileAnalytics::TrackEvent("In-Game", "Out_Of_Energy_MissionID_", static_cast<int32_t>(id));
    Hit("In-Game", "Out of Energy", "mission_ID ", id);
}

// One call makes 20 reports: one to UlviBaseTracking, seven to EventAnalytics (six units and the
// ally), six to ProfileAnalytics and six hits. Ids aren't filtered, so a 0 is reported as "unit_0"
// and a repeated unit is reported again.
void AnalyticsManager::trackMissionEnter(uint32_t missionID, uint32_t allyUnitID, uint32_t unit1ID, uint32_t unit2ID,
                                         uint32_t unit3ID, uint32_t unit4ID, uint32_t unit5ID, uint32_t unit6ID)
{
    const uint32_t units[] = {unit1ID, unit2ID, unit3ID, unit4ID, unit5ID, unit6ID};
    auto i32 = [](uint32_t v) { return static_cast<int32_t>(v); };
    UlviBaseTracking::TrackMissionEnter(i32(missionID), i32(allyUnitID), i32(unit1ID), i32(unit2ID), i32(unit3ID),
                                        i32(unit4ID), i32(unit5ID), i32(unit6ID));
    std::string mission = "mission_" + N(missionID);
    for (uint32_t unit : units)
        EventAnalytics::TrackEvent("In-Game", "Unit_Used", mission, "unit_" + N(unit), 0);
    EventAnalytics::TrackEvent("In-Game", "Ally_Unit_Used", mission, "unit_" + N(allyUnitID), 0);
    for (uint32_t unit : units)
        ProfileAnalytics::TrackEvent("In-Game", "Unit_Used_" + N(unit));
    for (uint32_t unit : units)
        Hit("In-Game", "Unit used in mission_" + N(missionID), "unit_ " + N(unit), 1);
}

void AnalyticsManager::trackMissionExit(uint32_t missionID, bool success, uint32_t rewardGold)
{
    // The outcome becomes part of the event's name, so completed and failed missions are separate
    // events. A failed mission 12 is "Mission_InComplete_MissionID_12" for ProfileAnalytics.
    std::string result = success ? "Mission_Complete" : "Mission_InComplete";
    UlviBaseTracking::TrackMissionExit(static_cast<int32_t>(missionID), success, static_cast<int32_t>(rewardGold));
    Named("In-Game", result, "", "", "ID_" + N(missionID), 1);
    ProfileAnalytics::TrackEvent("In-Game", result + "_MissionID_" + N(missionID));
    Hit("In-Game", result, "ID " + N(missionID), 1);
}

// EventAnalytics gets the name as both parameter and value name, with a value of 1 per call, so
// its sum is the number of calls.
void AnalyticsManager::trackGachaCount(String gachaName)
{
    std::string name = Utf8(gachaName);
    Named("Gacha", "Count", name, "", name, 1);
    ProfileAnalytics::TrackEvent("Gacha", Cat("Count_", name));
    Hit("Gacha", "Activate", name, 1);
}

// The item is tested before the level, so a null item raises even when there is no game loader.
// The level and the item's data are read before the first send.
void AnalyticsManager::trackGachaReward(int32_t gachaType, Ref<GachaItem> item, String)
{
    if (!item)
        objrt::ThrowNullReference("No summoned item.");
    const std::optional<int32_t> known = PlayerLevel();
    if (!known)
        return;
    const int32_t level = *known;
    const std::string_view label = GachaLabel(gachaType);
    // Cat copies the type's name into a text of its own, so it no longer depends on the texts held
    // by Name.
    const KitText type = Cat(Name(static_cast<GachaItemType>(item->get_Type()))), id = Cat(item->get_ID());
    const int32_t quantity = item->get_Quantity();
    // The quantity and the player's level travel as two named values of one event.
    // ProfileAnalytics and the hit below send 1 instead, counting rewards and not items.
    Named("Gacha", Cat("Reward_", label), type, "", Cat(type, "_", id), quantity, "Player Level : ", level);
    plat::MeasurementTracker::MeasureAction(label, id);
    ProfileAnalytics::TrackEvent("Gacha", Cat("Reward_", label, "_ItemID_", id, "_PlayerLevel_", level), 1);
    // The gacha label is the hit's category here. For id 7, quantity 3 and level 20 the hit's
    // label is "ID_7_Quantity 3_Player Level_20".
    Hit(label, Cat("Reward ", type), Cat("ID_", id, "_Quantity ", quantity, "_Player Level_", level), 1);
}

// The materials are converted first, so a null list raises before anything is reported; the list
// itself goes to UlviBaseTracking alone.
void AnalyticsManager::trackUnitEvolution(uint32_t originalUnitID, uint32_t resultantUnitID, Ref<UInts> materialsUsed)
{
    Ref<UlviBaseTracking::IntList> materials = Signed(materialsUsed);
    UlviBaseTracking::TrackUnitEvolution(static_cast<int32_t>(originalUnitID), static_cast<int32_t>(resultantUnitID),
                                         materials);
    EventAnalytics::TrackEvent("Team", "Unit_Evolve", std::string("ToEvolve"), kNone, std::string("Orignal_Unit"),
                               originalUnitID, std::string("Resultant_Unit"), resultantUnitID, kNone, 0);
    ProfileAnalytics::TrackEvent("Gacha", "Unit_Evolve_Orignal_Unit_" + N(originalUnitID) + "_Resultant_Unit_" +
                                              N(resultantUnitID));
    // A hit carries one value, so the two unit ids need two hits. EventAnalytics takes both as
    // named values of one event.
    Hit("Team", "Unit_Evolve", "Orignal_Unit", originalUnitID);
    Hit("Team", "Unit_Evolve", "Resultant_Unit", resultantUnitID);
}

// Both null checks come before the first send. The level is read once, so the three clients that
// get it agree. The experience and materials go to UlviBaseTracking alone. Unit 7 at level 12
// gives "Unit_Level_Up_UnitID7_Unit_Level_12".
void AnalyticsManager::trackUnitFusion(Ref<Unit> unit, uint32_t exp, Ref<UInts> materialsUsed)
{
    if (!unit)
        objrt::ThrowNullReference("No unit.");
    Ref<UlviBaseTracking::IntList> materials = Signed(materialsUsed);
    int32_t level = unit->GetCurrentLevel();
    UlviBaseTracking::TrackUnitFusion(static_cast<int32_t>(unit->unit_id), static_cast<int32_t>(exp), materials);
    EventAnalytics::TrackEvent("Team", "Unit_Level_Up", std::string("Unit"), kNone, std::string("Unit_ID"),
                               unit->unit_id, std::string("Unit_Level"), level, kNone, 0);
    ProfileAnalytics::TrackEvent("Gacha", "Unit_Level_Up_UnitID" + N(unit->unit_id) + "_Unit_Level_" + N(level));
    Hit("Team", "Unit_Level_Up", "Unit_ID" + N(unit->unit_id), level);
}

// The hit's value is 1 for attaching and -1 for removing, so the sum for a unit and item is the
// net number attached. The ProfileAnalytics text is the same in both cases.
void AnalyticsManager::trackUnitEquipment(uint32_t unitId, uint32_t equipmentId, bool isAttached)
{
    UlviBaseTracking::TrackUnitEquipment(static_cast<int32_t>(unitId), isAttached);
    ProfileAnalytics::TrackEvent("In-Game", "Equipment_Unit_" + N(unitId) + "_Equip_" + N(equipmentId));
    Hit("In-Game", "Equipment_Unit_" + N(unitId), "Equip_" + N(equipmentId), isAttached ? 1 : -1);
}

// The output's id is the value for EventAnalytics and ProfileAnalytics, while the hit puts it in
// the label and counts 1.
void AnalyticsManager::trackCrafting(Ref<Ints> materialsUsed, int32_t output)
{
    UlviBaseTracking::TrackCrafting(materialsUsed, output);
    EventAnalytics::TrackEvent("Blacksmith", "Crafting", output);
    ProfileAnalytics::TrackEvent("Blacksmith", "Crafting", output);
    Hit("Blacksmith", "Crafted Equipment", "Item_ID" + N(output), 1);
}

void AnalyticsManager::trackFriendRequestAccepted(String)
{
    EventAnalytics::TrackEvent("Social", "Friend_Request_Accepted", 1);
    ProfileAnalytics::TrackEvent("Social", "Friend_Request_Accepted");
}

// The level comes from the caller, so unlike the methods that use PlayerLevel this one reports
// even without a game loader.
void AnalyticsManager::TrackArena(int32_t playerLevel)
{
    Named("In-Game", "Arena", "Level_" + N(playerLevel), "", "", 1);
    ProfileAnalytics::TrackEvent("In-Game", "Arena_PlayerLevel_" + N(playerLevel));
    Hit("In-Game", "Arena", "Level_" + N(playerLevel), 1);
}

// EventAnalytics uses the name "Shop_" plus the type for both entering and refreshing, and the
// parameters tell them apart: entering sends an empty first one and the level second.
void AnalyticsManager::TrackShopEnter(String type)
{
    const std::optional<int32_t> known = PlayerLevel();
    if (!known)
        return;
    const int32_t level = *known;
    std::string kind = Utf8(type);
    EventAnalytics::TrackEvent("In-Game", "Shop_" + kind, std::string(""), "Level_" + N(level), 1);
    ProfileAnalytics::TrackEvent("In-Game", "Shop_" + kind + "_Level_" + N(level) + "_Enter");
    Hit("In-Game", "Enter Shop " + kind, "Player Level " + N(level), 1);
}

// Here the level is the first parameter and "Refresh" the second, so a query by level must look in
// a different place than for TrackShopEnter.
void AnalyticsManager::TrackShopRefresh(String type)
{
    const std::optional<int32_t> known = PlayerLevel();
    if (!known)
        return;
    const int32_t level = *known;
    std::string kind = Utf8(type);
    EventAnalytics::TrackEvent("In-Game", "Shop_" + kind, "Level_" + N(level), std::string("Refresh"), 1);
    ProfileAnalytics::TrackEvent("In-Game", "Shop_" + kind + "_Level_" + N(level) + "_Refresh");
    Hit("In-Game", "Refresh Shop" + kind, "Player Level " + N(level), 1);
}

// The type and difficulty are parameters for EventAnalytics, but ProfileAnalytics gets everything
// in one text, such as "Vortex_A_Hard_Level_5" for type A, difficulty Hard and level 5.
void AnalyticsManager::TrackVortex(String type, String difficulty, int32_t level)
{
    std::string kind = Utf8(type), hard = Utf8(difficulty);
    Named("In-Game", "Vortex", kind, hard, "Level" + N(level), 1);
    ProfileAnalytics::TrackEvent("In-Game", "Vortex_" + kind + "_" + hard + "_Level_" + N(level));
    Hit("In-Game", "VortexType: " + kind + " Difficulty: " + hard, "Level_" + N(level), 1);
}

void AnalyticsManager::TrackVortexComplete(String type, String difficulty, int32_t level)
{
    std::string kind = Utf8(type), hard = Utf8(difficulty);
    Named("In-Game", "Vortex_Complete", kind, hard, "Level_" + N(level), 1);
    ProfileAnalytics::TrackEvent("In-Game", "Vortex_Complete" + kind + "_" + hard + "_Level_" + N(level));
    Hit("In-Game", "Vortex_Complete_Type: " + kind + " Difficulty: " + hard, "Level_" + N(level), 1);
}

// EventAnalytics gets the type as a parameter under the name "Dungeon"; the variant with a level
// puts the type in the event's name instead.
void AnalyticsManager::TrackDungeonComplete(String type, String name)
{
    std::string kind = Utf8(type), dungeon = Utf8(name);
    Named("In-Game", "Dungeon", kind, "", dungeon, 1);
    ProfileAnalytics::TrackEvent("In-Game", "Dungeon_" + kind + "_" + dungeon);
    Hit("In-Game", "Dungeon Complete", "Dungeon Type " + kind + " Name " + dungeon, 1);
}

// The hit is identical to that of TrackDungeonComplete and has no level, so calling both for one
// run would count it twice in HitAnalytics.
void AnalyticsManager::TrackDungeonCompleteWithLevel(String type, String name, int32_t playerLevel)
{
    std::string kind = Utf8(type), dungeon = Utf8(name);
    Named("In-Game", "Dungeon_" + kind, dungeon, N(playerLevel), dungeon, 1);
    ProfileAnalytics::TrackEvent("In-Game", "Dungeon_" + kind + "_" + dungeon + "_Level_" + N(playerLevel));
    Hit("In-Game", "Dungeon Complete", "Dungeon Type " + kind + " Name " + dungeon, 1);
}

void AnalyticsManager::TrackGemWithCount(String type, int32_t amount, int32_t count)
{
    const std::optional<int32_t> known = PlayerLevel();
    if (!known)
        return;
    const int32_t level = *known;
    std::string kind = Utf8(type);
    // A count of -1 stands for no count and leaves this parameter empty; 3 gives "Count_3". The
    // blanking applies to this EventAnalytics parameter alone.
    std::string countPart = count == -1 ? "" : "Count_" + N(count);
    // The amount and the player's level are sent as numbers here; the other two clients get them
    // within their texts and a value of 1.
    Named("Gem", kind, countPart, "", "Amount", amount, "Player Level", level);
    ProfileAnalytics::TrackEvent(
        "Gem", kind + " Count " + N(count) + " Amount " + N(amount) + " Player Level " + N(level), 1);
    Hit("Gem", kind + " Count " + N(count), "Amount " + N(amount) + " Player Level " + N(level), 1);
}

// Level and day both come from the caller, so no game loader or player state is needed.
void AnalyticsManager::TrackDailyLoginClaim(int32_t playerLevel, int32_t loginDay)
{
    Named("Daily Login", "Claim", "Login Day " + N(loginDay), "Player Level " + N(playerLevel), "", 1);
    ProfileAnalytics::TrackEvent("Daily Login", "Login Day " + N(loginDay) + " Player Level " + N(playerLevel), 1);
    Hit("Daily Login", "Claim", "Player Level " + N(playerLevel) + " Login Day " + N(loginDay), 1);
}

// EventAnalytics gets the level, then the category, as parameters and the achievement's id as the
// value's name.
void AnalyticsManager::TrackAchievementCompleted(AchievementCategory category, uint32_t achievementID)
{
    const std::optional<int32_t> known = PlayerLevel();
    if (!known)
        return;
    const int32_t level = *known;
    std::string kind = Name(category), id = N(achievementID);
    Named("Achievement", "Completed", "Player Level " + N(level), "Category " + kind, "ID " + id, 1);
    ProfileAnalytics::TrackEvent("Achievement", "Player Level  Category " + kind + " ID " + id, 1);
    Hit("Achievement", "Completed", "Category " + kind + " ID " + id + " Player Level " + N(level), 1);
}

// The EventAnalytics fields are ordered differently from TrackAchievementCompleted: the id and
// level are the parameters and the category is the value's name.
void AnalyticsManager::TrackDailyCompleted(AchievementCategory category, uint32_t achievementID)
{
    const std::optional<int32_t> known = PlayerLevel();
    if (!known)
        return;
    const int32_t level = *known;
    std::string kind = Name(category), id = N(achievementID);
    Named("Daily Achievement", "Completed", "ID " + id, "Player Level " + N(level), "Category " + kind, 1);
    ProfileAnalytics::TrackEvent("Daily Achievement", "ID " + id + " Player Level  Category " + kind, 1);
    Hit("Daily Achievement", "Completed", "Category " + kind + " ID " + id + " Player Level " + N(level), 1);
}

void AnalyticsManager::TrackNewsRead(int32_t newsID, String title)
{
    const std::optional<int32_t> known = PlayerLevel();
    if (!known)
        return;
    const int32_t level = *known;
    // Shared by ProfileAnalytics and the hit, while EventAnalytics gets the same facts as separate
    // fields. News 4 titled "Sale" at level 9 gives "ID 4 Title Sale Level 9".
    std::string text = "ID " + N(newsID) + " Title " + Utf8(title) + " Level " + N(level);
    Named("News", "Read", "ID " + N(newsID), "Title " + Utf8(title), "Level " + N(level), 1);
    ProfileAnalytics::TrackEvent("News Read", text, 1);
    Hit("News", "Read", text, 1);
}

// The rank is sent as text and the value is 1, so summing the values counts reports per rank and
// doesn't add up ranks.
void AnalyticsManager::TrackVIPRank(int32_t rank)
{
    EventAnalytics::TrackEvent("VIP", "Rank", N(rank), std::string(""), 1);
    ProfileAnalytics::TrackEvent("VIP", "Rank " + N(rank), 1);
    Hit("VIP", "Rank", N(rank), 1);
}
}

using namespace objrt::attrs;

// Name takes its report labels from these entries: 7 is reported as "UNIT_SALE", while an unlisted
// 6 is reported as "6". Renaming a member here therefore changes what the clients receive.
OBJRT_REGISTER(game::EARN_EVENT, "", "EARN_EVENT")
{
    c.Enum({{"INBOX", 5}, {"UNIT_SALE", 7}, {"BUILDING_TAPPED", 10}, {"ACHIEVEMENTS", 11}, {"GACHA", 12}});
}

// CheckpointName and TutorialTag put these names in the tutorial reports. The numbers have gaps,
// such as 10 to 20 and 31 to 39, and a node in a gap is reported by its number.
OBJRT_REGISTER(game::TutorialCPStateID, "", "TutorialCPStateID")
{
    c.Enum({{"SettingUp", 0},         {"StarBossBattle", 1},       {"Gacha", 2},
            {"RegGacha", 3},          {"Oldharth1BattleConfirm", 4}, {"Oldharth1", 5},
            {"Oldharth2", 6},         {"Oldharth4", 7},            {"Oldharth5", 8},
            {"Oldharth13", 9},        {"TriggerEnhance", 21},      {"TriggerSummon", 22},
            {"TriggerEvolve", 23},    {"TriggerArena", 24},        {"TriggerVortex", 25},
            {"TriggerHeroicDungeon", 26}, {"TriggerGemConverter", 27}, {"TriggerSkillUpgrade", 28},
            {"Idle", 30},             {"EndTutorial", 40},         {"UnitEnhance", 41},
            {"ManageItem", 42},       {"Village", 43},             {"EventDungeon", 44},
            {"CompleteTutorial", 50}, {"MAX", 99}});
}

OBJRT_REGISTER(game::EventAnalyticsClient, "", "EventAnalyticsClient")
{
    using T = game::EventAnalyticsClient;
    c.Field("m_configured", &T::m_configured, Private);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::AnalyticsManager, "", "AnalyticsManager")
{
    using T = game::AnalyticsManager;
    c.Method("Init", &T::Init, Public | Static);
    c.Method("InitAppsFlyer", &T::InitAppsFlyer, Public | Static);
    c.Method("InitMAT", &T::InitMAT, Public | Static);
    c.Method("InitFiveRocks", &T::InitFiveRocks, Public | Static);
    c.Method("InitMetaps", &T::InitMetaps, Public | Static);
    c.Method("InitGoogleAnalytics", &T::InitGoogleAnalytics, Public | Static);
    c.Method("trackInstall", &T::trackInstall, Public | Static);
    c.Method("trackLogin", &T::trackLogin, Public | Static);
    c.Method("trackTutorial", &T::trackTutorial, Public | Static);
    c.Method("trackTutorialComplete", &T::trackTutorialComplete, Public | Static);
    c.Method("trackTotalFriend", &T::trackTotalFriend, Public | Static);
    // The casts on this entry and the next pick one overload each, as the bare name
    // trackPlayerLevel would be ambiguous. Both are registered under the same name and differ in
    // their parameters.
    c.Method("trackPlayerLevel", static_cast<void (*)()>(&T::trackPlayerLevel), Public | Static);
    c.Method("trackPlayerLevel", static_cast<void (*)(int32_t, int32_t, int32_t)>(&T::trackPlayerLevel),
             Public | Static);
    c.Method("trackPlayerLevelUp", &T::trackPlayerLevelUp, Public | Static);
    c.Method("trackViewCount", &T::trackViewCount, Public | Static);
    c.Method("trackFacebookLogin", &T::trackFacebookLogin, Public | Static);
    c.Method("trackPayment", &T::trackPayment, Public | Static);
    c.Method("trackResourceSpending", &T::trackResourceSpending, Public | Static);
    c.Method("trackResourceEarning", &T::trackResourceEarning, Public | Static);
    c.Method("trackUnit", &T::trackUnit, Public | Static);
    c.Method("trackUnitShard", &T::trackUnitShard, Public | Static);
    c.Method("trackItems", &T::trackItems, Public | Static);
    c.Method("trackOutOfEnergy", &T::trackOutOfEnergy, Public | Static);
    c.Method("trackMissionEnter", &T::trackMissionEnter, Public | Static);
    c.Method("trackMissionExit", &T::trackMissionExit, Public | Static);
    c.Method("trackGachaCount", &T::trackGachaCount, Public | Static);
    c.Method("trackGachaReward", &T::trackGachaReward, Public | Static);
    c.Method("trackUnitEvolution", &T::trackUnitEvolution, Public | Static);
    c.Method("trackUnitFusion", &T::trackUnitFusion, Public | Static);
    c.Method("trackUnitEquipment", &T::trackUnitEquipment, Public | Static);
    c.Method("trackCrafting", &T::trackCrafting, Public | Static);
    c.Method("trackFriendRequestAccepted", &T::trackFriendRequestAccepted, Public | Static);
    c.Method("TrackArena", &T::TrackArena, Public | Static);
    c.Method("TrackShopEnter", &T::TrackShopEnter, Public | Static);
    c.Method("TrackShopRefresh", &T::TrackShopRefresh, Public | Static);
    c.Method("TrackVortex", &T::TrackVortex, Public | Static);
    c.Method("TrackVortexComplete", &T::TrackVortexComplete, Public | Static);
    c.Method("TrackDungeonComplete", &T::TrackDungeonComplete, Public | Static);
    c.Method("TrackDungeonCompleteWithLevel", &T::TrackDungeonCompleteWithLevel, Public | Static);
    c.Method("TrackGemWithCount", &T::TrackGemWithCount, Public | Static);
    c.Method("TrackDailyLoginClaim", &T::TrackDailyLoginClaim, Public | Static);
    c.Method("TrackAchievementCompleted", &T::TrackAchievementCompleted, Public | Static);
    c.Method("TrackDailyCompleted", &T::TrackDailyCompleted, Public | Static);
    c.Method("TrackNewsRead", &T::TrackNewsRead, Public | Static);
    c.Method("TrackVIPRank", &T::TrackVIPRank, Public | Static);
}

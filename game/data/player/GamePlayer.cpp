/*
 * Turns a player's state into a string-keyed dictionary and back, builds the starting state of a
 * new player, and lets the rest of the game reach the live player and its managers. ToDict and
 * FromDict extend the base player's versions and must agree on every key and value shape, which
 * the Read helpers at the top check as they rebuild lists, flags and ids. Loading works field by
 * field on the live object, so an exception leaves earlier fields new and later ones as they were.
 * The GameUtility lookups all start from the one GameLoader instance. The registrations at the end
 * publish types, fields and methods to the object runtime by name.
 */
#include "game/data/player/GamePlayer.h"

#include "game/base/GameLoader.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/base/Wire.h"
#include "api/services/Application.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/RecordForm.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/ShopRecords.h"
#include "game/plugins/AppstoreManager.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/keys.h"

#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
namespace form = UlviBase::form;
using IntArray = objrt::Array<int32_t>;
using IntArrays = objrt::Array<Ref<IntArray>>;
using ObjectArray = objrt::Array<Ref<System::Object>>;

Ref<String> Key(const char* key) { return String::NewUtf8(key); }
// Entries go in through Add, not through an overwriting store, so a key belongs to one field only,
// and a new key must not repeat one that the base player's dictionary already holds.
void Put(const Ref<Dict>& dict, const char* key, Ref<System::Object> value) { dict->Add(Key(key), value); }

// A record map under its key, written only when present.
template <class E> void PutMap(const Ref<Dict>& dict, const char* key, const Ref<GamePlayer::RecordMap<E>>& map)
{
    form::PutRecordMap<E>(dict, key, map);
}

// Integer keys as decimal text.
Ref<Dict> InboxForm(const Ref<GamePlayer::InboxFlags>& flags)
{
    Ref<Dict> out = objrt::New<Dict>();
    // The flags must not be null here; ToDict tests that before calling. A flag 1042 with value 1
    // becomes the entry "1042": 1, and ReadInbox turns the text key back into the integer 1042.
    for (auto entry : *flags)
        out->Add(objrt::fmt::ToString(entry.key), objrt::Box(entry.value));
    return out;
}

// An array of integer arrays; an empty array reads as none, whichever array
// kind the JSON reader made of it.
Ref<IntArrays> ReadFormations(const Ref<DictionaryExtended>& info, const char* key)
{
    // The value is fetched as a plain object first because an empty JSON array carries no hint of
    // its element type and may arrive as an integer array. Only the empty case is caught here; an
    // integer array with elements goes on to the typed read below.
    if (Ref<IntArray> empty = info->Get<Ref<System::Object>>(key).As<IntArray>(); empty && empty->Length() == 0)
        return IntArrays::New(0);
    return info->Get<Ref<IntArrays>>(key);
}

// A required list of lists: the new list replaces the field before it is filled,
// so a null inner array leaves what was read so far.
void ReadRequiredFormations(const Ref<DictionaryExtended>& info, const char* key, Ref<GamePlayer::Formations>& field)
{
    Ref<IntArrays> rows = ReadFormations(info, key);
    // This test comes before the field is touched, so a missing list throws and leaves the
    // previous formations in place.
    if (!rows)
        objrt::ThrowNullReference((std::string("The state holds no ") + key + ".").c_str());
    Ref<GamePlayer::Formations> list = objrt::New<GamePlayer::Formations>(rows->Length());
    // From here on the field shows the new list while it fills. With the rows [1,2], null, [3] the
    // load throws at the second row and the field is left holding one squad, [1,2].
    field = list;
    for (int32_t i = 0; i < rows->Length(); ++i)
    {
        Ref<IntArray> row = (*rows)[i];
        if (!row)
            objrt::ThrowNullReference((std::string("The state holds a null squad in ") + key + ".").c_str());
        // The squad takes whatever length the row has. Nothing here holds it to the six slots that
        // RunDefaultStateScript gives a new squad, so code that indexes slots depends on what was
        // saved.
        Ref<GamePlayer::IntList> squad = objrt::New<GamePlayer::IntList>(row->Length());
        for (int32_t j = 0; j < row->Length(); ++j)
            squad->Add((*row)[j]);
        list->Add(squad);
    }
}

// Fetches an integer array that must exist. Callers run it before replacing their field, so a
// missing key throws with the old list still intact. An empty array is accepted and gives an empty
// list.
Ref<IntArray> ReadRequiredInts(const Ref<DictionaryExtended>& info, const char* key)
{
    Ref<IntArray> values = info->Get<Ref<IntArray>>(key);
    if (!values)
        objrt::ThrowNullReference((std::string("The state holds no ") + key + ".").c_str());
    return values;
}

// Leader ids: an integer keeps its bit pattern (-1 reads as 4294967295). The
// writer puts ids above the signed range as such numbers, which the JSON reader
// keeps apart from an integer array; they read back as the same ids.
void ReadLeaders(const Ref<DictionaryExtended>& info, const char* key, Ref<GamePlayer::UIntList>& field)
{
    // Read as a plain object because the kind of array decides the path: an object array may hold
    // ids beyond the signed range, while an integer array goes straight to the second half of the
    // method.
    Ref<System::Object> value = info->Get<Ref<System::Object>>(key);
    if (!value)
        objrt::ThrowNullReference((std::string("The state holds no ") + key + ".").c_str());
    if (Ref<ObjectArray> mixed = value.As<ObjectArray>())
    {
        // A first pass only checks the elements, so the field is not replaced until every one is
        // known to be a usable id. An empty object array passes with nothing to check and yields
        // an empty list.
        bool ids = true;
        for (int32_t i = 0; i < mixed->Length() && ids; ++i)
        {
            Ref<System::Object> item = (*mixed)[i];
            // A boxed 32-bit integer is accepted with any sign, a 64-bit one only from 0 to
            // 4294967295. For instance 3000000000 is above 2147483647, so it arrives as 64-bit and
            // is accepted, while 4294967296 is refused because the cast to 32 bits would turn it
            // into 0.
            ids = item && (item->klass() == objrt::ClassOf<int32_t>() ||
                           (item->klass() == objrt::ClassOf<int64_t>() && objrt::Unbox<int64_t>(item) >= 0 &&
                            objrt::Unbox<int64_t>(item) <= 0xFFFFFFFFll));
        }
        // If any element is null, text, fractional or out of range, the mixed path is given up as
        // a whole and the integer array read below decides what happens.
        if (ids)
        {
            Ref<GamePlayer::UIntList> list = objrt::New<GamePlayer::UIntList>(mixed->Length());
            field = list;
            for (int32_t i = 0; i < mixed->Length(); ++i)
            {
                Ref<System::Object> item = (*mixed)[i];
                // The class test picks the matching Unbox, as a boxed value has to be read back
                // with the type it was boxed as. Both branches end in the same unsigned id.
                list->Add(item->klass() == objrt::ClassOf<int32_t>()
                              ? static_cast<uint32_t>(objrt::Unbox<int32_t>(item))
                              : static_cast<uint32_t>(objrt::Unbox<int64_t>(item)));
            }
            return;
        }
    }
    Ref<IntArray> values = ReadRequiredInts(info, key);
    Ref<GamePlayer::UIntList> list = objrt::New<GamePlayer::UIntList>(values->Length());
    // Reached only after ReadRequiredInts has succeeded, so a missing or null array cannot wipe
    // the leaders already held.
    field = list;
    for (int32_t i = 0; i < values->Length(); ++i)
        list->Add(static_cast<uint32_t>((*values)[i]));
}

// Loads a plain integer list that the state has to contain. The old list is swapped out only once
// the array has been found, and values are copied as they are, without a range check.
void ReadRequiredList(const Ref<DictionaryExtended>& info, const char* key, Ref<GamePlayer::IntList>& field)
{
    Ref<IntArray> values = ReadRequiredInts(info, key);
    Ref<GamePlayer::IntList> list = objrt::New<GamePlayer::IntList>(values->Length());
    field = list;
    for (int32_t i = 0; i < values->Length(); ++i)
        list->Add((*values)[i]);
}

// A list that never fails the load: it starts empty, and a missing key or a
// value of another kind leaves it so.
void ReadTolerantList(const Ref<DictionaryExtended>& info, const char* key, Ref<GamePlayer::IntList>& field)
{
    Ref<GamePlayer::IntList> list = objrt::New<GamePlayer::IntList>();
    // The field is replaced before the lookup, so whatever the list held is gone even when the key
    // is missing. That differs from ReadInbox, which keeps the old flags when its key is absent.
    field = list;
    // Only managed exceptions are swallowed, which is how a value of the wrong kind shows up here.
    // Any other C++ exception still leaves the method and stops the load.
    try
    {
        if (Ref<IntArray> values = info->Get<Ref<IntArray>>(key))
            for (int32_t i = 0; i < values->Length(); ++i)
                list->Add((*values)[i]);
    }
    catch (const objrt::ManagedException&)
    {
    }
}

// A setting or inbox value: a number to the nearest integer, numeric text
// parsed, null 0; anything else fails the load.
int32_t ParseInt32(const Ref<String>& text)
{
    // Parsing goes through 64 bits so that a value just outside the 32-bit range can be seen and
    // refused instead of wrapping. The text 2147483647 passes, while 2147483648 raises the
    // overflow error.
    int64_t n = UlviBase::ToInt64(text);
    if (n < INT32_MIN || n > INT32_MAX)
        objrt::ThrowOverflow("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(n);
}

int32_t ReadFlagValue(const Ref<System::Object>& value)
{
    // Null has to be dealt with first, because the class test further down calls into the object.
    if (!value)
        return 0;
    if (Ref<String> text = value.As<String>())
        return ParseInt32(text);
    // Booleans are turned away by name before the numeric conversion sees them, so a stored true
    // fails the load here and does not depend on how form::ToInt32 would treat it.
    if (value->klass() == objrt::ClassOf<objrt::Bool>())
        objrt::ThrowInvalidCast("Specified cast is not valid.");
    return form::ToInt32(value);
}

void ReadInbox(const Ref<DictionaryExtended>& info, const char* key, Ref<GamePlayer::InboxFlags>& field)
{
    Ref<Dict> stored = info->Get<Ref<Dict>>(key);
    // Without stored flags the current ones stay as they are, so a player who already has flags
    // keeps them when the state lacks this key.
    if (!stored)
        return;
    Ref<GamePlayer::InboxFlags> flags = objrt::New<GamePlayer::InboxFlags>();
    // The new map is visible in the field before it is filled. A key that is not a number, or a
    // value ReadFlagValue refuses, ends the load with the entries read so far in place.
    field = flags;
    // Keys come back from the decimal text that InboxForm wrote, and values take the same rules as
    // settings: a stored "3" reads as 3 and a null as 0.
    for (auto entry : *stored)
        flags->Add(ParseInt32(entry.key), ReadFlagValue(entry.value));
}

template <class E> void ReadMap(const Ref<DictionaryExtended>& info, const char* key, Ref<GamePlayer::RecordMap<E>>& field)
{
    form::ReadRecordMap<E>(info, key, field);
}
}

// Gives the player's own fields their starting values before the base constructor runs, so that
// anything the base does during construction finds these objects present. Formations, settings and
// maps are not created here; they come from FromDict or RunDefaultStateScript.
void GamePlayer::ctor()
{
    shop_peddler = objrt::New<ShopPeddlerData>();
    gem_conversion = objrt::New<GemConversionData>();
    // This field and next_auto_open_dungeon start at -1, so code that reads them must not take the
    // usual zero for their initial value.
    level_stat_to_open = -1;
    next_auto_open_dungeon = -1;
    tutorialTriggerList = objrt::New<IntList>();
    newsReadList = objrt::New<IntList>();
    achievementMGR = objrt::New<AchievementManager>();
    UlviBase::Player::ctor();
    // Set after the base constructor so that this value is the one that stands. FromDict does not
    // touch the flag, so a loaded player stays false, and only RunDefaultStateScript in this code
    // turns it on.
    isNewUser = false;
}

// Builds on the base player's dictionary and adds this class's keys to it. The lists and settings
// are put in by reference, not copied, so a change to the player after this call also shows in the
// returned dictionary until it has been serialised.
Ref<Dict> GamePlayer::ToDict()
{
    Ref<Dict> d = UlviBase::Player::ToDict();
    PutMap(d, "tbr", time_based_resources);
    Put(d, "setting", settings);
    PutMap(d, "units", units);
    // Formations, leaders and allies_positions are written without a null test, and FromDict
    // throws when it finds no value for them. They have to be set before a save that is meant to
    // be loaded again.
    Put(d, "formation", formations);
    Put(d, "curr_leader", curr_leader_unit);
    // Dictionary values are objects, so plain numbers are boxed. FromDict asks for the same 32-bit
    // type when it reads them.
    Put(d, "curr_formation", objrt::Box(curr_formation_id));
    PutMap(d, "zones", zones);
    PutMap(d, "item_inventory", item_inventory);
    PutMap(d, "equipment_inventory", equipment_inventory);
    PutMap(d, "res_buildings", res_buildings);
    PutMap(d, "craft_buildings", craft_buildings);
    PutMap(d, "evolve_item_inventory", evolve_item_inventory);
    PutMap(d, "battle_inventory", battle_inventory);
    PutMap(d, "combo_data", combo_data);
    // An absent social record leaves its key out altogether. FromDict then keeps the socialData it
    // already has.
    if (socialData)
        Put(d, "socialData", socialData->ToDict());
    if (player_history)
        Put(d, "player_history", player_history);
    if (player_extra_info)
        Put(d, "player_extra_info", player_extra_info);
    // The three PVP keys are written together or not at all. FromDict uses the presence of
    // pvp_formations to decide whether to read the other two, so splitting the group would make
    // the leader list fail as missing.
    if (pvp_formations)
    {
        Put(d, "pvp_formations", pvp_formations);
        Put(d, "pvp_curr_leader_unit", pvp_curr_leader_unit);
        Put(d, "pvp_curr_formation_id", objrt::Box(pvp_curr_formation_id));
    }
    Put(d, "allies_positions", allies_positions);
    // Pairs each saved key with its field so that one loop can treat all the flag maps alike. A
    // new map needs a row here and a matching ReadInbox call in FromDict.
    const std::pair<const char*, Ref<InboxFlags>> inboxes[] = {
        {"inboxPlayerReadDictionary", inboxPlayerReadDictionary},
        {"inboxPlayerClaimedDictionary", inboxPlayerClaimedDictionary},
        {"inboxBroadcastReadDictionary", inboxBroadcastReadDictionary},
        {"inboxBroadcastClaimedDictionary", inboxBroadcastClaimedDictionary}};
    // The maps have integer keys, so they pass through InboxForm to get the text keys a JSON
    // object needs. Null maps are skipped, which ReadInbox treats as no change.
    for (const auto& [key, flags] : inboxes)
        if (flags)
            Put(d, key, InboxForm(flags));
    const std::pair<const char*, Ref<IntList>> lists[] = {
        {"inboxPlayerReadServerUpdateList", inboxPlayerReadServerUpdateList},
        {"inboxPlayerClaimedServerUpdateList", inboxPlayerClaimedServerUpdateList},
        {"inboxBroadcastReadServerUpdateList", inboxBroadcastReadServerUpdateList},
        {"inboxBroadcastClaimedServerUpdateList", inboxBroadcastClaimedServerUpdateList},
        {"tutorialTriggerList", tutorialTriggerList}};
    // These lists go in directly, since integers in an array need no conversion. A list left out
    // because it is null comes back from ReadTolerantList as an empty list, not as null.
    for (const auto& [key, list] : lists)
        if (list)
            Put(d, key, list);
    if (achievementMGR)
        Put(d, "achievementMGR", achievementMGR->ToDict());
    // Leaving out this key is harmless to the load: FromDict creates a fresh ShopPeddlerData
    // either way, and the same goes for gem_conversion below.
    if (shop_peddler)
        Put(d, "peddlerData", shop_peddler->ToDict());
    if (gem_conversion)
        Put(d, "gemConversionData", gem_conversion->ToDict());
    if (newsReadList)
        Put(d, "newsReadList", newsReadList);
    // From here the saved keys differ from the field names, for example total_normal_quest_stars
    // for totalQuestStars. The key is what ties old saves to the field, so renaming a field must
    // leave the string alone.
    Put(d, "cur_normal_node", objrt::Box(m_curNormalNode));
    Put(d, "selected_chapter", objrt::Box(m_selectedChapter));
    Put(d, "player_avatar_id", objrt::Box(player_avatar_id));
    Put(d, "total_normal_quest_stars", objrt::Box(totalQuestStars));
    Put(d, "total_elite_quest_stars", objrt::Box(totalEliteQuestStars));
    Put(d, "total_normal_quest_cleared", objrt::Box(totalNormalDungeonCleared));
    Put(d, "total_elite_quest_cleared", objrt::Box(totalEliteDungeonCleared));
    return d;
}

// Restores the player from a saved dictionary on top of the current state. There is no rollback:
// if allies_positions is missing, for instance, units and formations are already the new ones
// while the inbox flags are still the old. A caller that catches the exception should not go on
// using the object as if it were unchanged.
void GamePlayer::FromDict(Ref<DictionaryExtended> info)
{
    if (!info)
        objrt::ThrowNullReference("The player state has no dictionary.");
    // The base part is loaded first, so a failure there leaves every field read below untouched.
    UlviBase::Player::FromDict(info);
    ReadMap(info, "tbr", time_based_resources);
    // Settings are optional: without the key the present ones remain. When the key exists the
    // stored set replaces them completely, and a setting that is missing from it is not carried
    // over.
    if (Ref<Dict> stored = info->Get<Ref<Dict>>("setting"))
    {
        Ref<Settings> read = objrt::New<Settings>();
        settings = read;
        // ReadFlagValue accepts numbers and numeric text alike, so a volume stored as 10 or as
        // "10" gives the same setting.
        for (auto entry : *stored)
            read->Add(entry.key, ReadFlagValue(entry.value));
    }
    ReadMap(info, "units", units);
    // The first of the required keys. Formations, leaders and allies_positions all throw when
    // absent, while the inbox lists and the manager records can be missing.
    ReadRequiredFormations(info, "formation", formations);
    ReadLeaders(info, "curr_leader", curr_leader_unit);
    curr_formation_id = info->Get<int32_t>("curr_formation");
    ReadMap(info, "zones", zones);
    ReadMap(info, "item_inventory", item_inventory);
    ReadMap(info, "equipment_inventory", equipment_inventory);
    ReadMap(info, "res_buildings", res_buildings);
    ReadMap(info, "craft_buildings", craft_buildings);
    ReadMap(info, "evolve_item_inventory", evolve_item_inventory);
    ReadMap(info, "battle_inventory", battle_inventory);
    ReadMap(info, "combo_data", combo_data);
    if (Ref<Dict> social = info->Get<Ref<Dict>>("socialData"))
        socialData = objrt::New<SocialData>(social);
    // Assigned straight from the lookup, so a null result clears the history held before.
    // socialData above behaves differently and survives a missing key. The same direct assignment
    // applies to player_extra_info.
    player_history = info->Get<Ref<Dict>>("player_history");
    player_extra_info = info->Get<Ref<Dict>>("player_extra_info");
    // An empty array counts as present, because ReadFormations returns an array of length zero for
    // it. The formations then become an empty list and the PVP leaders are still required.
    if (ReadFormations(info, "pvp_formations"))
    {
        ReadRequiredFormations(info, "pvp_formations", pvp_formations);
        ReadLeaders(info, "pvp_curr_leader_unit", pvp_curr_leader_unit);
        pvp_curr_formation_id = info->Get<int32_t>("pvp_curr_formation_id");
    }
    ReadRequiredList(info, "allies_positions", allies_positions);
    // The flag maps can end the load on a malformed entry, while the lists after them cannot,
    // since ReadTolerantList swallows the failure.
    ReadInbox(info, "inboxPlayerReadDictionary", inboxPlayerReadDictionary);
    ReadInbox(info, "inboxPlayerClaimedDictionary", inboxPlayerClaimedDictionary);
    ReadInbox(info, "inboxBroadcastReadDictionary", inboxBroadcastReadDictionary);
    ReadInbox(info, "inboxBroadcastClaimedDictionary", inboxBroadcastClaimedDictionary);
    ReadTolerantList(info, "inboxPlayerReadServerUpdateList", inboxPlayerReadServerUpdateList);
    ReadTolerantList(info, "inboxPlayerClaimedServerUpdateList", inboxPlayerClaimedServerUpdateList);
    ReadTolerantList(info, "inboxBroadcastReadServerUpdateList", inboxBroadcastReadServerUpdateList);
    ReadTolerantList(info, "tutorialTriggerList", tutorialTriggerList);
    ReadTolerantList(info, "newsReadList", newsReadList);
    ReadTolerantList(info, "inboxBroadcastClaimedServerUpdateList", inboxBroadcastClaimedServerUpdateList);
    if (Ref<Dict> achievements = info->Get<Ref<Dict>>("achievementMGR"))
    {
        // The manager is filled completely before it replaces the old one, so if its FromDict
        // throws, the player keeps the achievements it had.
        Ref<AchievementManager> manager = objrt::New<AchievementManager>();
        manager->FromDict(objrt::New<DictionaryExtended>(achievements));
        achievementMGR = manager;
    }
    // Replaced even when the state has no peddlerData, so nothing from an earlier player carries
    // over. The new object is already in the field when its FromDict runs, so a failure leaves it
    // partly filled.
    shop_peddler = objrt::New<ShopPeddlerData>();
    if (Ref<Dict> peddler = info->Get<Ref<Dict>>("peddlerData"))
        shop_peddler->FromDict(objrt::New<DictionaryExtended>(peddler));
    gem_conversion = objrt::New<GemConversionData>();
    if (Ref<Dict> gems = info->Get<Ref<Dict>>("gemConversionData"))
        gem_conversion->FromDict(objrt::New<DictionaryExtended>(gems));
    m_curNormalNode = info->Get<int32_t>("cur_normal_node");
    m_selectedChapter = info->Get<int32_t>("selected_chapter");
    player_avatar_id = info->Get<int32_t>("player_avatar_id");
    totalQuestStars = info->Get<int32_t>("total_normal_quest_stars");
    totalEliteQuestStars = info->Get<int32_t>("total_elite_quest_stars");
    totalNormalDungeonCleared = info->Get<int32_t>("total_normal_quest_cleared");
    totalEliteDungeonCleared = info->Get<int32_t>("total_elite_quest_cleared");
}

// Puts the player into the state of a newly created account. Only the fields assigned here are
// reset: the item and equipment inventories, buildings, combo data, histories and tutorial list
// keep what they held, so it is best run on a freshly constructed player.
void GamePlayer::RunDefaultStateScript()
{
    units = objrt::New<RecordMap<Unit>>(5);
    // Zero only while this method runs: ids for the resources and the first zone are drawn through
    // get_GetUniqueID in between, and the last steps set the field to 1000.
    max_id = 0;
    game_user_id = nullptr;
    isNewUser = true;
    team_capacity_cap = 20;
    friend_capacity_purchased = 0;
    // Goes through the setter, unlike the neighbouring limits, which are plain field writes. Keep
    // the call, as the setter belongs to the base player's handling of this value.
    set_friend_capacity_cap(20);
    unit_inventory_capacity_purchased = 0;
    unit_inventory_capacity_cap = 9999;
    increase_max_inventory = 0;
    name = String::NewUtf8(DEFAULT_NAME);
    premium_currency = 0;
    social_currency = 0;
    curr_formation_id = 0;
    m_curNormalNode = 10001;
    m_selectedChapter = 1;
    // Makes the given number of squads with six zeros each. The slots are filled at once so that
    // indexes 0 to 5 are valid from the start, and every squad is a list of its own, so changing
    // one does not alter another.
    auto squads = [](int32_t count) {
        Ref<Formations> list = objrt::New<Formations>(count);
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<IntList> squad = objrt::New<IntList>(6);
            for (int32_t slot = 0; slot < 6; ++slot)
                squad->Add(0);
            list->Add(squad);
        }
        return list;
    };
    // One zero id per squad. The count passed in has to match the one given to squads, as below
    // with 5 and 5 for the normal formations and 1 and 1 for PVP.
    auto leaders = [](int32_t count) {
        Ref<UIntList> list = objrt::New<UIntList>(count);
        for (int32_t i = 0; i < count; ++i)
            list->Add(0);
        return list;
    };
    formations = squads(5);
    curr_leader_unit = leaders(5);
    allies_positions = objrt::New<IntList>(5);
    // The loop bound is the number of entries, equal to the five squads created above. The 5 that
    // is added is the value stored in each entry, so the two numbers can change independently.
    for (int32_t i = 0; i < 5; ++i)
        allies_positions->Add(5);
    pvp_curr_formation_id = 0;
    pvp_formations = squads(1);
    pvp_curr_leader_unit = leaders(1);
    set_exp(0);
    vip_rank = 0;

    // The map has to exist before the lambda below runs, because the lambda adds its resources
    // straight to this field.
    time_based_resources = objrt::New<RecordMap<TimeBasedResource>>();
    // Creates one resource with its own id and stores it under the given key. The fill time of 300
    // and the unit of 1 are shared by both calls; only the value and the maximum differ.
    auto refilling = [&](const char* key, int32_t value, int32_t max) {
        Ref<TimeBasedResource> resource = objrt::New<TimeBasedResource>();
        resource->set_ID(get_GetUniqueID());
        resource->fill_time = 300;
        resource->value = value;
        resource->max_value = max;
        resource->unit = 1;
        time_based_resources->Add(String::NewUtf8(key), resource);
    };
    // Energy starts below its maximum, at 10 of 15, while battle energy starts full at 3 of 3.
    refilling(GameConstant::KEY_ENERGY, 10, 15);
    refilling(GameConstant::KEY_BATTLE_ENERGY, 3, 3);

    settings = objrt::New<Settings>();
    settings->Add(String::NewUtf8("volume_bg"), 10);
    settings->Add(String::NewUtf8("volume_fx"), 10);
    settings->Add(String::NewUtf8("battle_speed"), 1);
    // The stored -1 is also what GetSetting returns for an unknown key, so a caller cannot tell an
    // untouched language from a missing one.
    settings->Add(String::NewUtf8("language"), -1);
    resources = objrt::New<UlviBase::ResourceTable>();
    // Creates the keys resource1 to resource9. Only the first gets a balance, 15000, which is the
    // one GetGold reads; the others start at 0 so that the keys exist.
    for (int i = 1; i <= 9; ++i)
        resources->Add(String::NewUtf8("resource" + std::to_string(i)), i == 1 ? 15000u : 0u);

    zones = objrt::New<RecordMap<ParentZone>>();
    Ref<ParentZone> first = objrt::New<ParentZone>();
    // Drawn before max_id is raised to 1000 at the end of the method, like the ids of the two
    // resources above.
    first->set_ID(get_GetUniqueID());
    first->world_id = 1000;
    first->reached_quest_id = GameConstant::TUTORIAL_OLDHARTH_NODE_1;
    // The key is the zone's world_id written as text, so the number 1000 above and this string
    // have to change together.
    zones->Add(String::NewUtf8("1000"), first);
    socialData = objrt::New<SocialData>();
    // With these containers created, ToDict writes their keys as empty objects and lists from the
    // first save on, where null ones would be left out.
    inboxPlayerReadDictionary = objrt::New<InboxFlags>();
    inboxPlayerClaimedDictionary = objrt::New<InboxFlags>();
    inboxBroadcastReadDictionary = objrt::New<InboxFlags>();
    inboxBroadcastClaimedDictionary = objrt::New<InboxFlags>();
    inboxPlayerReadServerUpdateList = objrt::New<IntList>();
    inboxPlayerClaimedServerUpdateList = objrt::New<IntList>();
    inboxBroadcastReadServerUpdateList = objrt::New<IntList>();
    inboxBroadcastClaimedServerUpdateList = objrt::New<IntList>();
    max_id = 1000;
    // Marks the new state as changed once everything is in place, so it counts as needing a save.
    set_IsDirty(true);
}

// Returns -1 when there are no settings, when the key is null and when the key is unknown. A
// setting whose real value is -1 looks the same to the caller.
int32_t GamePlayer::GetSetting(Ref<String> key)
{
    int32_t value = -1;
    // The order of the tests matters: the settings and the key are checked for null before
    // TryGetValue uses them. The failure path returns a literal -1 and does not rely on value,
    // because a .NET-style TryGetValue resets its output to 0 when it finds nothing.
    if (!settings || !key || !settings->TryGetValue(key, value))
        return -1;
    return value;
}

void GamePlayer::SetSetting(Ref<String> key, int32_t value)
{
    // Settings can still be null on a player that has been constructed but neither loaded nor
    // given its defaults.
    if (!settings)
        settings = objrt::New<Settings>();
    // set_Item adds the key or overwrites it, so setting battle_speed twice is fine where a second
    // Add would fail on the duplicate. The dirty flag is raised even when the value is the same as
    // before.
    settings->set_Item(key, value);
    is_dirty = true;
}

// Collects the equipment a unit could wear in one slot type. The piece it wears now maps to true
// and each matching piece in the inventory maps to false. A null unit is allowed and gives the
// inventory pieces alone; the result may be empty but is never null.
Ref<System::Collections::Generic::Dictionary<Ref<Equipment>, bool>> GamePlayer::GetUnitEquipItem(Ref<Unit> unit,
                                                                                               EquipmentType type)
{
    auto pieces = objrt::New<System::Collections::Generic::Dictionary<Ref<Equipment>, bool>>();
    Ref<Equipment> worn = unit ? unit->GetEquipmentOfType(type) : nullptr;
    if (worn)
        pieces->Add(worn, true);
    // The pieces come from the current game player's inventory.
    Ref<GamePlayer> current = GameUtility::GetGamePlayer();
    // Without a player or an equipment inventory the result holds at most the worn piece. Note
    // that GetGamePlayer itself throws when the loader or the state manager is missing.
    if (current && current->equipment_inventory)
        for (auto entry : *current->equipment_inventory)
        {
            Ref<Equipment> held = entry.value;
            // Inventory entries with the same equipmentId as the worn piece are left out, so that
            // kind is listed once, as worn. With piece 12 worn, an inventory of 12, 15 and 18 can
            // add only 15 and 18.
            if (!held || (worn && held->equipmentId == worn->equipmentId))
                continue;
            // The type comes from the meta data record for the id, not from the held piece. A
            // piece whose id has no record is passed over without an error.
            Ref<MItemEquipment> record = GameUtility::GetEquipmentData(static_cast<int32_t>(held->equipmentId));
            if (record && record->get_Type() == static_cast<int32_t>(type))
                pieces->Add(held, false);
        }
    return pieces;
}

// Missing social data is treated as an error and not as having no friends, so call this only after
// socialData has been loaded or created by the default state.
bool GamePlayer::IsFriend(Ref<String> playerKey)
{
    if (!socialData)
        objrt::ThrowNullReference("The player has no social data.");
    return socialData->IsFriend(playerKey);
}

void GamePlayer::PrintTestData()
{
    // Both maps are checked before anything is printed, so the output is not cut off halfway by a
    // missing zone map. Null entries inside the maps are simply skipped.
    if (!units || !zones)
        objrt::ThrowNullReference("The player has no units or no zones.");
    for (auto entry : *units)
        if (entry.value)
            entry.value->PrintData_DEBUG();
    for (auto entry : *zones)
        if (entry.value)
            entry.value->PrintData_DEBUG();
}

uint32_t GamePlayer::GetGold()
{
    // Gold has no field of its own; it is the amount stored under resource1, the key that
    // RunDefaultStateScript fills with 15000. Renaming the key in one place would separate the
    // two.
    return GetResource(OBJRT_STR("resource1"));
}

namespace
{
// Fetches the loader for callers that cannot go on without it and throws when it does not exist
// yet. GetCurrentServerTime reads the instance directly instead, because it has a fallback.
Ref<UlviBase::GameLoader> RequireLoader()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    if (!loader)
        objrt::ThrowNullReference("There is no game loader.");
    return loader;
}
}

// Throws when the loader or its state manager is missing, but a manager without a player is passed
// on, so callers test the result for null as GetAchievementManager does. The cast is needed
// because the manager hands out the base player type.
Ref<GamePlayer> GameUtility::GetGamePlayer()
{
    Ref<UlviBase::GameStateManager> saver = RequireLoader()->get_GameStateManager();
    if (!saver)
        objrt::ThrowNullReference("The game loader has no state saver.");
    return saver->get_GamePlayer().Cast<GamePlayer>();
}

void GameUtility::ProcessLink(InboxBroadcastLinkType, Ref<InboxObject>) {}

// Only the loader is guaranteed here. The manager itself is returned unchecked, which is why
// GetGamePlayer tests it for null before using it.
Ref<UlviBase::GameStateManager> GameUtility::GetGameStateManager()
{
    return RequireLoader()->get_GameStateManager();
}

Ref<AchievementManager> GameUtility::GetAchievementManager()
{
    Ref<GamePlayer> player = GetGamePlayer();
    if (!player)
        objrt::ThrowNullReference("There is no player.");
    // The player is known to exist at this point, but its manager is returned as it stands. The
    // constructor creates one, and FromDict replaces it only with another complete one.
    return player->achievementMGR;
}

Ref<GameMetaManager> GameUtility::GetMetaManager()
{
    // The loader holds the manager under its base type, so the cast depends on the game having
    // installed a GameMetaManager there.
    return RequireLoader()->get_MetaDataManager().Cast<GameMetaManager>();
}

Ref<String> GameUtility::get_StreamingAssetPath()
{
    Ref<String> data = VantaEngine::Application::get_dataPath();
    return String::NewUtf8("file:///" + (data ? objrt::ToUtf8(data) : std::string()) + "/Raw");
}

int64_t GameUtility::GetCurrentServerTime()
{
    // Without a loader or a player the device clock alone.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    // Each step passes a null on to the next, so this method can be called early in start-up, when
    // GetGamePlayer would still throw. The base player type is enough here, so no cast to
    // GamePlayer is made.
    Ref<UlviBase::GameStateManager> saver = loader ? loader->get_GameStateManager() : nullptr;
    Ref<UlviBase::Player> player = saver ? saver->get_GamePlayer() : nullptr;
    double difference = player ? static_cast<double>(player->get_server_time_difference()) : 0.0;
    // The difference is added to the device clock, and the fraction is dropped from the sum. A
    // clock of 1700.75 with a difference of -5 gives 1695.75 and so 1695.
    return static_cast<int64_t>(std::trunc(UlviBase::UlviBaseUtilities::GetCurrentTime() + difference));
}
}

using namespace objrt::attrs;

// Publishes the player class to the object runtime. The strings are the names by which members are
// found at run time, so they are a contract of their own: renaming a C++ member needs only the
// pointer changed, and changing the string can break lookups by name.
OBJRT_REGISTER(game::GamePlayer, "", "GamePlayer")
{
    using T = game::GamePlayer;
    c.Field("time_based_resources", &T::time_based_resources, Public);
    c.Field("settings", &T::settings, Private);
    c.Field("units", &T::units, Public);
    c.Field("formations", &T::formations, Public);
    c.Field("curr_leader_unit", &T::curr_leader_unit, Public);
    c.Field("curr_formation_id", &T::curr_formation_id, Public);
    c.Field("zones", &T::zones, Public);
    c.Field("item_inventory", &T::item_inventory, Public);
    c.Field("equipment_inventory", &T::equipment_inventory, Public);
    c.Field("res_buildings", &T::res_buildings, Public);
    c.Field("craft_buildings", &T::craft_buildings, Public);
    c.Field("evolve_item_inventory", &T::evolve_item_inventory, Public);
    c.Field("battle_inventory", &T::battle_inventory, Public);
    c.Field("combo_data", &T::combo_data, Public);
    c.Field("socialData", &T::socialData, Public);
    c.Field("player_history", &T::player_history, Public);
    c.Field("player_extra_info", &T::player_extra_info, Public);
    c.Field("pvp_formations", &T::pvp_formations, Public);
    c.Field("pvp_curr_leader_unit", &T::pvp_curr_leader_unit, Public);
    c.Field("pvp_curr_formation_id", &T::pvp_curr_formation_id, Public);
    c.Field("allies_positions", &T::allies_positions, Public);
    c.Field("inboxPlayerReadDictionary", &T::inboxPlayerReadDictionary, Public);
    c.Field("inboxPlayerClaimedDictionary", &T::inboxPlayerClaimedDictionary, Public);
    c.Field("inboxBroadcastReadDictionary", &T::inboxBroadcastReadDictionary, Public);
    c.Field("inboxBroadcastClaimedDictionary", &T::inboxBroadcastClaimedDictionary, Public);
    c.Field("inboxPlayerReadServerUpdateList", &T::inboxPlayerReadServerUpdateList, Public);
    c.Field("inboxPlayerClaimedServerUpdateList", &T::inboxPlayerClaimedServerUpdateList, Public);
    c.Field("inboxBroadcastReadServerUpdateList", &T::inboxBroadcastReadServerUpdateList, Public);
    c.Field("inboxBroadcastClaimedServerUpdateList", &T::inboxBroadcastClaimedServerUpdateList, Public);
    c.Field("tutorialTriggerList", &T::tutorialTriggerList, Public);
    c.Field("achievementMGR", &T::achievementMGR, Private);
    c.Field("shop_peddler", &T::shop_peddler, Private);
    c.Field("gem_conversion", &T::gem_conversion, Private);
    c.Field("newsReadList", &T::newsReadList, Public);
    c.Field("m_curNormalNode", &T::m_curNormalNode, Private);
    c.Field("m_selectedChapter", &T::m_selectedChapter, Private);
    c.Field("player_avatar_id", &T::player_avatar_id, Public);
    c.Field("totalQuestStars", &T::totalQuestStars, Public);
    c.Field("totalEliteQuestStars", &T::totalEliteQuestStars, Public);
    c.Field("totalNormalDungeonCleared", &T::totalNormalDungeonCleared, Public);
    c.Field("totalEliteDungeonCleared", &T::totalEliteDungeonCleared, Public);
    // From pvp_data to isNewUser these fields are registered, yet ToDict writes no key for them.
    // They hold state for the running session and start over when a player is built from a saved
    // dictionary.
    c.Field("pvp_data", &T::pvp_data, Private);
    c.Field("other_data", &T::other_data, Private);
    c.Field("battleData", &T::battleData, Public);
    c.Field("curr_parent_zone_id", &T::curr_parent_zone_id, Public);
    c.Field("level_stat_to_open", &T::level_stat_to_open, Public);
    c.Field("is_auto_open_dungeon", &T::is_auto_open_dungeon, Public);
    c.Field("next_auto_open_dungeon", &T::next_auto_open_dungeon, Public);
    c.Field("is_current_dungeon_vortex", &T::is_current_dungeon_vortex, Public);
    c.Field("isNewUser", &T::isNewUser, Private);
    // Besides having no key in ToDict, the two index fields carry NotSerialized, which tells code
    // that walks the registered fields to leave them out when storing an object.
    c.Field("m_itemIndex", &T::m_itemIndex, Private | NotSerialized);
    c.Field("m_equipmentIndex", &T::m_equipmentIndex, Private | NotSerialized);
    c.Ctor<void()>(&T::ctor);
    // Marked Virtual because these two extend the base player's methods, so a call through the
    // base type has to reach the versions of this class.
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("RunDefaultStateScript", &T::RunDefaultStateScript, Public);
    c.Method("IsDefaultName", &T::IsDefaultName, Public);
    c.Method("GetTutorialTriggerList", &T::GetTutorialTriggerList, Public);
    c.Method("GetBattleData", &T::GetBattleData, Public);
    c.Method("GetGemConversionData", &T::GetGemConversionData, Public);
    c.Method("SetInboxReadServerUpdated", &T::SetInboxReadServerUpdated, Public);
    c.Method("SetInboxClaimedServerUpdated", &T::SetInboxClaimedServerUpdated, Public);
    c.Method("GetCurrentLeaderUnitForPVP", &T::GetCurrentLeaderUnitForPVP, Public);
    c.Method("GetOpponentLeaderUnitForPVP", &T::GetOpponentLeaderUnitForPVP, Public);
    c.Method("ChangeCurrentPVPFormationIndex", &T::ChangeCurrentPVPFormationIndex, Public);
    c.Method("GetUnitNotification", &T::GetUnitNotification, Public);
    c.Method("IncreaseAllLimits_DEBUG", &T::IncreaseAllLimits_DEBUG, Public);
    c.Method("GetSetting", &T::GetSetting, Public);
    c.Method("SetSetting", &T::SetSetting, Public);
    c.Method("GetItemFromInventory", &T::GetItemFromInventory, Public);
    c.Method("GetEquipmentFromInventory", &T::GetEquipmentFromInventory, Public);
    c.Method("GetUnitEquipItem", &T::GetUnitEquipItem, Public);
    c.Method("GetGold", &T::GetGold, Public);
    c.Method("AddItem", &T::AddItem, Public);
    c.Method("AddEquipment", &T::AddEquipment, Public);
    c.Method("AddEvolutionItem", &T::AddEvolutionItem, Public);
    c.Method("DeductItem", &T::DeductItem, Public);
    c.Method("DeductPotion", &T::DeductPotion, Public);
    c.Method("DeductEquipment", &T::DeductEquipment, Public);
    c.Method("DeductEvolutionItem", &T::DeductEvolutionItem, Public);
    c.Method("GetEvolutionItemFromInventory", &T::GetEvolutionItemFromInventory, Public);
    c.Method("GetItemsFromInventory", &T::GetItemsFromInventory, Public);
    c.Method("IsMaterialItemExist", &T::IsMaterialItemExist, Public);
    c.Method("IsEquipmentExist", &T::IsEquipmentExist, Public);
    c.Method("CreateEquipmentFromRecipeID", &T::CreateEquipmentFromRecipeID, Public);
    c.Method("CreateEquipmentFromRecipe", &T::CreateEquipmentFromRecipe, Public);
    c.Method("GetCraftedEquipmentByRecipeID", &T::GetCraftedEquipmentByRecipeID, Public);
    c.Method("SetPVPData", &T::SetPVPData, Public);
    c.Method("GetPVPData", &T::GetPVPData, Public);
    c.Method("ClearPVPData", &T::ClearPVPData, Public);
    c.Method("SetOtherData", &T::SetOtherData, Public);
    c.Method("GetOtherData", &T::GetOtherData, Public);
    c.Method("ClearOtherData", &T::ClearOtherData, Public);
    using History = objrt::Ref<UlviBase::Dict>;
    using Text = objrt::Ref<System::String>;
    // GetPlayerHistory and SavePlayerHistory each exist for signed and unsigned ids. The name
    // alone would be ambiguous to the compiler, so the signature in the template argument picks
    // the overload, and both are registered under the same name.
    c.Method<History(Text, uint32_t)>("GetPlayerHistory", &T::GetPlayerHistory, Public);
    c.Method<History(Text, int32_t)>("GetPlayerHistory", &T::GetPlayerHistory, Public);
    c.Method<void(Text, uint32_t, History)>("SavePlayerHistory", &T::SavePlayerHistory, Public);
    c.Method<void(Text, int32_t, History)>("SavePlayerHistory", &T::SavePlayerHistory, Public);
    c.Method("GetExtraInfo", &T::GetExtraInfo, Public);
    c.Method("SaveExtraInfo", &T::SaveExtraInfo, Public);
    c.Method("ClearExtraInfo", &T::ClearExtraInfo, Public);
    c.Method("ClearEventData", &T::ClearEventData, Public);
    c.Method("AddPass", &T::AddPass, Public);
    c.Method("DeductPass", &T::DeductPass, Public);
    c.Method("GetPass", &T::GetPass, Public);
    c.Method("GetTimeBasedResource", &T::GetTimeBasedResource, Public);
    c.Method("DeductEnergy", &T::DeductEnergy, Public);
    c.Method("AddEnergy", &T::AddEnergy, Public);
    c.Method("GetMaxEnergy", &T::GetMaxEnergy, Public);
    c.Method("GetCurrentEnergy", &T::GetCurrentEnergy, Public);
    c.Method("GetTotalEnergyRefillTime", &T::GetTotalEnergyRefillTime, Public);
    c.Method("GetEliteDungeonRefreshTBR", &T::GetEliteDungeonRefreshTBR, Public);
    c.Method("SetEliteDungeonRefreshTBR", &T::SetEliteDungeonRefreshTBR, Public);
    c.Method("DeductEliteDungeonRefresh", &T::DeductEliteDungeonRefresh, Public);
    c.Method("GetEliteDungeonTriesTBR", &T::GetEliteDungeonTriesTBR, Public);
    c.Method("SetEliteDungeonTriesTBR", &T::SetEliteDungeonTriesTBR, Public);
    c.Method("DeductEliteDungeonTries", &T::DeductEliteDungeonTries, Public);
    c.Method("RefreshEliteDungeon", &T::RefreshEliteDungeon, Public);
    c.Method("AddXP", &T::AddXP, Public);
    c.Method("GetCurrentLevel", &T::GetCurrentLevel, Public);
    c.Method("GetCurrentExpForThisLevel", &T::GetCurrentExpForThisLevel, Public);
    c.Method("ChangePlayerName", &T::ChangePlayerName, Public);
    c.Method("SetPlayerAvatar", &T::SetPlayerAvatar, Public);
    c.Method("GetNextLevelRequiredExpForThisLevel", &T::GetNextLevelRequiredExpForThisLevel, Public);
    c.Method("GetCurrentExpPercent", &T::GetCurrentExpPercent, Public);
    c.Method("SetConfiguration", &T::SetConfiguration, Public);
    c.Method("AddGold", &T::AddGold, Public);
    c.Method("DeductGold", &T::DeductGold, Public);
    c.Method("GetCurrentFriendLimit", &T::GetCurrentFriendLimit, Public);
    c.Method("GetResourceBuilding", &T::GetResourceBuilding, Public);
    c.Method("GetCraftingBuilding", &T::GetCraftingBuilding, Public);
    c.Method("IsBuildingTapable", &T::IsBuildingTapable, Public);
    c.Method("BuildingTapped", &T::BuildingTapped, Public);
    c.Method("IsFriend", &T::IsFriend, Public);
    c.Method("PrintTestData", &T::PrintTestData, Public);
    c.Method("SaveSetting", &T::SaveSetting, Public);
    c.Method("GetDuplicateUnitCompleteStatus", &T::GetDuplicateUnitCompleteStatus, Public);
    c.Method("SetDuplicateUnitCompleteStatus", &T::SetDuplicateUnitCompleteStatus, Public);
    c.Method("GetUnitByMetaId", &T::GetUnitByMetaId, Public);
    c.Method("GetAllUnits", &T::GetAllUnits, Public);
    c.Method("AddUnit", &T::AddUnit, Public);
    c.Method("AddUnitShard", &T::AddUnitShard, Public);
    c.Method("IsUnitExist", &T::IsUnitExist, Public);
    c.Method("SummonUnit", &T::SummonUnit, Public);
    c.Method("IsFullUnitAcquired", &T::IsFullUnitAcquired, Public);
    c.Method("GetDuplicateUnitList", &T::GetDuplicateUnitList, Public);
    c.Method("IsDuplicateUnit", &T::IsDuplicateUnit, Public);
    c.Method("GiveDuplicateUnitShard", &T::GiveDuplicateUnitShard, Public);
    c.Method("GetParentZone", &T::GetParentZone, Public);
    c.Method("NewZoneUnlocked", &T::NewZoneUnlocked, Public);
    c.Method("GetFormationIds", &T::GetFormationIds, Public);
    c.Method("GetFormation", &T::GetFormation, Public);
    c.Method("GetLeaderIDForFormation", &T::GetLeaderIDForFormation, Public);
    c.Method("GetPVPFormation", &T::GetPVPFormation, Public);
    c.Method("GetPVPLeaderIDForFormation", &T::GetPVPLeaderIDForFormation, Public);
    c.Method("GetCurrentLeaderUnit", &T::GetCurrentLeaderUnit, Public);
    c.Method("GetCurrentLeaderUnitID", &T::GetCurrentLeaderUnitID, Public);
    c.Method("GetAllyLocation", &T::GetAllyLocation, Public);
    c.Method("IsAllyUnit", &T::IsAllyUnit, Public);
    c.Method("IsFriendUnit", &T::IsFriendUnit, Public);
    c.Method("GetUnitsInAllFormations", &T::GetUnitsInAllFormations, Public);
    c.Method("ChangeFormation", &T::ChangeFormation, Public);
    c.Method("ChangePVPFormation", &T::ChangePVPFormation, Public);
    c.Method("ChangeCurrentFormationIndex", &T::ChangeCurrentFormationIndex, Public);
    c.Method("GetNextEmptySlotIndexForFormation", &T::GetNextEmptySlotIndexForFormation, Public);
    c.Method("IsInSquad", &T::IsInSquad, Public);
    c.Method("IsInCurrentSquad", &T::IsInCurrentSquad, Public);
    c.Method("GetNextSlotForPVPFormation", &T::GetNextSlotForPVPFormation, Public);
    c.Method("IsInPVPSquad", &T::IsInPVPSquad, Public);
    c.Method("IsInCurrentPVPSquad", &T::IsInCurrentPVPSquad, Public);
    c.Method("GetPVPLeaderDBID", &T::GetPVPLeaderDBID, Public);
    c.Method("GetFirstPVPUnitDBID", &T::GetFirstPVPUnitDBID, Public);
    // The cast selects the overload that takes an unsigned id, and that is the only one published
    // under this name. RemoveUnit on the next line is handled the same way.
    c.Method("GetUnitByID", static_cast<objrt::Ref<game::Unit> (T::*)(uint32_t)>(&T::GetUnitByID), Public);
    c.Method("RemoveUnit", static_cast<bool (T::*)(uint32_t)>(&T::RemoveUnit), Public);
    // A property ties a getter and a setter to one public name, here next to the zones field
    // registered above. Its spelling may differ from the field's, as with CurrentParentZoneID and
    // curr_parent_zone_id.
    c.Property("Zones", &T::get_Zones, &T::set_Zones, Public);
    c.Property("CurrentParentZoneID", &T::get_CurrentParentZoneID, &T::set_CurrentParentZoneID, Public);
    c.Property("LevelStatToOpen", &T::get_LevelStatToOpen, &T::set_LevelStatToOpen, Public);
    c.Property("isAutoOpenDungeon", &T::get_isAutoOpenDungeon, &T::set_isAutoOpenDungeon, Public);
    c.Property("nextAutoOpenDungeon", &T::get_nextAutoOpenDungeon, &T::set_nextAutoOpenDungeon, Public);
    c.Property("isCurrentDungeonVortex", &T::get_isCurrentDungeonVortex, &T::set_isCurrentDungeonVortex, Public);
}

OBJRT_REGISTER(game::InboxBroadcastLinkType, "", "InboxBroadcastLinkType")
{
    // The value 0 is given explicitly because numbers, not C++ names, are what stored or passed
    // enum values carry.
    c.Enum({{"None", 0}});
}

// Publishes the static helpers. They are registered with ordinary function pointers, since no
// GameUtility object is needed to call them.
OBJRT_REGISTER(game::GameUtility, "", "GameUtility")
{
    c.Method("GetGamePlayer", &game::GameUtility::GetGamePlayer, Public);
    c.Method<void(game::InboxBroadcastLinkType, objrt::Ref<game::InboxObject>)>("ProcessLink", &game::GameUtility::ProcessLink, Public);
    c.Method("GetDictData", &game::GameUtility::GetDictData, Public);
    c.Method("CheckAndLaunchNewsPopup", &game::GameUtility::CheckAndLaunchNewsPopup, Public);
    c.Method("CheckNextZoneDLC", &game::GameUtility::CheckNextZoneDLC, Public);
    // The null pointer stands in the setter's place, so the property can only be read. Its value
    // is worked out afresh on each read.
    c.Property("StreamingAssetPath", &game::GameUtility::get_StreamingAssetPath, nullptr, Public);
    c.Method("GetMetaManager", &game::GameUtility::GetMetaManager, Public);
    c.Method("GetCraftingBuildingData", &game::GameUtility::GetCraftingBuildingData, Public);
    c.Method("GetResourceBuildingData", &game::GameUtility::GetResourceBuildingData, Public);
    c.Method("CheckAchievementForBuildingUpgration", &game::GameUtility::CheckAchievementForBuildingUpgration, Public);
    c.Method("GetGameStateManager", &game::GameUtility::GetGameStateManager, Public);
    c.Method("GetAchievementManager", &game::GameUtility::GetAchievementManager, Public);
    c.Method("GetCurrentServerTime", &game::GameUtility::GetCurrentServerTime, Public);
    // The cast picks the overload taking an unsigned id out of the functions that share this name.
    c.Method("GetShardAmount", static_cast<int32_t (*)(uint32_t)>(&game::GameUtility::GetShardAmount), Public);
    c.Method("CompareUnitElement", &game::GameUtility::CompareUnitElement, Public);
    c.Method("InitializeGameServices", &game::GameUtility::InitializeGameServices, Public);
    c.Method("CalculateSingleHitDemage", &game::GameUtility::CalculateSingleHitDemage, Public);
    c.Method("CalculateMultiHitDemage", &game::GameUtility::CalculateMultiHitDemage, Public);
    c.Method("RegisterForPushNotification", &game::GameUtility::RegisterForPushNotification, Public);
    c.Method("GetComboForElements", &game::GameUtility::GetComboForElements, Public);
    c.Method("GetStreamingAssetPath", &game::GameUtility::GetStreamingAssetPath, Public);
    c.Method("FromUnixTime", &game::GameUtility::FromUnixTime, Public);
    c.Method("GetSkillListForItem", &game::GameUtility::GetSkillListForItem, Public);
    c.Method("GetAlliesToDownload", &game::GameUtility::GetAlliesToDownload, Public);
    c.Method("GetObjectsToDownloadForPVPMain", &game::GameUtility::GetObjectsToDownloadForPVPMain, Public);
    c.Method("GetObjectsToDownloadForDailyLogin", &game::GameUtility::GetObjectsToDownloadForDailyLogin, Public);
    c.Method("GetPlayerUnitData", &game::GameUtility::GetPlayerUnitData, Public);
    c.Method("GetAllRecipeForItem", &game::GameUtility::GetAllRecipeForItem, Public);
    c.Method("GetNextLevelUnlockedItems", &game::GameUtility::GetNextLevelUnlockedItems, Public);
    c.Method("GetSpecialUnit", &game::GameUtility::GetSpecialUnit, Public);
    c.Method("GetDiscountedAmountForEvolution", &game::GameUtility::GetDiscountedAmountForEvolution, Public);
    c.Method("GetDiscountedAmountForEnhance", &game::GameUtility::GetDiscountedAmountForEnhance, Public);
    c.Method("GetDungeonData", &game::GameUtility::GetDungeonData, Public);
    c.Method("GetDungeonNodeList", &game::GameUtility::GetDungeonNodeList, Public);
    c.Method("FinishBattleByPass", &game::GameUtility::FinishBattleByPass, Public);
    using U = game::GameUtility;
    // Both forms of IsDungeonUnlock are registered under one name, one taking the dungeon record
    // and one its id, so a lookup by name alone finds two candidates and has to consider the
    // parameter type as well.
    c.Method("IsDungeonUnlock", static_cast<bool (*)(objrt::Ref<game::MDungeonData>)>(&U::IsDungeonUnlock), Public);
    c.Method("IsDungeonUnlock", static_cast<bool (*)(uint32_t)>(&U::IsDungeonUnlock), Public);
    c.Method("IsEliteDungeonUnlocked", &U::IsEliteDungeonUnlocked, Public);
    c.Method("IsChapterComplete", &U::IsChapterComplete, Public);
    c.Method("IsNodeComplete", &U::IsNodeComplete, Public);
    c.Method("GetFirstNode", &U::GetFirstNode, Public);
    c.Method("GetLastNode", &U::GetLastNode, Public);
    c.Method("GetNormalDungeonData", &U::GetNormalDungeonData, Public);
    c.Method("GetEliteDungeonData", &U::GetEliteDungeonData, Public);
    c.Method("GetEliteDungeonID", &U::GetEliteDungeonID, Public);
    c.Method("GetUnlockedChapter", &U::GetUnlockedChapter, Public);
    c.Method("GetDungeonNodeListNormalAndElite", &U::GetDungeonNodeListNormalAndElite, Public);
    c.Method("GetDungeonClearedStars", &U::GetDungeonClearedStars, Public);
    c.Method("GetDungeonListByUnitId", &U::GetDungeonListByUnitId, Public);
    c.Method("GetUnitData", &U::GetUnitData, Public);
    c.Method("GetMobUnitData", &U::GetMobUnitData, Public);
    c.Method("GetItemData", &U::GetItemData, Public);
    c.Method("GetEquipmentData", &U::GetEquipmentData, Public);
    c.Method("GetUnlockVortexEvolveLevel", &U::GetUnlockVortexEvolveLevel, Public);
    c.Method("GetUnlockVortexExpLevel", &U::GetUnlockVortexExpLevel, Public);
    c.Method("GetUnlockVortexGoldLevel", &U::GetUnlockVortexGoldLevel, Public);
    c.Method("GetExpForPotion", &U::GetExpForPotion, Public);
    c.Method("GetUnlockSkillLevel", &U::GetUnlockSkillLevel, Public);
    c.Method("GetUnlockArenaLevel", &U::GetUnlockArenaLevel, Public);
    c.Method("GetUnlockGoldConverterLevel", &U::GetUnlockGoldConverterLevel, Public);
    c.Method("GetUnlockMerchantLevel", &U::GetUnlockMerchantLevel, Public);
    c.Method("GetUnlockBlacksmithLevel", &U::GetUnlockBlacksmithLevel, Public);
    c.Method("GetUnlockBountyLevel", &U::GetUnlockBountyLevel, Public);
    // The static field lives in the nested Statics structure, so its pointer is taken from there.
    // It is private; the property on the next line is the public way to it.
    c.StaticField("m_isSmallNodeEnable", &U::Statics::m_isSmallNodeEnable, Private);
    c.Property("IsSmallNodeEnable", &U::get_IsSmallNodeEnable, &U::set_IsSmallNodeEnable, Public);
    c.Method("AddAllEquipmentInInventory_DEBUG", &U::AddAllEquipmentInInventory_DEBUG, Public);
    c.Method("AddAllItemsInInventory_DEBUG", &U::AddAllItemsInInventory_DEBUG, Public);
    c.Method("AddAllUnitsInInventory_DEBUG", &U::AddAllUnitsInInventory_DEBUG, Public);
    c.Method("AddAllEvolutionItemsInInventory_DEBUG", &U::AddAllEvolutionItemsInInventory_DEBUG, Public);
    c.Method("UnlockZonesAndQuests_DEBUG", &U::UnlockZonesAndQuests_DEBUG, Public);
    c.Method("UnlockZone_DEBUG", &U::UnlockZone_DEBUG, Public);
    c.Method("GetAllPossibleCombos", &U::GetAllPossibleCombos, Public);
    c.Method("GetStoryTellingData", &U::GetStoryTellingData, Public);
    c.Method("GetUniqueID", &U::GetUniqueID, Public);
    c.Method("GetUnitColorForPromotionLevel", &U::GetUnitColorForPromotionLevel, Public);
    c.Method("GetFinalBossBattleForTutorial", &U::GetFinalBossBattleForTutorial, Public);
    c.Method("GetPlayerUnitsForStartBossBattle", &U::GetPlayerUnitsForStartBossBattle, Public);
    c.Method("GetAppStoreItemListFromServerList", &U::GetAppStoreItemListFromServerList, Public);
    c.Method("GetRandomTipIDForLoadingScreen", &U::GetRandomTipIDForLoadingScreen, Public);
    c.Method("CopyAssetsForHDDevice", &U::CopyAssetsForHDDevice, Public);
    c.Method("CopyFilesFromDir", &U::CopyFilesFromDir, Public);
    c.Method("IncreaseUnitLevel_DEBUG", &U::IncreaseUnitLevel_DEBUG, Public);
    c.Method("SetPlayerLevel_DEBUG", &U::SetPlayerLevel_DEBUG, Public);
    c.Method("ClearDLCData_DEBUG", &U::ClearDLCData_DEBUG, Public);
    c.Method("ClearItemInventory_DEBUG", &U::ClearItemInventory_DEBUG, Public);
    c.Method("ClearEvolutionItemInventory_DEBUG", &U::ClearEvolutionItemInventory_DEBUG, Public);
}

OBJRT_REGISTER(game::ShopState, "", "ShopState")
{
    // The numbers are written out so that the runtime's view does not depend on the order of this
    // list. They have to stay equal to the values in the C++ enum.
    c.Enum({{"ShopStateMain", 0}, {"ShopStateIAP", 1}, {"ShopStateIAPOnly", 2}, {"ShopStateBundle", 3}});
}

OBJRT_REGISTER(game::VortexType, "", "VortexType")
{
    // The values rise from 0 for Easy to 5 for GodLike. A new level belongs at the end with the
    // next number, because inserting one in the middle would shift the meaning of values already
    // in use.
    c.Enum({{"Easy", 0}, {"Normal", 1}, {"Hard", 2}, {"Extreme", 3}, {"Hell", 4}, {"GodLike", 5}});
}

/*
 * Turns the player's records (stacks, refilling values, zones, shop data, buildings, combos,
 * achievements) into dictionaries and back, and registers their classes and enumerations by name.
 * The two halves of a ToDict and FromDict pair share keys and value kinds, with ids and several
 * times as text and counts as boxed integers, so they must change together. Stacks also find their
 * master record through a cached lookup and use it to split into slots, to recognise consumables
 * and to read equipment stats. Refilling values run no timer here: their methods credit the units
 * due since the last saved moment when they are called, and flag changes through MarkPlayerDirty.
 */
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/SkillRecords.h"

#include "api/services/Debug.h"
#include "game/base/GameLoader.h"
#include "game/base/Wire.h"
#include "game/base/D.h"
#include "game/data/meta/RecordForm.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
namespace form = UlviBase::form;

namespace
{
// Stores through Add rather than by overwriting, so a key should be put only once into a
// dictionary, including keys the base class may already have put there.
void Put(const Ref<Dict>& dict, const char* key, Ref<System::Object> value)
{
    dict->Add(String::NewUtf8(key), value);
}
// Ids are saved as decimal text, not as boxed numbers, because ReadIdText asks for text and
// rejects other kinds.
Ref<String> IdText(uint32_t id) { return objrt::fmt::ToString(id); }
// Decimal text converted to unsigned 32-bit; absent gives 0, a value of another
// kind than text the cast error.
uint32_t ReadIdText(const Ref<DictionaryExtended>& info, const char* key)
{
    return UlviBase::ToUInt32(info->Get<Ref<String>>(key), key);
}
}

// Used for times that are saved as text; ParseDoubleText is its counterpart when reading.
Ref<String> DoubleText(double value) { return objrt::fmt::ToString(value); }

// Absent text gives 0.0, so a record saved without its time loads with the earliest moment instead
// of failing.
double ParseDoubleText(const Ref<String>& text)
{
    return text ? objrt::fmt::ParseDouble(text) : 0.0;
}

// ---- stacks

Ref<Dict> Item::ToDict()
{
    // The base class makes the dictionary and this class adds to it. The three stack classes use
    // the same two keys, so these keys alone do not tell an item from equipment or an evolution
    // item.
    Ref<Dict> dict = StateObject::ToDict();
    Put(dict, "iId", IdText(itemId));
    Put(dict, "amt", objrt::Box(amount));
    return dict;
}

void Item::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    itemId = ReadIdText(info, "iId");
    amount = info->Get<int32_t>("amt");
}

// Copies the id only. The amount and the cached master record are not carried over, so a caller
// that wants the same quantity must set it on the copy.
Ref<Item> Item::Clone()
{
    Ref<Item> copy = objrt::New<Item>();
    copy->itemId = itemId;
    return copy;
}

Ref<Dict> Equipment::ToDict()
{
    Ref<Dict> dict = StateObject::ToDict();
    Put(dict, "iId", IdText(equipmentId));
    Put(dict, "amt", objrt::Box(amount));
    return dict;
}

void Equipment::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    equipmentId = ReadIdText(info, "iId");
    amount = info->Get<int32_t>("amt");
}

// As with Item, only the id is copied; the amount has to be set by the caller.
Ref<Equipment> Equipment::Clone()
{
    Ref<Equipment> copy = objrt::New<Equipment>();
    copy->equipmentId = equipmentId;
    return copy;
}

Ref<Dict> EvolutionItem::ToDict()
{
    Ref<Dict> dict = StateObject::ToDict();
    Put(dict, "iId", IdText(itemId));
    Put(dict, "amt", objrt::Box(amount));
    return dict;
}

void EvolutionItem::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    // The id must be text and the amount an integer, the kinds ToDict above writes.
    itemId = ReadIdText(info, "iId");
    amount = info->Get<int32_t>("amt");
}

namespace
{
// The master record of a stack, looked up once into `_ref`.
template <class M> Ref<M> MasterOf(Ref<UlviBase::MBaseObject>& cache, uint32_t id, const char* table)
{
    // Only a lookup that found something is kept: when the cache is still null, the next call
    // searches the table again.
    if (!cache)
        cache = records::LookUp(id, table);
    // A record of the table's own class (the usual case) needs no walk up the classes.
    if (cache && cache->klass() == objrt::ClassOf<M>())
        return Ref<M>::FromRaw(cache.Raw());
    // Reached by a record of another class than exactly M, for instance a derived one, and by a
    // lookup that found nothing.
    return cache.Cast<M>();
}

template <class S> using SlotList = Ref<System::Collections::Generic::List<Ref<S>>>;

// No inventory holds more than a few hundred slots: a stack the server sends that would
// split into more than this many is refused rather than allocated.
constexpr int64_t kMostSlotsOfAStack = 10000;

// The record's stack size, or 0 with the error logged when the stack cannot be split (no
// stack size, or more slots than any inventory holds).
template <class S, class M> int32_t SlotSize(S* stack, const Ref<M>& meta, const char* label)
{
    const int32_t size = meta->get_StackCount();
    // A size of 0 must stop here: FillSlots subtracts the size until little enough is left, which
    // would never end, and Slots divides by it. A negative size is refused by the same test.
    if (size <= 0)
    {
        ::D::Error(String::NewUtf8("Error: StackCount is zero! [" + std::string(label) + ":" + std::to_string(meta->_id) +
                                   "][StackCount:" + std::to_string(size) + "]"),
                   false);
        return 0;
    }
    // More than kMostSlotsOfAStack slots of `size` (no division: a refill asks this of
    // every stack).
    if (int64_t{stack->amount} > kMostSlotsOfAStack * size)
    {
        ::D::Error(String::NewUtf8("Error: the stack is too large to split! [" + std::string(label) + ":" +
                                   std::to_string(meta->_id) + "][amount:" + std::to_string(stack->amount) +
                                   "][StackCount:" + std::to_string(size) + "]"),
                   false);
        return 0;
    }
    return size;
}

// Appends the stack's slots to `out`: slots of the record's stack size, then the rest.
// With a pool the slot objects are taken from it from `used` on (new ones added to it when
// it runs out) and carry the record; without one each slot is a new object. False, with
// the error logged, without a record, with a stack size of 0 or less or with more slots
// than any inventory holds.
template <class S, class M>
bool FillSlots(S* stack, uint32_t id, const Ref<M>& meta, const char* label, const SlotList<S>& pool, int32_t& used,
               const SlotList<S>& out)
{
    // A missing record ends the call without a log line from this function; only the size checks
    // in SlotSize log.
    if (!meta)
        return false;
    const int32_t size = SlotSize(stack, meta, label);
    if (size <= 0)
        return false;
    // Full slots while more than one slot's worth is left, then the rest (a full slot
    // when the amount divides evenly); nothing for an amount of 0 or less. Counted rather
    // than divided: most stacks fill one or two slots.
    const int32_t amount = stack->amount;
    // An empty stack is a success that appends nothing, so a false result means the stack could
    // not be split, not that it had nothing in it.
    if (amount < 1)
        return true;
    int32_t count = 1;
    // The test is "more than", not "at least", so an even split gets no empty last slot. With size
    // 99, an amount of 250 goes 250, 151, 52 and gives 3 slots; 198 goes 198, 99 and gives 2.
    for (int32_t left = amount; left > size; left -= size)
        ++count;
    if (!pool)
    {
        // These slots are independent objects the caller may keep. They do not carry the record,
        // so a slot looks it up itself the first time it is asked for.
        for (int32_t k = 0; k < count; ++k)
        {
            Ref<S> part = objrt::New<S>();
            part->set_iId(id);
            // Every slot but the last is full and the last takes what remains: for 250 in slots of
            // 99 that is 99, 99 and 250 - 198 = 52. For 198 the last slot gets 198 - 99 = 99, a
            // full one.
            part->amount = k + 1 < count ? size : amount - size * (count - 1);
            out->Add(part);
        }
        return true;
    }
    // The pool only grows. With 4 slots in it, 3 of them used and 3 more needed, 2 are added, and
    // the call then takes the slots at positions 3 to 5.
    while (pool->get_Count() < used + count)
        pool->Add(objrt::New<S>());
    // The raw pointer is taken after the pool has grown, because adding to a list may move its
    // storage. For the same reason `out` must be another list than `pool`: the loop below adds to
    // it while the pointer is in use.
    const Ref<S>* parts = pool->Data() + used;
    // Moves the caller's counter on, so the next stack filled from this pool starts behind these
    // slots instead of overwriting them.
    used += count;
    for (int32_t k = 0; k < count; ++k)
    {
        S* part = parts[k].Get();
        // The slot may still hold the record, id and amount of a stack from an earlier fill, so
        // all three are set again. Setting the record here also spares the slot its own table
        // lookup.
        part->_ref = meta;
        part->set_iId(id);
        part->amount = k + 1 < count ? size : amount - size * (count - 1);
        out->Add(parts[k]);
    }
    return true;
}

// Builds a new list by running FillSlots without a pool. The result is null when the stack cannot
// be split, but an empty list when its amount is 0 or less, so callers should tell the two apart.
template <class S, class M> SlotList<S> Slots(S* stack, uint32_t id, const Ref<M>& meta, const char* label)
{
    if (!meta)
        return nullptr;
    // Checked before FillSlots checks it again, because the capacity below divides by the size. A
    // stack refused here returns at once, so its error is logged a single time.
    const int32_t size = SlotSize(stack, meta, label);
    if (size <= 0)
        return nullptr;
    // The capacity is only a starting size: 250 in slots of 99 gives 250 / 99 + 1 = 3, and an even
    // 198 gives 3 for the 2 slots it needs. The lower bound of 0 is for negative amounts, where
    // the sum can fall below zero.
    auto slots = objrt::New<System::Collections::Generic::List<Ref<S>>>(std::max(stack->amount / size + 1, 0));
    int32_t used = 0;
    return FillSlots(stack, id, meta, label, SlotList<S>(nullptr), used, slots) ? slots : nullptr;
}
}

Ref<MItemMaterial> Item::getMetaItem() { return MasterOf<MItemMaterial>(_ref, itemId, "items_data"); }

// Decided by the type number in the master record, not by the class of the object. Potions, passes
// and stamina items count; materials and an item without a record do not.
bool Item::isConsumable()
{
    Ref<MItemMaterial> meta = getMetaItem();
    if (!meta)
        return false;
    auto type = static_cast<inventory::ItemType>(meta->get_Type());
    return type == inventory::ItemType::Potion || type == inventory::ItemType::ConsumablePass ||
           type == inventory::ItemType::ConsumableStamina;
}

// Gives new slot objects on each call. The overload with a pool avoids these allocations when many
// stacks are split one after another.
Ref<System::Collections::Generic::List<Ref<Item>>> Item::DivideInSlots()
{
    return Slots(this, itemId, getMetaItem(), "metaItemID");
}

// One pool and one counter can serve a whole run of stacks, the counter passing from call to call.
// Setting it back to 0 starts a new round that reuses the same objects, so slots handed out in the
// round before change their contents and must not be kept.
bool Item::DivideInSlots(const Ref<System::Collections::Generic::List<Ref<Item>>>& pool, int32_t& used,
                         const Ref<System::Collections::Generic::List<Ref<Item>>>& out)
{
    return FillSlots(this, itemId, getMetaItem(), "metaItemID", pool, used, out);
}

Ref<MItemEquipment> Equipment::GetMetaEquipment()
{
    return MasterOf<MItemEquipment>(_ref, equipmentId, "equipment_data");
}

// The same split as for items, with the stack size taken from the equipment record: null when it
// cannot be split, empty for an amount of 0 or less.
Ref<System::Collections::Generic::List<Ref<Equipment>>> Equipment::DivideInSlots()
{
    return Slots(this, equipmentId, GetMetaEquipment(), "metaEquipmentId");
}

// Works from the pool under the same rules as the Item overload: the counter runs on between
// calls, and the slots belong to the pool.
bool Equipment::DivideInSlots(const Ref<System::Collections::Generic::List<Ref<Equipment>>>& pool, int32_t& used,
                              const Ref<System::Collections::Generic::List<Ref<Equipment>>>& out)
{
    return FillSlots(this, equipmentId, GetMetaEquipment(), "metaEquipmentId", pool, used, out);
}

// Stats are text in the master record. Absent or unreadable text counts as 0, which
// GetEquipmentValues then treats as a stat the equipment does not have.
float Equipment::generateValue(Ref<String> input)
{
    float value = 0;
    return input && objrt::fmt::TryParseSingle(input, value) ? value : 0.0f;
}

// Reads an effect written as chance;value;turn. The text "25;10;3" gives a chance of 25, a value
// of 10 and 3 turns. The result is all or nothing: if one of the three does not parse, the whole
// effect is zero.
StatusData Equipment::generateStatusData(Ref<String> input)
{
    if (!input)
        return StatusData(0, 0, 0);
    std::string text = objrt::ToUtf8(input);
    std::vector<std::string> parts;
    // Splits by hand and keeps empty pieces, so a missing middle number does not shift the later
    // ones into its place. Text without a semicolon gives one piece.
    for (std::size_t start = 0;;)
    {
        std::size_t end = text.find(';', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Pieces after the third are ignored; with fewer than three there is no effect.
    if (parts.size() < 3)
        return StatusData(0, 0, 0);
    float chance = 0;
    float value = 0;
    int32_t turn = 0;
    if (!objrt::fmt::TryParseSingle(String::NewUtf8(parts[0]), chance) ||
        !objrt::fmt::TryParseSingle(String::NewUtf8(parts[1]), value) ||
        !objrt::fmt::TryParseInt32(String::NewUtf8(parts[2]), turn))
        return StatusData(0, 0, 0);
    return StatusData(chance, value, turn);
}

// Defines the getter of a plain number stat. The master record needs a getter of the same name
// that returns the text; equipment without a record reads as 0.
#define VANTA_DEFINE_FLOAT_STAT(name)                                                                                  \
    float Equipment::get_##name()                                                                                      \
    {                                                                                                                  \
        Ref<MItemEquipment> meta = GetMetaEquipment();                                                                 \
        return meta ? generateValue(meta->get_##name()) : 0.0f;                                                        \
    }
// The same for a status effect, whose text holds three numbers; without a record all three are
// zero.
#define VANTA_DEFINE_STATUS_STAT(name)                                                                                 \
    StatusData Equipment::get_##name()                                                                                 \
    {                                                                                                                  \
        Ref<MItemEquipment> meta = GetMetaEquipment();                                                                 \
        return meta ? generateStatusData(meta->get_##name()) : StatusData(0, 0, 0);                                    \
    }
// Each list macro applies the definition to its stat names. The registration further down goes
// through the same two lists, so a stat added to a list gets both its getter and its property, but
// GetEquipmentValues names its stats one by one and has to be extended by hand.
VANTA_EQUIPMENT_FLOAT_STATS(VANTA_DEFINE_FLOAT_STAT)
VANTA_EQUIPMENT_STATUS_STATS(VANTA_DEFINE_STATUS_STAT)
#undef VANTA_DEFINE_FLOAT_STAT
#undef VANTA_DEFINE_STATUS_STAT

Ref<objrt::Array<Ref<String>>> Equipment::GetEquipmentValues()
{
    // The texts carry no labels and unused stats are left out, so a position has no fixed meaning.
    // Equipment with 120 HP, 30 attack and a poison of 25;10;3 gives four entries, for 120, 30, 25
    // and 3: the plain stats first, then chance and turns of each effect.
    std::vector<float> values;
    // The order of this list is the order of the result, so moving an entry changes what readers
    // of the array see.
    const float flat[] = {get_Rec(), get_HP(), get_Atk(), get_Def(), get_Dex(), get_CriticalChance(),
                          get_CriticalDamage(), get_Dodge(), get_HitAccuracy(), get_ResistInjury(),
                          get_ResistWeakness(), get_ResistSlow(), get_ResistSickness(), get_ResistBlind(),
                          get_ResistCripple(), get_ResistPoison(), get_ResistStun(), get_ResistSilence(),
                          get_ResistBurn(), get_ResistConfuse()};
    for (float value : flat)
        if (value > 0)
            values.push_back(value);
    const StatusData effects[] = {get_Poison(), get_Weakness(), get_Stun(), get_Silence(), get_Injury(), get_Confuse(),
                                  get_Slow(), get_Sickness(), get_Blind(), get_Burn(), get_Cripple()};
    // The effect's value only decides whether it is listed. It is not added itself; the chance and
    // the number of turns are.
    for (const StatusData& effect : effects)
        if (effect.m_value > 0)
        {
            values.push_back(effect.m_chance);
            // The turn count becomes a float only to share one vector with the other numbers.
            values.push_back(static_cast<float>(effect.m_turn));
        }
    auto texts = objrt::Array<Ref<String>>::New(static_cast<int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        (*texts)[static_cast<int32_t>(i)] = objrt::fmt::ToString(values[i]);
    return texts;
}

Ref<MEvolutionMaterial> EvolutionItem::getEvolutionMaterial()
{
    return MasterOf<MEvolutionMaterial>(_ref, itemId, "evo_material_list");
}

// ---- refilling values

Ref<Dict> TimeBasedResource::ToDict()
{
    // The value is saved as it stood at `last_save_time`, without crediting what has come due
    // since. The two belong together: after loading, the first check credits the time that passed
    // in between.
    Ref<Dict> dict = StateObject::ToDict();
    Put(dict, "ft", objrt::Box(fill_time));
    Put(dict, "val", objrt::Box(value));
    Put(dict, "max_val", objrt::Box(max_value));
    Put(dict, "un", objrt::Box(unit));
    // This time is written as text and must be read as text, unlike the boxed integers beside it.
    Put(dict, "lst", DoubleText(last_save_time));
    return dict;
}

void TimeBasedResource::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    fill_time = info->Get<int32_t>("ft");
    value = info->Get<int32_t>("val");
    max_value = info->Get<int32_t>("max_val");
    unit = info->Get<int32_t>("un");
    last_save_time = ParseDoubleText(info->Get<Ref<String>>("lst"));
}

// Walks from the loader to the state manager to the player and does nothing if one of them is not
// there yet, so the records can be used before the game is fully loaded; such a change is then
// simply not flagged.
void MarkPlayerDirty()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    Ref<UlviBase::GameStateManager> saver = loader ? loader->get_GameStateManager() : nullptr;
    if (Ref<UlviBase::Player> player = saver ? saver->get_GamePlayer() : nullptr)
        player->set_IsDirty(true);
}

namespace
{
// Seconds since a moment, dropped toward zero into 32 bits.
int32_t ElapsedSince(double now, double since) { return form::TruncateToInt32(now - since); }
}

// Credits the whole units that have come due since `last_save_time`. With a fill time of 300 and
// 750 seconds gone, 2 units are added and the remaining 150 seconds stay on the clock, so the next
// unit comes 150 seconds later. A value of 3 becomes 5, if the maximum allows it.
void TimeBasedResource::CheckValueIncreament()
{
    // A full value is left alone, and so is its `last_save_time`, which grows old meanwhile;
    // DeductValue restarts it when the value is first spent from.
    if (value >= max_value)
        return;
    double now = UlviBase::UlviBaseUtilities::GetCurrentTime();
    int32_t elapsed = ElapsedSince(now, last_save_time);
    // Nothing is due before one fill time has passed, nor when the clock stands before the saved
    // moment and the difference is negative. The test on `fill_time` also guards the division
    // below against 0.
    if (elapsed < 1 || elapsed < fill_time || fill_time <= 0)
        return;
    int32_t units = elapsed / fill_time;
    int32_t rest = elapsed % fill_time;
    // Added in 64 bits and then capped, so a long absence can neither overflow the sum nor lift
    // the value above its maximum.
    value = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(value) + units, max_value));
    // Set back by the seconds that did not make a whole unit. Setting it to the present moment
    // would throw that progress away at every credit.
    last_save_time = now - rest;
    MarkPlayerDirty();
}

bool TimeBasedResource::DeductValue(int32_t val)
{
    if (value < val)
        return false;
    // Due units are credited before the deduction so that the cap applies first: with a maximum of
    // 10, a value of 9 and 5 units due, spending 4 leaves 10 - 4 = 6. From a full value the refill
    // clock starts now; otherwise the time spent full would be paid out as units at the next
    // check.
    if (value < max_value)
        CheckValueIncreament();
    else
        last_save_time = UlviBase::UlviBaseUtilities::GetCurrentTime();
    value -= val;
    MarkPlayerDirty();
    return true;
}

bool TimeBasedResource::AddValue(int32_t val)
{
    // Credit comes first, while the value is still what the elapsed time applies to. The addition
    // itself is not capped: a value may end above `max_value`, and then refills no further until
    // it has been spent below it.
    CheckValueIncreament();
    value += val;
    MarkPlayerDirty();
    return true;
}

// The capped form of AddValue. It refuses with false only when the value is already full;
// otherwise it fills up to the maximum and drops the excess, so 8 of 10 plus 5 gives 10 and still
// returns true.
bool TimeBasedResource::AddValueWithChecks(int32_t val)
{
    CheckValueIncreament();
    if (value >= max_value)
        return false;
    // The sum is formed in 64 bits, so a large `val` is capped instead of overflowing.
    value = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(value) + val, max_value));
    MarkPlayerDirty();
    return true;
}

// Seconds until the next single unit, not until the value is full; -1 means it is full already.
int32_t TimeBasedResource::GetRemainingTime()
{
    if (value >= max_value)
        return -1;
    // Moves `last_save_time` forward past the units already due. Without this, 750 seconds gone at
    // a fill time of 300 would give -450; with it, 150 seconds are on the clock and 150 remain.
    CheckValueIncreament();
    return fill_time - ElapsedSince(UlviBase::UlviBaseUtilities::GetCurrentTime(), last_save_time);
}

// Reading can write: a due unit changes the value and the saved time and marks the player dirty.
// Code that must not cause a save should keep this in mind.
int32_t TimeBasedResource::get_Value()
{
    CheckValueIncreament();
    return value;
}

// ---- zones

void ParentZone::PrintData_DEBUG()
{
    VantaEngine::Debug::Log(String::NewUtf8(std::to_string(get_ID()) + " : world_id = " + std::to_string(world_id) +
                                            ", reached_quest_id = " + std::to_string(reached_quest_id)));
}

Ref<Dict> ParentZone::ToDict()
{
    Ref<Dict> dict = StateObject::ToDict();
    Put(dict, "wi", IdText(world_id));
    Put(dict, "rqi", IdText(reached_quest_id));
    Put(dict, "cqi", IdText(curr_quest_id));
    // The key is left out when there is no temporary data. When there is, the dictionary itself
    // goes in, not a copy, so later changes to it also show in the result.
    if (temp_data)
        Put(dict, "temp_data", temp_data);
    return dict;
}

void ParentZone::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    world_id = ReadIdText(info, "wi");
    reached_quest_id = ReadIdText(info, "rqi");
    curr_quest_id = ReadIdText(info, "cqi");
    temp_data = info->Get<Ref<Dict>>("temp_data");
}

// ---- shop

Ref<Dict> ShopPeddlerData::ToDict()
{
    // Only the acquired time and the type are saved; `m_shopPeddlerData` is not part of this form
    // and has to be obtained again after loading.
    Ref<Dict> dict = StateObject::ToDict();
    Put(dict, "lst", DoubleText(m_floatPeddlerAcquiredTime));
    Put(dict, "typ", objrt::Box(m_currentType));
    return dict;
}

void ShopPeddlerData::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    m_floatPeddlerAcquiredTime = ParseDoubleText(info->Get<Ref<String>>("lst"));
    m_currentType = info->Get<int32_t>("typ");
}

// -1 is no month, day or year of the calendar, so a new record matches no real date and reads as
// never converted.
void GemConversionData::ctor()
{
    UlviBase::StateObject::ctor();
    m_lastDateConvertedMonth = -1;
    m_lastDateConvertedDay = -1;
    m_lastDateConvertedYear = -1;
    m_numConversionsMade = 0;
    m_vipLevelDuringConvert = -1;
}

Ref<Dict> GemConversionData::ToDict()
{
    // Starts from an empty dictionary instead of the base class's, and FromDict likewise skips the
    // base. The two agree; a change to one needs the same change in the other.
    Ref<Dict> dict = objrt::New<Dict>();
    Put(dict, "ldm", objrt::Box(m_lastDateConvertedMonth));
    Put(dict, "ldd", objrt::Box(m_lastDateConvertedDay));
    Put(dict, "ldy", objrt::Box(m_lastDateConvertedYear));
    Put(dict, "nc", objrt::Box(m_numConversionsMade));
    Put(dict, "vl", objrt::Box(m_vipLevelDuringConvert));
    return dict;
}

void GemConversionData::FromDict(Ref<DictionaryExtended> info)
{
    m_lastDateConvertedMonth = info->Get<int32_t>("ldm");
    m_lastDateConvertedDay = info->Get<int32_t>("ldd");
    m_lastDateConvertedYear = info->Get<int32_t>("ldy");
    m_numConversionsMade = info->Get<int32_t>("nc");
    m_vipLevelDuringConvert = info->Get<int32_t>("vl");
}

// ---- buildings

Ref<Dict> Building::ToDict()
{
    Ref<Dict> dict = StateObject::ToDict();
    Put(dict, "bId", IdText(buildingId));
    // The type is saved as its number, so the numbers of BuildingType are part of the saved form
    // and must not be reassigned.
    Put(dict, "bType", objrt::Box(static_cast<int32_t>(buildingType)));
    Put(dict, "bLevel", objrt::Box(buildingLevel));
    return dict;
}

void Building::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    buildingId = ReadIdText(info, "bId");
    buildingType = static_cast<BuildingType>(info->Get<int32_t>("bType"));
    buildingLevel = info->Get<int32_t>("bLevel");
}

Ref<Dict> ResourceBuilding::ToDict()
{
    // Builds on Building's dictionary, so a resource building is saved with the same three
    // building keys and its last tap time besides.
    Ref<Dict> dict = Building::ToDict();
    Put(dict, "ltt", DoubleText(lastTapTime));
    return dict;
}

void ResourceBuilding::FromDict(Ref<DictionaryExtended> info)
{
    // Reads the building's own fields first, mirroring the order in ToDict.
    Building::FromDict(info);
    lastTapTime = ParseDoubleText(info->Get<Ref<String>>("ltt"));
}

// ---- combos

Ref<Dict> ComboData::ToDict()
{
    Ref<Dict> dict = StateObject::ToDict();
    Put(dict, "combo_id", IdText(combo_id));
    Put(dict, "level", objrt::Box(level));
    return dict;
}

void ComboData::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    combo_id = ReadIdText(info, "combo_id");
    level = info->Get<int32_t>("level");
}

// ---- achievements

Ref<Dict> AchievementData::ToDict()
{
    // Four fields are saved; `sort_type` is not, so it must be set again after loading.
    Ref<Dict> dict = StateObject::ToDict();
    Put(dict, "achievementId", IdText(achievementId));
    Put(dict, "currentCount", objrt::Box(currentCount));
    // The cast hands Box a plain bool instead of the objrt::Bool the field is declared with.
    Put(dict, "isClaimed", objrt::Box(static_cast<bool>(isClaimed)));
    Put(dict, "createdTime", objrt::Box(createdTime));
    return dict;
}

void AchievementData::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    achievementId = ReadIdText(info, "achievementId");
    currentCount = info->Get<int32_t>("currentCount");
    isClaimed = info->Get<objrt::Bool>("isClaimed");
    // Whole seconds read back as integers; any number converts.
    Ref<System::Object> created = info->Get<Ref<System::Object>>("createdTime");
    // The field is fetched as a plain object because its kind varies: a double is taken as it is,
    // text is parsed, and other numbers pass through a 64-bit integer, so 1500 becomes 1500.0. An
    // absent time gives 0.
    if (!created)
        createdTime = 0.0;
    else if (created->klass() == objrt::ClassOf<double>())
        createdTime = objrt::Unbox<double>(created);
    else if (Ref<String> text = created.As<String>())
        createdTime = objrt::fmt::ParseDouble(text);
    else
        createdTime = static_cast<double>(UlviBase::ToInt64(created));
}

Ref<Dict> AchievementManager::ToDict()
{
    Ref<Dict> dict = objrt::New<Dict>();
    // Without an achievement map the result is empty, and the local claims are left out too, even
    // if there are some.
    if (!m_achievements)
        return dict;
    form::PutRecordMap<AchievementData>(dict, "m_achievements", m_achievements);
    if (m_localClaimedAchievements)
        Put(dict, "m_localClaimedAchievements", m_localClaimedAchievements);
    return dict;
}

void AchievementManager::FromDict(Ref<DictionaryExtended> info)
{
    // Unlike the single records above, a missing dictionary is reported here as an argument error.
    if (!info)
        objrt::ThrowArgumentNull("info");
    form::ReadRecordMap<AchievementData>(info, "m_achievements", m_achievements);
    // Without this key the claims already held stay as they are; they are not cleared.
    if (Ref<Dict> claimed = info->Get<Ref<Dict>>("m_localClaimedAchievements"))
    {
        // The new table is filled completely before it replaces the old one, so an entry that
        // fails to convert leaves the former claims in place. Values are turned into text because
        // the field is a string table, while the dictionary holds plain objects.
        Ref<UlviBase::StringTable> table = objrt::New<UlviBase::StringTable>();
        for (auto entry : *claimed)
            table->Add(entry.key, form::TextOf(entry.value, String::NewUtf8("")));
        m_localClaimedAchievements = table;
    }
}
}

using namespace objrt::attrs;

// Registers what the stack classes have in common. It needs the alias `T` in the surrounding body
// and leaves off its last semicolon, which the line using it supplies.
#define VANTA_STACK_FIELDS(idName)                                                                                    \
    c.Field(#idName, &T::idName, Public);                                                                              \
    c.Field("amount", &T::amount, Public);                                                                             \
    c.Ctor<void()>(&T::ctor);                                                                                          \
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);                                                        \
    c.Method("ToDict", &T::ToDict, Public | Virtual);                                                                  \
    c.Method("FromDict", &T::FromDict, Public | Virtual)

OBJRT_REGISTER(game::Item, "", "Item")
{
    using T = game::Item;
    VANTA_STACK_FIELDS(itemId);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Property("iId", &T::get_iId, &T::set_iId, Public);
    c.Property("amt", &T::get_amt, &T::set_amt, Public);
    c.Method("Clone", &T::Clone, Public | Virtual);
    c.Method("AddAmount", &T::AddAmount, Public);
    c.Method("DeductAmount", &T::DeductAmount, Public);
    c.Method("getMetaItem", &T::getMetaItem, Public);
    c.Method("isConsumable", &T::isConsumable, Public);
    // The signature is spelled out to choose between the two overloads. Only the one that returns
    // a list is registered; the pool version is for direct calls.
    c.Method<objrt::Ref<System::Collections::Generic::List<objrt::Ref<game::Item>>>()>("DivideInSlots",
                                                                                     &T::DivideInSlots, Public);
}

OBJRT_REGISTER(game::ConsumableItem, "", "ConsumableItem")
{
    using T = game::ConsumableItem;
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
}

OBJRT_REGISTER(game::Equipment, "", "Equipment")
{
    using T = game::Equipment;
    VANTA_STACK_FIELDS(equipmentId);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Property("iId", &T::get_iId, &T::set_iId, Public);
    c.Property("amt", &T::get_amt, &T::set_amt, Public);
    c.Method("Clone", &T::Clone, Public | Virtual);
    c.Method("AddAmount", &T::AddAmount, Public);
    c.Method("DeductAmount", &T::DeductAmount, Public);
    c.Method("GetMetaEquipment", &T::GetMetaEquipment, Public);
    c.Method<objrt::Ref<System::Collections::Generic::List<objrt::Ref<game::Equipment>>>()>("DivideInSlots",
                                                                                          &T::DivideInSlots, Public);
// The null setter makes the stats read-only: they come from the master record and have no storage
// of their own.
#define VANTA_REGISTER_STAT(name) c.Property(#name, &T::get_##name, nullptr, Public);
    VANTA_EQUIPMENT_FLOAT_STATS(VANTA_REGISTER_STAT)
    VANTA_EQUIPMENT_STATUS_STATS(VANTA_REGISTER_STAT)
#undef VANTA_REGISTER_STAT
    c.Method("generateValue", &T::generateValue, Public);
    c.Method("generateStatusData", &T::generateStatusData, Public);
    c.Method("GetEquipmentValues", &T::GetEquipmentValues, Public);
}

OBJRT_REGISTER(game::StatusData, "", "StatusData")
{
    using T = game::StatusData;
    c.Field("m_chance", &T::m_chance, Public);
    c.Field("m_value", &T::m_value, Public);
    c.Field("m_turn", &T::m_turn, Public);
}

OBJRT_REGISTER(game::EvolutionItem, "", "EvolutionItem")
{
    using T = game::EvolutionItem;
    VANTA_STACK_FIELDS(itemId);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("AddAmount", &T::AddAmount, Public);
    c.Method("DeductAmount", &T::DeductAmount, Public);
    c.Method("getEvolutionMaterial", &T::getEvolutionMaterial, Public);
}

OBJRT_REGISTER(game::inventory::ItemType, "Inventory", "ItemType")
{
    // isConsumable casts the record's type number to this enumeration, so the numbers must match
    // the ones used in the item table.
    c.Enum({{"None", 0}, {"Potion", 1}, {"Material", 2}, {"ConsumableStamina", 3}, {"ConsumablePass", 4}});
}

// For state classes with a single constructor. Where `ctor` is overloaded, `&T::ctor` would be
// ambiguous, so classes such as ParentZone and Building list their constructors by signature
// instead.
#define VANTA_STATE_FORM()                                                                                             \
    c.Ctor(&T::ctor);                                                                                                  \
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);                                                        \
    c.Method("ToDict", &T::ToDict, Public | Virtual);                                                                  \
    c.Method("FromDict", &T::FromDict, Public | Virtual)

OBJRT_REGISTER(game::TimeBasedResource, "", "TimeBasedResource")
{
    using T = game::TimeBasedResource;
    c.Field("fill_time", &T::fill_time, Public);
    // The stored number as of `last_save_time`. The property `Value`, which differs only in its
    // capital letter, credits due units before it answers, so the two can give different results.
    c.Field("value", &T::value, Private);
    c.Field("max_value", &T::max_value, Public);
    c.Field("unit", &T::unit, Public);
    c.Field("last_save_time", &T::last_save_time, Public);
    VANTA_STATE_FORM();
    c.Method("DeductValue", &T::DeductValue, Public);
    c.Method("AddValue", &T::AddValue, Public);
    c.Method("AddValueWithChecks", &T::AddValueWithChecks, Public);
    c.Method("GetRemainingTime", &T::GetRemainingTime, Public);
    c.Property("Value", &T::get_Value, nullptr, Public);
}

OBJRT_REGISTER(game::ParentZone, "", "ParentZone")
{
    using T = game::ParentZone;
    c.Field("world_id", &T::world_id, Public);
    c.Field("reached_quest_id", &T::reached_quest_id, Public);
    c.Field("curr_quest_id", &T::curr_quest_id, Public);
    // Registered as a field but not written by ToDict, so it does not survive a save and load.
    c.Field("levelStats", &T::levelStats, Private);
    c.Field("temp_data", &T::temp_data, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("GetMParentZone", &T::GetMParentZone, Public);
    c.Method("PrintData_DEBUG", &T::PrintData_DEBUG, Public);
    c.Method("RefreshMeta", &T::RefreshMeta, Public | Virtual);
    c.Method("GetLevelStats", &T::GetLevelStats, Public);
    c.Method("GetZoneQuests", &T::GetZoneQuests, Public);
    c.Method("GetUnlockedQuests", &T::GetUnlockedQuests, Public);
    c.Method("ChangeQuestID", &T::ChangeQuestID, Public);
    c.Method("EnterIntoQuest", &T::EnterIntoQuest, Public);
    c.Method("SaveTempData", &T::SaveTempData, Public);
    c.Method("GetTempData", &T::GetTempData, Public);
}

OBJRT_REGISTER(game::ShopPeddlerData, "", "ShopPeddlerData")
{
    using T = game::ShopPeddlerData;
    c.Field("m_floatPeddlerAcquiredTime", &T::m_floatPeddlerAcquiredTime, Private);
    c.Field("m_shopPeddlerData", &T::m_shopPeddlerData, Private);
    c.Field("m_currentType", &T::m_currentType, Private);
    VANTA_STATE_FORM();
    c.Method("GetTimeRemaining", &T::GetTimeRemaining, Public);
    c.Method("IsPeddlerActive", &T::IsPeddlerActive, Public);
    c.Method("AquireShopPeddler", &T::AquireShopPeddler, Public);
    c.Method("GetShopType", &T::GetShopType, Public);
    c.Property("ShopPeddlerMeta", &T::get_ShopPeddlerMeta, &T::set_ShopPeddlerMeta, Public);
    c.Method("GetPeddlerItemsRequestCompleted", &T::GetPeddlerItemsRequestCompleted, Public);
}

OBJRT_REGISTER(game::GemConversionData, "", "GemConversionData")
{
    using T = game::GemConversionData;
    c.Field("m_lastDateConvertedMonth", &T::m_lastDateConvertedMonth, Private);
    c.Field("m_lastDateConvertedDay", &T::m_lastDateConvertedDay, Private);
    c.Field("m_lastDateConvertedYear", &T::m_lastDateConvertedYear, Private);
    c.Field("m_numConversionsMade", &T::m_numConversionsMade, Private);
    c.Field("m_vipLevelDuringConvert", &T::m_vipLevelDuringConvert, Private);
    VANTA_STATE_FORM();
    c.Method("IsNewDay", &T::IsNewDay, Public);
    c.Method("GetRemainingConversions", &T::GetRemainingConversions, Public);
    c.Method("HasConvertLimitReachForTheDay", &T::HasConvertLimitReachForTheDay, Public);
    c.Method("GetGem", &T::GetGem, Public);
    c.Method("GetGold", &T::GetGold, Public);
    c.Method("GetShard", &T::GetShard, Public);
    c.Method("ConvertGemToGoldGains", &T::ConvertGemToGoldGains, Public);
}

OBJRT_REGISTER(game::BuildingType, "", "BuildingType")
{
    c.Enum({{"BuildingTypeResource", 1}, {"BuildingTypeCrafting", 2}});
}

OBJRT_REGISTER(game::EQUIP_TYPE, "", "EQUIP_TYPE")
{
    // These numbers do not line up with FILTER_TYPE below: WEAPON is 1 here and 4 there, where 1
    // means POTIONS. The two must not be cast into each other.
    c.Enum({{"ALL", 0}, {"WEAPON", 1}, {"ARMOR", 2}, {"ACCESSORY", 3}});
}

OBJRT_REGISTER(game::FILTER_TYPE, "", "FILTER_TYPE")
{
    c.Enum({{"ALL", 0},
            {"POTIONS", 1},
            {"ARMOR", 2},
            {"ACCESSORY", 3},
            {"WEAPON", 4},
            {"RECOVER_HP", 5},
            {"RECOVER_MP", 6},
            {"REVIVE", 7},
            {"STATUS_REMOVAL", 8}});
}

OBJRT_REGISTER(game::Building, "", "Building")
{
    using T = game::Building;
    c.Field("buildingId", &T::buildingId, Public);
    c.Field("buildingType", &T::buildingType, Public);
    c.Field("buildingLevel", &T::buildingLevel, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
}

OBJRT_REGISTER(game::CraftingBuilding, "", "CraftingBuilding")
{
    using T = game::CraftingBuilding;
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    c.Method("UpgradeBuilding", &T::UpgradeBuilding, Public);
    c.Method("GetNextLevelData", &T::GetNextLevelData, Public);
    c.Method("GetCurrentLevelData", &T::GetCurrentLevelData, Public);
    c.Method("GetRecipes", &T::GetRecipes, Public);
    c.Method("GetRecipeByID", &T::GetRecipeByID, Public);
    // Two overloads share one registered name and are told apart only by the enumeration they
    // take, so each needs its full signature.
    c.Method<objrt::Ref<T::Recipes>(game::EQUIP_TYPE)>("GetFilterRecipeItems", &T::GetFilterRecipeItems, Public);
    c.Method<objrt::Ref<T::Recipes>(game::FILTER_TYPE)>("GetFilterRecipeItems", &T::GetFilterRecipeItems, Public);
    c.Method("getBuildingNotification", &T::getBuildingNotification, Public);
}

OBJRT_REGISTER(game::ResourceBuilding, "", "ResourceBuilding")
{
    using T = game::ResourceBuilding;
    c.Field("lastTapTime", &T::lastTapTime, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("setTapped", &T::setTapped, Public);
    c.Method("IsTapable", &T::IsTapable, Public);
    c.Method("UpgradeBuilding", &T::UpgradeBuilding, Public);
    c.Method("GetNextLevelData", &T::GetNextLevelData, Public);
}

OBJRT_REGISTER(game::ComboData, "", "ComboData")
{
    using T = game::ComboData;
    c.Field("combo_id", &T::combo_id, Public);
    c.Field("level", &T::level, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MComboData>)>(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("GetComboMeta", &T::GetComboMeta, Public);
    c.Method("GetDamageData", &T::GetDamageData, Public);
    c.Method("GetSkillID", &T::GetSkillID, Public);
    c.Method("GetSkill", &T::GetSkill, Public);
    c.Method("CanLevelUpCombo", &T::CanLevelUpCombo, Public);
    c.Method("CheckLevelUp", &T::CheckLevelUp, Public);
    c.Method("GetLevelUpCost", &T::GetLevelUpCost, Public);
}

OBJRT_REGISTER(game::AchievementData, "", "AchievementData")
{
    using T = game::AchievementData;
    c.Field("achievementId", &T::achievementId, Private);
    c.Field("currentCount", &T::currentCount, Private);
    c.Field("isClaimed", &T::isClaimed, Private);
    c.Field("createdTime", &T::createdTime, Private);
    c.Field("sort_type", &T::sort_type, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("GetMetaAchievement", &T::GetMetaAchievement, Public);
    c.Method("InitWithServerData", &T::InitWithServerData, Public);
    c.Method("IsCompleted", &T::IsCompleted, Public);
    c.Method("IsValid", &T::IsValid, Public);
    c.Method("IsAreaAchievement", &T::IsAreaAchievement, Public);
    c.Method("GetAreaId", &T::GetAreaId, Public);
    c.Method("AddCount", &T::AddCount, Public);
    c.Method("ReplaceCount", &T::ReplaceCount, Public);
    c.Method("GetCountStatus", &T::GetCountStatus, Public);
    c.Property("sortType", &T::get_sortType, &T::set_sortType, Public);
    c.Property("Count", &T::get_Count, nullptr, Public);
    c.Property("AchievementID", &T::get_AchievementID, nullptr, Public);
    c.Property("CreatedTime", &T::get_CreatedTime, nullptr, Public);
    c.Property("IsClaimed", &T::get_IsClaimed, &T::set_IsClaimed, Public);
}

OBJRT_REGISTER(game::ServerAchievementData, "", "ServerAchievementData")
{
    using T = game::ServerAchievementData;
    c.Field("achievement", &T::achievement, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::AchievementManager, "", "AchievementManager")
{
    using T = game::AchievementManager;
    c.Field("m_achievements", &T::m_achievements, Private);
    // Not part of ToDict, unlike the other two maps, so it is empty of saved data after loading
    // and has to be supplied through other means.
    c.Field("m_serverAchievements", &T::m_serverAchievements, Private);
    c.Field("m_localClaimedAchievements", &T::m_localClaimedAchievements, Private);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public);
    c.Method("FromDict", &T::FromDict, Public);
    using Type = game::AchievementType;
    // The two overloads differ only in whether the second argument is signed. The registered name
    // keeps the method's own spelling, which anything looking it up by name has to repeat.
    c.Method<void(Type, int32_t, int32_t)>("AchievmentActionCompleted", &T::AchievmentActionCompleted, Public);
    c.Method<void(Type, uint32_t, int32_t)>("AchievmentActionCompleted", &T::AchievmentActionCompleted, Public);
    c.Method("GetActiveAchievements", &T::GetActiveAchievements, Public);
    c.Method("GetClaimedAchievements", &T::GetClaimedAchievements, Public);
    c.Method("isThereFinishedUnclaimedAchviements", &T::isThereFinishedUnclaimedAchviements, Public);
    c.Method("SetServerAchievements", &T::SetServerAchievements, Public);
    c.Method("IsClaimOnServer", &T::IsClaimOnServer, Public);
    c.Method("IsLocalAchievement", &T::IsLocalAchievement, Public);
    c.Method("CheckRewardClaimedLocally", &T::CheckRewardClaimedLocally, Public);
    c.Method("AddRewardClaimedLocally", &T::AddRewardClaimedLocally, Public);
    c.Method("RemoveFromClaimedLocally", &T::RemoveFromClaimedLocally, Public);
    c.Method("MarkServerAchievementClaimed", &T::MarkServerAchievementClaimed, Public);
}

// The script enumeration this source's class declares, with its value names.
OBJRT_REGISTER(game::ACHIEVEMENT_SORT_TYPE, "", "ACHIEVEMENT_SORT_TYPE")
{
    c.Enum({{"CAN_CLAIM", 0}, {"ONGOING", 1}, {"COMPLETED", 2}});
}

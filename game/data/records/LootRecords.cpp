/*
 * Reads, writes and interprets loot rows, and does the same for the reward object handed out from
 * them. A master loot row can gather the records its reward refers to by asking the meta manager
 * for them by id and table. A loot entry keeps its quantity range and mob type as text and parses
 * them anew on each call, so nothing cached can go stale after a refill. The registrations at the
 * end expose the types to the object runtime.
 */
#include "game/data/records/LootRecords.h"

#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "objrt/box.h"
#include "objrt/fmt.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
namespace form = UlviBase::form;

namespace
{

// The piece of "qr" at the index parsed as a decimal integer; 0 when there are
// fewer pieces.
int32_t RangePiece(const Ref<String>& range, size_t index)
{
    // A null range counts as having no pieces, so both ends of it are 0.
    if (!range)
        return 0;
    std::string text = objrt::ToUtf8(range);
    size_t start = 0;
    for (size_t piece = 0;; ++piece)
    {
        // For "2;5" and index 1, the first pass finds the separator at 1 and moves start to 2. The
        // second pass finds none, so end is npos.
        size_t end = text.find(';', start);
        // When end is npos the length is huge, and substr cuts it to what remains, here "5". The
        // last piece thus needs no closing separator.
        if (piece == index)
            return objrt::fmt::ParseInt32(String::NewUtf8(text.substr(start, end - start)));
        // The text ran out before the wanted index: "3" gives 3 for index 0 and 0 for index 1.
        // This is also what ends the otherwise endless loop.
        if (end == std::string::npos)
            return 0;
        start = end + 1;
    }
}

// Skips null, so a failed lookup can be passed in directly, and skips a record already listed.
// Contains scans the list, which suits the short lists built here.
void AppendOnce(const Ref<UlviBase::MetaObjectList>& list, const Ref<UlviBase::MBaseObject>& record)
{
    if (record && !list->Contains(record))
        list->Add(record);
}
}

void MMasterLoot::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MMASTERLOOT_FIELDS)
}

Ref<Dict> MMasterLoot::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MMASTERLOOT_FIELDS)
    return dict;
}

Ref<UlviBase::MetaObjectList> MMasterLoot::GetAllMetaObjects()
{
    // Has to be a list of its own, because the lines below append to it.
    Ref<UlviBase::MetaObjectList> list = ThisRecordAlone();
    // These codes are not the ItemType numbers, where 1 is DIAMOND and 2 is GOLD. Here 2 looks up
    // emi as an evolution material and 1 looks up mi as an item group; with any other value the
    // list holds this record alone.
    if (rt == 2)
        AppendOnce(list, GameUtility::GetMetaManager()->GetMetaObject(emi, String::NewUtf8("evo_material_list")));
    else if (rt == 1)
        if (Ref<UlviBase::MBaseObject> group =
                GameUtility::GetMetaManager()->GetMetaObject(mi, String::NewUtf8("items_main_group")))
            if (Ref<UlviBase::MetaObjectList> own = group->GetAllMetaObjects())
                for (int32_t i = 0; i < own->get_Count(); ++i)
                    AppendOnce(list, own->get_Item(i));
    return list;
}

void MItemLoot::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MITEMLOOT_FIELDS)
}

Ref<Dict> MItemLoot::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MITEMLOOT_FIELDS)
    return dict;
}

int32_t MItemLoot::GetMinRange()
{
    return RangePiece(qr, 0);
}

int32_t MItemLoot::GetMaxRange()
{
    return RangePiece(qr, 1);
}

bool MItemLoot::IsBossOnly()
{
    std::string kind = Utf8(mt);
    // Lower-cased without the device's culture: only ASCII letters can spell "boss".
    for (char& c : kind)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // Matches anywhere in the text, so "Boss" and "MiniBoss" both count.
    return kind.find("boss") != std::string::npos;
}

Ref<String> MItemLoot::ToString()
{
    return String::NewUtf8("[MItemLoot: GroupId=" + std::to_string(ri) + ", ItemType=" + std::to_string(t) +
                           ", ItemId=" + std::to_string(li) + ", QuantityRange=" + Utf8(qr) +
                           ", Chance=" + std::to_string(ch) + ", MobType=" + Utf8(mt) + "]");
}

Ref<Dict> RewardItem::ToDict()
{
    // RewardItem derives from System::Object, not from the record base, so it starts with an empty
    // dictionary and writes no base entries.
    Ref<Dict> dict = objrt::New<Dict>();
    // Stored as a plain number, the form FromDict reads back.
    form::Put(dict, "rt", static_cast<int32_t>(rt));
    form::Put(dict, "rw", rw);
    form::Put(dict, "q", q);
    return dict;
}

void RewardItem::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    rt = static_cast<ItemType>(info->Get<int32_t>("rt"));
    // May raise after rt has already been replaced; rw and q then keep their old values, leaving
    // the reward half updated.
    rw = UlviBase::ToUInt32(info->Get<Ref<System::Object>>("rw"), "rw");
    q = info->Get<int32_t>("q");
}

Ref<String> RewardItem::ToString()
{
    // Boxing the kind lets the enum's own ToString supply the text, where MItemLoot prints its
    // type as a bare number.
    return String::NewUtf8("[RewardItem: RewardType=" + objrt::ToUtf8(objrt::Box(rt)->ToString()) +
                           ", Reward=" + std::to_string(rw) + ", Quantity=" + std::to_string(q) + "]");
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ItemType, "", "ItemType")
{
    c.Enum({{"DIAMOND", 1}, {"GOLD", 2}, {"SHARD", 3}, {"ITEM", 4}, {"EQUIPMENT", 5}, {"NONE", 6}});
}

OBJRT_REGISTER(game::MMasterLoot, "", "MMasterLoot")
{
    using T = game::MMasterLoot;
    // Covers sd as a raw field only, since it is an N entry; its meaning as a flag is exposed by
    // the ShouldDisplay property registered next.
    MORVA_REGISTER_FIELDS(MORVA_MMASTERLOOT_FIELDS)
    c.Property("ShouldDisplay", &T::get_ShouldDisplay, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public | Virtual);
}

OBJRT_REGISTER(game::MItemLoot, "", "MItemLoot")
{
    using T = game::MItemLoot;
    MORVA_REGISTER_FIELDS(MORVA_MITEMLOOT_FIELDS)
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("GetMinRange", &T::GetMinRange, Public);
    c.Method("GetMaxRange", &T::GetMaxRange, Public);
    c.Method("IsBossOnly", &T::IsBossOnly, Public);
}

OBJRT_REGISTER(game::RewardItem, "", "RewardItem")
{
    using T = game::RewardItem;
    c.Field("rt", &T::rt, Private);
    c.Field("rw", &T::rw, Private);
    c.Field("q", &T::q, Private);
    // The signatures pick between the two ctor overloads. Both leave the quantity at 1, because
    // the second calls the first before it sets kind and reward.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(int32_t, uint32_t)>(&T::ctor);
    c.Property("RewardType", &T::get_RewardType, nullptr, Public);
    c.Property("Reward", &T::get_Reward, nullptr, Public);
    // The only property here with a setter: kind and reward change through the constructor or
    // FromDict.
    c.Property("Quantity", &T::get_Quantity, &T::set_Quantity, Public);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
}

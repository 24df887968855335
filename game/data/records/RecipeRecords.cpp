#include "game/data/records/RecipeRecords.h"

#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ItemRecords.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <algorithm>
#include <cstdint>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
namespace form = UlviBase::form;

namespace
{
// A requirement map: each member read into a new requirement; a member that is
// not an object reads as an empty one. Unchanged when the key is absent.
template <class E>
void ReadRequests(const Ref<DictionaryExtended>& info, const char* key, Ref<form::RecordMap<E>>& field)
{
    Ref<Dict> source = form::ReadDict(info, key);
    if (!source)
        return;
    field = objrt::New<form::RecordMap<E>>();
    for (auto member : *source)
    {
        Ref<Dict> values = member.value.template As<Dict>();
        Ref<E> request = objrt::New<E>();
        request->FromDict(objrt::New<DictionaryExtended>(values ? values : objrt::New<Dict>()));
        field->Add(member.key, request);
    }
}

}

// ---- requirements

Ref<MItemMaterial> MMaterialRequestData::GetMaterial()
{
    return records::LookUp(mi, "items_data").Cast<MItemMaterial>();
}

void MMaterialRequestData::FromDict(Ref<DictionaryExtended> info)
{
    mi = form::ReadUInt(info, "i");
    rv = form::ReadInt(info, "v");
}

Ref<Dict> MMaterialRequestData::ToDict()
{
    Ref<Dict> dict = objrt::New<Dict>();
    form::Put(dict, "i", mi);
    form::Put(dict, "v", rv);
    return dict;
}

Ref<MItemMainGroup> MMaterialRequest::GetMaterial()
{
    return records::LookUp(mi, "items_main_group").Cast<MItemMainGroup>();
}

void MMaterialRequest::FromDict(Ref<DictionaryExtended> info)
{
    mi = form::ReadUInt(info, "mi");
    rv = form::ReadInt(info, "rv");
}

Ref<Dict> MMaterialRequest::ToDict()
{
    Ref<Dict> dict = objrt::New<Dict>();
    form::Put(dict, "mi", mi);
    form::Put(dict, "rv", rv);
    return dict;
}

// ---- item recipes

void MItemRecipe::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    ii = form::ReadInt(info, "ii");
    ReadRequests(info, "mr", materialRequest);
    ig = form::ReadInt(info, "ig");
}

Ref<Dict> MItemRecipe::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "ii", ii);
    form::PutRecordMap(dict, "mr", materialRequest);
    form::Put(dict, "ig", ig);
    return dict;
}

int32_t MItemRecipe::GetCraftQuantityAmount()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return 0;
    if (!materialRequest || materialRequest->get_Count() == 0)
        return NO_REQUIREMENT;
    int32_t best = NO_REQUIREMENT;
    for (auto entry : *materialRequest)
    {
        Ref<MMaterialRequestData> request = entry.value;
        int32_t owned = 0;
        if (request->GetMaterial())
        {
            if (player->item_inventory && player->item_inventory->get_Count() > 0)
                if (Ref<Item> item = player->GetItemFromInventory(request->mi))
                    owned = item->amount;
        }
        else if (player->equipment_inventory && player->equipment_inventory->get_Count() > 0)
        {
            if (Ref<Equipment> equipment = player->GetEquipmentFromInventory(request->mi))
                owned = equipment->amount;
        }
        if (request->rv == 0)
        {
            D::Error(String::NewUtf8("The request value is 0 for the material " + std::to_string(request->mi) + "."),
                     false);
            return 0;
        }
        // INT32_MIN / -1 is the one quotient out of range: it is above any best.
        int32_t quotient = (owned == INT32_MIN && request->rv == -1) ? best : owned / request->rv;
        best = std::clamp(quotient, 0, best);
    }
    return best;
}

bool MItemRecipe::isCraftable()
{
    int32_t amount = GetCraftQuantityAmount();
    return amount != NO_REQUIREMENT && amount > 0;
}

NotifType MItemRecipe::GetNotifType()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return NotifType::None;
    int32_t amount = GetCraftQuantityAmount();
    if (amount == NO_REQUIREMENT || amount < 1)
        return NotifType::None;
    return static_cast<int64_t>(ig) > static_cast<int64_t>(player->GetGold()) ? NotifType::Red : NotifType::Green;
}

// ---- group recipes

void MRecipe::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    it = form::ReadInt(info, "it");
    iq = form::ReadInt(info, "iq");
    ReadRequests(info, "materialRequest", materialRequest);
    rbl = form::ReadInt(info, "rbl");
    g = form::ReadInt(info, "g");
    ct = form::ReadText(info, "ct");
}

Ref<Dict> MRecipe::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "it", it);
    form::Put(dict, "iq", iq);
    form::PutRecordMap(dict, "materialRequest", materialRequest);
    form::Put(dict, "rbl", rbl);
    form::Put(dict, "g", g);
    form::Put(dict, "ct", ct);
    return dict;
}

Ref<MRecipe::ConsumableTypes> MRecipe::GetConsumableTypes()
{
    if (!ct)
        return nullptr;
    auto pieces = objrt::text::Split(ct, u";");
    Ref<ConsumableTypes> types = objrt::New<ConsumableTypes>(pieces->Length());
    for (int32_t i = 0; i < pieces->Length(); ++i)
        types->Add(static_cast<ConsumableType>(objrt::fmt::ParseInt32((*pieces)[i])));
    return types;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NotifType, "", "NotifType")
{
    c.Enum({{"None", 0}, {"Green", 1}, {"Red", 2}});
}

OBJRT_REGISTER(game::ConsumableType, "", "ConsumableType")
{
    c.Enum({{"ConsumableTypeeNone", 0},
            {"ConsumableTypeRecoverHP", 1},
            {"ConsumableTypeRecoverMP", 2},
            {"ConsumableTypeRevive", 3},
            {"ConsumableTypeStatusRemoval", 4}});
}

OBJRT_REGISTER(game::MMaterialRequestData, "", "MMaterialRequestData")
{
    using T = game::MMaterialRequestData;
    c.Field("mi", &T::mi, Public);
    c.Field("rv", &T::rv, Public);
    c.Property("MaterialId", &T::get_MaterialId, nullptr, Public);
    c.Property("RequestValue", &T::get_RequestValue, nullptr, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetMaterial", &T::GetMaterial, Public);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
}

OBJRT_REGISTER(game::MMaterialRequest, "", "MMaterialRequest")
{
    using T = game::MMaterialRequest;
    c.Field("mi", &T::mi, Public);
    c.Field("rv", &T::rv, Public);
    c.Property("MaterialId", &T::get_MaterialId, nullptr, Public);
    c.Property("RequestValue", &T::get_RequestValue, nullptr, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetMaterial", &T::GetMaterial, Public);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
}

OBJRT_REGISTER(game::MItemRecipe, "", "MItemRecipe")
{
    using T = game::MItemRecipe;
    c.Field("ii", &T::ii, Public);
    c.Field("materialRequest", &T::materialRequest, Public);
    c.Field("ig", &T::ig, Public);
    c.Property("ItemId", &T::get_ItemId, nullptr, Public);
    c.Property("Cost", &T::get_Cost, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetCraftQuantityAmount", &T::GetCraftQuantityAmount, Public);
    c.Method("isCraftable", &T::isCraftable, Public);
    c.Method("GetNotifType", &T::GetNotifType, Public);
}

OBJRT_REGISTER(game::MRecipe, "", "MRecipe")
{
    using T = game::MRecipe;
    c.Field("it", &T::it, Public);
    c.Field("iq", &T::iq, Public);
    c.Field("materialRequest", &T::materialRequest, Public);
    c.Field("rbl", &T::rbl, Public);
    c.Field("g", &T::g, Public);
    c.Field("ct", &T::ct, Public);
    c.Property("ItemType", &T::get_ItemType, nullptr, Public);
    c.Property("ItemQuantity", &T::get_ItemQuantity, nullptr, Public);
    c.Property("RequestBuildingLevel", &T::get_RequestBuildingLevel, nullptr, Public);
    c.Property("Gold", &T::get_Gold, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetConsumableTypes", &T::GetConsumableTypes, Public);
}

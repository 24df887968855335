/*
 * Computes the display unit and level cap common to unit records, and converts playable units to
 * and from dictionaries. Battle data for a playable unit is derived from its filled record on
 * demand and kept, while the level cap is worked out anew on each call.
 */
#include "game/data/records/PlayableUnitRecords.h"

#include "game/battle/data/UnitDefinitions.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "objrt/fmt.h"

#include <algorithm>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;

uint32_t MUnitData::get_DisplayUnit()
{
    return records::DisplayUnitOf(GetAssetNameForKey(String::NewUtf8("ad"), String::NewUtf8("k")));
}

int32_t MUnitData::get_MaxLevel()
{
    Ref<UlviBase::MetaTable<MUnitExp>> table =
        GameUtility::GetMetaManager()->GetMetaTable(OBJRT_STR("unit_xp_data")).Cast<UlviBase::MetaTable<MUnitExp>>();
    // A table that was never filled has no levels. The ids are read on every call, so
    // a record changed in place is never missed.
    int32_t result = 0;
    // Keys are texts and are compared as numbers: "9" and "10" give 10, where text order would put
    // "9" last. Starting from 0 also makes 0 the lowest possible result.
    if (table && table->data)
        for (auto entry : *table->data)
            result = std::max(result, objrt::fmt::ParseInt32(entry.key));
    return result;
}

void MPlayerUnitData::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    // Names MBaseObject directly because MUnitData adds no stored fields.
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MPLAYERUNITDATA_FIELDS)
}

Ref<Dict> MPlayerUnitData::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MPLAYERUNITDATA_FIELDS)
    return dict;
}

int32_t MPlayerUnitData::get_ShardLocation()
{
    int32_t location = 0;
    // The null test comes first, so only real text is parsed. "12" gives 12 and "abc" gives 0, so
    // a result of 0 does not tell a stored zero from missing or unreadable text.
    if (!sl || !objrt::fmt::TryParseInt32(sl, location))
        return 0;
    return location;
}

Ref<PlayerBaseData> MPlayerUnitData::get_baseData()
{
    if (!m_playerBaseData)
        m_playerBaseData = objrt::New<PlayerBaseData>(Ref<MPlayerUnitData>(this));
    return m_playerBaseData;
}

void MPlayerUnitData::buildPlayerBaseData()
{
    // Replaces an object already kept. Since FromDict leaves that object alone, this is the call
    // to make after a refill when new base data is wanted.
    m_playerBaseData = objrt::New<PlayerBaseData>(Ref<MPlayerUnitData>(this));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MUnitData, "", "MUnitData")
{
    using T = game::MUnitData;
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetResourceListAndVersions", &T::GetResourceListAndVersions, Public | Virtual);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public | Virtual);
    // Registered as virtual like its C++ declaration, whereas MaxLevel is virtual in neither
    // place.
    c.Property("DisplayUnit", &T::get_DisplayUnit, nullptr, Public | Virtual);
    c.Property("MaxLevel", &T::get_MaxLevel, nullptr, Public);
}

OBJRT_REGISTER(game::MPlayerUnitData, "", "MPlayerUnitData")
{
    using T = game::MPlayerUnitData;
    MORVA_REGISTER_FIELDS(MORVA_MPLAYERUNITDATA_FIELDS)
    c.Field("m_playerBaseData", &T::m_playerBaseData, Private);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetResourceListAndVersions", &T::GetResourceListAndVersions, Public | Virtual);
    c.Property("ShardLocation", &T::get_ShardLocation, nullptr, Public);
    // Reading this property can create and store the object, so even a mere look at it may change
    // the record.
    c.Property("baseData", &T::get_baseData, nullptr, Public);
    c.Method("buildPlayerBaseData", &T::buildPlayerBaseData, Public);
}

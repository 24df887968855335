// The player's combos: one record per combination of three elements, its master
// record, the damage row and skill of its level, and its level-ups.
#include "api/services/Random.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/SkillRecords.h"
#include "objrt/exceptions.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

// Hands out ComboData records and derives from a record's level what it does and how it grows.
// GamePlayer::GetCombo is the way in: it returns the stored record for three elements, or creates
// one from the master record that GetComboForElements finds. DamageTable then picks the table,
// GetDamageData reads the row for the current level, and CheckLevelUp rolls against that row.
// Creating or levelling a combo marks the player as changed.
void ComboData::ctor(Ref<MComboData> data)
{
    ctor();
    _ref = data;
    combo_id = data ? data->get_ID() : 0;
}

Ref<MComboData> ComboData::GetComboMeta()
{
    if (!_ref)
        _ref = records::LookUp(combo_id, "combo_data");
    return _ref.Cast<MComboData>();
}

Ref<UlviBase::MetaTable<MComboDamange>> ComboData::DamageTable()
{
    Ref<MComboData> meta = GetComboMeta();
    if (!meta)
        objrt::ThrowNullReference("The combo has no master record.");
    // Pure means that all three elements are equal: 1,1,1 reads the pure table, while 1,1,2 reads
    // the mixed one.
    bool pure = meta->get_ComboElement1() == meta->get_ComboElement2() &&
                meta->get_ComboElement2() == meta->get_ComboElement3();
    return GameUtility::GetMetaManager()->GetMetaTable<UlviBase::MetaTable<MComboDamange>>(
        pure ? "combo_pure_damage" : "combo_mix_damage");
}

// Rows are keyed by the level as decimal text, so level 3 reads "3". A missing table or row gives
// null, which callers have to handle.
Ref<MComboDamange> ComboData::GetDamageData()
{
    Ref<UlviBase::MetaTable<MComboDamange>> table = DamageTable();
    Ref<MComboDamange> row = nullptr;
    if (table && table->data)
        table->data->TryGetValue(String::NewUtf8(std::to_string(level)), row);
    return row;
}

uint32_t ComboData::GetSkillID()
{
    Ref<MComboData> meta = GetComboMeta();
    if (!meta)
        objrt::ThrowNullReference("The combo has no master record.");
    // The evolve level itself already counts as evolved: with 5, level 4 uses the base skill and
    // level 5 the evolved one.
    return level < meta->get_EvolveSkillLevel() ? meta->get_BaseSkillID() : meta->get_EvolveSkillID();
}

Ref<MUnitMasterSkill> ComboData::GetSkill()
{
    return records::LookUp(GetSkillID(), "unit_master_skills").Cast<MUnitMasterSkill>();
}

bool ComboData::CanLevelUpCombo()
{
    Ref<UlviBase::MetaTable<MComboDamange>> table = DamageTable();
    if (!table || !table->data)
        objrt::ThrowNullReference("The combo has no damage table.");
    // The row count serves as the top level: with 10 rows, level 9 can still rise and level 10
    // can't. The row check also guarantees that CheckLevelUp can read its chance.
    return level < table->data->get_Count() && GetDamageData();
}

bool ComboData::CheckLevelUp()
{
    if (!CanLevelUpCombo())
        return false;
    // Range(1, 101) yields 1 to 100, so a chance of 30 succeeds on 1 to 30 and fails from 31. The
    // cost is neither checked nor taken here.
    if (VantaEngine::Random::Range(1, 101) > GetDamageData()->get_ChanceToLevel())
        return false;
    ++level;
    MarkPlayerDirty();
    return true;
}

int32_t ComboData::GetLevelUpCost()
{
    Ref<MComboDamange> row = GetDamageData();
    return row ? row->get_ComboLevelUpCost() : 0;
}

// The order of the elements matters: a record for 1,2,3 does not match 3,2,1.
Ref<MComboData> GameUtility::GetComboForElements(ELEMENT_TYPE e1, ELEMENT_TYPE e2, ELEMENT_TYPE e3)
{
    // The combo records live in the master table "combo_data".
    Ref<UlviBase::MetaTable<MComboData>> table =
        GetMetaManager()->GetMetaTable<UlviBase::MetaTable<MComboData>>(GameConstant::TABLE_COMBO_DATA);
    if (table && table->data)
        for (auto entry : *table->data)
            if (entry.value && entry.value->get_ComboElement1() == static_cast<int32_t>(e1) &&
                entry.value->get_ComboElement2() == static_cast<int32_t>(e2) &&
                entry.value->get_ComboElement3() == static_cast<int32_t>(e3))
                return entry.value;
    return nullptr;
}

Ref<ComboData> GamePlayer::GetCombo(ELEMENT_TYPE e1, ELEMENT_TYPE e2, ELEMENT_TYPE e3)
{
    Ref<String> key = String::NewUtf8(std::to_string(static_cast<int32_t>(e1)) + "," +
                                      std::to_string(static_cast<int32_t>(e2)) + "," +
                                      std::to_string(static_cast<int32_t>(e3)));
    if (!combo_data)
    {
        combo_data = objrt::New<RecordMap<ComboData>>();
        set_IsDirty(true);
    }
    Ref<ComboData> stored = nullptr;
    if (combo_data->TryGetValue(key, stored) && stored)
        return stored;
    Ref<MComboData> found = GameUtility::GetComboForElements(e1, e2, e3);
    // The level requirement is tested only when a record is created. A refusal stores nothing, so
    // the same call can succeed once the player has levelled up.
    if (!found || GetCurrentLevel() < found->get_PlayerLevelRequired())
        return nullptr;
    Ref<ComboData> combo = objrt::New<ComboData>(found);
    combo_data->set_Item(key, combo);
    set_IsDirty(true);
    return combo;
}
}

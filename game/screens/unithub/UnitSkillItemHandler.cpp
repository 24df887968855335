/*
 * Fills one row of a unit's skill list from the shared list of skills and the row's index. SetData
 * keeps the list, then InitItem names and places the row and calls PopulateDataToIndex, which
 * picks the text keys and sprites by the kind of skill. SetData has to come first, or the row
 * finds no skills and only logs an error. UpdateItem is empty, so content changes only through
 * InitItem or a direct PopulateDataToIndex call.
 */
#include "game/screens/unithub/UnitSkillItemHandler.h"

#include "api/GameObject.h"
#include "game/base/D.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitSkillObject.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"

#include <cstdio>
#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

void UnitSkillItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (!data)
        return;
    // An empty array clears the stored list, whereas a null one above leaves the earlier list in
    // place.
    m_unitSkillData = data->Length() > 0 ? (*data)[0].As<Skills>() : Ref<Skills>(nullptr);
}

void UnitSkillItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                    int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    m_dataIndex = index;
    m_currentIndex = index;
    get_gameObject()->set_name(String::NewUtf8(std::to_string(index)));
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateDataToIndex(m_dataIndex);
}

void UnitSkillItemHandler::PopulateDataToIndex(int32_t index)
{
    if (!m_unitSkillData || m_unitSkillData->get_Count() == 0)
    {
        D::Error(String::NewUtf8("[UnitSkillItemHandler] No skills available for Unit"), false);
        return;
    }
    // Only an empty list has been ruled out so far, so the caller must pass an index below the
    // list's count.
    Ref<UnitSkillObject> skill = m_unitSkillData->get_Item(index);
    // A missing skill or an id below 1 leaves the row's labels and icons as they were.
    if (!skill || skill->m_skillId < 1)
        return;
    Ref<MPlayerUnitData> meta = skill->m_unit ? skill->m_unit->getMetaUnitData() : nullptr;
    const char* kindKey = "ACTIVESKILL_TEXT";
    const char* icon = "icon_skill_active";
    const char* kindIcon = "icon_activeSkill";
    // The special skill is the starting choice and the branches below replace it. Passive is
    // tested first, so a skill with both flags set is shown as passive. Without unit data the
    // number stays 0 for the special and trigger kinds.
    int32_t shown = meta ? meta->get_SpecialSkill() : 0;
    if (skill->m_isPassiveSkill)
    {
        kindKey = "PASSIVE_SKILL_TEXT";
        icon = "icon_skill_passive01";
        kindIcon = nullptr;
        // A passive skill is named by its own record id; the other two kinds take their number
        // from the unit's data.
        shown = skill->m_skillId;
    }
    else if (skill->m_isTriggerSkill)
    {
        kindKey = "LEADERSKILL_TEXT";
        icon = "icon_skill_leader";
        kindIcon = "icon_leaderSkill";
        shown = meta ? meta->get_TriggerSkill() : 0;
    }
    char name[32];
    // Pads the number to five digits, so 42 gives SKN_00042. Even the longest 32-bit value needs
    // 16 bytes with the terminator, well within the buffer.
    std::snprintf(name, sizeof(name), "SKN_%05d", shown);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_skillNameLabel, String::NewUtf8(name), true, nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_skillTypeLabel, String::NewUtf8(kindKey), true, nullptr);
    VantaExtensions::GeneralExtensions::SetSprite(m_skillIcon, String::NewUtf8(icon), true, 0);
    // Null only for passive skills. They have no kind icon and no level text, so the method ends
    // here without touching the level label.
    if (!kindIcon)
    {
        m_skillTypeIcon->get_gameObject()->SetActive(false);
        return;
    }
    // A row that showed a passive skill before shows its kind icon again.
    m_skillTypeIcon->get_gameObject()->SetActive(true);
    VantaExtensions::GeneralExtensions::SetSprite(m_skillTypeIcon, String::NewUtf8(kindIcon), true, 0);
    const std::string caption = objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8("UNIT_LEVEL_TEXT"), get_gameObject()));
    // Without a unit the maximum reads as 0. Level 3 of 10 appears as the caption followed by
    // 3/10.
    const int32_t max = skill->m_unit ? skill->m_unit->GetMaxLeaderSkillLevel() : 0;
    m_skillLevelLabel->set_text(
        String::NewUtf8(caption + " " + std::to_string(skill->m_skillLevel) + "/" + std::to_string(max)));
    VantaExtensions::GeneralExtensions::ConstraintSize(m_skillLevelLabel, 0, 0);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSkillItemHandler, "", "UnitSkillItemHandler")
{
    using T = game::UnitSkillItemHandler;
    c.Field("m_skillNameLabel", &T::m_skillNameLabel, Public);
    c.Field("m_skillLevelLabel", &T::m_skillLevelLabel, Public);
    c.Field("m_skillTypeIcon", &T::m_skillTypeIcon, Public);
    c.Field("m_skillIcon", &T::m_skillIcon, Public);
    c.Field("m_skillTypeLabel", &T::m_skillTypeLabel, Public);
    c.Field("m_skillDescLabel", &T::m_skillDescLabel, Public);
    // Runtime data handed over by SetData, so it is kept out of serialization.
    c.Field("m_unitSkillData", &T::m_unitSkillData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateDataToIndex", &T::PopulateDataToIndex, Public);
    c.Method("setSelected", &T::setSelected, Public);
}

/*
 * Fills the panels behind the battle menu's pages. The acquired units and materials come from the
 * battle's last stage result, and BattleMenuGrid::Generate turns each id list into a grid of icons
 * cloned from a template cell. The item, unit and quit panels are filled when their Init is
 * called, the quit panel keeping the result so that its texts and both grids read the same one.
 * The team panel instead fills itself in Awake, packing the current formation into a Squad for its
 * list handler. The players' and battle's data are reached through small helpers that return null
 * when something is missing.
 */
#include "game/screens/battle/BattleMenuPanels.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/Squad.h"
#include "game/battle/presentation/UnitItem.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
void Keyed(const Ref<UILabel>& label, const char* key)
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}

Ref<BattleData> Battle()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player ? player->battleData : nullptr;
}

// Null without a player, a battle or a finished result; the panels then show empty grids and a
// gold value of 0.
Ref<StageResult> LastResult()
{
    Ref<BattleData> battle = Battle();
    return battle ? battle->GetLastStageResult() : nullptr;
}

// The zone and stage names of the battle's level, when it has level stats.
void AreaAndStage(const Ref<UILabel>& area, const Ref<UILabel>& stage)
{
    Ref<BattleData> battle = Battle();
    Ref<MLevelStats> stats = battle ? battle->GetLevelStats() : nullptr;
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    // With no level record or no localization service both labels keep the text they already had.
    if (!stats || !texts)
        return;
    texts->SetLocalizedZoneName(area, stats, true);
    texts->SetLocalizedStageName(stage, stats, true);
}

// Gives the grid a list of its own, separate from the one the stage result holds. A null source
// becomes an empty list, so callers need no test of their own.
Ref<BattleMenuGrid::Ids> Copy(const Ref<BattleMenuGrid::Ids>& ids)
{
    Ref<BattleMenuGrid::Ids> copy = objrt::New<BattleMenuGrid::Ids>();
    if (ids)
        for (int32_t i = 0; i < ids->get_Count(); ++i)
            copy->Add(ids->get_Item(i));
    return copy;
}

// The parent must exist, as it is used untested. A name that is not found gives null, which
// Generate handles for both the icon and the size child.
Ref<VE::GameObject> Child(const Ref<VE::GameObject>& parent, const char* name)
{
    Ref<VE::Transform> found = parent->get_transform()->Find(String::NewUtf8(name));
    return found ? found->get_gameObject() : nullptr;
}
}

// Clones the template once per id and lays the clones out row by row from the template's position.
// sizeChild names the child whose local scale serves as the cell's width and height; cell is the
// square fallback when that child is missing. perRow is used as a divisor and must not be 0.
void BattleMenuGrid::Generate(Ref<Ids> ids, Ref<VE::GameObject> cellTemplate, int32_t perRow, float cell,
                              const char* sizeChild, bool unitIcons)
{
    if (!Alive(cellTemplate))
        return;
    // The parent and the origin are read once, so every clone is placed relative to the same
    // point, whatever happens to the clones before it.
    Ref<VE::Transform> parent = cellTemplate->get_transform()->get_parent();
    const VE::Vector3 origin = cellTemplate->get_transform()->get_localPosition();
    float width = 0.0f;
    // A null list simply yields no cells; the steps after the loop still run.
    for (int32_t i = 0; ids && i < ids->get_Count(); ++i)
    {
        Ref<VE::GameObject> clone = VE::Object::Instantiate(cellTemplate).As<VE::GameObject>();
        // A clone that could not be made is skipped while i still advances, so its place in the
        // grid stays empty and later icons keep their positions.
        if (!Alive(clone))
            continue;
        Ref<VE::GameObject> icon = Child(clone, "ImgIcon");
        Ref<VE::GameObject> size = Child(clone, sizeChild);
        const VE::Vector3 scale = Alive(size) ? size->get_transform()->get_localScale() : VE::Vector3(cell, cell, 1);
        const float w = scale.x, h = scale.y;
        // With 5 per row, the item at i = 7 lands in column 2 of row 1. If the size child's scale
        // is 80 by 80, it is placed 2 * 80 + 10 = 170 right of the origin and 1 * 80 + 10 = 90
        // below it. The 10 is a fixed offset from the origin, not a gap between neighbouring
        // cells.
        const int32_t column = i % perRow, row = i / perRow;
        // The parent is set first because the position and scale that follow are local to it.
        clone->get_transform()->set_parent(parent);
        clone->get_transform()->set_localPosition(VE::Vector3(origin.x + static_cast<float>(column) * w + 10.0f,
                                                              origin.y - static_cast<float>(row) * h - 10.0f, origin.z));
        // The scale is set to 1 explicitly, so that the cell's size does not depend on what
        // parenting did to it.
        clone->get_transform()->set_localScale(VE::Vector3(1, 1, 1));
        // Without an icon child the cell is still placed and counted, just without a picture.
        if (Alive(icon))
        {
            Ref<UITexture> texture = icon->GetComponent<UITexture>();
            // Unit ids and item ids are resolved by different lookups, so the flag must match the
            // kind of list passed in.
            if (unitIcons)
                MorvaCommon::SetUnitIconTexture(texture, ids->get_Item(i), false);
            else
                MorvaCommon::SetItemIconTexture(texture, ids->get_Item(i), false);
        }
        width += w + 10.0f;
    }
    if (parent)
    {
        // Moves the parent left by half the summed width to centre the row: three cells 80 wide
        // add up to 3 * 90 = 270, giving x = -135. The x value is replaced, not shifted, while y
        // and z are kept.
        const VE::Vector3 at = parent->get_localPosition();
        parent->set_localPosition(VE::Vector3(-0.5f * width, at.y, at.z));
    }
    // The template is just a model and never stands for an item, so it is hidden even when the
    // list is null or empty.
    cellTemplate->SetActive(false);
}

void UIBattleMenu_Item::Init()
{
    InitLocalizedText();
    GenerateTemplateList();
}

void UIBattleMenu_Item::InitLocalizedText()
{
    AreaAndStage(m_labelArea, m_labelDungeon);
    Keyed(m_materialsAcquired, "MATERIALS_ACQUIRED_TEXT");
}

void UIBattleMenu_Item::GenerateTemplateList()
{
    Ref<StageResult> result = LastResult();
    // Material cells are measured by their frame, while unit cells use the icon itself; the last
    // argument selects item icons.
    BattleMenuGrid::Generate(Copy(result ? result->material_ids : nullptr), m_template, ITEM_PER_ROW, ITEM_WIDTH,
                             "ImgFrame", false);
}

void UIBattleMenu_Unit::Init()
{
    InitLocalizedText();
    GenerateTemplateList();
}

void UIBattleMenu_Unit::InitLocalizedText()
{
    AreaAndStage(m_labelArea, m_labelDungeon);
    Keyed(m_unitsAcquiredLabel, "UNITS_ACQUIRED_TEXT");
}

void UIBattleMenu_Unit::GenerateTemplateList()
{
    Ref<StageResult> result = LastResult();
    BattleMenuGrid::Generate(result ? result->units : nullptr, m_template, ITEM_PER_ROW, ITEM_WIDTH, "ImgIcon", true);
}

void UIBattleMenu_QuitMenu::Init()
{
    // Must come first: the gold text and both grids read m_stageResult. It is fetched again on
    // each Init, so the page shows the result current at that moment.
    m_stageResult = LastResult();
    InitLocalizedText();
    GenerateUnitList();
    GenerateItemList();
}

void UIBattleMenu_QuitMenu::InitLocalizedText()
{
    Keyed(m_quitTitle, "CONFIM_TEXT");
    Keyed(m_quitMessage, "QUIT_CONFIRM_MESSAGE");
    Keyed(m_unitsLabel, "UNITS_ACQUIRED_TEXT");
    Keyed(m_materialsLabel, "MATERIALS_ACQUIRED_TEXT");
    Keyed(m_labelGoldLabel, "ZORN_OBTAINED_TEXT");
    // The amount is boxed because the formatter takes an object. Without a result it reads as 0,
    // so the label never keeps an old amount.
    if (Alive(m_labelGoldValue))
        m_labelGoldValue->set_text(
            VantaExtensions::GeneralExtensions::Format(objrt::Box(m_stageResult ? m_stageResult->gold : 0)));
    Keyed(m_yesBtnLabel, "YES_TEXT");
    Keyed(m_noBtnLabel, "NO_TEXT");
}

void UIBattleMenu_QuitMenu::GenerateUnitList()
{
    BattleMenuGrid::Generate(m_stageResult ? m_stageResult->units : nullptr, m_templateUnit, ITEM_PER_ROW, ITEM_WIDTH,
                             "ImgIcon", true);
}

void UIBattleMenu_QuitMenu::GenerateItemList()
{
    BattleMenuGrid::Generate(Copy(m_stageResult ? m_stageResult->material_ids : nullptr), m_templateItem, ITEM_PER_ROW,
                             ITEM_WIDTH, "ImgFrame", false);
}

void UIBattleMenu_TeamInfo::Awake()
{
    // Done before the early return, so the zone and stage names appear even if there is no player
    // or no list handler.
    InitLocalizedText();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !Alive(m_unitListHandler))
        return;
    const int32_t formation = player->curr_formation_id;
    const int32_t leader = static_cast<int32_t>(player->GetLeaderIDForFormation(formation));
    Ref<GamePlayer::UnitList> units = player->GetFormation(formation);
    // Two parallel arrays describe the team: ids has a fixed length of Squad::kSlots, while slots
    // is as long as the formation itself. A null formation gives an empty slots array and the loop
    // does not run.
    Ref<Squad::Ids> ids = Squad::Ids::New(Squad::kSlots);
    Ref<Squad::Units> slots = Squad::Units::New(units ? units->get_Count() : 0);
    for (int32_t i = 0; units && i < units->get_Count(); ++i)
    {
        Ref<Unit> unit = units->get_Item(i);
        (*slots)[i] = unit;
        // Guards the fixed-length array. In a formation of kSlots + 1 units the last one is stored
        // in slots alone. An empty place within the limit is written as id 0.
        if (i < Squad::kSlots)
            (*ids)[i] = unit ? static_cast<int32_t>(unit->get_ID()) : 0;
    }
    Ref<Squad> squad = objrt::New<Squad>(ids, leader, player->GetAllyLocation(formation), slots);
    // The list handler takes an array of entries, and the whole squad is a single entry, hence the
    // length of 1.
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(1);
    (*data)[0] = squad;
    m_unitListHandler->createListWithData(data);
}

void UIBattleMenu_TeamInfo::InitLocalizedText()
{
    AreaAndStage(m_labelArea, m_labelDungeon);
}

void BattleElementPopupHandler::OnCloseClicked()
{
    // The menu slides back; the chart's resources stay loaded.
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(false, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIBattleMenu_Item, "", "UIBattleMenu_Item")
{
    using T = game::UIBattleMenu_Item;
    c.Field("m_template", &T::m_template, Public);
    c.Field("m_labelArea", &T::m_labelArea, Public);
    c.Field("m_labelDungeon", &T::m_labelDungeon, Public);
    c.Field("m_materialsAcquired", &T::m_materialsAcquired, Public);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("GenerateTemplateList", &T::GenerateTemplateList, Private);
}

OBJRT_REGISTER(game::UIBattleMenu_Unit, "", "UIBattleMenu_Unit")
{
    using T = game::UIBattleMenu_Unit;
    c.Field("m_template", &T::m_template, Public);
    c.Field("m_labelArea", &T::m_labelArea, Public);
    c.Field("m_labelDungeon", &T::m_labelDungeon, Public);
    c.Field("m_unitsAcquiredLabel", &T::m_unitsAcquiredLabel, Public);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("GenerateTemplateList", &T::GenerateTemplateList, Private);
}

OBJRT_REGISTER(game::UIBattleMenu_QuitMenu, "", "UIBattleMenu_QuitMenu")
{
    using T = game::UIBattleMenu_QuitMenu;
    c.Field("m_templateUnit", &T::m_templateUnit, Public);
    c.Field("m_templateItem", &T::m_templateItem, Public);
    c.Field("m_quitTitle", &T::m_quitTitle, Public);
    c.Field("m_quitMessage", &T::m_quitMessage, Public);
    c.Field("m_unitsLabel", &T::m_unitsLabel, Public);
    c.Field("m_materialsLabel", &T::m_materialsLabel, Public);
    c.Field("m_labelGoldLabel", &T::m_labelGoldLabel, Public);
    c.Field("m_labelGoldValue", &T::m_labelGoldValue, Public);
    c.Field("m_yesBtnLabel", &T::m_yesBtnLabel, Public);
    c.Field("m_noBtnLabel", &T::m_noBtnLabel, Public);
    // Refreshed by Init from the battle's data, so it is runtime state and is not serialized.
    c.Field("m_stageResult", &T::m_stageResult, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("GenerateUnitList", &T::GenerateUnitList, Private);
    c.Method("GenerateItemList", &T::GenerateItemList, Private);
}

OBJRT_REGISTER(game::UIBattleMenu_TeamInfo, "", "UIBattleMenu_TeamInfo")
{
    using T = game::UIBattleMenu_TeamInfo;
    c.Field("m_unitListHandler", &T::m_unitListHandler, Public);
    c.Field("m_labelArea", &T::m_labelArea, Public);
    c.Field("m_labelDungeon", &T::m_labelDungeon, Public);
    c.Field("m_labelLeadershipSkillName", &T::m_labelLeadershipSkillName, Public);
    c.Field("m_labelLeadershipSkillDesc", &T::m_labelLeadershipSkillDesc, Public);
    c.Field("m_labelFriendSkillName", &T::m_labelFriendSkillName, Public);
    c.Field("m_labelFriendSkillDesc", &T::m_labelFriendSkillDesc, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
}

OBJRT_REGISTER(game::BattleElementPopupHandler, "", "BattleElementPopupHandler")
{
    using T = game::BattleElementPopupHandler;
    c.Field("m_elementCorrelationLabel", &T::m_elementCorrelationLabel, Public);
    c.Field("m_closeButton", &T::m_closeButton, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("GetCorrelationCloseButton", &T::GetCorrelationCloseButton, Public);
}

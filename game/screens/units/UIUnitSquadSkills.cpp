// The hub's skills tab: the skill rows of the current unit and the five level-up
// handlers the rows' events reach.
#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/units/UIUnitSkillItem.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/ui/ScreenReport.h"
#include "game/ui/UnitSkillObject.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_hub_skills
{
bool SkillsAlive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// Picks which price getter, stored level and level-up call the three helpers below use.
// PassiveBuff is served by the default branch in each of them, so a new kind without its own case
// in all three would be treated as the passive buff.
enum class SkillsKind
{
    Trigger,
    Special,
    Passive1,
    Passive2,
    PassiveBuff,
};

int32_t SkillsPrice(const Ref<Unit>& u, SkillsKind k)
{
    switch (k)
    {
    case SkillsKind::Trigger: return u->GetLevelCostForTriggerSkill();
    case SkillsKind::Special: return u->GetLevelUpCostForSpecialSkill();
    case SkillsKind::Passive1: return u->GetLevelUpCostForPassive1Skill();
    case SkillsKind::Passive2: return u->GetLevelUpCostForPassive2Skill();
    default: return u->GetLevelUpCostForPassiveBuffSkill();
    }
}

// Reads the same level fields that PopulateUnitSkillData puts into the rows, so the cap is tested
// against the number the player sees.
int32_t SkillsStored(const Ref<Unit>& u, SkillsKind k)
{
    switch (k)
    {
    case SkillsKind::Trigger: return u->m_triggeredSkillLevel;
    case SkillsKind::Special: return u->m_specialSkillLevel;
    case SkillsKind::Passive1: return u->m_passiveSkill1Level;
    case SkillsKind::Passive2: return u->m_passiveSkill2Level;
    default: return u->m_passiveBuffLevel;
    }
}

// Tests nothing itself; SkillsLevelUpSkill must have passed the gold and level rules before it
// gets here.
void SkillsLevelUp(const Ref<Unit>& u, SkillsKind k)
{
    switch (k)
    {
    case SkillsKind::Trigger: u->LevelUpTriggerSkill(); break;
    case SkillsKind::Special: u->LevelUpSpecialSkill(); break;
    case SkillsKind::Passive1: u->LevelUpPassive1Skill(); break;
    case SkillsKind::Passive2: u->LevelUpPassive2Skill(); break;
    default: u->LevelUpPassiveBuffSkill(); break;
    }
}

// Title and message are handed on as given, with no text lookup at this point, so callers may pass
// a key or a plain sentence.
void SkillsPopup(const char* title, const char* message)
{
    UlviBase::Service::Get<PopupService>()->ShowGeneralInfoPopup(String::NewUtf8(title), String::NewUtf8(message),
                                                                  String::Empty(), true, nullptr, true);
}

// The hub's rule: gold first, then (all kinds but the special skill) the stored level
// below the unit level; then the gold, the level, the list and the event.
void SkillsLevelUpSkill(UIUnitSquad* hub, SkillsKind kind)
{
    Ref<Unit> unit = hub->m_currentUnit;
    // The price is read once, and the same number serves the test, the deduction and the spending
    // report. Raising the level afterwards therefore cannot change what is charged or reported.
    const int32_t price = SkillsPrice(unit, kind);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Gold equal to the price is enough: 300 gold pays a price of 300. When gold and level both
    // fall short, only the gold popup appears, because this test returns first.
    if (static_cast<int64_t>(player->GetGold()) < static_cast<int64_t>(price))
    {
        SkillsPopup("NOT_ENOUGH_GOLD_TITLE_TEXT", "NOT_ENOUGH_GOLD_DESCRIPTION_TEXT");
        return;
    }
    // With a unit level of 20, a stored level of 19 may still rise to 20, while 20 is refused. The
    // special skill is exempt from this cap.
    if (kind != SkillsKind::Special && SkillsStored(unit, kind) >= unit->GetCurrentLevel())
    {
        SkillsPopup("Skill Level Max", "Skill level reach max unit level");
        return;
    }
    player->DeductGold(static_cast<uint32_t>(price));
    AnalyticsManager::trackResourceSpending(UlviBase::Analytics::SPEND_EVENT::UNIT_SKILL, UlviBase::Analytics::RESOURCE_TYPE::GOLD, price);
    SkillsLevelUp(unit, kind);
    // The rows are rebuilt from the unit after the level has gone up, so they show the new level
    // and the cost of the next one. The event follows last, and since refusals return earlier it
    // is raised only for a real level-up.
    hub->PopulateUnitSkillData();
    if (UIUnitSquad::S().OnUnitSkillLevelUp)
        UIUnitSquad::S().OnUnitSkillLevelUp->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}
}
using namespace unit_hub_skills;

// Turns the unit's record into at most five skill records, hands them to the list handler and has
// the rows created again. It runs when the skills tab opens, after each level-up and at the end of
// the promotion animation.
void UIUnitSquad::PopulateUnitSkillData()
{
    Ref<Unit> unit = m_currentUnit;
    // With no current unit the list is left as it was.
    if (!unit)
        return;
    using Records = UIUnitSkillListHandler::Records;
    Ref<Records> records = objrt::New<Records>();
    Ref<MPlayerUnitData> meta = unit->getMetaUnitData();
    // An id below 1 means the unit has no such skill, so no row is made for it. The last three
    // flags tell the passive kinds apart and at most one of them is set; the special skill is the
    // kind with all five flags false.
    auto add = [&](int32_t id, int32_t level, int32_t cost, bool trigger, bool passive, bool p1, bool p2, bool pb) {
        if (id >= 1)
            records->Add(objrt::New<UnitSkillObject>(id, level, cost, trigger, passive, unit, p1, p2, pb));
    };
    // Without a unit record the records stay empty, yet the list is still built below, with a
    // count of 0, instead of keeping the rows of another unit.
    if (meta)
    {
        // The order of these calls is the order of the records: trigger, special, passive 1,
        // passive 2, passive buff. A missing skill moves the later ones up by one place.
        add(meta->get_TriggerSkill(), unit->m_triggeredSkillLevel, unit->GetLevelCostForTriggerSkill(), true, false,
            false, false, false);
        add(meta->get_SpecialSkill(), unit->m_specialSkillLevel, unit->GetLevelUpCostForSpecialSkill(), false, false,
            false, false, false);
        add(meta->get_PassiveSkill1(), unit->m_passiveSkill1Level, unit->GetLevelUpCostForPassive1Skill(), false, true,
            true, false, false);
        add(meta->get_PassiveSkill2(), unit->m_passiveSkill2Level, unit->GetLevelUpCostForPassive2Skill(), false, true,
            false, true, false);
        add(meta->get_PassiveBuff(), unit->m_passiveBuffLevel, unit->GetLevelUpCostForPassiveBuffSkill(), false, true,
            false, false, true);
    }
    Ref<UIUnitSkillListHandler> list = m_unitSkillListHandler;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = records;
    // The data is set before CreateList, which is given the count of these same records. Both must
    // come from the same list.
    list->SetData(data);
    list->BaseUIList::CreateList(list->m_displayItemCnt, records->get_Count(), 0, ListType::Vertical, false);
    // Icons can be set only once CreateList has made the rows. The index passed on is the row's
    // place in the created items.
    for (int32_t i = 0; list->m_createdItems && i < list->m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = list->m_createdItems->get_Item(i); SkillsAlive(row))
            if (Ref<UIUnitSkillItem> item = SkillRowOf(row); SkillsAlive(item))
                item->SetIconSprite(i);
}

// Opens the skills page: the detail layer stays on, with the skill layer shown inside the tab set
// and the stats layer off. The open tab's button is disabled and the other two enabled;
// OnStatButtonClicked does the same for its own page.
void UIUnitSquad::OnSkillButtonClicked()
{
    m_unitpreview->SetActive(false);
    m_layerUnitDetail->SetActive(true);
    m_layerUnitSkill->SetActive(true);
    m_layerUnitStats->SetActive(false);
    VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnDetailTab, true, String::Empty(), false);
    VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnSkillTab, false, String::Empty(), false);
    VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnStatsTab, true, String::Empty(), false);
    // Runs after the three button changes, so each size is taken from the sprite the button ends
    // up with.
    for (const GameObjectRef& tab : {m_btnDetailTab, m_btnSkillTab, m_btnStatsTab})
        if (Ref<UISprite> sprite = tab->GetComponentInChildren<UISprite>(); SkillsAlive(sprite))
            sprite->MakePixelPerfect();
    if (SkillsAlive(m_skillUnitDetails))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_skillUnitDetails, m_currentUnit, true);
    if (SkillsAlive(m_unitSkillLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_unitSkillLabel, String::NewUtf8("UNIT_SKILLS_TEXT"),
                                                              true, nullptr);
    PopulateUnitSkillData();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (SkillsAlive(m_skillGemDisplay))
        m_skillGemDisplay->set_text(
            VantaExtensions::GeneralExtensions::Format(objrt::Box(static_cast<int32_t>(player->premium_currency))));
    if (SkillsAlive(m_skillGoldDisplay))
        m_skillGoldDisplay->set_text(String::NewUtf8(std::to_string(player->GetGold())));
    // Comes after PopulateUnitSkillData, so that it acts on the rows just built and the page opens
    // with them closed.
    m_unitSkillListHandler->CloseAllItems();
    currentUnitDetailPanel = unitDetailPanel::skillsPanel;
    ScreenReport::Schedule(m_layerUnitSkill, "UnitSkills");
}

// This handler and the four after it differ only in the kind they pass. The event arguments are
// ignored: the level-up applies to m_currentUnit, not to a unit named by the row.
void UIUnitSquad::OnLevelUpTriggerSkillButtonClicked(Args)
{
    SkillsLevelUpSkill(this, SkillsKind::Trigger);
}

void UIUnitSquad::OnLevelUpSpecialSkillButtonClicked(Args)
{
    SkillsLevelUpSkill(this, SkillsKind::Special);
}

void UIUnitSquad::OnLevelUpPassive1SkillButtonClicked(Args)
{
    SkillsLevelUpSkill(this, SkillsKind::Passive1);
}

void UIUnitSquad::OnLevelUpPassive2SkillButtonClicked(Args)
{
    SkillsLevelUpSkill(this, SkillsKind::Passive2);
}

void UIUnitSquad::OnLevelUpPassiveBuffSkillButtonClicked(Args)
{
    SkillsLevelUpSkill(this, SkillsKind::PassiveBuff);
}
}

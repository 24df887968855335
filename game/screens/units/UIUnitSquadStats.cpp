// The hub's stats tab: its page, the table of the current unit and the captions.
#include "api/GameObject.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UIUnitStatsTabHandler.h"
#include "game/ui/ScreenReport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"

namespace game
{
using objrt::Ref;
using System::String;

void UIUnitSquad::OnStatButtonClicked()
{
    m_unitpreview->SetActive(false);
    m_layerUnitDetail->SetActive(true);
    m_layerUnitSkill->SetActive(false);
    // The stats layer has to be active before RefreshUnitStatTab is called below, because that
    // method returns at once while the layer is off and the page would open without fresh rows.
    m_layerUnitStats->SetActive(true);
    VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnDetailTab, true, String::Empty(), false);
    VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnSkillTab, true, String::Empty(), false);
    VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnStatsTab, false, String::Empty(), false);
    for (const GameObjectRef& tab : {m_btnDetailTab, m_btnSkillTab, m_btnStatsTab})
        if (Ref<UISprite> sprite = tab->GetComponentInChildren<UISprite>(); VantaEngine::Object::op_Implicit(sprite))
            sprite->MakePixelPerfect();
    RefreshUnitStatTab();
    ScreenReport::Schedule(m_layerUnitStats, "UnitStats");
}

// Rebuilds the table and its captions only while the stats page is open. A call made while it is
// closed does nothing, and the next OnStatButtonClicked fills the page.
void UIUnitSquad::RefreshUnitStatTab()
{
    auto alive = [](const Ref<VantaEngine::Object>& o) { return VantaEngine::Object::op_Implicit(o); };
    if (!alive(m_layerUnitStats) || !m_layerUnitStats->get_activeSelf())
        return;
    Ref<UIUnitStatsTabHandler> tab = m_layerUnitStats->GetComponent<UIUnitStatsTabHandler>();
    if (!alive(tab))
        return;
    // The old rows must go first: AddStats replaces the list that names them. In the other order
    // RemoveStats would destroy the new rows and leave the old ones in the table.
    tab->RemoveStats();
    tab->AddStats();
    if (alive(m_statUnitDetails))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_statUnitDetails, m_currentUnit, true);
    if (alive(m_unitStatisticsLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_unitStatisticsLabel,
                                                              String::NewUtf8("UNIT_STATISTICS_TEXT"), true, nullptr);
    if (alive(m_statTotalPowerLabel))
        m_statTotalPowerLabel->set_text(String::NewUtf8(std::to_string(m_currentUnit->GetTotalPower())));
    // The label joins the rank color text, a plus sign and the rank number: a color text of "Blue"
    // at rank 3 reads "Blue+3".
    if (alive(m_statRankLabel))
        m_statRankLabel->set_text(String::NewUtf8(objrt::ToUtf8(m_currentUnit->GetPromoRankColor()) + "+" +
                                                  std::to_string(m_currentUnit->rank)));
}

// Gives the refresh the signature that events need; the arguments are ignored.
void UIUnitSquad::RefreshUnitStatTabAction(Args)
{
    RefreshUnitStatTab();
}
}

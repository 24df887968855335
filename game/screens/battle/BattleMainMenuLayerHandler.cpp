/*
 * Drives the battle's menu from opening to closing, with m_curSelectedLayer recording which page
 * is up. Awake collects the level record and the battle manager, fills the texts and the wave
 * path, and starts on the main page. The page buttons go through ShowPage, which swaps the main
 * page for a sub-page and records the state that OnBackButtonClicked later uses to choose what to
 * hide. Closing is announced through the static OnBattleMainMenuLayerClose event, while leaving
 * the battle goes through LeaveBattle to the scene service. The registrations at the end expose
 * these members, and those of two small view holders, by name.
 */
#include "game/screens/battle/BattleMainMenuLayerHandler.h"

#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/battle/control/StageHandler.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/screens/events/WavePathIndicatorHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Tolerates a missing or destroyed object, so a layer without one of its pages still opens and
// steps back normally.
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}

// Skips a label that is not there; the others in a run of calls are still filled.
void Keyed(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}

// Null when there is no player or the player has no battle, so the result has to be tested before
// use.
Ref<BattleData> Battle()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player ? player->battleData : nullptr;
}
}

// The level record and the battle manager are fetched before InitData and InitWavePath, because
// both read those fields. Without a player all of that is skipped, the fixed texts included, but
// the pages are still put into their starting state.
void BattleMainMenuLayerHandler::Awake()
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        // Without battle data the level record stays unset: InitData then fills just the fixed
        // texts and InitWavePath hides its row.
        if (player->battleData)
            m_currentlevelStat = player->battleData->GetLevelStats();
        m_battleManager = VE::GameObject::Find(String::NewUtf8("BattleManager"));
        InitData();
        InitWavePath();
    }
    Show(m_layerMainMenu, true);
    // Whatever pages were left active are switched off here, so that what is visible agrees with
    // the MAIN state set below. Back relies on that agreement: in MAIN it closes the menu and
    // hides no page.
    for (const GameObjectRef& page : {m_layerQuitMenu, m_layerSurrenderMenu, m_layerAcquiredUnit, m_layerAcquiredItem,
                                      m_layerElementInfo, m_layerTeamInfo})
        Show(page, false);
    m_curSelectedLayer = BattleMainMenuLayer::BATTLEMAINMENU_MAIN;
}

void BattleMainMenuLayerHandler::OnEnable()
{
    // The delegate is created once and kept, so that OnDisable removes the very handler that was
    // added here. The cast is needed because OnBackButtonClicked is overloaded; it picks the form
    // that takes the event's arguments.
    if (!m_backHandler)
        m_backHandler = objrt::NewDelegate<UlviAction>(
            this, static_cast<void (BattleMainMenuLayerHandler::*)(Args)>(&BattleMainMenuLayerHandler::OnBackButtonClicked));
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_backHandler);
}

void BattleMainMenuLayerHandler::OnDisable()
{
    // The header's event is static and outlives this layer. A handler left on it would keep
    // answering the header's button while the menu is disabled, and enabling the layer again would
    // add it a second time.
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_backHandler);
}

void BattleMainMenuLayerHandler::OnDestroy()
{
    // The path component can be absent or already destroyed by the time the layer goes, hence the
    // test.
    if (Alive(m_wavePath))
        m_wavePath->RemoveWavePath();
}

// Static, so the code running the battle can call it without knowing whether a menu exists. It
// looks the layer up through the popup service and gives up quietly at the first missing link.
void BattleMainMenuLayerHandler::WaveEnded()
{
    Ref<PopupService> popups = Popups();
    GameObjectRef layer = popups ? popups->GetBattleMainMenuLayerObj() : nullptr;
    Ref<BattleMainMenuLayerHandler> menu =
        Alive(layer) ? layer->GetComponentInChildren<BattleMainMenuLayerHandler>() : nullptr;
    // An empty or missing object list means that no path has been drawn, so there is no marker to
    // move and m_curWave stays as it is.
    if (!Alive(menu) || !Alive(menu->m_wavePath) || !menu->m_wavePath->m_wavePathObjList ||
        menu->m_wavePath->m_wavePathObjList->get_Count() == 0)
        return;
    // The marker travels from the wave it stands over, which the next end starts from.
    menu->m_wavePath->MoveIndicatorToNextWave();
    // Waves count from 0, so the index stops at m_totalWave - 1. With three waves, successive
    // calls take it from 0 to 1 to 2, and a further call leaves it at 2; with a single wave it
    // stays 0.
    if (menu->m_wavePath->m_curWave < menu->m_wavePath->m_totalWave - 1)
        ++menu->m_wavePath->m_curWave;
}

void BattleMainMenuLayerHandler::InitData()
{
    // The fixed texts come first since they need neither a player nor a level record; the early
    // returns below cost just the zone and stage names.
    InitLocalizedText();
    if (!GameUtility::GetGamePlayer() || !m_currentlevelStat)
        return;
    Ref<LocalizationService> names = UlviBase::Service::Get<LocalizationService>();
    if (!names)
        return;
    if (Alive(m_labelArea))
        names->SetLocalizedZoneName(m_labelArea, m_currentlevelStat, true);
    if (Alive(m_labelDungeon))
        names->SetLocalizedStageName(m_labelDungeon, m_currentlevelStat, true);
}

void BattleMainMenuLayerHandler::InitWavePath()
{
    if (!Alive(m_wavePath))
        return;
    // Without a level record or a battle there is no path to draw: the row's template node
    // and marker would stand alone, so the row stays hidden.
    if (!m_currentlevelStat || !Alive(m_battleManager))
    {
        m_wavePath->get_gameObject()->SetActive(false);
        return;
    }
    // The length of the path comes from the level record, while the starting position comes from
    // the running battle. If the manager carries no StageHandler, the path starts at index 0.
    const int32_t waves = m_currentlevelStat->get_MaxBattleWaveCount();
    Ref<StageHandler> stages = m_battleManager->GetComponent<StageHandler>();
    m_wavePath->CreateWavePath(Alive(stages) ? stages->get_currentStageIndex() : 0, waves);
}

// Fills the menu title, the surrender page and the main page's buttons; the quit page's texts are
// set by UIBattleMenu_QuitMenu. Calling this while a sub-page is open would put the main title
// back over that page's title.
void BattleMainMenuLayerHandler::InitLocalizedText()
{
    Keyed(m_labelTitle, "BATTLE_MENU_TEXT");
    Keyed(m_surrenderTitle, "CONFIRM_SURRENDER_TITLE_TEXT");
    Keyed(m_surrenderMessage, "CONFIRM_SURRENDER_MESSAGE_TEXT");
    Keyed(m_yesBtnLabel, "YES_TEXT");
    Keyed(m_noBtnLabel, "NO_TEXT");
    Keyed(m_btnSettingsLabel, "SETTINGS_TEXT");
    Keyed(m_btnElementInfoLabel, "ELEMENT_INFO_TEXT");
    Keyed(m_btnAcquiredUnitsLabel, "ACQUIRED_UNITS_TEXT");
    Keyed(m_btnAcquiredMaterialsLabel, "ACQUIRED_MATERIALS_TEXT");
    Keyed(m_btnTeamInfoLabel, "TEAM_INFO_TEXT");
    Keyed(m_btnQuitBattleLabel, "QUIT_BATTLE_TEXT");
}

void BattleMainMenuLayerHandler::Title(const char* key)
{
    Keyed(m_labelTitle, key);
}

// Swaps the main page for a sub-page. It hides no other sub-page, so it expects to be called from
// the main page. The page and the state must belong together: back hides the object that matches
// the state, and a mismatch would leave this page showing behind the main one. A null titleKey
// keeps the current title.
void BattleMainMenuLayerHandler::ShowPage(const GameObjectRef& page, BattleMainMenuLayer state, const char* titleKey)
{
    Show(page, true);
    Show(m_layerMainMenu, false);
    if (titleKey)
        Title(titleKey);
    m_curSelectedLayer = state;
}

void BattleMainMenuLayerHandler::OnQuitBattleButtonClicked()
{
    // The panel component is looked up before anything changes, so if it is missing the button
    // does nothing and the main page stays up.
    Ref<UIBattleMenu_QuitMenu> quit = Alive(m_layerQuitMenu) ? m_layerQuitMenu->GetComponent<UIBattleMenu_QuitMenu>() : nullptr;
    if (!Alive(quit))
        return;
    // Init reads the last stage result and builds the lists before the page is shown. The null
    // title leaves the layer's title alone, as the quit panel has a title label of its own.
    quit->Init();
    ShowPage(m_layerQuitMenu, BattleMainMenuLayer::BATTLEMAINMENU_QUIT, nullptr);
}

void BattleMainMenuLayerHandler::OnAcquiredUnitButtonClicked()
{
    Ref<UIBattleMenu_Unit> units = Alive(m_layerAcquiredUnit) ? m_layerAcquiredUnit->GetComponent<UIBattleMenu_Unit>() : nullptr;
    if (!Alive(units))
        return;
    // Filled from the last stage result on every press, before the page becomes visible.
    units->Init();
    ShowPage(m_layerAcquiredUnit, BattleMainMenuLayer::BATTLEMAINMENU_UNIT, "UNITS_ACQUIRED_TEXT");
}

void BattleMainMenuLayerHandler::OnAcquiredItemButtonClicked()
{
    Ref<UIBattleMenu_Item> items = Alive(m_layerAcquiredItem) ? m_layerAcquiredItem->GetComponent<UIBattleMenu_Item>() : nullptr;
    if (!Alive(items))
        return;
    // Same order as for the units: the content is built first, then the page is shown and the
    // state recorded.
    items->Init();
    ShowPage(m_layerAcquiredItem, BattleMainMenuLayer::BATTLEMAINMENU_ITEM, "MATERIALS_ACQUIRED_TEXT");
}

void BattleMainMenuLayerHandler::OnTeamInfoButtonClicked()
{
    // No Init is called here because UIBattleMenu_TeamInfo fills itself in its own Awake.
    ShowPage(m_layerTeamInfo, BattleMainMenuLayer::BATTLEMAINMENU_TEAMINFO, "TEAM_INFO_TEXT");
}

void BattleMainMenuLayerHandler::OnElementInfoButtonClicked()
{
    ShowPage(m_layerElementInfo, BattleMainMenuLayer::BATTLEMAINMENU_ELEMENTINFO, "ELEMENT_INFO_TEXT");
}

// Settings has no page object here: the main page stays visible and just the title and the state
// change. The next back step therefore hides nothing, restores the title and returns to MAIN; a
// second one closes the menu.
void BattleMainMenuLayerHandler::OnSettingButtonClicked()
{
    Title("SETTINGS_TEXT");
    m_curSelectedLayer = BattleMainMenuLayer::BATTLEMAINMENU_SETTING;
}

void BattleMainMenuLayerHandler::LeaveBattle()
{
    // The result is dropped before the scene changes, so the units, materials and gold of the
    // abandoned stage are not left behind as the last result.
    if (Ref<BattleData> battle = Battle())
        battle->ClearLastStageResult();
    UlviBase::Service::Get<SceneService>()->EnterDungeonSelect(true, false);
}

void BattleMainMenuLayerHandler::OnConfirmQuitButtonClicked()
{
    LeaveBattle();
}

void BattleMainMenuLayerHandler::OnSurrenderButtonClicked()
{
    LeaveBattle();
}

// Restores the main page, its title and its state, but hides no sub-page; the caller has to do
// that, or both would be on screen.
void BattleMainMenuLayerHandler::BackToMain()
{
    Show(m_layerMainMenu, true);
    Title("BATTLE_MENU_TEXT");
    m_curSelectedLayer = BattleMainMenuLayer::BATTLEMAINMENU_MAIN;
}

// Declining to quit closes the whole menu instead of stepping back one page: the header goes, the
// close event is raised with an empty argument array, and the layer is reset to its main page so
// that it is in that state when next shown. OnCloseClicked ends here as well.
void BattleMainMenuLayerHandler::OnCancelQuitButtonClicked()
{
    UlviBase::Service::Get<PopupService>()->HideHeaderLayer();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBattleMainMenuLayerClose, objrt::Array<Ref<System::Object>>::New(0));
    Show(m_layerQuitMenu, false);
    BackToMain();
}

void BattleMainMenuLayerHandler::OnBackButtonClicked()
{
    // In MAIN there is nothing to step back to, so the header is hidden and the close event
    // raised. A sub-page state just hides its own object. Every path then runs BackToMain, which
    // after a close leaves the layer ready for its next opening. A new page needs a case here as
    // well as an enum value.
    switch (m_curSelectedLayer)
    {
    case BattleMainMenuLayer::BATTLEMAINMENU_MAIN:
        UlviBase::Service::Get<PopupService>()->HideHeaderLayer();
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBattleMainMenuLayerClose,
                                                         objrt::Array<Ref<System::Object>>::New(0));
        break;
    case BattleMainMenuLayer::BATTLEMAINMENU_QUIT: Show(m_layerQuitMenu, false); break;
    case BattleMainMenuLayer::BATTLEMAINMENU_SURRENDER: Show(m_layerSurrenderMenu, false); break;
    case BattleMainMenuLayer::BATTLEMAINMENU_UNIT: Show(m_layerAcquiredUnit, false); break;
    case BattleMainMenuLayer::BATTLEMAINMENU_ITEM: Show(m_layerAcquiredItem, false); break;
    case BattleMainMenuLayer::BATTLEMAINMENU_ELEMENTINFO: Show(m_layerElementInfo, false); break;
    case BattleMainMenuLayer::BATTLEMAINMENU_TEAMINFO: Show(m_layerTeamInfo, false); break;
    case BattleMainMenuLayer::BATTLEMAINMENU_SETTING: break;
    default:
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBattleMainMenuLayerClose,
                                                         objrt::Array<Ref<System::Object>>::New(0));
        break;
    }
    BackToMain();
}
}

using namespace objrt::attrs;

// These names and numbers repeat the enum in the header by hand, so a value added or renumbered
// there must be changed here too.
OBJRT_REGISTER(game::BattleMainMenuLayer, "", "BattleMainMenuLayer")
{
    c.Enum({{"BATTLEMAINMENU_MAIN", 0}, {"BATTLEMAINMENU_QUIT", 1}, {"BATTLEMAINMENU_SURRENDER", 2},
            {"BATTLEMAINMENU_UNIT", 3}, {"BATTLEMAINMENU_ITEM", 4}, {"BATTLEMAINMENU_ELEMENTINFO", 5},
            {"BATTLEMAINMENU_TEAMINFO", 6}, {"BATTLEMAINMENU_SETTING", 7}});
}

// Ties the class's members to the names by which they can be reached. ShowPage, Title, LeaveBattle
// and BackToMain are not listed, so they are available to C++ callers alone.
OBJRT_REGISTER(game::BattleMainMenuLayerHandler, "", "BattleMainMenuLayerHandler")
{
    using T = game::BattleMainMenuLayerHandler;
    c.StaticField("OnBattleMainMenuLayerClose", &T::Statics::OnBattleMainMenuLayerClose, Public);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("WaveEnded", &T::WaveEnded, Public);
    c.Field("m_layerMainMenu", &T::m_layerMainMenu, Public);
    c.Field("m_layerQuitMenu", &T::m_layerQuitMenu, Public);
    c.Field("m_layerSurrenderMenu", &T::m_layerSurrenderMenu, Public);
    c.Field("m_layerAcquiredUnit", &T::m_layerAcquiredUnit, Public);
    c.Field("m_layerAcquiredItem", &T::m_layerAcquiredItem, Public);
    c.Field("m_layerElementInfo", &T::m_layerElementInfo, Public);
    c.Field("m_layerTeamInfo", &T::m_layerTeamInfo, Public);
    c.Field("m_elementInfoBtn", &T::m_elementInfoBtn, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelArea", &T::m_labelArea, Public);
    c.Field("m_labelDungeon", &T::m_labelDungeon, Public);
    c.Field("m_wavePath", &T::m_wavePath, Public);
    c.Field("m_surrenderTitle", &T::m_surrenderTitle, Public);
    c.Field("m_surrenderMessage", &T::m_surrenderMessage, Public);
    c.Field("m_yesBtnLabel", &T::m_yesBtnLabel, Public);
    c.Field("m_noBtnLabel", &T::m_noBtnLabel, Public);
    c.Field("m_btnSettingsLabel", &T::m_btnSettingsLabel, Public);
    c.Field("m_btnElementInfoLabel", &T::m_btnElementInfoLabel, Public);
    c.Field("m_btnAcquiredUnitsLabel", &T::m_btnAcquiredUnitsLabel, Public);
    c.Field("m_btnAcquiredMaterialsLabel", &T::m_btnAcquiredMaterialsLabel, Public);
    c.Field("m_btnTeamInfoLabel", &T::m_btnTeamInfoLabel, Public);
    c.Field("m_btnQuitBattleLabel", &T::m_btnQuitBattleLabel, Public);
    // These four are runtime state, set in Awake and OnEnable and by the page changes, so they are
    // kept out of the serialized data.
    c.Field("m_curSelectedLayer", &T::m_curSelectedLayer, Private | NotSerialized);
    c.Field("m_currentlevelStat", &T::m_currentlevelStat, Private | NotSerialized);
    c.Field("m_battleManager", &T::m_battleManager, Private | NotSerialized);
    c.Field("m_backHandler", &T::m_backHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnQuitBattleButtonClicked", &T::OnQuitBattleButtonClicked, Public);
    c.Method("OnAcquiredUnitButtonClicked", &T::OnAcquiredUnitButtonClicked, Public);
    c.Method("OnAcquiredItemButtonClicked", &T::OnAcquiredItemButtonClicked, Public);
    c.Method("OnTeamInfoButtonClicked", &T::OnTeamInfoButtonClicked, Public);
    c.Method("OnElementInfoButtonClicked", &T::OnElementInfoButtonClicked, Public);
    c.Method("OnSettingButtonClicked", &T::OnSettingButtonClicked, Public);
    c.Method("OnConfirmQuitButtonClicked", &T::OnConfirmQuitButtonClicked, Public);
    c.Method("OnSurrenderButtonClicked", &T::OnSurrenderButtonClicked, Public);
    c.Method("OnCancelQuitButtonClicked", &T::OnCancelQuitButtonClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    // The parameterless form first: a call by name finds it and leaves the value aside.
    c.Method("OnBackButtonClicked", static_cast<void (T::*)()>(&T::OnBackButtonClicked), Public);
    c.Method("OnBackButtonClicked", static_cast<void (T::*)(T::Args)>(&T::OnBackButtonClicked), Public);
    c.Method("get_getElementInfoBtn", &T::get_getElementInfoBtn, Public);
    c.Method("InitData", &T::InitData, Public);
    c.Method("InitWavePath", &T::InitWavePath, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
}

OBJRT_REGISTER(game::BattleEnemyContentHandler, "", "BattleEnemyContentHandler")
{
    using T = game::BattleEnemyContentHandler;
    c.Field("m_unitNameLabel", &T::m_unitNameLabel, Public);
    c.Field("m_hpValueLabel", &T::m_hpValueLabel, Public);
    c.Field("m_hpSlider", &T::m_hpSlider, Public);
    // The spelling is part of the registered name. Changing it here without changing whatever
    // refers to that name would break the link.
    c.Field("m_unitTexutre", &T::m_unitTexutre, Public);
    c.Ctor(&T::ctor);
    // The null second accessor makes these properties read-only: the widgets behind them are
    // reachable, but cannot be replaced through the property.
    c.Property("UnitNameLabel", &T::get_UnitNameLabel, nullptr, Public);
    c.Property("HpValueLabel", &T::get_HpValueLabel, nullptr, Public);
    c.Property("HpSlider", &T::get_HpSlider, nullptr, Public);
    c.Property("unitTexutre", &T::get_unitTexutre, nullptr, Public);
}

OBJRT_REGISTER(game::BattleThumbnailHandler, "", "BattleThumbnailHandler")
{
    using T = game::BattleThumbnailHandler;
    c.Field("m_thumbnailObj", &T::m_thumbnailObj, Public);
    c.Field("m_thumbnailTexture", &T::m_thumbnailTexture, Public);
    c.Field("m_thumbnailLabel", &T::m_thumbnailLabel, Public);
    c.Ctor(&T::ctor);
    // Property names differ in spelling from the fields they return, so a lookup by name has to
    // use the exact form given here.
    c.Property("GetThumnailObj", &T::get_GetThumnailObj, nullptr, Public);
    c.Property("GetThumnailTexture", &T::get_GetThumnailTexture, nullptr, Public);
    c.Property("GetThumnailLabel", &T::get_GetThumnailLabel, nullptr, Public);
}

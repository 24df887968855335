/*
 * Fills a strip with the ids of the parent zones the player has, follows the selection that the
 * area cards report, and opens the dungeon map of the selected area. LoadList rebuilds
 * m_zoneIdList and hands it to one strip; MoveToPreselectedZone then scrolls by relative steps to
 * the zone saved on the player, so a load has to come before a move. OnAreaSelected stores the
 * selected index and its valid flag, which later decide whether a tap enters the area or scrolls.
 * Both strips share the id list, the effects list and the scroll indicator, so switching tabs
 * reloads them instead of keeping two sets.
 */
#include "game/screens/world/AreaSelectSceneHandler.h"

#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/menus/AreaMenuListHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/ui/lists/ScrollIndicator.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <string>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// The player and master data; none while no game loader runs (a level loaded by hand).
Ref<GamePlayer> SafePlayer()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<UlviBase::GameStateManager> saver = loader ? loader->get_GameStateManager() : nullptr;
    return saver ? saver->get_GamePlayer().As<GamePlayer>() : Ref<GamePlayer>(nullptr);
}
Ref<GameMetaManager> SafeMetaManager()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    return loader ? loader->get_MetaDataManager().As<GameMetaManager>() : Ref<GameMetaManager>(nullptr);
}
// A missing or destroyed strip counts as not active, so the tab buttons go on to load their list
// instead of returning early.
bool ListActive(const Ref<AreaMenuListHandler>& list)
{
    return Alive(list) && list->get_gameObject()->get_activeSelf();
}
void ShowList(const Ref<AreaMenuListHandler>& list, bool shown)
{
    if (Alive(list))
        list->get_gameObject()->SetActive(shown);
}
}

void AreaSelectSceneHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Made here so that the count can be read before a first load: without master data Start never
    // calls LoadList, yet OnAreaClicked still asks the list for its size.
    m_zoneIdList = objrt::New<ZoneIds>();
    m_areaFxList = objrt::New<Fxs>();
}

void AreaSelectSceneHandler::Start()
{
    Ref<PopupService> popups = Popups();
    popups->ShowStaminaLayer();
    // Both strips are switched on while the first list is filled and scrolled, because the scroll
    // steps go to both. The heroic one is switched off again further down, which leaves the normal
    // tab as the opening view.
    ShowList(m_areaMenuHandler, true);
    ShowList(m_heroicAreaMenuHandler, true);
    if (SafeMetaManager())
    {
        LoadListForNormalZones();
        MoveToPreselectedZone();
    }
    else
    {
        // Without master data there are no zones to list, so each strip gets five cards with no
        // data set and the indicator gets five marks to match.
        for (const auto& list : {m_areaMenuHandler, m_heroicAreaMenuHandler})
            if (Alive(list))
                list->CreateList(5, ListType::Horizontal, false);
        if (Alive(m_scrollIndicator))
            m_scrollIndicator->CreateScrollIndicator(5);
    }
    popups->ShowHeaderLayer(VantaExtensions::MorvaExtensions::LoadSqlText(String::NewUtf8("AREA_SELECTION_TEXT"), get_gameObject()),
                            true, true);
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(String::NewUtf8("BGM_QUEST"), 1.0f, 1.0f, 128);
    ShowList(m_heroicAreaMenuHandler, false);
    ShowNextLocationStory();
}

// Works from the last stage result kept in the battle data. Each early return leaves that result
// in place, so a story held back by an unfinished tutorial can still be shown on a later visit.
void AreaSelectSceneHandler::ShowNextLocationStory()
{
    if (!TutorialService::isTutorialCompleted())
        return;
    Ref<GamePlayer> player = SafePlayer();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    Ref<StageResult> result = battle ? battle->GetLastStageResult() : nullptr;
    if (!result || !result->m_zoneCompleted)
        return;
    auto story = GameUtility::GetStoryTellingData(result->GetNextUnlockedLocationID());
    if (story && story->get_Count() > 0)
        Popups()->ShowStageDialogueLayer(story);
    // Clearing the result is what stops the story from coming again on the next visit. It happens
    // even when the next location has no story lines.
    battle->ClearLastStageResult();
}

// Collects the zones whose dungeon kind matches and which the player's own zone records contain,
// then passes them to the given strip. The id list is replaced even when the strip is gone, so
// code that reads m_zoneIdList sees the new kind either way.
void AreaSelectSceneHandler::LoadList(int32_t dungeonKind, const Ref<AreaMenuListHandler>& list)
{
    m_zoneIdList = objrt::New<ZoneIds>();
    Ref<GamePlayer> player = SafePlayer();
    Ref<GameMetaManager> manager = SafeMetaManager();
    auto table = manager ? manager->GetMetaTable<UlviBase::MetaTable<MParentZone>>("parent_zone") : nullptr;
    std::vector<std::string> ids;
    if (table && table->data && player)
        for (auto entry : *table->data)
            if (entry.value && static_cast<int32_t>(entry.value->get_Dungeon()) == dungeonKind &&
                player->GetParentZone(entry.value->get_ID()))
                ids.push_back(std::to_string(entry.value->get_ID()));
    // A player with no zone of kind 2 yet gets the first one here, so opening the heroic tab can
    // change player data and not just the view. Once the zone is in the player's records, the loop
    // above finds it and this block is skipped.
    if (dungeonKind == 2 && ids.empty() && player && manager)
    {
        // The loader needs no null test at this point: manager is set, and SafeMetaManager got it
        // from that same instance.
        Ref<MLevelStats> first = UlviBase::GameLoader::get_Instance()
                                     ->get_MetaDataManager()
                                     ->GetMetaObject(GameConstant::FIRST_ELITE_DUNGEON_ID, String::NewUtf8("level_stats"))
                                     .As<MLevelStats>();
        if (first)
        {
            // The zone is taken from the level's own row, and the level is then set as that zone's
            // quest. The id joins the list even if no zone object comes back, so the strip still
            // has one card.
            Ref<ParentZone> zone = player->NewZoneUnlocked(first->get_ParentZoneId());
            if (zone)
                zone->ChangeQuestID(first->get_ID());
            ids.push_back(std::to_string(first->get_ParentZoneId()));
        }
    }
    // As text, so that 10 comes before 9.
    std::sort(ids.begin(), ids.end());
    // A card's index is its place in this order, not its zone number. Zones 1, 2 and 10 become
    // "1", "10", "2", so zone 2 sits at index 2; look ids up through m_zoneIdList instead of
    // computing them from the index.
    for (const std::string& id : ids)
        m_zoneIdList->Add(String::NewUtf8(id));
    if (!Alive(list))
        return;
    // The slots are read by position: ids, the player's zones, effects. The data is set before
    // CreateList so that the cards have it when they are built. Without a player, slot 1 is null
    // and the id list is empty.
    auto data = ListRecycling::Data::New(3);
    (*data)[0] = m_zoneIdList;
    (*data)[1] = player ? player->get_Zones() : nullptr;
    (*data)[2] = m_areaFxList;
    list->SetData(data);
    list->CreateList(m_zoneIdList->get_Count(), ListType::Horizontal, false);
    if (Alive(m_scrollIndicator))
        m_scrollIndicator->CreateScrollIndicator(static_cast<uint32_t>(m_zoneIdList->get_Count()));
}

void AreaSelectSceneHandler::LoadListForNormalZones() { LoadList(0, m_areaMenuHandler); }

void AreaSelectSceneHandler::LoadListForEliteDungeon() { LoadList(2, m_heroicAreaMenuHandler); }

// Sends one step fewer than there are zones: four zones give three steps, and none or one gives no
// step. As the steps are relative, this reaches the last card just when the strip stands on its
// first.
void AreaSelectSceneHandler::MoveToLastZoneUnlocked()
{
    for (int32_t i = 0; i + 1 < m_zoneIdList->get_Count(); ++i)
        for (const auto& list : {m_areaMenuHandler, m_heroicAreaMenuHandler})
            if (Alive(list))
                list->ScrollByOne(1, true);
}

// With no saved zone it goes to the last one. A saved id that is not in the current list, such as
// a normal area while the heroic list is loaded, causes no scrolling and leaves the strip where it
// is.
void AreaSelectSceneHandler::MoveToPreselectedZone()
{
    Ref<GamePlayer> player = SafePlayer();
    Ref<String> current = player ? player->get_CurrentParentZoneID() : nullptr;
    if (!current || current->Length() == 0)
    {
        MoveToLastZoneUnlocked();
        return;
    }
    const std::string wanted = objrt::ToUtf8(current);
    for (int32_t k = 0; k < m_zoneIdList->get_Count(); ++k)
        if (objrt::ToUtf8(m_zoneIdList->get_Item(k)) == wanted)
        {
            // The match at index k needs k steps from the first card. With ids "1", "10", "2" and
            // "2" saved, k is 2 and both strips move twice.
            for (int32_t i = 0; i < k; ++i)
                for (const auto& list : {m_areaMenuHandler, m_heroicAreaMenuHandler})
                    if (Alive(list))
                        list->ScrollByOne(1, true);
            return;
        }
}

// The two delegates are made on the first enable and then kept, so that OnDisable removes the same
// objects that were added here.
void AreaSelectSceneHandler::OnEnable()
{
    if (!m_onAreaSelected)
    {
        m_onAreaSelected = objrt::NewDelegate<UlviAction>(this, &AreaSelectSceneHandler::OnAreaSelected);
        m_onBack = objrt::NewDelegate<UlviAction>(this, &AreaSelectSceneHandler::OnBackButtonClicked);
    }
    objrt::AddHandler(AreaMenuItem::S().OnAreaMenuSelected, m_onAreaSelected);
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_onBack);
}

void AreaSelectSceneHandler::OnDisable()
{
    objrt::RemoveHandler(AreaMenuItem::S().OnAreaMenuSelected, m_onAreaSelected);
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_onBack);
}

// Reads slot 1 as the valid flag, slot 2 as the zone id and slot 3 as the card index, hence the
// minimum of four arguments; slot 0 is not used.
void AreaSelectSceneHandler::OnAreaSelected(Args args)
{
    if (!args || args->Length() < 4)
        return;
    m_isSelectedValidZone = objrt::Unbox<bool>((*args)[1]);
    // The valid flag above is already stored when this test fails. A card without an id therefore
    // changes whether the area can be entered, but leaves the index, the title and the saved zone
    // as they were.
    Ref<String> id = (*args)[2] ? (*args)[2]->ToString() : nullptr;
    if (!id || id->Length() == 0)
        return;
    m_selectedZoneIndex = objrt::Unbox<int32_t>((*args)[3]);
    if (Alive(m_scrollIndicator))
        m_scrollIndicator->setIndicator(static_cast<uint32_t>(m_selectedZoneIndex));
    // The id doubles as the text key: zone "3" gives "AREA_3", used for both the label and the
    // header title.
    Ref<String> key = String::NewUtf8("AREA_" + objrt::ToUtf8(id));
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_areaNameLabel, key, true, nullptr);
    Popups()->ChangeHeaderLayerTitle(LocalizationService::GetLocalizedText(key, get_gameObject()));
    // Saved whatever the valid flag says, so coming back to this scene or switching tabs returns
    // to the card last looked at.
    if (Ref<GamePlayer> player = SafePlayer())
        player->set_CurrentParentZoneID(id);
}

// Does nothing unless the last reported card was valid. The header and background layers are held
// by the popup service, so they are destroyed here explicitly once the next screen has been
// requested.
void AreaSelectSceneHandler::EnterSelectedArea()
{
    if (!m_isSelectedValidZone)
        return;
    UlviBase::Service::Get<SceneService>()->EnterDungeonSelect(true, false);
    Ref<PopupService> popups = Popups();
    if (Alive(popups->GetBackgroundLayerObj()))
        VE::Object::DestroyObject(popups->GetBackgroundLayerObj());
    if (Alive(popups->GetHeaderLayerObj()))
        VE::Object::DestroyObject(popups->GetHeaderLayerObj());
}

void AreaSelectSceneHandler::OnAreaSelectButtonClicked() { EnterSelectedArea(); }

// A tap on the selected valid card enters it, while a tap on another card moves the strips one
// step towards it. With card 2 selected, tapping card 5 leads to card 3, not straight to 5.
void AreaSelectSceneHandler::OnAreaClicked(Ref<VE::GameObject> clicked)
{
    Ref<AreaMenuItem> item = Alive(clicked) ? clicked->GetComponent<AreaMenuItem>() : Ref<AreaMenuItem>(nullptr);
    if (!Alive(item))
        return;
    if (item->m_dataIndex == m_selectedZoneIndex && m_isSelectedValidZone)
    {
        EnterSelectedArea();
        return;
    }
    const int32_t step = item->m_dataIndex < m_selectedZoneIndex ? -1 : 1;
    for (const auto& list : {m_areaMenuHandler, m_heroicAreaMenuHandler})
        if (Alive(list))
            list->ScrollByOne(step, false);
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(String::NewUtf8("ui_v_swipe02"), SoundOpt::None, false, 1.0f, 1.0f, 128);
    Ref<GamePlayer> player = SafePlayer();
    // The range test matters for the cards made without master data: they have an index, but the
    // id list behind them is empty.
    if (player && m_selectedZoneIndex >= 0 && m_selectedZoneIndex < m_zoneIdList->get_Count())
        player->set_CurrentParentZoneID(m_zoneIdList->get_Item(m_selectedZoneIndex));
}

// The early return keeps a second tap on the open tab from rebuilding the list and losing the
// scroll position. Otherwise the strips are swapped first, then loaded, then scrolled, since
// scrolling depends on the freshly built ids.
void AreaSelectSceneHandler::OnNormalClicked()
{
    if (ListActive(m_areaMenuHandler))
        return;
    ShowList(m_areaMenuHandler, true);
    ShowList(m_heroicAreaMenuHandler, false);
    LoadListForNormalZones();
    MoveToPreselectedZone();
}

void AreaSelectSceneHandler::OnHeroicClicked()
{
    if (ListActive(m_heroicAreaMenuHandler))
        return;
    ShowList(m_areaMenuHandler, false);
    ShowList(m_heroicAreaMenuHandler, true);
    LoadListForEliteDungeon();
    MoveToPreselectedZone();
}

// Removes the header layer before leaving, because the popup service and not this scene holds it.
void AreaSelectSceneHandler::OnBackButtonClicked(Args)
{
    Ref<PopupService> popups = Popups();
    if (Alive(popups->GetHeaderLayerObj()))
        VE::Object::DestroyObject(popups->GetHeaderLayerObj());
    UlviBase::Service::Get<SceneService>()->EnterMainScreen(false);
}
}

using namespace objrt::attrs;

// Ties the members to the text names by which the runtime knows them, so a renamed member needs
// its string considered too. LoadList, EnterSelectedArea and ShowNextLocationStory are not
// registered and are reached from C++ alone.
OBJRT_REGISTER(game::AreaSelectSceneHandler, "", "AreaSelectSceneHandler")
{
    using T = game::AreaSelectSceneHandler;
    c.Field("m_areaMenuHandler", &T::m_areaMenuHandler, Public);
    c.Field("m_areaNameLabel", &T::m_areaNameLabel, Public);
    c.Field("m_heroicAreaMenuHandler", &T::m_heroicAreaMenuHandler, Public);
    c.Field("m_heroicAreaNameLabel", &T::m_heroicAreaNameLabel, Public);
    c.Field("m_zoneIdList", &T::m_zoneIdList, Private | NotSerialized);
    c.Field("m_selectedZoneIndex", &T::m_selectedZoneIndex, Private | NotSerialized);
    c.Field("m_isSelectedValidZone", &T::m_isSelectedValidZone, Private | NotSerialized);
    c.Field("m_scrollIndicator", &T::m_scrollIndicator, Public);
    // The effects of the area cards are set up with the scene.
    c.Field("m_areaFxList", &T::m_areaFxList, Public);
    c.Field("m_onAreaSelected", &T::m_onAreaSelected, Private | NotSerialized);
    c.Field("m_onBack", &T::m_onBack, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnAreaSelectButtonClicked", &T::OnAreaSelectButtonClicked, Public);
    c.Method("OnNormalClicked", &T::OnNormalClicked, Public);
    c.Method("OnHeroicClicked", &T::OnHeroicClicked, Public);
    c.Method("OnAreaClicked", &T::OnAreaClicked, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
    c.Method("OnAreaSelected", &T::OnAreaSelected, Public);
    c.Method("LoadListForNormalZones", &T::LoadListForNormalZones, Public);
    c.Method("LoadListForEliteDungeon", &T::LoadListForEliteDungeon, Public);
    c.Method("MoveToPreselectedZone", &T::MoveToPreselectedZone, Public);
    c.Method("MoveToLastZoneUnlocked", &T::MoveToLastZoneUnlocked, Public);
}

/*
 * Runs the events page, which shows either the dungeon tiles with a scrolling card menu or the
 * bounty list, depending on a mode text stored with the player. Start builds the page once, while
 * OnEnable and OnDisable attach and detach the handlers for taps, back and tooltips. The shared
 * state is m_eventDataList: InitEventData filters the player's events into it, menu and tiles are
 * filled from it, and a tapped card's index is looked up in it again, so its order has to stay the
 * same while the menu is in use. When the player carries the auto-open flag, AutoOpenRetryNode
 * reopens the difficulty popup for the event last fought.
 */
#include "game/screens/world/VortexSceneHandler.h"

#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/EventRecords.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/VortexMenus.h"
#include "game/ui/Extensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"

#include <string>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::MorvaExtensions;
namespace VE = VantaEngine;

namespace
{
// The player and master data; none while no game loader runs (a level loaded by hand).
Ref<GamePlayer> SafePlayer()
{
    // Each step passes null on instead of calling through it, so callers need to check just the
    // result.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<UlviBase::GameStateManager> saver = loader ? loader->get_GameStateManager() : nullptr;
    return saver ? saver->get_GamePlayer().As<GamePlayer>() : Ref<GamePlayer>(nullptr);
}
Ref<String> Key(const char* key) { return String::NewUtf8(key); }
Ref<SceneService> Scenes() { return UlviBase::Service::Get<SceneService>(); }
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
// Gives null for a missing object as well as for one without a VortexEventItem, so callers test
// the result once with Alive.
Ref<VortexEventItem> TileOf(const Ref<VE::GameObject>& tile)
{
    return Alive(tile) ? tile->GetComponent<VortexEventItem>() : Ref<VortexEventItem>(nullptr);
}
void Fill(const Ref<VE::GameObject>& tile, const Ref<MEventData>& eventData)
{
    if (Ref<VortexEventItem> item = TileOf(tile); Alive(item))
    {
        // Init takes no event of its own, so the data has to be set before it runs.
        item->SetData(eventData);
        item->Init();
    }
}
// Works byte by byte on its own copy, so the caller's text is unchanged; "Bounty" becomes
// "BOUNTY".
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}

// InitEventData comes last because it can return early when there is no player; by then the titles
// and the header are already in place.
void VortexSceneHandler::Start()
{
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
    {
        Ref<String> title = SqlText::LoadSqlText(Key(LocalizationConstant::POPUP_CONNECTION_ERROR_TEXT), get_gameObject());
        Ref<String> message =
            SqlText::LoadSqlText(Key(LocalizationConstant::POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT), get_gameObject());
        // The callback captures nothing from this page, so it doesn't depend on the handler still
        // existing when the popup calls it.
        Popups()->ShowGeneralInfoPopup(title, message, String::Empty(), true,
                                       objrt::NewDelegate<UlviAction>([](Args) { Scenes()->EnterMainScreen(true); }),
                                       false);
    }
    InitLocalizedText();
    InitUI();
    InitEventData();
}

void VortexSceneHandler::InitLocalizedText()
{
    MorvaExtensions::SetLocalizedSqlText(m_goldShardTitleLabel, Key("EVENT_GOLDSHARD_TITLE"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_evoMaterialTitleLabel, Key("EVENT_EVOMATERIALRESOURCE"), true, nullptr);
}

void VortexSceneHandler::InitUI()
{
    Ref<PopupService> popups = Popups();
    popups->CloseTopestPopup(true);
    // A background layer still alive from an earlier screen is reused, so a second one isn't
    // stacked on it.
    if (!Alive(popups->GetBackgroundLayerObj()))
        popups->ShowBackgroundLayer();
    // OnBackButtonClicked puts this same title back when it closes a layer, so the two have to be
    // changed together.
    popups->ShowHeaderLayer(SqlText::LoadSqlText(Key(LocalizationConstant::EVENTS_TEXT), get_gameObject()), true, false);
    popups->ShowStatusLayer(true, true, true, MorvaLayer::Navigation);
}

// Reads the mode and the event data from the player's keyed store, fills m_eventDataList and then
// sets up one of the two pages. Without a player it logs and leaves list, menus and tiles
// untouched, which is why AutoOpenRetryNode and OnVortexHuntClicked still test the list for null.
void VortexSceneHandler::InitEventData()
{
    Ref<GamePlayer> player = SafePlayer();
    if (!player)
    {
        D::Log(Key("Gameplayer is NULL, something is wrong!"), false);
        return;
    }
    Ref<System::Object> mode = player->GetOtherData(Key(GameConstant::KEY_EVENT_TYPE));
    Ref<String> modeText = mode ? mode->ToString() : nullptr;
    // Case doesn't matter: "Bounty" and "bounty" both choose the bounty page. A missing or empty
    // mode, or any other text, gives the ordinary page.
    const bool bounty = modeText && modeText->Length() > 0 && Upper(objrt::ToUtf8(modeText)) == "BOUNTY";
    m_eventMainData = player->GetOtherData(Key(GameConstant::KEY_EVENT_MAIN_DATA)).As<MEventMainData>();
    // The filter returns a new list even when there is no event data, so the count below can be
    // read without a null check and the player's own event_list isn't altered.
    m_eventDataList = FilterEventsForType(bounty, m_eventMainData ? m_eventMainData->event_list : nullptr);
    const int32_t count = m_eventDataList->get_Count();
    // The list handlers take an array of lists; this page has a single one, and the same array
    // serves both handlers.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_eventDataList;
    if (Alive(m_vortexMenuHandler))
    {
        m_vortexMenuHandler->SetData(data);
        // Cards only for the strip the view shows (two cards and the ones entering from either
        // side), recycled while it is dragged, whatever the answer's number of events.
        constexpr int32_t kPooledCards = 4;
        // With 10 events this asks for 4 cards over 10 entries; with 2 events the minimum keeps it
        // to 2 cards.
        m_vortexMenuHandler->CreateList(std::min(count, kPooledCards), count, ListType::Horizontal, false);
    }
    if (bounty)
    {
        Show(m_bountyMenu, true);
        Show(m_vortexMenu, false);
        if (Alive(m_bountyListHandler))
        {
            m_bountyListHandler->SetData(data);
            m_bountyListHandler->InitList(count, ListType::Horizontal, false);
        }
        // The bounty page ends here, so the tiles are neither locked nor filled in that mode.
        return;
    }
    Show(m_bountyMenu, false);
    Show(m_vortexMenu, true);
    Show(m_evoMaterialPlantLayer, true);
    // All eight tiles are locked before any is filled, so a tile for which no event arrives keeps
    // its lock and OnVortexItemClicked ignores it. Locking after the fill would lock the tiles
    // with events too.
    for (const Ref<VE::GameObject>& tile :
         {goldMenu, xpMenu, fireEvoMenu, earthEvoMenu, darkEvoMenu, waterEvoMenu, airEvoMenu, lightEvoMenu})
        if (Ref<VortexEventItem> item = TileOf(tile); Alive(item))
            item->SetLock(true);
    // Both passes walk the same list but pick different dungeon types, so their order doesn't
    // matter.
    InitUIGoldShard(m_eventDataList);
    InitUIEvoMaterial(m_eventDataList);
}

// Splits events into daily specials and the rest. The type test is compared with isSpecial, so
// true keeps just the DAILY_SPECIAL events and false keeps just the others. Null entries are
// dropped, the order is kept, and a null list gives an empty one.
Ref<VortexSceneHandler::Events> VortexSceneHandler::FilterEventsForType(bool isSpecial, Ref<Events> completeList)
{
    auto kept = objrt::New<Events>();
    if (completeList)
        for (Ref<MEventData> eventData : *completeList)
            if (eventData && (eventData->get_GetEventType() == VortexEventType::DAILY_SPECIAL) == isSpecial)
                kept->Add(eventData);
    return kept;
}

// Differs from FilterEventsForType in letting gold dungeons through whatever their event type: a
// GOLD daily special is kept, a SHARD daily special is dropped, and an event that isn't a daily
// special is kept for any dungeon type.
Ref<VortexSceneHandler::Events> VortexSceneHandler::FilterVortexEvent(Ref<Events> completeList)
{
    auto kept = objrt::New<Events>();
    if (completeList)
        for (Ref<MEventData> eventData : *completeList)
            if (eventData && (eventData->get_EventDungeonType() == event::DungeonType::GOLD ||
                              eventData->get_GetEventType() != VortexEventType::DAILY_SPECIAL))
                kept->Add(eventData);
    return kept;
}

// The list must not be null; InitEventData passes the filter's result, which never is. If two
// events share a dungeon type, the later one replaces the earlier on the tile.
void VortexSceneHandler::InitUIGoldShard(Ref<Events> completeList)
{
    for (Ref<MEventData> eventData : *completeList)
    {
        if (!eventData)
            continue;
        // Gold events go to goldMenu and shard events to xpMenu; other dungeon types are left for
        // InitUIEvoMaterial or get no tile.
        if (eventData->get_EventDungeonType() == event::DungeonType::GOLD)
            Fill(goldMenu, eventData);
        else if (eventData->get_EventDungeonType() == event::DungeonType::SHARD)
            Fill(xpMenu, eventData);
    }
}

// Places each EVOLVE event on the tile of its element, with the same need for a non-null list and
// the same rule that the last event for a tile wins.
void VortexSceneHandler::InitUIEvoMaterial(Ref<Events> completeList)
{
    for (Ref<MEventData> eventData : *completeList)
    {
        if (!eventData || eventData->get_EventDungeonType() != event::DungeonType::EVOLVE)
            continue;
        switch (eventData->get_DungeonElementType())
        {
        case ELEMENT_TYPE::EARTH: Fill(earthEvoMenu, eventData); break;
        case ELEMENT_TYPE::AIR: Fill(airEvoMenu, eventData); break;
        case ELEMENT_TYPE::FIRE: Fill(fireEvoMenu, eventData); break;
        case ELEMENT_TYPE::WATER: Fill(waterEvoMenu, eventData); break;
        case ELEMENT_TYPE::DARK: Fill(darkEvoMenu, eventData); break;
        case ELEMENT_TYPE::LIGHT: Fill(lightEvoMenu, eventData); break;
        // An element without a tile is passed over, and the tiles keep what they had.
        default: break;
        }
    }
}

// Attaches the page to events that are mostly static and outlive it, so each handler added here
// has its counterpart in OnDisable. An event added to one has to be added to the other.
void VortexSceneHandler::OnEnable()
{
    using Self = VortexSceneHandler;
    // The delegates are made once and reused, so OnDisable can hand back the very ones that were
    // attached. m_platformBack stands for all seven in this test, so a new delegate has to be
    // created inside this block.
    if (!m_platformBack)
    {
        // OnBackButtonClicked is overloaded, so the cast picks the version: the one without
        // arguments for the platform's back event here, and the one with Args for the header
        // button below.
        m_platformBack = objrt::NewDelegate<System::Action<>>(this, static_cast<void (Self::*)()>(&Self::OnBackButtonClicked));
        m_menuSelected = objrt::NewDelegate<UlviAction>(this, &Self::OnVortexSelected);
        m_huntClicked = objrt::NewDelegate<UlviAction>(this, &Self::OnVortexHuntClicked);
        m_headerBack = objrt::NewDelegate<UlviAction>(this, static_cast<void (Self::*)(Args)>(&Self::OnBackButtonClicked));
        m_showTooltip = objrt::NewDelegate<UlviAction>(this, &Self::OnShowToolTip);
        m_hideTooltip = objrt::NewDelegate<UlviAction>(this, &Self::OnHideToolTip);
        m_retryReopen = objrt::NewDelegate<UlviAction>(this, &Self::AutoOpenRetryNode);
    }
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_platformBack);
    objrt::AddHandler(VortexMenuItem::S().OnVortexMenuSelected, m_menuSelected);
    objrt::AddHandler(VortexMenuItem::S().OnVortexHuntClicked, m_huntClicked);
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_headerBack);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_showTooltip);
    // Drag and release share one handler, so the tooltip goes away as soon as a press turns into a
    // drag.
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_hideTooltip);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_hideTooltip);
    // The reopening waits for the scene-loaded event and is attached just when the player carries
    // the auto-open flag, so an ordinary visit opens no popup.
    Ref<GamePlayer> player = SafePlayer();
    if (player && player->get_isAutoOpenDungeon())
        SceneService::add_OnPostSceneLoaded(m_retryReopen);
}

// Without these removals the static events would keep calling a disabled page, and enabling it
// again would attach each handler a second time.
void VortexSceneHandler::OnDisable()
{
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_platformBack);
    objrt::RemoveHandler(VortexMenuItem::S().OnVortexMenuSelected, m_menuSelected);
    objrt::RemoveHandler(VortexMenuItem::S().OnVortexHuntClicked, m_huntClicked);
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_headerBack);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_showTooltip);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_hideTooltip);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_hideTooltip);
    // Removed without looking at the auto-open flag, because AutoOpenRetryNode may have cleared it
    // since OnEnable; testing it here would leave the handler attached.
    SceneService::remove_OnPostSceneLoaded(m_retryReopen);
}

// The platform's back button does nothing here while a popup is open. The header button goes
// straight to the other overload, without this test.
void VortexSceneHandler::OnBackButtonClicked()
{
    if (!Popups()->HasPopup())
        OnBackButtonClicked(Args(nullptr));
}

// Steps back one layer if an event layer exists and otherwise leaves for the main screen. The
// existence of the layer is tested apart from its visibility, because it can be alive but hidden
// behind friend selection.
void VortexSceneHandler::OnBackButtonClicked(Args)
{
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> eventLayer = popups->get_GetVortexEventLayerObj();
    if (Alive(eventLayer))
    {
        Ref<String> title = SqlText::LoadSqlText(Key(LocalizationConstant::EVENTS_TEXT), get_gameObject());
        if (eventLayer->get_activeSelf())
        {
            // The event layer is showing, so it is closed and the header, which stays, gets the
            // page's title again.
            popups->CloseLayer(Key("VortexEventLayer"));
            popups->ChangeHeaderLayerTitle(title);
        }
        else if (Alive(popups->get_GetSelectFriendsLayerObj()) && popups->get_GetSelectFriendsLayerObj()->get_activeSelf())
        {
            // Friend selection covers a hidden event layer: closing it brings that layer back,
            // together with the title and the stamina layer.
            popups->CloseLayer(Key("FriendSelectionLayer"));
            popups->SetLayerVisible(Key("VortexEventLayer"), true);
            popups->ChangeHeaderLayerTitle(title);
            popups->ShowStaminaLayer();
        }
        return;
    }
    // The header is destroyed just when leaving the page; the layer steps above keep it and change
    // its title.
    if (Alive(popups->GetHeaderLayerObj()))
        VE::Object::DestroyObject(popups->GetHeaderLayerObj());
    Scenes()->EnterMainScreen(true);
}

void VortexSceneHandler::OnBackToQuestClicked() { Scenes()->EnterAreaSelect(false, nullptr); }

// Moves the menu one step towards the tapped card rather than jumping to it. It relies on
// m_selectedZoneIndex, which OnVortexSelected keeps up to date.
void VortexSceneHandler::OnVortexClicked(GO sender)
{
    Ref<VortexMenuItem> item = Alive(sender) ? sender->GetComponent<VortexMenuItem>() : Ref<VortexMenuItem>(nullptr);
    if (!Alive(item))
    {
        D::Log(Key("No vortex menu item!"), false);
        return;
    }
    // With card 3 selected, a tap on card 1 gives -1 and a tap on card 5 gives 1, one step in
    // either case.
    if (Alive(m_vortexMenuHandler))
        m_vortexMenuHandler->ScrollByOne(item->m_dataIndex < m_selectedZoneIndex ? -1 : 1);
}

// Expects the tapped object as the first argument. An unlocked card opens the layer of its event;
// a locked one gets a popup with its name and the lock text.
void VortexSceneHandler::OnVortexHuntClicked(Args param)
{
    Ref<VE::GameObject> sender = param && param->Length() > 0 ? (*param)[0].As<VE::GameObject>() : nullptr;
    Ref<VortexMenuItem> item = Alive(sender) ? sender->GetComponent<VortexMenuItem>() : Ref<VortexMenuItem>(nullptr);
    if (!Alive(item))
    {
        D::Log(Key("Selected vortex menu item is invalid!"), false);
        return;
    }
    if (item->get_isUnlock())
    {
        // The card's index is a position in m_eventDataList. It is checked against the present
        // list before use, so an index out of range opens nothing.
        const int32_t index = item->m_dataIndex;
        if (m_eventDataList && index >= 0 && index < m_eventDataList->get_Count())
            Popups()->ShowVortexEventsLayer(m_eventDataList->get_Item(index), item->get_ImageID());
        return;
    }
    Ref<String> title = SqlText::LoadSqlText(Key(LocalizationConstant::LOCKED_TITLE_TEXT), get_gameObject());
    Ref<String> lockText = SqlText::LoadSqlText(Key(LocalizationConstant::EVENTS_LOCK_DESCRIPTION_TEXT), get_gameObject());
    // A card without a name counts as an empty text here, so null is never converted.
    std::string name = item->get_EventName() ? objrt::ToUtf8(item->get_EventName()) : "";
    Popups()->ShowGeneralInfoPopup(title, String::NewUtf8(name + " " + objrt::ToUtf8(lockText)), String::Empty(), false,
                                   nullptr, false);
}

// The two arrows move the same layer in opposite directions: left slides it out, right slides it
// back in.
void VortexSceneHandler::OnLeftArrowClicked() { GUIMenuSlideExtension::DoSlideOut(m_evoMaterialPlantLayer, 0.0f, false); }

void VortexSceneHandler::OnRightArrowClicked() { GUIMenuSlideExtension::DoSlideIn(m_evoMaterialPlantLayer, 0.0f); }

// A tap on a locked tile is dropped silently, unlike one on a locked card, which explains itself
// in a popup. The lock set in InitEventData also stops taps on tiles that got no event.
void VortexSceneHandler::OnVortexItemClicked(GO obj)
{
    Ref<VortexEventItem> item = TileOf(obj);
    if (!Alive(item) || item->get_IsLock())
        return;
    Popups()->ShowVortexDifficultyPopup(item->get_EventData());
}

// Bounty entries have no lock test: any live item opens the difficulty popup with its event.
void VortexSceneHandler::OnBountyItemClicked(GO obj)
{
    Ref<BountyMenuItem> item = Alive(obj) ? obj->GetComponent<BountyMenuItem>() : Ref<BountyMenuItem>(nullptr);
    if (Alive(item))
        Popups()->ShowVortexDifficultyPopup(item->get_EventData());
}

void VortexSceneHandler::OnShopClicked() { D::Log(Key("---OnShopClicked"), false); }

// Needs at least four arguments and reads two of them: a boxed bool at index 1 and a boxed int32_t
// at index 3. The sender has to box exactly these types. Shorter arrays are ignored, and the
// earlier selection stays.
void VortexSceneHandler::OnVortexSelected(Args param)
{
    if (!param || param->Length() < 4)
        return;
    m_isSelectedValidZone = objrt::Unbox<bool>((*param)[1]);
    m_selectedZoneIndex = objrt::Unbox<int32_t>((*param)[3]);
}

// Looks in the present list for an event like the last one fought, then for a location of the same
// difficulty, and opens the popup on that pair. If either is missing, no popup opens.
void VortexSceneHandler::AutoOpenRetryNode(Args)
{
    Ref<GamePlayer> player = SafePlayer();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    // Without a complete record of the last fight there is nothing to match, and the auto-open
    // flag is left as it was.
    if (!battle || !battle->get_eventData() || !battle->get_eventLocationData())
        return;
    // The flag is cleared before the search, so a search that finds nothing isn't repeated on the
    // next visit.
    player->set_isAutoOpenDungeon(false);
    Ref<MEventData> last = battle->get_eventData();
    // The first event of the page fought in the same kind of dungeon or element.
    Ref<MEventData> match = nullptr;
    // The list is still null if InitEventData hasn't run or found no player; then there is no
    // match and the method ends below.
    if (m_eventDataList)
        for (Ref<MEventData> candidate : *m_eventDataList)
            if (candidate && (candidate->get_EventDungeonType() == last->get_EventDungeonType() ||
                              candidate->get_DungeonElementType() == last->get_DungeonElementType()))
            {
                match = candidate;
                break;
            }
    if (!match)
        return;
    // Difficulty links the old fight to the new list: after a fight at difficulty 2, the first
    // location with difficulty 2 is opened, and the return keeps a second one from opening too.
    const int32_t difficulty = battle->get_eventLocationData()->get_Difficulty();
    if (auto locations = match->get_LocationIds())
        for (Ref<MEventLocationData> location : *locations)
            if (location && location->get_Difficulty() == difficulty)
            {
                Popups()->ShowVortexDifficultyPopup(match, location);
                return;
            }
}

// Builds the tooltip line from localized day names. In English wording, GOLD gives the opening
// words followed by "Tuesday, Thursday, Saturday & Sunday", and FIRE gives "Monday & Sunday".
Ref<String> VortexSceneHandler::OpeningDaysText(VORTEX_EVENT_TYPE type)
{
    static const char* const kMon = LocalizationConstant::MONDAY_TEXT;
    std::vector<const char*> days;
    // There is no default case: a value outside these leaves days empty, and the text then names
    // Sunday alone, without the " & ".
    switch (type)
    {
    case VORTEX_EVENT_TYPE::GOLD: days = {"TUESDAY_TEXT", "THURSDAY_TEXT", "SATURDAY_TEXT"}; break;
    case VORTEX_EVENT_TYPE::EXP: days = {kMon, "WEDNESDAY_TEXT", "FRIDAY_TEXT"}; break;
    case VORTEX_EVENT_TYPE::FIRE: days = {kMon}; break;
    case VORTEX_EVENT_TYPE::EARTH: days = {"TUESDAY_TEXT"}; break;
    case VORTEX_EVENT_TYPE::WATER: days = {"WEDNESDAY_TEXT"}; break;
    case VORTEX_EVENT_TYPE::AIR: days = {"THURSDAY_TEXT"}; break;
    case VORTEX_EVENT_TYPE::LIGHT: days = {"FRIDAY_TEXT"}; break;
    case VORTEX_EVENT_TYPE::DARK: days = {"SATURDAY_TEXT"}; break;
    }
    // Turns a key into localized UTF-8, so the pieces can be joined as std::string and converted
    // back once at the end.
    auto text = [&](const char* key) { return objrt::ToUtf8(SqlText::LoadSqlText(Key(key), get_gameObject())); };
    std::string joined;
    // The comma goes before each day except the first, so no trailing separator has to be cut off.
    for (size_t i = 0; i < days.size(); ++i)
        joined += (i ? ", " : "") + text(days[i]);
    // Every tile also opens on Sunday, named last after " & ".
    joined += (days.empty() ? "" : " & ") + text("SUNDAY_TEXT");
    return String::NewUtf8(text(LocalizationConstant::OPENS_ON_TEXT) + " " + joined);
}

// The tooltip event is static and carries the pressed object first. An object without a
// VortexEventItem isn't one of this page's tiles and is ignored.
void VortexSceneHandler::OnShowToolTip(Args param)
{
    Ref<VE::GameObject> tile = param && param->Length() > 0 ? (*param)[0].As<VE::GameObject>() : nullptr;
    Ref<VortexEventItem> item = TileOf(tile);
    if (!Alive(item))
        return;
    Ref<TooltipPopupHandler> tooltip = Popups()->get_SkillTooltipPopup();
    // The title is left empty, as the opening days are the whole message.
    if (Alive(tooltip))
        tooltip->ShowSkillTooltip(String::Empty(), OpeningDaysText(item->get_EventType()), 0.0f, 0.0f, 0.0f, 15.0f);
}

void VortexSceneHandler::OnHideToolTip(Args)
{
    // Only a tooltip shown now is hidden: a release with none makes none.
    Ref<PopupService> popups = Popups();
    // Reads the field itself, where OnShowToolTip goes through the getter.
    if (Alive(popups->m_tooltipPopup))
        popups->HideTooltip();
}
}

using namespace objrt::attrs;

// Tells the runtime which members exist and under which names. The names are plain strings, so
// renaming a member in C++ doesn't change them, and whatever looks a member up by name depends on
// the string.
OBJRT_REGISTER(game::VortexSceneHandler, "", "VortexSceneHandler")
{
    using T = game::VortexSceneHandler;
    c.Field("m_goldShardTitleLabel", &T::m_goldShardTitleLabel, Public);
    c.Field("m_evoMaterialTitleLabel", &T::m_evoMaterialTitleLabel, Public);
    c.Field("m_bountyTitleLabel", &T::m_bountyTitleLabel, Public);
    c.Field("m_vortexMenuHandler", &T::m_vortexMenuHandler, Public);
    c.Field("m_bountyListHandler", &T::m_bountyListHandler, Public);
    c.Field("m_vortexMenu", &T::m_vortexMenu, Public);
    c.Field("m_bountyMenu", &T::m_bountyMenu, Public);
    c.Field("m_goldShardLayer", &T::m_goldShardLayer, Public);
    c.Field("m_evoMaterialPlantLayer", &T::m_evoMaterialPlantLayer, Public);
    c.Field("goldMenu", &T::goldMenu, Public);
    c.Field("xpMenu", &T::xpMenu, Public);
    c.Field("fireEvoMenu", &T::fireEvoMenu, Public);
    c.Field("earthEvoMenu", &T::earthEvoMenu, Public);
    c.Field("darkEvoMenu", &T::darkEvoMenu, Public);
    c.Field("waterEvoMenu", &T::waterEvoMenu, Public);
    c.Field("airEvoMenu", &T::airEvoMenu, Public);
    c.Field("lightEvoMenu", &T::lightEvoMenu, Public);
    // From here on the fields are marked NotSerialized: they are run-time state, set by
    // OnVortexSelected, InitEventData and OnEnable, whereas the fields above are references to
    // labels, handlers and objects that no code here assigns.
    c.Field("m_selectedZoneIndex", &T::m_selectedZoneIndex, Private | NotSerialized);
    c.Field("m_isSelectedValidZone", &T::m_isSelectedValidZone, Private | NotSerialized);
    c.Field("m_eventMainData", &T::m_eventMainData, Private | NotSerialized);
    c.Field("m_eventDataList", &T::m_eventDataList, Private | NotSerialized);
    c.Field("m_platformBack", &T::m_platformBack, Private | NotSerialized);
    c.Field("m_menuSelected", &T::m_menuSelected, Private | NotSerialized);
    c.Field("m_huntClicked", &T::m_huntClicked, Private | NotSerialized);
    c.Field("m_headerBack", &T::m_headerBack, Private | NotSerialized);
    c.Field("m_showTooltip", &T::m_showTooltip, Private | NotSerialized);
    c.Field("m_hideTooltip", &T::m_hideTooltip, Private | NotSerialized);
    c.Field("m_retryReopen", &T::m_retryReopen, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // Nothing in this class calls these three; the engine finds them by these names, so the
    // spelling has to stay.
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // OpeningDaysText and both OnBackButtonClicked overloads have no entry here, since the code
    // above reaches them by direct calls or through delegates.
    c.Method("OnBackToQuestClicked", &T::OnBackToQuestClicked, Public);
    c.Method("OnVortexClicked", &T::OnVortexClicked, Public);
    c.Method("OnVortexHuntClicked", &T::OnVortexHuntClicked, Public);
    c.Method("OnLeftArrowClicked", &T::OnLeftArrowClicked, Public);
    c.Method("OnRightArrowClicked", &T::OnRightArrowClicked, Public);
    c.Method("OnVortexItemClicked", &T::OnVortexItemClicked, Public);
    c.Method("OnBountyItemClicked", &T::OnBountyItemClicked, Public);
    c.Method("OnShopClicked", &T::OnShopClicked, Public);
    c.Method("OnVortexSelected", &T::OnVortexSelected, Public);
    c.Method("AutoOpenRetryNode", &T::AutoOpenRetryNode, Public);
    c.Method("OnShowToolTip", &T::OnShowToolTip, Public);
    c.Method("OnHideToolTip", &T::OnHideToolTip, Public);
    // Both filters work on their argument alone and touch no member, so they are registered as
    // static and can be called without a page.
    c.Method("FilterEventsForType", &T::FilterEventsForType, Public | Static);
    c.Method("FilterVortexEvent", &T::FilterVortexEvent, Public | Static);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitUI", &T::InitUI, Public);
    c.Method("InitEventData", &T::InitEventData, Public);
    c.Method("InitUIGoldShard", &T::InitUIGoldShard, Public);
    c.Method("InitUIEvoMaterial", &T::InitUIEvoMaterial, Public);
}

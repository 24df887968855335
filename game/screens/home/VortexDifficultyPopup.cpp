/*
 * Runs the choice of a difficulty for a vortex event, from the click to the fight. Cells of a
 * recycled list show the event's locations and lock themselves by player level, event state and
 * used tries. The popup turns a button or a given location into a start request; the answer sets
 * the mission id and battle data, and EnterFight then opens the dungeon confirm layer. A separate
 * coroutine fetches missing resources first and enters the fight when they are in place. Init must
 * hand over the event before a click can send anything, and EnterFight relies on the mission id
 * set by the answer.
 */
#include "game/screens/home/VortexDifficultyPopup.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/ResourceService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/home/VortexEventStart.h"
#include "game/screens/home/VortexMenus.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> S(const char* text) { return String::NewUtf8(text); }
Ref<String> S(const std::string& text) { return String::NewUtf8(text); }
// Null when the loader or its state manager is missing, or when the loaded player is of another
// type, so callers test the result.
Ref<GamePlayer> Player()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<UlviBase::GameStateManager> saver = loader ? loader->get_GameStateManager() : nullptr;
    return saver ? saver->get_GamePlayer().As<GamePlayer>() : Ref<GamePlayer>(nullptr);
}
// Without a player the level counts as 0, so every requirement of level 1 or more stays locked
// instead of opening by accident.
int32_t PlayerLevel()
{
    Ref<GamePlayer> player = Player();
    return player ? player->get_level() : 0;
}
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
// Wraps a coroutine in a task whose get_UntilDone can be yielded, which lets one coroutine wait
// for another to finish.
Ref<UlviBase::Task> StartTask(VE::RiziBehaviour* host, objrt::Coro coroutine)
{
    return VantaExtensions::CoroutineExtensions::StartTask(Ref<VE::RiziBehaviour>(host),
                                                           Ref<System::Collections::IEnumerator>(std::move(coroutine)));
}
const VE::Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);
const VE::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---- the location list ----

void VortexDifficultyListHandler::InitList(int32_t count, ListType listType, bool loop)
{
    // Row pitch is height plus gap: with a height of 100 and a gap of 10, rows start 110 apart.
    // The first argument is the number of rows displayed, the second the number of entries in the
    // data.
    InitRows(m_displayItemCnt, count, m_itemHeight + m_itemGap, listType, loop);
}

// Takes the location list from the first element of the list data once and then keeps it, so data
// set later does not replace a list already held. An index outside the list shows nothing.
void VortexDifficultyListHandler::RefreshListContent(int32_t index)
{
    if (m_data && m_data->Length() > 0 && !m_locationDataList)
        m_locationDataList = (*m_data)[0].As<EventLocations>();
    if (m_locationDataList && index >= 0 && index < m_locationDataList->get_Count())
        ShowEntryAt(index, m_locationDataList->get_Item(index));
}

// The location stored here lasts only until the next PopulateData, which replaces it with the
// handler's entry for the cell's index.
void VortexDifficultyItem::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_locationData = (*data)[0].As<MEventLocationData>();
}

void VortexDifficultyItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                    int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    m_dataIndex = index;
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

// A recycled cell gets a new index here, so its content has to be filled again; otherwise it would
// go on showing the location of its former row.
void VortexDifficultyItem::UpdateItem(int32_t index)
{
    m_dataIndex = index;
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

// Fills the cell from the list handler's locations and then decides its lock. With no live
// handler, no list or an index out of range, the location becomes null and the visuals keep their
// last state.
void VortexDifficultyItem::PopulateData(int32_t index)
{
    Ref<EventLocations> locations =
        Alive(m_vortexDifficultyListHandler) ? m_vortexDifficultyListHandler->m_locationDataList : nullptr;
    m_locationData = locations && index >= 0 && index < locations->get_Count() ? locations->get_Item(index) : nullptr;
    if (!m_locationData)
        return;
    if (Alive(m_labelTitle))
    {
        m_labelTitle->set_text(m_locationData->_nm);
        // The text must be set first, since the size is fitted to the label's content: one line
        // within the label's line width.
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelTitle, m_labelTitle->get_lineWidth(), 1);
    }
    if (Alive(m_labelEnergyValue))
    {
        m_labelEnergyValue->set_text(objrt::fmt::ToString(m_locationData->cs));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelEnergyValue, m_labelEnergyValue->get_lineWidth(), 1);
    }
    VantaExtensions::GeneralExtensions::SetSprite(m_spriteIcon, S("icon_difficulty_" + std::to_string(m_locationData->d)),
                                                  false, 0);
    if (Alive(m_vortexDifficultyPopup))
    {
        Ref<MEventData> eventData = m_vortexDifficultyPopup->m_eventData;
        // The event's own lock comes first and settles the matter, whatever the level or the
        // tries.
        if (eventData && eventData->IsLocationLocked(m_locationData))
        {
            SetLock(true);
            return;
        }
        // A limit below 1 means unlimited tries. With tl 3 and tc 3 the cell locks at any level;
        // with tl 3 and tc 2 only the level decides, so level 10 against ml 12 is still locked.
        const bool limited = eventData && eventData->tl >= 1 && eventData->tc >= eventData->tl;
        SetLock(PlayerLevel() < m_locationData->ml || limited);
        return;
    }
    // Without a live popup there is no event to ask, so the level alone decides.
    SetLock(PlayerLevel() < m_locationData->ml);
}

// Applies both states in full, tint, collider, lock icon and sprites, because a recycled cell may
// come from a locked row to an open one. A locked cell loses its collider and so takes no clicks.
void VortexDifficultyItem::SetLock(bool locked)
{
    vortex::Tint(m_labelTitle, locked);
    vortex::Tint(m_spriteEnergy, locked);
    vortex::SetCollider(get_gameObject(), !locked);
    Show(m_lockIcon, locked);
    // For d 2 the sprite is icon_difficulty_2, or icon_difficulty_2_gray when locked; a cell
    // without a location falls back to number 0.
    const std::string icon = "icon_difficulty_" + std::to_string(m_locationData ? m_locationData->d : 0);
    VantaExtensions::GeneralExtensions::SetSprite(m_spriteIcon, S(locked ? icon + "_gray" : icon), false, 0);
    VantaExtensions::GeneralExtensions::SetSprite(
        m_spriteBackground, S(locked ? "common_container_9Parts_gray" : "common_container_9Parts"), false, 0);
}

// ---- the popup ----

void VortexDifficultyPopup::InitLocalizedText()
{
    using VantaExtensions::MorvaExtensions;
    MorvaExtensions::SetLocalizedSqlText(m_title, S("DIFFICULTY_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_easyLabel, S("CRYPT_EASY_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_mediumLabel, S("CRYPT_NORMAL_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_hardLabel, S("CRYPT_HEROIC_TEXT"), true, nullptr);
}

void VortexDifficultyPopup::OnEnable()
{
    // The delegates are created once and kept, so that OnDisable removes the very handlers added
    // here and repeated enabling does not make new ones.
    if (!m_platformBack)
    {
        m_platformBack = objrt::NewDelegate<System::Action<>>(this, &VortexDifficultyPopup::OnCloseBtnClicked);
        m_headerBack = objrt::NewDelegate<UlviAction>(this, &VortexDifficultyPopup::OnBackButtonClicked);
    }
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_platformBack);
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_headerBack);
}

void VortexDifficultyPopup::OnDisable()
{
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_platformBack);
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_headerBack);
}

// Tells whether a limited event has no tries left; tl 0 means no limit, so the answer is then
// false however high tc is.
bool VortexDifficultyPopup::TriesUsedUp() { return m_eventData && m_eventData->tl >= 1 && m_eventData->tc >= m_eventData->tl; }

// Takes over an event and resets the chosen location, then updates the tries label and the level
// locks of the normal and hard buttons. It sends nothing itself.
void VortexDifficultyPopup::Init(Ref<MEventData> eventData)
{
    Ref<PopupService> popups = Popups();
    if (Ref<VE::GameObject> stamina = popups->get_GetStaminaLayerObj(); Alive(stamina))
        m_staminaHandler = stamina->GetComponentInChildren<StaminaBarLayerHandler>();
    m_locationData = nullptr;
    m_eventData = eventData;
    // A null event stops here with event and location both cleared, so Send does nothing until
    // another Init supplies an event.
    if (!eventData)
        return;
    m_locationDataList = eventData->get_LocationIds();
    if (Alive(m_numTriesLabel))
    {
        if (eventData->tl <= 0)
            m_numTriesLabel->get_gameObject()->SetActive(false);
        else
        {
            m_numTriesLabel->get_gameObject()->SetActive(true);
            Ref<String> tries = SqlText::LoadSqlText(S("EVENT_NUMBER_OF_TRIES_TEXT"), get_gameObject());
            // Shows the tries left, not those used: with tl 3 and tc 1 the text ends in 2/3. A
            // missing localized text leaves just the numbers.
            m_numTriesLabel->set_text(S((tries ? objrt::ToUtf8(tries) : std::string()) + " " +
                                        std::to_string(eventData->tl - eventData->tc) + "/" +
                                        std::to_string(eventData->tl)));
        }
    }
    const int32_t level = PlayerLevel();
    if (level < GameUtility::GetUnlockVortexEvolveLevel(VortexType::Normal))
    {
        vortex::Tint(m_imgNormal, true);
        Show(m_lockNormal, true);
    }
    if (level < GameUtility::GetUnlockVortexEvolveLevel(VortexType::Hard))
    {
        vortex::Tint(m_imgHard, true);
        Show(m_lockHard, true);
    }
}

// Skips the difficulty buttons and sends the start request for the given location at once, unless
// the tries are used up. No level is checked on this path.
void VortexDifficultyPopup::Init(Ref<MEventData> eventData, Ref<MEventLocationData> locationData)
{
    Init(eventData);
    // Must follow the call above, which clears m_locationData.
    m_locationData = locationData;
    if (TriesUsedUp())
    {
        vortex::ShowRetryLimit();
        return;
    }
    Send();
}

// Maps the clicked button to a difficulty by its object name, which must match a table row
// exactly, including case. The tries are checked first, then the level, and only then is the
// selection changed and sent.
void VortexDifficultyPopup::OnDifficultyClicked(Ref<VE::GameObject> button)
{
    if (TriesUsedUp())
    {
        vortex::ShowRetryLimit();
        return;
    }
    struct Row
    {
        const char* name;
        VortexType unlock;
        int32_t location;
        DIFFICULTY difficulty;
        FEATURE_TYPE feature;
    };
    // The location column is compared with the d of the event's locations: Medium looks for d 2
    // and stores DIFFICULTY::NORMAL. Renaming a button object in the layout requires the same
    // change here.
    static const Row kRows[] = {
        {"Easy", VortexType::Easy, 1, DIFFICULTY::EASY, FEATURE_TYPE::VORTEX_EASY},
        {"Medium", VortexType::Normal, 2, DIFFICULTY::NORMAL, FEATURE_TYPE::VORTEX_NORMAL},
        {"Hard", VortexType::Hard, 3, DIFFICULTY::HARD, FEATURE_TYPE::VORTEX_HARD},
    };
    const std::string name = Alive(button) ? objrt::ToUtf8(button->get_name()) : std::string();
    for (const Row& row : kRows)
    {
        if (name != row.name)
            continue;
        // A level below the unlock level shows the lock message and returns before location or
        // difficulty change, so the earlier selection survives.
        if (PlayerLevel() < GameUtility::GetUnlockVortexEvolveLevel(row.unlock))
        {
            Popups()->ShowGeneralInfoPopup(LocalizationService::GetLocalizedFeatureLockTitle(get_gameObject()),
                                           LocalizationService::GetLocalizedFeatureLockDescription(row.feature,
                                                                                                   get_gameObject()),
                                           String::Empty(), false, nullptr, false);
            return;
        }
        if (m_locationDataList)
            for (Ref<MEventLocationData> location : *m_locationDataList)
                if (location && location->d == row.location)
                {
                    // The first location with a matching d wins; further ones with the same d are
                    // ignored.
                    m_locationData = location;
                    break;
                }
        m_difficulty = row.difficulty;
        break;
    }
    Send();
}

void VortexDifficultyPopup::Send()
{
    // Without a location (too few locations for the difficulty) no request can be
    // built.
    if (!m_eventData || !m_locationData)
        return;
    vortex::SendStart(m_eventData, m_locationData,
                      objrt::NewDelegate<UlviAction>(this, &VortexDifficultyPopup::StartEventRequestCompleted));
}

// Turns the server's answer into a battle. Without a readable answer or a player, nothing changes
// and the popup stays as it is.
void VortexDifficultyPopup::StartEventRequestCompleted(Args param)
{
    Ref<MEventStartData> answer = vortex::ReadStartAnswer(param);
    Ref<GamePlayer> player = Player();
    if (!answer || !player)
        return;
    // Has to be set before EnterFight, which looks up the dungeon data by this id.
    missionID = static_cast<int32_t>(answer->location_id);
    // Built from the event and location held by the popup when the answer arrives, not from a copy
    // taken when the request was sent.
    player->battleData = player->GetBattleForQuest(answer, m_eventData, m_locationData);
    EnterFight();
    player->SetOtherData(S(GameConstant::KEY_MEVENT_DATA), m_eventData);
    player->SetOtherData(S(GameConstant::KEY_MEVENT_DIFFICULTY), objrt::Box(m_difficulty));
}

// Shared end of the request path and the download path. It takes no argument and works on the
// missionID stored last.
void VortexDifficultyPopup::EnterFight()
{
    Popups()->ShowDungeonConfirmLayer(GameUtility::GetDungeonData(static_cast<uint32_t>(missionID)));
    if (Ref<GamePlayer> player = Player())
        player->set_isCurrentDungeonVortex(true);
}

void VortexDifficultyPopup::OnCloseBtnClicked() { Popups()->CloseTopestAnimatedPopup(true, false); }

void VortexDifficultyPopup::OnBackButtonClicked(Args) { Init(m_eventData); }

// Greys out a button and disables its collider, or restores both. Only the first sprite found in
// the button or its children is tinted.
void VortexDifficultyPopup::SetLock(Ref<VE::GameObject> button, bool locked)
{
    if (!Alive(button))
        return;
    if (Ref<UISprite> sprite = button->GetComponentInChildren<UISprite>(); Alive(sprite))
        sprite->set_color(locked ? kGrey : kWhite);
    vortex::SetCollider(button, !locked);
}

// Ends in the fight directly when nothing has to be fetched; otherwise it starts the downloads and
// leaves the fight to AllDownloadComplete. Without wave records it stops and no fight begins.
objrt::Coro VortexDifficultyPopup::CheckAndDownloadMissingItems()
{
    Ref<UlviBase::MetaObjectList> records = vortex::WaveRecords();
    if (!records)
        co_return;
    // Waves that use no record have nothing to fetch.
    if (records->get_Count() == 0)
    {
        EnterFight();
        co_return;
    }
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    Ref<ResourceService::DownloadList> missing = objrt::New<ResourceService::DownloadList>();
    // The check for missing resources runs as a task of its own. The list may be read only after
    // this wait, since the downloader is built from what the check has collected.
    co_yield Ref<System::Object>(StartTask(this, resources->GetMissingResources(records, missing, true))->get_UntilDone());
    m_downloader = resources->GetDownloaderForResources(missing);
    // No downloader means there is nothing to load, so the fight can start at once.
    if (!m_downloader)
    {
        EnterFight();
        co_return;
    }
    vortex::SetBlocking(true);
    // The delegate is set before the start so that no result can arrive while the popup is not yet
    // listening.
    m_downloader->SetDelegate(Ref<UlviBase::IMultiDownloader>(this));
    if (Ref<UlviBase::Task> downloads = m_downloader->StartDownloading(false))
        co_yield Ref<System::Object>(downloads->get_UntilDone());
}

void VortexDifficultyPopup::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    vortex::SaveVersion(downloader);
}

// Called with the number of failed downloads. Only a run without failures resets the retry count,
// lifts the blocking set by the coroutine and enters the fight; one failure among many is enough
// to show the failure message instead.
void VortexDifficultyPopup::AllDownloadComplete(int32_t failCount)
{
    if (failCount <= 0)
    {
        m_retryCount = 0;
        vortex::SetBlocking(false);
        EnterFight();
        return;
    }
    vortex::ShowDownloadFailure(Ref<VortexDifficultyPopup>(this));
}
}

using namespace objrt::attrs;


// The strings are the names under which members are registered, independent of the C++
// identifiers, so renaming a member in C++ leaves its registered name unchanged.
OBJRT_REGISTER(game::VortexDifficultyListHandler, "", "VortexDifficultyListHandler")
{
    using T = game::VortexDifficultyListHandler;
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("m_locationDataList", &T::m_locationDataList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitList", &T::InitList, Public);
    c.Property("LocationDataList", &T::get_LocationDataList, nullptr, Public);
}

OBJRT_REGISTER(game::VortexDifficultyItem, "", "VortexDifficultyItem")
{
    using T = game::VortexDifficultyItem;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelEnergyValue", &T::m_labelEnergyValue, Public);
    c.Field("m_spriteIcon", &T::m_spriteIcon, Public);
    c.Field("m_spriteEnergy", &T::m_spriteEnergy, Public);
    c.Field("m_spriteBackground", &T::m_spriteBackground, Public);
    c.Field("m_lockIcon", &T::m_lockIcon, Public);
    c.Field("m_vortexDifficultyListHandler", &T::m_vortexDifficultyListHandler, Public);
    c.Field("m_vortexDifficultyPopup", &T::m_vortexDifficultyPopup, Public);
    // Marked as not serialized because PopulateData derives it anew from the list for each index.
    c.Field("m_locationData", &T::m_locationData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("SetLock", &T::SetLock, Public);
    c.Property("LocationData", &T::get_LocationData, nullptr, Public);
}

OBJRT_REGISTER(game::VortexDifficultyPopup, "", "VortexDifficultyPopup")
{
    using T = game::VortexDifficultyPopup;
    // The popup passes itself to the downloader as IMultiDownloader, and the four download
    // callbacks registered below as virtual belong to that role.
    c.Implements<UlviBase::IMultiDownloader>();
    c.Field("m_title", &T::m_title, Public);
    c.Field("m_easyLabel", &T::m_easyLabel, Public);
    c.Field("m_mediumLabel", &T::m_mediumLabel, Public);
    c.Field("m_hardLabel", &T::m_hardLabel, Public);
    c.Field("m_numTriesLabel", &T::m_numTriesLabel, Public);
    c.Field("m_imgNormal", &T::m_imgNormal, Public);
    c.Field("m_lockNormal", &T::m_lockNormal, Public);
    c.Field("m_imgHard", &T::m_imgHard, Public);
    c.Field("m_lockHard", &T::m_lockHard, Public);
    c.Field("m_vortexDifficultyListHandler", &T::m_vortexDifficultyListHandler, Public);
    c.Field("m_numTriesValue", &T::m_numTriesValue, Public);
    c.Field("m_energyUseValue", &T::m_energyUseValue, Public);
    c.Field("m_difficultyList", &T::m_difficultyList, Public);
    // From here on the fields hold run-time state, filled by Init, by clicks or by the download,
    // and are therefore kept out of serialization.
    c.Field("m_eventData", &T::m_eventData, Private | NotSerialized);
    c.Field("m_locationDataList", &T::m_locationDataList, Private | NotSerialized);
    c.Field("m_locationData", &T::m_locationData, Private | NotSerialized);
    c.Field("m_difficulty", &T::m_difficulty, Private | NotSerialized);
    c.Field("missionID", &T::missionID, Private | NotSerialized);
    c.Field("m_staminaHandler", &T::m_staminaHandler, Private | NotSerialized);
    c.Field("m_downloader", &T::m_downloader, Private | NotSerialized);
    c.Field("m_retryCount", &T::m_retryCount, Private | NotSerialized);
    c.Field("m_platformBack", &T::m_platformBack, Private | NotSerialized);
    c.Field("m_headerBack", &T::m_headerBack, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDifficultyClicked", &T::OnDifficultyClicked, Public);
    c.Method("StartEventRequestCompleted", &T::StartEventRequestCompleted, Public);
    c.Method("EnterFight", &T::EnterFight, Public);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
    c.Method("SetLock", &T::SetLock, Public);
    c.Method("CheckAndDownloadMissingItems", &T::CheckAndDownloadMissingItems, Public);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
    c.Property("Difficulty", &T::get_Difficulty, nullptr, Public);
    c.Property("EventData", &T::get_EventData, nullptr, Public);
}

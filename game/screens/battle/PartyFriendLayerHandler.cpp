/*
 * Runs the choice of a helper before a battle: a chain of coroutines readies content, candidates
 * and thumbnails, then a grid of rows shows the result. With the tutorial done, control passes
 * from the content check through the static OnDLCDownloadComplete event to the candidate load;
 * during the tutorial the load starts directly. The layer shares one candidate list with the grid,
 * sorts it in place and has the first usable row pick itself. Rows and grid talk through the
 * static OnItemIsSelected event: the row sends its index and the grid moves the selection mark.
 * Handlers for these static events are added in OnEnable and removed in OnDisable.
 */
#include "game/screens/battle/PartyFriendLayerHandler.h"

#include "api/services/Debug.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/ResourceService.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/ScreenContentCheck.h"
#include "game/ui/Extensions.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text) { return String::NewUtf8(text); }
// Passes over a missing or destroyed blocking object, so callers need no check of their own.
void SetBlocking(bool shown)
{
    if (Ref<VE::GameObject> blocking = Popups()->get_Blocking(); Alive(blocking))
        blocking->SetActive(shown);
}
// Lets one coroutine wait for another: StartTask runs the inner one on host, and the object
// returned here is what the outer one yields. Without that yield the outer coroutine would go on
// before the inner one had finished.
Ref<System::Object> Until(VE::RiziBehaviour* host, objrt::Coro coroutine)
{
    return Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                   host, Ref<System::Collections::IEnumerator>(std::move(coroutine)))
                                   ->get_UntilDone());
}
// Call this after set_text, because the fitting has to work on the text the label will show. A
// missing label is skipped.
void Fit(const Ref<UILabel>& label)
{
    if (Alive(label))
        GeneralExtensions::ConstraintSize(label, 0, 0);
}
}

// ---- the layer

void PartyFriendLayerHandler::OnEnable()
{
    // The delegate is made once and kept in a field, so that OnDisable can take off the very
    // object added here, and turning the layer on and off again makes no new one.
    if (!m_onDLCComplete)
        m_onDLCComplete = objrt::NewDelegate<UlviAction>(this, &PartyFriendLayerHandler::OnDLCComplete);
    objrt::AddHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

void PartyFriendLayerHandler::OnDisable()
{
    // The event is static and outlives this layer. A handler left on it would start InitFriendData
    // on a layer that is switched off.
    objrt::RemoveHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

void PartyFriendLayerHandler::InitUILayer()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The event type needs the player, its battle data and its event data to be present. If one of
    // the three is null, the choice falls back to QuestType.
    m_friendUIType = player && player->battleData && player->battleData->get_GetEventData() ? QuestEventType::VortexEvent
                                                                                       : QuestEventType::QuestType;
    // Blocking goes up before a coroutine starts, because InitFriendData takes it down as its last
    // step. In the other order, a load that finished without waiting could be followed by a block
    // that nothing lifts.
    SetBlocking(true);
    // Only a player past the tutorial goes through the content check. In the tutorial the
    // candidates load at once, so that path doesn't depend on OnDLCDownloadComplete.
    if (TutorialService::isTutorialCompleted())
        VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(CheckResources()));
    else
        VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(InitFriendData()));
    InitUI();
}

void PartyFriendLayerHandler::InitUI()
{
    // Music is optional here: without the sound service the screen opens silently.
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(Text("BGM_QUEST"), 1.0f, 1.0f, 128);
}

// Does not load the candidates itself. The address of OnDLCDownloadComplete goes to the check, and
// OnDLCComplete, listening on that event, starts InitFriendData. The layer passes itself as the
// downloader's listener, which is why it implements IMultiDownloader.
objrt::Coro PartyFriendLayerHandler::CheckResources()
{
    co_yield Until(this, ScreenContentCheck::Run(this, Ref<UlviBase::IMultiDownloader>(this),
                                           GameUtility::GetOtherObjectsToDownload(true),
                                           "Social Friend Layer Handler ========== Resource Checking time is ",
                                           &S().OnDLCDownloadComplete, &m_downloader, true));
}

void PartyFriendLayerHandler::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    // The version is saved for each download as it succeeds, not in AllDownloadComplete, so files
    // that did arrive are recorded even when others in the same batch fail.
    ScreenContentCheck::SaveVersion(downloader);
}

void PartyFriendLayerHandler::AllDownloadComplete(int32_t failCount)
{
    // Retry count and downloader are passed by address, so the shared helper can update this
    // layer's own fields and a further round starts from the updated values.
    ScreenContentCheck::Complete(Ref<System::Object>(this), failCount, &m_retryCount, &m_downloader,
                           &S().OnDLCDownloadComplete);
}

// Second half of the path begun in CheckResources. The event arguments are not used, since
// InitFriendData reads what it needs from the player.
void PartyFriendLayerHandler::OnDLCComplete(Args)
{
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(InitFriendData()));
}

// Builds m_friendListData, waits until the thumbnails are loaded and the rows made, then lifts the
// block set in InitUILayer. Because of the wait, the player can't act on a half-built list.
objrt::Coro PartyFriendLayerHandler::InitFriendData()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Dropping the earlier list first means that a run which finds no player or no leader ends in
    // the error branch instead of showing old candidates.
    m_friendListData = nullptr;
    // Past the tutorial the candidates are asked for with element 0 and false. During the tutorial
    // the leader's element and true are passed instead, so that branch needs a leader unit.
    if (player && TutorialService::isTutorialCompleted())
        m_friendListData = player->getAllies(static_cast<ELEMENT_TYPE>(0), false);
    else if (player)
    {
        Ref<Unit> leader = player->GetCurrentLeaderUnit();
        // The record is looked up only when a leader exists. A leader without a record still gets
        // candidates, with 0 passed as the element.
        Ref<MUnit> record = leader ? GameUtility::GetUnitData(leader->unit_id).As<MUnit>() : nullptr;
        // Without a leader the player gets a popup and the list stays null, so the check below
        // takes the error branch and the block is still lifted.
        if (!leader)
            Popups()->ShowGeneralInfoPopup(Text("Error"), Text("Please make sure you have a leader unit equip"),
                                           String::Empty(), false, nullptr, false);
        else
            m_friendListData = player->getAllies(
                static_cast<ELEMENT_TYPE>(record ? record->get_UnitElement() : 0), true);
    }
    // An empty list counts like a missing one: no thumbnails are loaded and InitList is not
    // reached, so no rows are created.
    if (m_friendListData && m_friendListData->get_Count() > 0)
        co_yield Until(this, LoadUnitThumbnailData());
    else
        D::Error(Text("There is no friends data from the server"), false);
    // Lifted also when no list could be built, so that the screen stays usable.
    SetBlocking(false);
}

// Needs a list that is not null; InitFriendData checks this before the call. InitList comes after
// the wait, because the rows set their avatar textures while they are being filled.
objrt::Coro PartyFriendLayerHandler::LoadUnitThumbnailData()
{
    auto ids = objrt::New<UnitAssetService::Ids>();
    // Each unit id is taken once, since several candidates can lead with the same unit. Leaders
    // 12, 7, 12 give the ids 12 and 7. A candidate without a leader card adds no id but stays in
    // the list.
    for (Ref<SocialPlayer> candidate : *m_friendListData)
        if (candidate && candidate->leaderCard && !ids->Contains(candidate->leaderCard->unit_id))
            ids->Add(candidate->leaderCard->unit_id);
    Ref<Tasks> tasks = UlviBase::Service::Get<UnitAssetService>()->generateListLoadTask(
        ids, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB), false);
    co_yield Until(this, LoadParallelTask(tasks));
    InitList();
}

// Starts the tasks together and waits for the whole group, rather than loading one after another.
// A null task list adds nothing to the group.
objrt::Coro PartyFriendLayerHandler::LoadParallelTask(Ref<Tasks> tasks)
{
    Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(this));
    for (int32_t i = 0; tasks && i < tasks->get_Count(); ++i)
        parallel->addTask(tasks->get_Item(i));
    // Tasks are added before Start, so that the group holds its full set when it begins and
    // UntilDone covers them all.
    parallel->Start();
    co_yield parallel->get_UntilDone();
}

void PartyFriendLayerHandler::InitList()
{
    const int32_t count = m_friendListData ? m_friendListData->get_Count() : 0;
    D::Log(Text("[PartyFriendLayerHandler] Friend count:" + std::to_string(count)), false);
    if (!Alive(m_friendListHandler))
        return;
    // The list travels as the single slot 0 of a data array, which is the slot
    // PartyFriendMenuItemHandler::SetData reads back. Both places must agree on it.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_friendListData;
    // Data goes in before the rows are created, because a row fills itself in InitItem and
    // PopulateData returns early when it has no list.
    m_friendListHandler->SetData(data);
    m_friendListHandler->CreateList(count);
    // The order of the two sorts matters. Level first, then friends first with a stable sort,
    // gives friends by falling level followed by the others by falling level. Swapped, level would
    // decide and friendship would only break ties.
    SortByLevel();
    SortByType();
    // Comes last because it searches the created rows, which don't exist before CreateList.
    m_friendListHandler->SelectNextAvailableFriendForBattle();
}

void PartyFriendLayerHandler::SortByLevel()
{
    if (!m_friendListData)
        return;
    // The entries are copied out because the list is cleared and refilled below. Refilling keeps
    // the same list object, the one InitList put into the grid's data, so the grid sees the new
    // order without another SetData.
    std::vector<objrt::Handle<SocialPlayer>> order;
    for (Ref<SocialPlayer> p : *m_friendListData)
        order.emplace_back(p);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        // Strictly greater puts high levels first and lets equal levels keep their order. Levels
        // 5, 20, 20, 8 become 20, 20, 8, 5 with the two 20s unswapped.
        return a.Target()->playerLevel > b.Target()->playerLevel;
    });
    m_friendListData->Clear();
    for (const auto& p : order)
        m_friendListData->Add(p.Target());
}

void PartyFriendLayerHandler::SortByType()
{
    if (!m_friendListData)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    std::vector<objrt::Handle<SocialPlayer>> order;
    for (Ref<SocialPlayer> p : *m_friendListData)
        order.emplace_back(p);
    // Without a player nobody counts as a friend, so the comparison is false for each pair and the
    // order stays as it was.
    auto friendOf = [&](const objrt::Handle<SocialPlayer>& p) {
        return player && player->IsFriend(p.Target()->playerKey);
    };
    // True only for a friend against a non-friend, so two of the same kind compare as equal and
    // keep their level order. Stranger 30, friend 20, stranger 10, friend 5 becomes friend 20,
    // friend 5, stranger 30, stranger 10.
    std::stable_sort(order.begin(), order.end(),
                     [&](const auto& a, const auto& b) { return friendOf(a) && !friendOf(b); });
    m_friendListData->Clear();
    for (const auto& p : order)
        m_friendListData->Add(p.Target());
}

// Loads no scene; it closes the topmost popup.
void PartyFriendLayerHandler::GoToBattleConfirmScene()
{
    Popups()->CloseTopestAnimatedPopup(false, true);
}

// ---- the list

void PartyFriendListHandler::OnEnable()
{
    // One delegate is kept for the life of the grid, so the object added here is the one OnDisable
    // removes.
    if (!m_onItemSelected)
        m_onItemSelected = objrt::NewDelegate<UlviAction>(this, &PartyFriendListHandler::OnFriendItemSelected);
    objrt::AddHandler(PartyFriendMenuItemHandler::S().OnItemIsSelected, m_onItemSelected);
}

void PartyFriendListHandler::OnDisable()
{
    objrt::RemoveHandler(PartyFriendMenuItemHandler::S().OnItemIsSelected, m_onItemSelected);
}

// Passes the count on twice, with the gaps and items per row taken from the public fields. It adds
// a one-argument form beside the inherited CreateList overloads.
void PartyFriendListHandler::CreateList(int32_t count)
{
    MultiDimensionList::CreateList(count, count, m_menuItemPerRow, m_menuWidthGap, m_menuHeightGap,
                                   ListType::Horizontal, false);
}

void PartyFriendListHandler::SelectNextAvailableFriendForBattle()
{
    for (Ref<VE::GameObject> row : *m_createdItems)
    {
        Ref<PartyFriendMenuItemHandler> item = Alive(row) ? row->GetComponent<PartyFriendMenuItemHandler>() : nullptr;
        // A row has no m_friendData until PopulateData has run with a valid index, so unfilled
        // rows are passed over along with those still cooling down.
        if (Alive(item) && item->m_friendData && item->m_friendData->CanUseForBattle())
        {
            // Goes through the same event as a tap, so OnFriendItemSelected marks the row and
            // other listeners learn of the choice in the same way. The return keeps later rows
            // from replacing it.
            item->SelectFriendForBattle();
            return;
        }
    }
}

// Expects the array built by SelectFriendForBattle, with the boxed row index in slot 0. Bad input
// leaves the present selection alone, because the marks are cleared only after the chosen row has
// been found.
void PartyFriendListHandler::OnFriendItemSelected(Args param)
{
    // The null test on slot 0 has to come before Unbox below, which needs a boxed value.
    if (!param || param->Length() < 1 || !(*param)[0])
        return;
    const int32_t index = objrt::Unbox<int32_t>((*param)[0]);
    if (index < 0 || index >= m_createdItems->get_Count())
        return;
    Ref<VE::GameObject> chosen = m_createdItems->get_Item(index);
    Ref<PartyFriendMenuItemHandler> item = Alive(chosen) ? chosen->GetComponent<PartyFriendMenuItemHandler>() : nullptr;
    if (!Alive(item))
        return;
    // Clearing every live row first and marking one afterwards keeps at most one row selected,
    // whichever row was selected before.
    for (Ref<VE::GameObject> row : *m_createdItems)
        if (Ref<PartyFriendMenuItemHandler> other = Alive(row) ? row->GetComponent<PartyFriendMenuItemHandler>() : nullptr;
            Alive(other))
            other->SetSelected(false);
    item->SetSelected(true);
}

// With four rows the valid indexes are 0 to 3; -1 or 4 reports an error and returns null, so
// callers must be ready for null.
Ref<VE::GameObject> PartyFriendListHandler::GetFriendListItemAtIndex(int32_t index)
{
    if (index < 0 || index >= m_createdItems->get_Count())
    {
        D::Error(Text("Index out of bounds!"), false);
        return nullptr;
    }
    return m_createdItems->get_Item(index);
}

void PartyFriendListHandler::ClearAllItems()
{
    for (Ref<VE::GameObject> row : *m_createdItems)
        if (Alive(row))
            VE::Object::DestroyImmediate(row);
    // Cleared after the loop, because clearing inside it would change the list being walked.
    // Afterwards no reference to a destroyed row remains in it.
    m_createdItems->Clear();
}

// ---- a row

void PartyFriendMenuItemHandler::ctor()
{
    MultiDimensionListItem::ctor();
    // Row indexes start at 0, so -1 can't be mistaken for a row.
    m_selectIdx = -1;
}

void PartyFriendMenuItemHandler::OnEnable()
{
    MultiDimensionListItem::OnEnable();
    if (!m_onTooltipPress)
        m_onTooltipPress = objrt::NewDelegate<UlviAction>(this, &PartyFriendMenuItemHandler::OnShowUnitDetailsPopup);
    // The tooltip event is static, so a press on one row reaches the handlers of the others too.
    // OnShowUnitDetailsPopup sorts out which row was meant.
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onTooltipPress);
}

void PartyFriendMenuItemHandler::OnDisable()
{
    MultiDimensionListItem::OnDisable();
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onTooltipPress);
}

// Fills the row as its last step, once the base class has set it up. SetData must have supplied
// the list by then, or the row stays without content.
void PartyFriendMenuItemHandler::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                          int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                          bool loop)
{
    m_dataIndex = index;
    get_gameObject()->set_name(Text(std::to_string(index)));
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    PopulateData(index);
}

void PartyFriendMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Null or empty data drops the list, after which PopulateData leaves the row as it is.
    m_friendListData = data && data->Length() > 0 ? (*data)[0].As<Candidates>() : nullptr;
}

void PartyFriendMenuItemHandler::UpdateItem(int32_t index)
{
    // Stored before the base call, as in InitItem, so base code that reads m_dataIndex meets the
    // new value.
    m_dataIndex = index;
    MultiDimensionListItem::UpdateItem(index);
}

// Copies one candidate into the row's fields and widgets. An index outside the list changes
// nothing. A candidate without a leader card still gets a name, status and level 0, but neither
// avatar nor rarity is set.
void PartyFriendMenuItemHandler::PopulateData(int32_t index)
{
    if (!m_friendListData || index < 0 || index >= m_friendListData->get_Count())
        return;
    m_friendData = m_friendListData->get_Item(index);
    if (!m_friendData)
        return;
    m_unitData = m_friendData->leaderCard;
    m_friendName = m_friendData->playerName;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    m_isFriend = player && player->IsFriend(m_friendData->playerKey);
    if (Alive(m_playerName))
        m_playerName->set_text(m_friendName);
    // The plain caption is kept in a field because UpdateFriendTimer overwrites the label with a
    // count-down and needs the caption again when the candidate becomes available.
    m_statusText = LocalizationService::GetLocalizedText(
        Text(m_isFriend ? LocalizationConstant::FRIEND_TEXT : LocalizationConstant::ADVENTURER_TEXT), get_gameObject());
    if (Alive(m_status))
        m_status->set_text(m_statusText);
    if (Alive(m_level))
    {
        Ref<String> caption =
            LocalizationService::GetLocalizedText(Text(LocalizationConstant::UNIT_LEVEL_TEXT), get_gameObject());
        // Joins caption and level with a space: caption "Level" and level 12 give "Level 12". A
        // null caption counts as empty text.
        m_level->set_text(Text((caption ? objrt::ToUtf8(caption) : std::string()) + " " +
                               std::to_string(m_unitData ? m_unitData->GetCurrentLevel() : 0)));
    }
    Fit(m_playerName);
    Fit(m_status);
    Fit(m_level);
    if (m_unitData && Alive(m_avatarTexture))
    {
        MorvaCommon::SetUnitIconTexture(m_avatarTexture, m_unitData->unit_id, false);
        m_avatarTexture->set_color(VE::Color(1, 1, 1, 1));
    }
    if (Alive(m_tickSpriteIcon))
        m_tickSpriteIcon->get_gameObject()->SetActive(false);
    if (m_unitData && Alive(m_unitRarityControl))
        m_unitRarityControl->SetRarity(m_unitData->GetRarity(), true);
    // Runs after the avatar colour is set to full alpha. A blocked row is dimmed in here, and
    // setting the colour later would brighten its avatar again until the next frame.
    UpdateFriendTimer();
}

// Negative time is treated as zero and shows "00:00:00". For 3725 seconds the parts are 1, 62 % 60
// = 2 and 3725 % 60 = 5, giving "01:02:05". The remainders keep each part within two digits, so
// the text fits the buffer easily.
std::string PartyFriendMenuItemHandler::GetFormattedTimeLeft(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// Called every frame and after filling, so it must be cheap when nothing changes. The blocker
// object's active flag serves as memory of the last state: showing means the row was blocked until
// now.
void PartyFriendMenuItemHandler::UpdateFriendTimer()
{
    if (!m_friendData)
        return;
    // Switches the click sound and the tooltip on the row together, so a blocked row neither
    // sounds nor opens unit details.
    auto touch = [&](bool enabled) {
        if (Ref<UIButtonSound> sound = GetComponent<UIButtonSound>(); Alive(sound))
            sound->set_enabled(enabled);
        if (Ref<MorvaPopupTooltip> tooltip = GetComponent<MorvaPopupTooltip>(); Alive(tooltip))
            tooltip->set_enabled(enabled);
    };
    if (m_friendData->CanUseForBattle())
    {
        // An available row whose blocker is already hidden leaves here, so the text and alpha
        // below are restored once, at the change, and not on each frame.
        if (!Alive(m_blockerObject) || !m_blockerObject->get_activeSelf())
            return;
        m_blockerObject->SetActive(false);
        touch(true);
        if (Alive(m_status))
        {
            // Starts again from the stored caption, since the label holds the count-down at this
            // moment. The bracketed prefix is a colour tag.
            m_status->set_text(Text("[2AFF00]" + (m_statusText ? objrt::ToUtf8(m_statusText) : std::string())));
            Fit(m_status);
        }
        MorvaUtility::SetAlphaForAllChildren(get_gameObject(), 1.0f);
        return;
    }
    if (Alive(m_blockerObject) && !m_blockerObject->get_activeSelf())
        m_blockerObject->SetActive(true);
    touch(false);
    if (Alive(m_status))
    {
        // Rewritten on each call while the candidate is cooling down, so the count-down keeps
        // moving. Fit follows because the text has changed.
        m_status->set_text(
            Text("[FF5319]Available in: [FFFFFF]" + GetFormattedTimeLeft(m_friendData->GetRemainingCooldownTime())));
        Fit(m_status);
    }
    MorvaUtility::SetAlphaForAllChildren(get_gameObject(), 0.5f);
}

// Changes this row alone. That no other row stays marked is seen to by OnFriendItemSelected, which
// clears the rest first.
void PartyFriendMenuItemHandler::SetSelected(bool selected)
{
    m_isSelected = selected;
    if (Alive(m_selectedFriendIcon))
        m_selectedFriendIcon->SetActive(selected);
    if (Alive(m_tickSpriteIcon))
        m_tickSpriteIcon->get_gameObject()->SetActive(selected);
    if (Alive(m_selectedBgObj))
        if (Ref<UISprite> background = m_selectedBgObj->GetComponent<UISprite>(); Alive(background))
            GeneralExtensions::SetSprite(
                background, Text(selected ? "cell_container_3Parts_selected" : "cell_container_3Parts"), true, false);
}

bool PartyFriendMenuItemHandler::IsFriendAvailableForBattle()
{
    return m_friendData && m_friendData->CanUseForBattle();
}

// Makes no availability check of its own; both callers in this class and the grid test
// CanUseForBattle first. The array order, index then candidate, is what listeners rely on.
void PartyFriendMenuItemHandler::SelectFriendForBattle()
{
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(m_currentIndex);
    (*args)[1] = m_friendData;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnItemIsSelected, args);
}

// Handles a tap on the row. A candidate still cooling down is ignored, so the earlier choice
// stands.
void PartyFriendMenuItemHandler::OnFriendSelected()
{
    if (IsFriendAvailableForBattle())
        SelectFriendForBattle();
}

void PartyFriendMenuItemHandler::OnShowUnitDetailsPopup(Args param)
{
    Ref<VE::GameObject> pressed = param && param->Length() > 0 ? (*param)[0].As<VE::GameObject>() : nullptr;
    // Compares object identity, so of all the rows hearing the press only the pressed one opens
    // the popup. It stays shut during the tutorial and for a row without a unit.
    if (Alive(pressed) && pressed.Raw() == get_gameObject().Raw() && TutorialService::isTutorialCompleted() &&
        m_unitData)
        Popups()->ShowUnitDetailPopup(m_unitData);
}

void PartyFriendMenuItemHandler::Update()
{
    MultiDimensionListItem::Update();
    // Checking each frame lets a row unlock by itself when its cooldown ends, with no event
    // needed.
    UpdateFriendTimer();
}
}

using namespace objrt::attrs;

// The numbers repeat those of the enum in the header and must change together with them.
OBJRT_REGISTER(game::QuestEventType, "", "QuestEventType")
{
    c.Enum({{"QuestType", 0}, {"VortexEvent", 1}});
}

// Makes the layer's members reachable by name. State filled at run time is marked NotSerialized,
// while m_friendListHandler is public and left unmarked. A renamed method needs its string here
// checked as well.
OBJRT_REGISTER(game::PartyFriendLayerHandler, "", "PartyFriendLayerHandler")
{
    using T = game::PartyFriendLayerHandler;
    c.Ctor(&T::ctor);
    c.Implements<UlviBase::IMultiDownloader>();
    c.StaticField("OnDLCDownloadComplete", &T::Statics::OnDLCDownloadComplete, Public);
    c.Field("m_friendListHandler", &T::m_friendListHandler, Public);
    c.Field("m_friendListData", &T::m_friendListData, Private | NotSerialized);
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_friendUIType", &T::m_friendUIType, Private | NotSerialized);
    c.Field("m_downloader", &T::m_downloader, Private | NotSerialized);
    c.Field("m_retryCount", &T::m_retryCount, Private | NotSerialized);
    c.Field("m_onDLCComplete", &T::m_onDLCComplete, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("GoToBattleConfirmScene", &T::GoToBattleConfirmScene, Public);
    c.Method("InitUILayer", &T::InitUILayer, Public);
    c.Method("InitUI", &T::InitUI, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitFriendData", &T::InitFriendData, Public);
    c.Method("CheckResources", &T::CheckResources, Public);
    c.Method("LoadUnitThumbnailData", &T::LoadUnitThumbnailData, Public);
    c.Method("LoadParallelTask", &T::LoadParallelTask, Public);
    c.Method("InitList", &T::InitList, Public);
    c.Method("SortByLevel", &T::SortByLevel, Public);
    c.Method("SortByType", &T::SortByType, Public);
    c.Method("OnDLCComplete", &T::OnDLCComplete, Public);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
}

OBJRT_REGISTER(game::PartyFriendListHandler, "", "PartyFriendListHandler")
{
    using T = game::PartyFriendListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_itemListSize", &T::m_itemListSize, Public);
    c.Field("m_menuItemPerRow", &T::m_menuItemPerRow, Public);
    c.Field("m_menuVisibleRow", &T::m_menuVisibleRow, Public);
    c.Field("m_menuWidthGap", &T::m_menuWidthGap, Public);
    c.Field("m_menuHeightGap", &T::m_menuHeightGap, Public);
    c.Field("m_onItemSelected", &T::m_onItemSelected, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    // The signature is spelled out because CreateList is overloaded, and the bare member pointer
    // would be ambiguous.
    c.Method<void(int32_t)>("CreateList", &T::CreateList, Public);
    c.Method("SelectNextAvailableFriendForBattle", &T::SelectNextAvailableFriendForBattle, Public);
    c.Method("OnFriendItemSelected", &T::OnFriendItemSelected, Public);
    c.Method("GetFriendListItem", &T::GetFriendListItem, Public);
    c.Method("GetFriendListItemAtIndex", &T::GetFriendListItemAtIndex, Public);
    c.Method("ClearAllItems", &T::ClearAllItems, Public);
}

OBJRT_REGISTER(game::PartyFriendMenuItemHandler, "", "PartyFriendMenuItemHandler")
{
    using T = game::PartyFriendMenuItemHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnItemIsSelected", &T::Statics::OnItemIsSelected, Public);
    c.StaticField("onFriendSelected", &T::Statics::onFriendSelected, Public);
    c.Field("m_isSelected", &T::m_isSelected, Private | NotSerialized);
    c.Field("m_selectIdx", &T::m_selectIdx, Private | NotSerialized);
    c.Field("m_selectedBgObj", &T::m_selectedBgObj, Public);
    c.Field("m_selectedFriendIcon", &T::m_selectedFriendIcon, Public);
    c.Field("m_playerName", &T::m_playerName, Public);
    c.Field("m_status", &T::m_status, Public);
    c.Field("m_level", &T::m_level, Public);
    c.Field("m_tickSpriteIcon", &T::m_tickSpriteIcon, Public);
    c.Field("m_avatarTexture", &T::m_avatarTexture, Public);
    c.Field("m_blockerObject", &T::m_blockerObject, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_friendName", &T::m_friendName, Private | NotSerialized);
    c.Field("m_isFriend", &T::m_isFriend, Private | NotSerialized);
    c.Field("m_friendLevel", &T::m_friendLevel, Private | NotSerialized);
    c.Field("m_statusText", &T::m_statusText, Private | NotSerialized);
    c.Field("m_friendListData", &T::m_friendListData, Private | NotSerialized);
    c.Field("m_friendData", &T::m_friendData, Private | NotSerialized);
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_onTooltipPress", &T::m_onTooltipPress, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("OnFriendSelected", &T::OnFriendSelected, Public);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("UpdateFriendTimer", &T::UpdateFriendTimer, Public);
    c.Method("SetSelected", &T::SetSelected, Public);
    c.Method("IsFriendAvailableForBattle", &T::IsFriendAvailableForBattle, Public);
    c.Method("SelectFriendForBattle", &T::SelectFriendForBattle, Public);
    c.Method("OnShowUnitDetailsPopup", &T::OnShowUnitDetailsPopup, Public);
    c.Property("isSelected", &T::get_isSelected, nullptr, Public);
    c.Property("selectIdx", &T::get_selectIdx, &T::set_selectIdx, Public);
    c.Property("FriendName", &T::get_FriendName, nullptr, Public);
    c.Property("IsFriend", &T::get_IsFriend, nullptr, Public);
    c.Property("FriendLevel", &T::get_FriendLevel, nullptr, Public);
    c.Property("GetFriendData", &T::get_GetFriendData, nullptr, Public);
    c.Method("Update", &T::Update, Public);
}

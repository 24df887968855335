/*
 * Declares the three cooperating parts of the helper choice: a layer that owns the loading, a grid
 * that owns the rows and a row that shows one candidate. The layer holds the grid by reference and
 * passes it the candidate list; the grid finds its rows as components on the created objects.
 * Calls run downward from layer to grid to row, while a choice travels upward through a static
 * event, so a row needs no pointer to its grid.
 */
#pragma once
// The helper choice before a quest or event battle: the layer makes sure the
// content is present, asks the player data for the helper candidates, loads their
// leader units' thumbnails and fills the grid list, whose first candidate that can
// help is chosen at once. A row shows one candidate with a count-down while a
// friend cannot help yet; choosing a row raises OnItemIsSelected, which the battle
// setup layer takes as the squad's helper.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Downloader.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "objrt/coro.h"

namespace UlviBase
{
class Task;
}

namespace game
{
class SocialPlayer;
class Unit;
class UILabel;
class UISprite;
class UITexture;
class UnitRarityControlNew;
class PartyFriendListHandler;

// Which kind of battle the helper choice is for.
enum class QuestEventType : int32_t
{
    // Also the fallback when no player or event data is found. Both values are repeated by number
    // in the registration.
    QuestType = 0,
    VortexEvent = 1,
};

// Starts its work in Awake and carries it on in coroutines, so m_friendListData can be null for
// some time after the layer appears. Code that reads it should allow for that.
class PartyFriendLayerHandler : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(PartyFriendLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Candidates = System::Collections::Generic::List<objrt::Ref<SocialPlayer>>;
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // Shared by all instances of the layer. It links the content check to the candidate load:
        // its address goes to the check, and OnDLCComplete listens on it.
        objrt::Ref<UlviAction> OnDLCDownloadComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PartyFriendLayerHandler>(); }

    objrt::Ref<PartyFriendListHandler> m_friendListHandler;
    // The same list object is given to the grid, so reorder it in place. Assigning a new list here
    // would leave the grid with the old one.
    objrt::Ref<Candidates> m_friendListData;
    objrt::Ref<Unit> m_unitData;
    // Set once in InitUILayer from the player's battle data.
    QuestEventType m_friendUIType;
    bool m_isListSorted;
    bool m_sortByType;
    // Filled through its address by the content check, and passed on again when the downloads end.
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    // Carried across download rounds by ScreenContentCheck::Complete, which receives its address.
    int32_t m_retryCount;
    // Kept so that the same delegate can be added and later removed.
    objrt::Ref<UlviAction> m_onDLCComplete;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() { InitUILayer(); }
    void OnEnable();
    void OnDisable();

    void InitUILayer();
    void InitUI();
    void InitLocalizedText() {}
    // The coroutines build on one another: InitFriendData waits for LoadUnitThumbnailData, which
    // waits for LoadParallelTask and then calls InitList.
    objrt::Coro InitFriendData();
    objrt::Coro CheckResources();
    objrt::Coro LoadUnitThumbnailData();
    objrt::Coro LoadParallelTask(objrt::Ref<Tasks> tasks);
    void InitList();
    void SortByLevel();
    // Meant to follow SortByLevel, whose order it keeps within friends and within the others.
    void SortByType();
    void OnDLCComplete(Args);
    void GoToBattleConfirmScene();

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    // Single failures need no action here, because their number arrives in AllDownloadComplete as
    // failCount.
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    // Empty because this layer shows no progress; the interface still requires the method.
    void DownloadProgress(int32_t, int32_t, int32_t) override {}
};

// Keeps one selected row among its created items. Rows report to it through their static event and
// it answers by calling SetSelected on them.
class PartyFriendListHandler : public MultiDimensionList
{
    OBJRT_CLASS(PartyFriendListHandler, MultiDimensionList)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    int32_t m_itemListSize;
    // Together with the two gap fields this shapes the grid, so these values must be set before
    // CreateList runs.
    int32_t m_menuItemPerRow;
    int32_t m_menuVisibleRow;
    int32_t m_menuWidthGap;
    int32_t m_menuHeightGap;
    objrt::Ref<UlviAction> m_onItemSelected;

    void ctor() { MultiDimensionList::ctor(); }
    void Init() override {}
    void OnEnable() override;
    // Takes the handler off the rows' static event, so a hidden grid no longer reacts to choices.
    void OnDisable() override;
    using MultiDimensionList::CreateList;
    // A function with this name hides the inherited ones in C++; the using line above keeps the
    // base overloads callable.
    void CreateList(int32_t count);
    // The first created row whose candidate can help now is chosen; none otherwise.
    void SelectNextAvailableFriendForBattle();
    void OnFriendItemSelected(Args param);
    // Hands out the grid's own list, not a copy, so changes made by a caller affect the grid.
    objrt::Ref<ListRecycling::Items> GetFriendListItem() { return m_createdItems; }
    objrt::Ref<VantaEngine::GameObject> GetFriendListItemAtIndex(int32_t index);
    void ClearAllItems();
};

// Shows one entry of the shared list. SetData must come before InitItem, and from then on Update
// keeps the cooldown display current. Labels, sprites and the blocker may be missing; each is
// tested before use.
class PartyFriendMenuItemHandler : public MultiDimensionListItem
{
    OBJRT_CLASS(PartyFriendMenuItemHandler, MultiDimensionListItem)

public:
    using Candidates = System::Collections::Generic::List<objrt::Ref<SocialPlayer>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // [row index, candidate]
        objrt::Ref<UlviAction> OnItemIsSelected;
        objrt::Ref<UlviAction> onFriendSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PartyFriendMenuItemHandler>(); }

    bool m_isSelected;
    int32_t m_selectIdx;
    objrt::Ref<VantaEngine::GameObject> m_selectedBgObj;
    objrt::Ref<VantaEngine::GameObject> m_selectedFriendIcon;
    objrt::Ref<UILabel> m_playerName;
    objrt::Ref<UILabel> m_status;
    objrt::Ref<UILabel> m_level;
    objrt::Ref<UISprite> m_tickSpriteIcon;
    objrt::Ref<UITexture> m_avatarTexture;
    objrt::Ref<VantaEngine::GameObject> m_blockerObject;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<System::String> m_friendName;
    bool m_isFriend;
    int32_t m_friendLevel;
    // Plain localized caption without a colour tag, used to restore the label after a count-down.
    objrt::Ref<System::String> m_statusText;
    objrt::Ref<Candidates> m_friendListData;
    objrt::Ref<SocialPlayer> m_friendData;
    // The candidate's leader card; null when the candidate has none.
    objrt::Ref<Unit> m_unitData;
    objrt::Ref<UlviAction> m_onTooltipPress;

    void ctor();
    void OnEnable() override;
    void OnDisable() override;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t index);
    void UpdateFriendTimer();
    static std::string GetFormattedTimeLeft(int64_t seconds);
    void SetSelected(bool selected);
    // False for a row that has not been filled yet, as well as for one that is cooling down.
    bool IsFriendAvailableForBattle();
    void SelectFriendForBattle();
    void OnFriendSelected();
    void OnShowUnitDetailsPopup(Args param);
    void Update();

    bool get_isSelected() { return m_isSelected; }
    int32_t get_selectIdx() { return m_selectIdx; }
    void set_selectIdx(int32_t value) { m_selectIdx = value; }
    objrt::Ref<System::String> get_FriendName() { return m_friendName; }
    bool get_IsFriend() { return m_isFriend; }
    int32_t get_FriendLevel() { return m_friendLevel; }
    objrt::Ref<SocialPlayer> get_GetFriendData() { return m_friendData; }
};
}

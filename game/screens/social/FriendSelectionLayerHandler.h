#pragma once
// The older choice of an ally: after the tutorial the content of the friends',
// strangers' and requesters' leader units is checked first; the candidates are the
// player data's allies (during the tutorial three bots of the leader's element), one
// row each in that order, a friend who helped within the hour covered with a
// count-down. The first usable row is chosen at once; choosing a row raises
// OnItemIsSelected with its index and player.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Downloader.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

#include <string>

namespace game
{
class SocialPlayer;
class Unit;
class UILabel;
class UITexture;
class FriendListHandler;

class FriendSelectionLayerHandler : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(FriendSelectionLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Candidates = System::Collections::Generic::List<objrt::Ref<SocialPlayer>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnDLCDownloadComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<FriendSelectionLayerHandler>(); }

    objrt::Ref<FriendListHandler> m_friendListHandler;
    objrt::Ref<UILabel> m_friendListLabel;
    objrt::Ref<Candidates> m_friendListData;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_retryCount;
    objrt::Ref<UlviAction> m_onUpdateUnitInfo;
    objrt::Ref<UlviAction> m_onDLCComplete;

    void ctor();
    void Awake() { InitUILayer(); }
    void OnEnable();
    void OnDisable();
    void InitUILayer();
    objrt::Coro CheckResources();
    objrt::Coro InitFriendData();
    objrt::Coro LoadUnitThumbnailData();
    objrt::Coro LoadParallelTask(objrt::Ref<System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>> tasks);
    void InitList();
    void OnDLCComplete(Args);
    void OnUpdateUnitInfo(Args) {}
    void GoToBattleConfirmScene();

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW>,
                               objrt::Ref<System::String>) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t, int32_t, int32_t) override {}
};

class FriendListHandler : public UIObjectList
{
    OBJRT_CLASS(FriendListHandler, UIObjectList)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    int32_t m_displayHeight;
    int32_t m_gapHeight;
    int32_t m_selectedItemIndex;
    // Whether a candidate was chosen (m_selectedItemIndex is its data index).
    objrt::Bool m_hasSelection;
    objrt::Ref<UlviAction> m_onItemSelected;

    void ctor();
    void Init() override {}
    void OnEnable();
    void OnDisable();
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    // The first created row whose player can help now is chosen; none otherwise.
    void SelectNextAvailableFriendForBattle();
    void OnFriendItemSelected(Args param);
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }
};

class FriendMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(FriendMenuItemHandler, UIObjectListItem)

public:
    using Candidates = System::Collections::Generic::List<objrt::Ref<SocialPlayer>>;
    struct Statics
    {
        // [row index, player]
        objrt::Ref<UlviAction> OnItemIsSelected;
        objrt::Ref<UlviAction> onFriendSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<FriendMenuItemHandler>(); }

    objrt::Ref<VantaEngine::GameObject> m_selectedBgObj;
    objrt::Ref<VantaEngine::GameObject> m_selectBtnObj;
    objrt::Ref<UILabel> m_playerName;
    objrt::Ref<UILabel> m_status;
    objrt::Ref<UILabel> m_level;
    objrt::Ref<UILabel> m_honor;
    objrt::Ref<UILabel> m_btnSelectLabel;
    objrt::Ref<UILabel> m_timerLabel;
    objrt::Ref<VantaEngine::GameObject> m_bgOverlay;
    objrt::Ref<UITexture> m_avatarTexture;
    objrt::Ref<VantaEngine::GameObject> m_blockerObject;

    objrt::Bool m_isSelected;
    int32_t m_selectIdx;
    objrt::Ref<Candidates> m_friendListData;
    objrt::Ref<SocialPlayer> m_friendData;
    objrt::Ref<Unit> m_unitData;
    objrt::Ref<System::String> m_friendName;
    objrt::Bool m_isFriend;
    int32_t m_friendHonor;

    void ctor();
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateData();
    void Update();
    void UpdateFriendTimer();
    // "HH:MM:SS" of the seconds, the hours without whole days.
    static std::string GetFormattedTimeLeft(int64_t seconds);
    void OnFriendSelected();
    void SelectFriendForBattle();
    bool IsFriendAvailableForBattle();
    void setSelected(bool selected);
    objrt::Ref<SocialPlayer> GetFriendData() { return m_friendData; }

    objrt::Ref<VantaEngine::GameObject> get_getSelectBtnObj() { return m_selectBtnObj; }
    objrt::Ref<System::String> get_FriendName() { return m_friendName; }
    bool get_IsFriend() { return m_isFriend; }
    int32_t get_FriendLevel();
    int32_t get_FriendHonor() { return m_friendHonor; }
    bool get_isSelected() { return m_isSelected; }
    void set_isSelected(bool v) { m_isSelected = v; }
    int32_t get_selectIdx() { return m_selectIdx; }
    void set_selectIdx(int32_t v) { m_selectIdx = v; }
};
}

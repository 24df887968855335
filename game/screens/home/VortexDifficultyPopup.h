/*
 * Ties three types together: the popup, its location list and the rows of that list. A row refers
 * back to both the list handler and the popup, while the popup holds the event, the chosen
 * location and the state of a running download. Init comes in two forms, one with the event alone
 * and one that also names a location; Start adds just the localized text. The popup is itself the
 * delegate of its downloader, so download reports arrive at its own overrides.
 */
#pragma once
// The difficulty choice of an event: Easy, Medium and Hard start the event's first,
// second and third location after the try-limit and unlock-level tests, through
// the same start request and answer handling as the event layer, and open the
// dungeon confirmation of the chosen location. Its prefab also holds a location
// list with per-location locks.
#include "api/Behaviours.h"
#include "game/base/Downloader.h"
#include "game/data/player/BattleData.h"
#include "game/data/records/EventRecords.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class StaminaBarLayerHandler;
class UILabel;
class UISprite;
class VortexDifficultyPopup;

class VortexDifficultyListHandler : public UIObjectList
{
    OBJRT_CLASS(VortexDifficultyListHandler, UIObjectList)

public:
    // The constructor gives these three no value, unlike the event layer's list, whose constructor
    // sets a height of 130 and a gap of 10.
    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    // The popup has a location list reference of its own. Setting one does not change the other,
    // so code that swaps the list has to update both.
    objrt::Ref<EventLocations> m_locationDataList;

    void ctor() { UIObjectList::ctor(); }
    void InitList(int32_t count, ListType listType, bool loop);
    void RefreshListContent(int32_t index) override;
    objrt::Ref<EventLocations> get_LocationDataList() { return m_locationDataList; }
};

class VortexDifficultyItem : public UIObjectListItem
{
    OBJRT_CLASS(VortexDifficultyItem, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelEnergyValue;
    objrt::Ref<UISprite> m_spriteIcon;
    objrt::Ref<UISprite> m_spriteEnergy;
    objrt::Ref<UISprite> m_spriteBackground;
    objrt::Ref<VantaEngine::GameObject> m_lockIcon;
    objrt::Ref<VortexDifficultyListHandler> m_vortexDifficultyListHandler;
    objrt::Ref<VortexDifficultyPopup> m_vortexDifficultyPopup;
    objrt::Ref<MEventLocationData> m_locationData;

    void ctor() { UIObjectListItem::ctor(); }
    // Both methods are empty, so a row's text does not depend on whether it has started.
    void Start() {}
    void InitLocalizedText() {}
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void SetLock(bool locked);
    objrt::Ref<MEventLocationData> get_LocationData() { return m_locationData; }

private:
    // The index comes in as an argument here, whereas the event layer's row reads it from
    // m_dataIndex.
    void PopulateData(int32_t index);
};

class VortexDifficultyPopup : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(VortexDifficultyPopup, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<UILabel> m_title;
    objrt::Ref<UILabel> m_easyLabel;
    objrt::Ref<UILabel> m_mediumLabel;
    objrt::Ref<UILabel> m_hardLabel;
    objrt::Ref<UILabel> m_numTriesLabel;
    objrt::Ref<UISprite> m_imgNormal;
    objrt::Ref<VantaEngine::GameObject> m_lockNormal;
    objrt::Ref<UISprite> m_imgHard;
    objrt::Ref<VantaEngine::GameObject> m_lockHard;
    objrt::Ref<VortexDifficultyListHandler> m_vortexDifficultyListHandler;
    objrt::Ref<UILabel> m_numTriesValue;
    objrt::Ref<UILabel> m_energyUseValue;
    objrt::Ref<VantaEngine::GameObject> m_difficultyList;
    objrt::Ref<MEventData> m_eventData;
    objrt::Ref<EventLocations> m_locationDataList;
    objrt::Ref<MEventLocationData> m_locationData;
    DIFFICULTY m_difficulty;
    int32_t missionID;
    objrt::Ref<StaminaBarLayerHandler> m_staminaHandler;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_retryCount;
    // The two back actions differ in type: the platform's takes no arguments, while a UlviAction
    // handler receives an Args array, as OnBackButtonClicked does.
    objrt::Ref<System::Action<>> m_platformBack;
    objrt::Ref<UlviAction> m_headerBack;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Init(objrt::Ref<MEventData> eventData);
    void Init(objrt::Ref<MEventData> eventData, objrt::Ref<MEventLocationData> locationData);
    void Start() { InitLocalizedText(); }
    void InitLocalizedText();
    void OnEnable();
    void OnDisable();
    void OnDifficultyClicked(objrt::Ref<VantaEngine::GameObject> button);
    void StartEventRequestCompleted(Args param);
    void EnterFight();
    void OnCloseBtnClicked();
    void OnBackButtonClicked(Args param);
    void SetLock(objrt::Ref<VantaEngine::GameObject> button, bool locked);
    // The try limit is used up: a limit of 1 or more that the count has reached.
    // A limit below 1 is no limit.
    bool TriesUsedUp();
    DIFFICULTY get_Difficulty() { return m_difficulty; }
    objrt::Ref<MEventData> get_EventData() { return m_eventData; }

    // A coroutine, meant to be handed to StartTask on a behaviour like its counterpart in the
    // event layer, not called as a plain method.
    objrt::Coro CheckAndDownloadMissingItems();
    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    // A single failed file is passed over here; failures count once the whole batch reports its
    // failCount to AllDownloadComplete.
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t, int32_t, int32_t) override {}

private:
    void Send();
};
}

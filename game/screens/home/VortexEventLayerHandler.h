/*
 * The layer hands its event and location list to the list handler as a two-entry array, and each
 * row takes its own location from it by index. Rows keep copies of the values they show, so a
 * click can be answered from the row alone. InitEventData has to come first: it fills the event
 * that Update tests and the stamina handler that a click needs. Download reports come back to the
 * layer through its IMultiDownloader overrides.
 */
#pragma once
// The event layer of one event: its name, picture and timer and the list of its
// locations; a location's battle button starts it (stamina check, start request,
// the answer as the player's battle, the content the waves need, then the battle
// confirmation scene).
#include "api/Behaviours.h"
#include "game/base/Downloader.h"
#include "game/data/records/EventRecords.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class StaminaBarLayerHandler;
class UILabel;
class UITexture;

class VortexEventMenuListHandler : public UIObjectList
{
    OBJRT_CLASS(VortexEventMenuListHandler, UIObjectList)

public:
    // Height and gap together make the row pitch, 140 with the constructor's values.
    int32_t m_displayHeight;
    int32_t m_gapHeight;
    int32_t m_selectedIdx;

    void ctor();
    // Empty on purpose of order: the list is built when the layer calls CreateList, after the data
    // has been set.
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
    void CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool loop);
    void OnBackToQuestClicked();
    int32_t get_createdItemCount() { return m_createdItemCnt; }
    objrt::Ref<ListRecycling::Items> get_createdItems() { return m_createdItems; }
};

// One row object serves different locations while the list is dragged. A field that depends on the
// location must therefore be set in PopulateData, or it would still show the previous location's
// value.
class VortexEventMenuItem : public UIObjectListItem
{
    OBJRT_CLASS(VortexEventMenuItem, UIObjectListItem)

public:
    using Stars = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    // Shared by the whole type and not held per row; reached through the accessor S below.
    struct Statics
    {
        objrt::Ref<UlviAction> OnEventMenuSelected;
        objrt::Ref<UlviAction> OnEventMenuUnSelected;
        static void Init(Statics&) {}
    };
    // Inside this class the name S means this accessor and hides the text helper S of the .cpp
    // file, so member code cannot write S("...") to make a string.
    static Statics& S() { return objrt::StaticsOf<VortexEventMenuItem>(); }

    objrt::Ref<MEventData> m_eventData;
    objrt::Ref<EventLocations> m_locationDataList;
    objrt::Ref<MEventLocationData> m_locationData;
    uint32_t m_locationID;
    int32_t m_difficulty;
    objrt::Ref<System::String> m_name;
    int32_t m_staminaCost;
    objrt::Bool m_isNewLocation;
    objrt::Ref<System::String> m_eventID;
    // Holds the four star objects in the order 1 to 4; PopulateData shows as many from the front
    // as the difficulty says.
    objrt::Ref<Stars> m_difficultyList;
    objrt::Ref<VantaEngine::GameObject> m_starIconObj_1;
    objrt::Ref<VantaEngine::GameObject> m_starIconObj_2;
    objrt::Ref<VantaEngine::GameObject> m_starIconObj_3;
    objrt::Ref<VantaEngine::GameObject> m_starIconObj_4;
    objrt::Ref<UILabel> m_eventTitleLabel;
    objrt::Ref<UILabel> m_staminaCostLabel;
    objrt::Ref<VantaEngine::GameObject> m_lockedBG;
    objrt::Ref<VantaEngine::GameObject> m_lockedIcon;
    // Shown for even indexes only, so that neighbouring rows differ.
    objrt::Ref<VantaEngine::GameObject> m_bgSpriteObject;
    objrt::Ref<VantaEngine::GameObject> m_selectorObj;
    int32_t m_selectedIdx;
    Vector3 m_worldPos;

    void ctor();
    void Awake();
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    objrt::Ref<MEventData> get_EventData() { return m_eventData; }
    objrt::Ref<MEventLocationData> get_LocationData() { return m_locationData; }
    uint32_t get_LocationID() { return m_locationID; }
    int32_t get_StaminaCost() { return m_staminaCost; }
    objrt::Ref<System::String> get_EventID() { return m_eventID; }
    objrt::Ref<System::String> get_Name() { return m_name; }
    int32_t get_Difficulty() { return m_difficulty; }
    bool get_IsNewLocation() { return m_isNewLocation; }

private:
    void PopulateData();
    // The four star objects into m_difficultyList, once.
    void CollectStars();
};

class VortexEventLayerHandler : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(VortexEventLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_eventNameLabel;
    objrt::Ref<UILabel> m_eventTimeLeftLabel;
    objrt::Ref<UITexture> m_creatureSprite;
    objrt::Ref<VortexEventMenuListHandler> m_eventListHandler;
    objrt::Ref<UILabel> m_eventDifficultyLabel;
    objrt::Ref<UILabel> m_timeLeftLabel;
    objrt::Ref<MEventData> m_eventData;
    objrt::Ref<EventLocations> m_locationDataList;
    // True when the event's sd is negative; the time label is then hidden and Update leaves it
    // alone.
    objrt::Bool m_isDailyEvent;
    // Taken from the stamina layer that InitEventData hides. While it is not alive, battle clicks
    // end with an error and send nothing.
    objrt::Ref<StaminaBarLayerHandler> m_staminaHandler;
    // Set once the missing resources are known, and null when there is nothing to download.
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_retryCount;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void InitEventData(objrt::Ref<MEventData> eventData, int32_t imageID);
    void Update();
    void OnBattleEventClicked(objrt::Ref<VantaEngine::GameObject> clicked);
    void StartEventRequestCompleted(Args param);
    objrt::Coro CheckAndDownloadMissingItems();
    void OnCloseClicked();

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    // Single failures and progress are ignored; the outcome is judged by the failCount that
    // AllDownloadComplete receives.
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t, int32_t, int32_t) override {}

private:
    // Hides the layer and opens the battle confirmation scene.
    void EnterBattleConfirm();
};
}

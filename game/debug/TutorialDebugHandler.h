#pragma once
// The tutorial jump list ("TutorialDebugLayer"): one row per checkpoint, End Tutorial
// first; choosing a row jumps the tutorial there or fires the feature's trigger, then
// closes the list and the cheat menu.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class UILabel;
class UISprite;

using CheckpointList = System::Collections::Generic::List<TutorialCPStateID>;

class TutorialDebugListHandler : public UIObjectList
{
    OBJRT_CLASS(TutorialDebugListHandler, UIObjectList)

public:
    objrt::Ref<CheckpointList> m_tutorialData;

    void ctor() { UIObjectList::ctor(); }
    void RefreshListContent(int32_t index) override;
};

class TutorialDebugListItem : public UIObjectListItem
{
    OBJRT_CLASS(TutorialDebugListItem, UIObjectListItem)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // [the chosen TutorialCPStateID].
        objrt::Ref<UlviAction> OnItemClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<TutorialDebugListItem>(); }

    objrt::Ref<UILabel> m_tutorialLabelTitle;
    objrt::Ref<UISprite> m_bgSrpite;
    objrt::Ref<CheckpointList> m_tutorialCheckPointData;

    void ctor() { UIObjectListItem::ctor(); }
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void OnThisItemSelected();
    // An index outside the list logs two errors and keeps the row as it was.
    void PopulateTutorialListData(int32_t index);
};

class TutorialDebugHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TutorialDebugHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<TutorialDebugListHandler> m_tutorialListHandler;
    objrt::Ref<CheckpointList> checkPointListData;
    objrt::Ref<UlviAction> m_selectedHandler;

    void ctor();
    void OnEnable();
    void OnDisable();
    void Start();
    void OnThisItemSelected(Args args);
    void OnCloseButton();
};
}

#pragma once
// The area selection scene: the normal or the heroic areas open to the player on two
// area strips kept in step, the selected area's name, entering its dungeon map, and
// the story of the next location once after a cleared area.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class AreaMenuListHandler;
class AreaFx;
class UILabel;
class ScrollIndicator;

class AreaSelectSceneHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AreaSelectSceneHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using ZoneIds = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using Fxs = System::Collections::Generic::List<objrt::Ref<AreaFx>>;

    objrt::Ref<AreaMenuListHandler> m_areaMenuHandler;
    objrt::Ref<UILabel> m_areaNameLabel;
    objrt::Ref<AreaMenuListHandler> m_heroicAreaMenuHandler;
    objrt::Ref<UILabel> m_heroicAreaNameLabel;
    objrt::Ref<ZoneIds> m_zoneIdList;
    int32_t m_selectedZoneIndex;
    objrt::Bool m_isSelectedValidZone;
    objrt::Ref<ScrollIndicator> m_scrollIndicator;
    objrt::Ref<Fxs> m_areaFxList;
    // The subscriptions held while enabled.
    objrt::Ref<UlviAction> m_onAreaSelected;
    objrt::Ref<UlviAction> m_onBack;

    void ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnAreaSelectButtonClicked();
    void OnNormalClicked();
    void OnHeroicClicked();
    void OnAreaClicked(objrt::Ref<VantaEngine::GameObject> clicked);
    void OnBackButtonClicked(Args);
    void OnAreaSelected(Args args);
    void LoadListForNormalZones();
    void LoadListForEliteDungeon();
    void MoveToPreselectedZone();
    void MoveToLastZoneUnlocked();

private:
    void LoadList(int32_t dungeonKind, const objrt::Ref<AreaMenuListHandler>& list);
    void EnterSelectedArea();
    void ShowNextLocationStory();
};
}

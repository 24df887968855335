#pragma once
// The vortex scene: the bounty page of the daily special events, or the vortex page
// with the menu of the other events and eight resource tiles; the tiles' opening
// days, back navigation, and the reopening of a retried event's difficulty choice.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;
class VortexMenuListHandler;
class BountyListHandler;
class MEventMainData;
class MEventData;
class VortexEventItem;
enum class VORTEX_EVENT_TYPE : int32_t;

class VortexSceneHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VortexSceneHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Events = System::Collections::Generic::List<objrt::Ref<MEventData>>;

    objrt::Ref<UILabel> m_goldShardTitleLabel;
    objrt::Ref<UILabel> m_evoMaterialTitleLabel;
    objrt::Ref<UILabel> m_bountyTitleLabel;
    objrt::Ref<VortexMenuListHandler> m_vortexMenuHandler;
    objrt::Ref<BountyListHandler> m_bountyListHandler;
    GO m_vortexMenu;
    GO m_bountyMenu;
    GO m_goldShardLayer;
    GO m_evoMaterialPlantLayer;
    GO goldMenu;
    GO xpMenu;
    GO fireEvoMenu;
    GO earthEvoMenu;
    GO darkEvoMenu;
    GO waterEvoMenu;
    GO airEvoMenu;
    GO lightEvoMenu;
    int32_t m_selectedZoneIndex;
    objrt::Bool m_isSelectedValidZone;
    objrt::Ref<MEventMainData> m_eventMainData;
    objrt::Ref<Events> m_eventDataList;
    // The subscriptions held while enabled.
    objrt::Ref<System::Action<>> m_platformBack;
    objrt::Ref<UlviAction> m_menuSelected;
    objrt::Ref<UlviAction> m_huntClicked;
    objrt::Ref<UlviAction> m_headerBack;
    objrt::Ref<UlviAction> m_showTooltip;
    objrt::Ref<UlviAction> m_hideTooltip;
    objrt::Ref<UlviAction> m_retryReopen;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void OnEnable();
    void OnDisable();
    void OnBackButtonClicked();
    void OnBackButtonClicked(Args param);
    void OnBackToQuestClicked();
    void OnVortexClicked(GO sender);
    void OnVortexHuntClicked(Args param);
    void OnLeftArrowClicked();
    void OnRightArrowClicked();
    void OnVortexItemClicked(GO obj);
    void OnBountyItemClicked(GO obj);
    void OnShopClicked();
    void OnVortexSelected(Args param);
    void AutoOpenRetryNode(Args param);
    void OnShowToolTip(Args param);
    void OnHideToolTip(Args param);
    static objrt::Ref<Events> FilterEventsForType(bool isSpecial, objrt::Ref<Events> completeList);
    static objrt::Ref<Events> FilterVortexEvent(objrt::Ref<Events> completeList);
    void InitLocalizedText();
    void InitUI();
    void InitEventData();
    void InitUIGoldShard(objrt::Ref<Events> completeList);
    void InitUIEvoMaterial(objrt::Ref<Events> completeList);
    // "OPENS_ON_TEXT", a blank, then the tile type's opening days in the chosen language.
    objrt::Ref<System::String> OpeningDaysText(VORTEX_EVENT_TYPE type);
};
}

#pragma once
// The village screen's buildings as the tutorial reads them: the crafting buildings'
// and the four resource buildings' buttons, each resource building's button carrying
// its ResourceBuildingHandler. The screen itself fills the bodies in.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
// A resource building of the village: whether it has something to collect (a press
// on its button collects it).
class ResourceBuildingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ResourceBuildingHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Bool m_isTappable;

    bool get_isResourceAvailable() { return m_isTappable; }
};

class VillageUIHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VillageUIHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_apothecary;
    objrt::Ref<VantaEngine::GameObject> m_blackSmith;
    objrt::Ref<VantaEngine::GameObject> m_river;
    objrt::Ref<VantaEngine::GameObject> m_mine;
    objrt::Ref<VantaEngine::GameObject> m_forest;
    objrt::Ref<VantaEngine::GameObject> m_farm;

    objrt::Ref<VantaEngine::GameObject> get_GetApothecaryButton() { return m_apothecary; }
    objrt::Ref<VantaEngine::GameObject> get_GetBlacksmithButton() { return m_blackSmith; }
    objrt::Ref<VantaEngine::GameObject> get_GetResourceRiverButton() { return m_river; }
    objrt::Ref<VantaEngine::GameObject> get_GetResourceMineButton() { return m_mine; }
    objrt::Ref<VantaEngine::GameObject> get_GetResourceForestButton() { return m_forest; }
    objrt::Ref<VantaEngine::GameObject> get_GetResourceFarmButton() { return m_farm; }
};
}

#pragma once
// A combo of three player units as a queued action, with the buff its elements give.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "System/Collections/Generic/List.h"

namespace game
{

class OneComboTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(OneComboTask, UlviBase::LinkListTask)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<Units> m_actionUnitList;
    COMBO_BUFF_TYPE m_buffType;

    // Copies the selection.
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<Units> units, COMBO_BUFF_TYPE buffType);
    objrt::Ref<Units> get_actionUnitList() { return m_actionUnitList; }
    COMBO_BUFF_TYPE get_buffType() { return m_buffType; }
};
}

#pragma once
// The material list of a promotion or an evolution: the materials a unit's next
// step needs, their visual entries and the gold it costs. The list rebuilds its
// entries in its enable step.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
// One material entry of the list: the item it asks for. Tapping it reports the
// material record, its item id and the required count.
class UnitEvolveMaterial : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEvolveMaterial, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // [material record, item id, required count].
        objrt::Ref<UlviAction> OnReqClickedAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitEvolveMaterial>(); }

    uint32_t m_itemid;
    int32_t m_id;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};

class UnitEvolutionMaterialList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEvolutionMaterialList, VantaEngine::RiziBehaviour)

public:
    using Materials = System::Collections::Generic::List<objrt::Ref<UnitEvolveMaterial>>;
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Ids = System::Collections::Generic::List<int32_t>;

    int32_t m_cost;
    int32_t m_evolvecost;
    objrt::Ref<Materials> m_promoMaterialList;
    objrt::Ref<Materials> m_evolveList;
    objrt::Ref<Objects> m_visualList;

    void ctor();
    // Writes the evolution cost only; the list's own cost stays.
    void SetCost(int32_t cost) { m_evolvecost = cost; }
    int32_t get_Cost() { return m_cost; }
    // The ids of the promotion materials, in order.
    objrt::Ref<Ids> GetEvolveMaterialList();
    objrt::Ref<Materials> get_MaterialList() { return m_evolveList; }
    // The collider of each visual entry's "LabelItemButton" child.
    void SetMatColliderEnabled(bool enabled);
};
}

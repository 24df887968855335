#include "game/screens/units/UnitEvolutionMaterialList.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

void UnitEvolutionMaterialList::ctor()
{
    VE::RiziBehaviour::ctor();
    m_promoMaterialList = objrt::New<Materials>();
    m_evolveList = objrt::New<Materials>();
    m_visualList = objrt::New<Objects>();
}

Ref<UnitEvolutionMaterialList::Ids> UnitEvolutionMaterialList::GetEvolveMaterialList()
{
    Ref<Ids> ids = objrt::New<Ids>();
    if (m_promoMaterialList)
        for (int32_t i = 0; i < m_promoMaterialList->get_Count(); ++i)
            ids->Add(m_promoMaterialList->get_Item(i)->m_id);
    return ids;
}

void UnitEvolutionMaterialList::SetMatColliderEnabled(bool enabled)
{
    if (!m_visualList)
        return;
    for (int32_t i = 0; i < m_visualList->get_Count(); ++i)
    {
        Ref<VE::GameObject> entry = m_visualList->get_Item(i);
        if (!VE::Object::op_Implicit(entry))
            continue;
        Ref<VE::Transform> button = entry->get_transform()->Find(System::String::NewUtf8("LabelItemButton"));
        if (!VE::Object::op_Implicit(button))
            continue;
        if (Ref<VE::Collider> collider = button->GetComponent<VE::Collider>(); VE::Object::op_Implicit(collider))
            collider->set_enabled(enabled);
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitEvolveMaterial, "", "UnitEvolveMaterial")
{
    using T = game::UnitEvolveMaterial;
    c.StaticField("OnReqClickedAction", &T::Statics::OnReqClickedAction, Public);
    c.Field("m_itemid", &T::m_itemid, Public);
    c.Field("m_id", &T::m_id, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::UnitEvolutionMaterialList, "", "UnitEvolutionMaterialList")
{
    using T = game::UnitEvolutionMaterialList;
    c.Field("m_cost", &T::m_cost, Private);
    c.Field("m_evolvecost", &T::m_evolvecost, Private);
    c.Field("m_promoMaterialList", &T::m_promoMaterialList, Private | NotSerialized);
    c.Field("m_evolveList", &T::m_evolveList, Private | NotSerialized);
    c.Field("m_visualList", &T::m_visualList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetCost", &T::SetCost, Public);
    c.Property("Cost", &T::get_Cost, nullptr, Public);
    c.Method("GetEvolveMaterialList", &T::GetEvolveMaterialList, Public);
    c.Property("MaterialList", &T::get_MaterialList, nullptr, Public);
    c.Method("SetMatColliderEnabled", &T::SetMatColliderEnabled, Public);
}

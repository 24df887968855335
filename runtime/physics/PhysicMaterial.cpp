/*
 * Keeps a material's serialized fields and its kit material in step. Fields flow one way:
 * BuildDesc turns them into a description, PostLoad loads it into the kit material or creates one,
 * UpdateAnisotropy adds the friction direction, and the default material is also copied to the
 * scene's material 0. The setters store a value and run PostLoad again. Around a scene rebuild,
 * SaveAndRelease must run before RestoreAfterRebuild.
 */
#include "runtime/physics/PhysicMaterial.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>
#include <string>

PhysicMaterial::PhysicMaterial(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

PhysicMaterial::~PhysicMaterial()
{
    ReleaseKitMaterial();
}

// Only the fields change here; the kit material keeps its settings until the next PostLoad.
void PhysicMaterial::Reset()
{
    Super::Reset();
    m_FrictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.4f;
    m_StaticFriction = 0.4f;
    m_Bounciness = 0.0f;
    m_DynamicFriction2 = 0.0f;
    m_StaticFriction2 = 0.0f;
}

kit::MaterialDesc PhysicMaterial::BuildDesc() const
{
    kit::MaterialDesc desc;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    // Clamps the kit's value only: a stored 1.3 is sent as 1, while GetBounciness still returns
    // 1.3. A NaN fails both comparisons and passes through.
    desc.restitution = m_Bounciness < 0.0f ? 0.0f : (m_Bounciness > 1.0f ? 1.0f : m_Bounciness);
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    desc.dirOfAnisotropy = Vector3f(1.0f, 0.0f, 0.0f);
    desc.flags = 0;
    desc.frictionCombineMode = m_FrictionCombine;
    desc.restitutionCombineMode = m_BounceCombine;
    return desc;
}

void PhysicMaterial::PostLoad(int mode)
{
    Super::PostLoad(mode);
    const kit::MaterialDesc desc = BuildDesc();
    if (m_KitMaterial)
    {
        // An invalid description is not loaded, so the kit material keeps its previous settings
        // while the fields hold the new ones.
        if (desc.IsValid())
            m_KitMaterial->LoadFromDesc(desc);
    }
    else if (kit::Scene* scene = GetPhysicsScene())
    {
        // A description the kit refuses leaves the material without a kit material: its
        // colliders use material 0.
        m_KitMaterial = scene->CreateMaterial(desc);
        m_KitIndex = m_KitMaterial ? m_KitMaterial->GetIndex() : 0;
    }
    // Must follow the load above, which clears the anisotropic flag because BuildDesc sets flags
    // to 0. The copy to material 0 comes last so that it includes the direction.
    UpdateAnisotropy();
    PhysicsManager* manager = GetPhysicsManager();
    if (manager && manager->GetDefaultMaterial() == this)
        CopyToDefault();
}

void PhysicMaterial::UpdateAnisotropy()
{
    if (!m_KitMaterial)
        return;
    kit::MaterialDesc desc;
    // Starting from the kit's current description keeps the frictions and combine modes when it is
    // loaded back.
    m_KitMaterial->SaveToDesc(desc);
    const Vector3f& d = m_FrictionDirection2;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The negated test also catches NaN. A direction of (0, 3, 4) has length 5 and becomes (0,
    // 0.6, 0.8); (0.05, 0, 0) is too short and turns anisotropy off.
    if (!(length >= 0.1f) || !std::isfinite(length))
    {
        desc.dirOfAnisotropy = Vector3f(0.0f, 0.0f, 0.0f);
        desc.flags &= ~kit::kMaterialAnisotropic;
    }
    else
    {
        desc.dirOfAnisotropy = d / length;
        desc.flags |= kit::kMaterialAnisotropic;
    }
    m_KitMaterial->LoadFromDesc(desc);
}

void PhysicMaterial::CopyToDefault()
{
    kit::Scene* scene = GetPhysicsScene();
    if (!m_KitMaterial || !scene)
        return;
    kit::MaterialDesc desc;
    m_KitMaterial->SaveToDesc(desc);
    scene->GetMaterialFromIndex(0)->LoadFromDesc(desc);
}

// Without a scene there is nothing to release the material from, so only the pointer is dropped.
void PhysicMaterial::ReleaseKitMaterial()
{
    if (!m_KitMaterial)
        return;
    if (kit::Scene* scene = GetPhysicsScene())
        scene->ReleaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
}

void PhysicMaterial::SaveAndRelease(kit::MaterialDesc& saved)
{
    // Prefers what the kit holds, direction included; the fields serve when there is no kit
    // material.
    saved = m_KitMaterial ? m_KitMaterial->GetDesc() : BuildDesc();
    ReleaseKitMaterial();
}

void PhysicMaterial::RestoreAfterRebuild(const kit::MaterialDesc& saved)
{
    kit::Scene* scene = GetPhysicsScene();
    // The old pointer is overwritten, so it must have been released before. A missing scene ends
    // in the same error path as a refused description.
    m_KitMaterial = scene ? scene->CreateMaterial(saved) : nullptr;
    if (!m_KitMaterial)
    {
        m_KitIndex = 0;
        const std::string message = std::string("Invalid physics material ") + GetName();
        ErrorString(message.c_str());
        return;
    }
    m_KitIndex = m_KitMaterial->GetIndex();
    // The kit material exists now, so this takes the update branch and also refreshes material 0
    // if this is the default.
    PostLoad(0);
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    m_DynamicFriction = value;
    PostLoad(0);
}

void PhysicMaterial::SetStaticFriction(float value)
{
    m_StaticFriction = value;
    PostLoad(0);
}

void PhysicMaterial::SetBounciness(float value)
{
    m_Bounciness = value;
    PostLoad(0);
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& value)
{
    m_FrictionDirection2 = value;
    PostLoad(0);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

void PhysicMaterial::RegisterClass()
{
    RegisterClassRecordOf<PhysicMaterial>("PhysicMaterial", false);
}

void PhysicMaterial::InitializeClass()
{
    // Data saved under the old spelling is read into the field that Transfer names "bounciness".
    RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness");
}

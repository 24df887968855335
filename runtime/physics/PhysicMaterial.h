#pragma once
// The surface-material asset of 3D colliders: frictions, bounciness, their combine modes
// and an optional second friction direction. Each material owns one kit material in the
// physics scene; colliders hand its index to their shapes.
#include "runtime/core/math/Vector.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/physics/kit/PhysicsKit.h"

#include <cstdint>

class PhysicMaterial : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 134;
    static constexpr uint32_t kMetaVector = 0x200000;

    PhysicMaterial(MemoryLabel label, int mode);
    ~PhysicMaterial() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // Builds the kit description and loads it into the kit material (made when missing);
    // also the update after any change.
    void PostLoad(int mode) override;

    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float value);
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float value);
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float value);
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& value);
    int GetFrictionCombine() const { return m_FrictionCombine; }
    int GetBounceCombine() const { return m_BounceCombine; }

    // The kit's index of this material (0 until it has a kit material) and the material.
    int GetMaterialIndex() const { return m_KitIndex < 0 ? 0 : m_KitIndex; }
    kit::Material* GetKitMaterial() const { return m_KitMaterial; }
    // The description built from the fields (restitution clamped to [0, 1]).
    kit::MaterialDesc BuildDesc() const;

    // The scene's rebuild: the description kept, the kit material dropped; then made
    // again in the new scene (index 0 and the message when refused).
    void SaveAndRelease(kit::MaterialDesc& saved);
    void RestoreAfterRebuild(const kit::MaterialDesc& saved);
    void ReleaseKitMaterial();
    // The kit material's description into the scene's material 0.
    void CopyToDefault();

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DynamicFriction, "dynamicFriction", 0x800);
        transfer.Transfer(m_StaticFriction, "staticFriction", 0x800);
        transfer.Transfer(m_Bounciness, "bounciness", 0x800);
        transfer.Transfer(m_FrictionCombine, "frictionCombine");
        transfer.Transfer(m_BounceCombine, "bounceCombine");
        transfer.Transfer(m_FrictionDirection2, "frictionDirection2", kMetaVector);
        transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
        transfer.Transfer(m_StaticFriction2, "staticFriction2");
    }

    static void RegisterClass();
    static void InitializeClass();

private:
    void UpdateAnisotropy();

    Vector3f m_FrictionDirection2{0.0f, 0.0f, 0.0f};
    int m_FrictionCombine = 0;
    int m_BounceCombine = 0;
    float m_DynamicFriction = 0.4f;
    float m_StaticFriction = 0.4f;
    float m_Bounciness = 0.0f;
    float m_DynamicFriction2 = 0.0f;
    float m_StaticFriction2 = 0.0f;
    int m_KitIndex = -1;
    kit::Material* m_KitMaterial = nullptr;
};

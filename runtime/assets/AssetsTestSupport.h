#pragma once
// Shared set-up of the asset layer's tests: the engine's object model started with
// the player's classes, this layer's classes and a few stand-in classes that hold
// references (an asset, a component and a texture, which is a leaf of the unused-asset
// pass).
#include "runtime/assets/AssetLoading.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/Component.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/TransferUtility.h"

#include <vector>

namespace assets_test
{
// An asset that refers to other objects (registered as "Material").
class ReferencingAsset : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 21;
    ReferencingAsset(MemoryLabel label, int mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(references, "references");
    }
    static void RegisterClass() { RegisterClassRecordOf<ReferencingAsset>("Material", false); }

    std::vector<PPtr<Object>> references;
};

// A component that refers to other objects (registered as "Rigidbody").
class ReferencingComponent : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 54;
    ReferencingComponent(MemoryLabel label, int mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // What a kept component references is kept with it.
        transfer.Transfer(references, "references", kMetaCollectReferences);
    }
    static void RegisterClass() { RegisterClassRecordOf<ReferencingComponent>("Rigidbody", false); }

    std::vector<PPtr<Object>> references;
};

// A texture: named, and never traversed by the unused-asset pass.
class TextureStandIn : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 28;
    TextureStandIn(MemoryLabel label, int mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        if (!Object::ClassIDToRecord(27))
            Object::RegisterClassRecord(27, kClassNamedObject, "Texture", static_cast<int>(sizeof(NamedObject)),
                                        &CreateNoObject, true);
        Object::RegisterClassRecord(kClassID, 27, "Texture2D", static_cast<int>(sizeof(TextureStandIn)),
                                    &CreateObjectOfClass<TextureStandIn>, false);
    }
};

// A scriptable object without script runtime (registered as "RiziBehaviour").
class ScriptComponentStandIn : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = kClassRiziBehaviour;
    ScriptComponentStandIn(MemoryLabel label, int mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClassRecord(kClassID, kClassComponent, "RiziBehaviour",
                                    static_cast<int>(sizeof(ScriptComponentStandIn)),
                                    &CreateObjectOfClass<ScriptComponentStandIn>, false);
    }
};

// Enters the stand-in classes (AssetsTestClasses_test.cpp).
void RegisterTestClasses();

// Once per process; every test of the program calls it first.
inline void StartAssetsEngine()
{
    AddClassRegistration(&RegisterAssetClasses);
    AddClassRegistration(&RegisterTestClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
}

// A new run-time object of the class, registered under a fresh negative id.
template <class T>
T* MakeObject()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace assets_test

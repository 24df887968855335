#pragma once
// The effect pool: inactive copies of each listed prefab made when the scene starts,
// handed out in turn afterwards. One per scene, reached through the static operations.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/prelude.h"

#include <System/Collections/Generic/Dictionary.h>
#include <System/Collections/Generic/List.h>

namespace effect_pack
{
class EFX_SpawnSystem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_SpawnSystem, VantaEngine::RiziBehaviour)

public:
    using Copies = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    struct Statics
    {
        objrt::Ref<EFX_SpawnSystem> instance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<EFX_SpawnSystem>(); }
    // The most copies of one prefab a scene's count makes.
    static constexpr int32_t kMaxSceneCopies = 1000;

    objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::GameObject>>> objectsToPreload;
    objrt::Ref<objrt::Array<int32_t>> objectsToPreloadTimes;
    objrt::Bool hideObjectsInHierarchy;
    objrt::Bool allObjectsLoaded;
    objrt::Ref<System::Collections::Generic::Dictionary<int32_t, objrt::Ref<Copies>>> instantiatedObjects;
    objrt::Ref<System::Collections::Generic::Dictionary<int32_t, int32_t>> poolCursors;

    void ctor();
    void Awake();
    void Start();
    void addObjectToPool(objrt::Ref<VantaEngine::GameObject> sourceObject, int32_t number);
    void removeObjectsFromPool(objrt::Ref<VantaEngine::GameObject> sourceObject);

    static objrt::Ref<VantaEngine::GameObject> GetNextObject(objrt::Ref<VantaEngine::GameObject> sourceObj,
                                                             bool activateObject);
    static objrt::Ref<VantaEngine::GameObject> GetNextObject(objrt::Ref<VantaEngine::GameObject> sourceObj)
    {
        return GetNextObject(sourceObj, true);
    }
    static void PreloadObject(objrt::Ref<VantaEngine::GameObject> sourceObj, int32_t poolSize);
    static void UnloadObjects(objrt::Ref<VantaEngine::GameObject> sourceObj);
    static bool get_AllObjectsLoaded();
};
} // namespace effect_pack

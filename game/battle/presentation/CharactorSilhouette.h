#pragma once
// The after-images that trail a dashing unit: a fixed number of phantom sprites
// under the unit's sprite object, each pinned to a world position of its own
// (Silhouette). Every frame the recorded states move one phantom down the line
// and the unit's state of the frame before enters at the head, so phantom k
// shows the unit as it was k + 1 frames earlier.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class sk2dSpriteCollectionData;

// Keeps its object at the world position its owner writes, whatever the parent does.
class Silhouette : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Silhouette, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector3 m_worldPos;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update();
};

// One frame of the unit as recorded.
class SilhouetteData : public System::Object
{
    OBJRT_CLASS(SilhouetteData, System::Object)

public:
    VantaEngine::Vector3 m_position;
    objrt::Ref<sk2dSpriteCollectionData> m_collectionData;
    int32_t m_spriteID;
    objrt::Bool m_isAvailable;

    // From the object's transform and sprite; a missing object is unavailable.
    void ctor(objrt::Ref<VantaEngine::GameObject> obj);
    // A position alone: no sprite, unavailable.
    void ctor(VantaEngine::Vector3 position);
};

class CharactorSilhouette : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CharactorSilhouette, VantaEngine::RiziBehaviour)

public:
    using Phantoms = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    int32_t m_phantomCnt;
    objrt::Bool m_isRunning;
    objrt::Ref<Phantoms> m_phantomList;
    objrt::Ref<UlviBase::Task> m_mainTask;

    void ctor();
    void Start() {}
    void Update() {}

    // Builds the phantoms, the head at the opacity alpha, fading toward the tail.
    void initSilhouettes(float alpha);
    void start();
    objrt::Coro startFlow();
    objrt::Coro stopFlow();
    void pause();
    void unPause();
    objrt::Coro mainFlow();
    // Shows or hides every phantom.
    void enableSilhouette(bool enable);

private:
    objrt::Ref<VantaEngine::GameObject> getCurrentRunningObj();
    void updateSilhouette(objrt::Ref<VantaEngine::GameObject> source, objrt::Ref<VantaEngine::GameObject> target);
    void updateSilhouette(objrt::Ref<SilhouetteData> data, objrt::Ref<VantaEngine::GameObject> target);
};
}

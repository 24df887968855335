#pragma once
// The stars and lock of a quest-map node: open with a normal and an elite star
// count, or locked.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class StarHandler;

class NodeStarHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NodeStarHandler, VantaEngine::RiziBehaviour)

public:
    using StarList = System::Collections::Generic::List<objrt::Ref<StarHandler>>;

    objrt::Ref<StarList> m_starList;
    objrt::Ref<VantaEngine::GameObject> m_lock;

    void Start() {}
    void Update() {}
    // Hides the lock; slot i shows its normal star when i < normal and its elite
    // star when i < elite. Slots hidden by setLock stay hidden.
    void setStar(int32_t normal, int32_t elite);
    // Hides every slot and shows the lock.
    void setLock();
};
}

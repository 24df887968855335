#pragma once
// The effect-pack bundle's reporter, one in every level: each second the number of
// spawned effects on screen; in level 0 the meshes the rock pile was combined into, the
// lamp the gate's trigger switches on, and every 2 s the pool's next explosion copy (by
// the order the copies were first handed out); in level 1 the effect label and index
// whenever the selection changes.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/standard-assets/effect-pack/DemoScenes.h"
#include "objrt/prelude.h"

#include <System/Collections/Generic/List.h>

namespace game
{
class EffectPackDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EffectPackDemo, VantaEngine::RiziBehaviour)

public:
    int32_t level;
    objrt::Ref<VantaEngine::Transform> rocks;
    objrt::Ref<VantaEngine::GameObject> lamp;
    objrt::Ref<VantaEngine::GameObject> explosion;
    objrt::Ref<effect_pack::EFX_Demo_New> browser;
    float m_Elapsed;
    float m_NextCount;
    float m_NextPool;
    int32_t m_Frame;
    objrt::Bool m_LampSeen;
    objrt::Ref<System::String> m_Label;
    objrt::Ref<System::Collections::Generic::List<int32_t>> m_Copies;

    void ctor();
    void Update();

private:
    void Report(const std::string& line);
};
} // namespace game

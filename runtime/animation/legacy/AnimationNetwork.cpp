/*
 * Copies a component's animation states to and from flat records for networking, through one
 * provider object placed in the module-interface slot. Records match states by index only, so both
 * sides must have the same states in the same order. The slot is cleared before the provider is
 * destroyed.
 */
#include "runtime/animation/legacy/AnimationNetwork.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/player/EngineModules.h"

#include <algorithm>
#include <new>

namespace
{
class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Animation& animation) override { return animation.GetStateCount(); }
    void GetStates(Animation& animation, AnimationStateRecord* records, int count) override
    {
        // GetStateCount also builds the states when needed, so it has to run before GetStates() is
        // indexed. Records beyond the state count stay untouched.
        count = std::min(count, animation.GetStateCount());
        for (int i = 0; i < count; ++i)
        {
            const AnimationState& state = *animation.GetStates()[static_cast<size_t>(i)];
            records[i].enabled = state.IsEnabled() ? 1 : 0;
            records[i].weight = state.GetWeight();
            records[i].time = static_cast<float>(state.GetTime());
        }
    }
    void SetStates(Animation& animation, const AnimationStateRecord* records, int count) override
    {
        count = std::min(count, animation.GetStateCount());
        for (int i = 0; i < count; ++i)
        {
            AnimationState& state = *animation.GetStates()[static_cast<size_t>(i)];
            state.SetEnabled(records[i].enabled != 0);
            state.SetWeightRaw(records[i].weight);
            state.SetTime(records[i].time);
        }
    }
};

AnimationStateNetworkProvider* g_Provider = nullptr;
}

void CreateAnimationStateNetworkProvider()
{
    // A repeated call keeps the existing provider; if the allocation fails, null is installed.
    if (!g_Provider)
        if (void* memory = AllocateWithLabel(sizeof(AnimationStateNetworkProvider), 16, kMemAnimation, 0, __FILE__,
                                             __LINE__))
            g_Provider = new (memory) AnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(g_Provider);
}

void DestroyAnimationStateNetworkProvider()
{
    SetIAnimationStateNetworkProvider(nullptr);
    if (g_Provider)
    {
        // Placement new on labelled memory needs the explicit destructor call and a free with the
        // same label.
        g_Provider->~AnimationStateNetworkProvider();
        FreeWithLabel(g_Provider, kMemAnimation);
    }
    g_Provider = nullptr;
}

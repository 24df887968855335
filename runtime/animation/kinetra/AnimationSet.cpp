/*
 * Allocates and frees the evaluation set of one controller. Create sizes the arrays from the
 * controller constant and the clip count and works out the blend limit, but attaches no value
 * description and no clip index lists. Destroy walks the stored counts to free whatever has been
 * attached since, so those counts must keep matching the arrays and every nested block must come
 * from the allocator passed in.
 */
#include "runtime/animation/kinetra/AnimationSet.h"

#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"

#include <algorithm>

namespace kinetra
{
AnimationSet* AnimationSet::Create(const ControllerConstant& controller, uint32_t clipCount,
                                   memory::Allocator& allocator)
{
    AnimationSet* set = allocator.Construct<AnimationSet>();
    if (!set)
        return nullptr;
    set->m_LayerCount = controller.m_LayerArray.count;
    set->m_ClipCount = clipCount;
    set->m_Clips = allocator.ConstructArray<AnimationSetClip>(clipCount);
    const ValueArrayConstant* values = controller.m_Values.Get();
    set->m_ValueCount = values ? values->m_ValueArray.count : 0;
    if (set->m_ValueCount)
    {
        set->m_ControllerValueLinks = allocator.ConstructArray<int32_t>(set->m_ValueCount);
        // Starting at -1 leaves each parameter unlinked, since 0 would name a real binding.
        if (set->m_ControllerValueLinks)
            std::fill_n(set->m_ControllerValueLinks, set->m_ValueCount, -1);
    }
    uint32_t largest = 0;
    if (set->m_LayerCount)
    {
        set->m_LayerValueMasks = allocator.ConstructArray<ValueArrayMask*>(set->m_LayerCount);
        for (uint32_t i = 0; i < set->m_LayerCount; ++i)
        {
            // A layer without a usable state machine adds nothing to the blend limit.
            const LayerConstant* layer = controller.m_LayerArray[i].Get();
            if (!layer || layer->m_StateMachineIndex == kNoIndex ||
                layer->m_StateMachineIndex >= controller.m_StateMachineArray.count)
                continue;
            const StateMachineConstant* machine = controller.m_StateMachineArray[layer->m_StateMachineIndex].Get();
            if (!machine)
                continue;
            for (const OffsetPtr<StateConstant>& state : machine->m_StateConstantArray)
                if (state)
                    for (const OffsetPtr<BlendTreeConstant>& tree : state->m_BlendTreeConstantArray)
                        if (tree)
                            largest = std::max(largest, GetBlendTreeMaxBlendCount(*tree));
        }
    }
    // Doubling saturates instead of wrapping: 3 gives 6, 0 gives the floor of 2, and 0x80000000,
    // whose double would wrap to 0, gives 0xFFFFFFFF.
    set->m_MaxBlendedClipCount = std::max<uint32_t>(2, largest > 0x7FFFFFFFu ? 0xFFFFFFFFu : largest * 2);
    return set;
}

void AnimationSet::Destroy(AnimationSet* set, memory::Allocator& allocator)
{
    if (!set)
        return;
    // Masks and index lists go before the arrays that hold their pointers, which can't be read
    // once freed.
    if (set->m_LayerValueMasks)
        for (uint32_t i = 0; i < set->m_LayerCount; ++i)
            DestroyValueArrayMask(set->m_LayerValueMasks[i], allocator);
    if (set->m_Clips)
        for (uint32_t i = 0; i < set->m_ClipCount; ++i)
            for (uint16_t* indices : set->m_Clips[i].m_Indices)
                allocator.Deallocate(indices);
    allocator.Deallocate(set->m_Clips);
    allocator.Deallocate(set->m_ControllerValueLinks);
    allocator.Deallocate(set->m_LayerValueMasks);
    DestroyValueArrayConstant(set->m_ValueArrayConstant, allocator);
    allocator.Deallocate(set);
}
}

#pragma once
// Set-up shared by the animation tests, benchmark and fuzz target: the object model
// started with the animation classes, clips made and copied through the binary
// visitors.
#include "runtime/animation/AnimationClip.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <cstdint>
#include <vector>

using vanta::test::LogCapture;

namespace animation_test
{
inline void RegisterClasses()
{
    RegisterObjectClasses();
    RegisterAnimationClasses();
    RegisterPlaceholderClassCallbacks();
}

inline void Start()
{
    objects_test::StartObjectModel(&RegisterClasses);
}

inline AnimationClip* NewClip()
{
    Start();
    return static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

inline void DestroyClip(AnimationClip* clip)
{
    if (clip)
        DestroyObjectNow(clip);
}

inline std::vector<uint8_t> WriteClip(AnimationClip& clip)
{
    DynamicArray<uint8_t> buffer;
    WriteObjectToMemory(clip, buffer, 0);
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

inline void ReadClip(AnimationClip& clip, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    ReadObjectFromMemory(clip, buffer, 0);
}
}

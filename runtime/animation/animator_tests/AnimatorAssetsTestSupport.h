#pragma once
// Set-up shared by the Animator asset tests, the benchmark and the fuzz target: the
// object model with the animation classes, assets made and read through the binary
// visitors, and their streams written as the content tool writes them.
#include "runtime/animation/AnimationTestSupport.h"
#include "runtime/animation/AnimatorController.h"
#include "runtime/animation/Avatar.h"
#include "tools/serialized/AnimatorRows.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <string>
#include <vector>

namespace animator_test
{
template <class T>
T* Produce()
{
    animation_test::Start();
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

template <class T>
std::vector<uint8_t> Write(T& object)
{
    DynamicArray<uint8_t> buffer;
    WriteObjectToMemory(object, buffer, 0);
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

template <class T>
void Read(T& object, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    ReadObjectFromMemory(object, buffer, 0);
}

// A stream: the name, then the rows the content tool writes.
inline std::vector<uint8_t> NamedStream(const std::string& name, const serialized::FieldWriter& rows)
{
    serialized::FieldWriter fields;
    fields.String(name);
    fields.Raw(rows.Bytes().data(), rows.Bytes().size());
    return fields.Bytes();
}

inline std::vector<uint8_t> ControllerStream(const std::string& name, const std::string& text)
{
    serialized::FieldWriter rows;
    std::string why;
    if (!serialized::WriteAnimatorController(text, rows, why))
        return {};
    return NamedStream(name, rows);
}

inline GenericBinding TransformCurve(uint32_t path, uint32_t attribute)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = 4;
    return binding;
}

inline GenericBinding FloatCurve(uint32_t attribute, uint16_t classID = 23, uint8_t customType = 0)
{
    GenericBinding binding;
    binding.attribute = attribute;
    binding.classID = classID;
    binding.customType = customType;
    return binding;
}

// A clip for the Animator whose curves are `bindings`: the first `animated` curves in
// the dense table, the rest constant with the given values.
inline AnimationClip* MakeClip(const std::vector<GenericBinding>& bindings, uint32_t animated,
                        const std::vector<float>& constants)
{
    AnimationClip* clip = animation_test::NewClip();
    clip->SetAnimationType(AnimationClip::kGeneric);
    animation_test::WriteClip(*clip); // gives the clip a default muscle clip
    kinetra::ClipMuscleConstant* muscle = clip->GetMuscleClip();
    muscle->m_Clip->m_DenseClip.m_CurveCount = animated;
    BlobArray<float>& data = muscle->m_Clip->m_ConstantClip.data;
    data.count = static_cast<uint32_t>(constants.size());
    data.data.Set(clip->GetAllocator().ConstructArray<float>(constants.size()));
    for (size_t i = 0; i < constants.size(); ++i)
        data[static_cast<uint32_t>(i)] = constants[i];
    for (const GenericBinding& binding : bindings)
        clip->m_ClipBindingConstant.genericBindings.PushBack(binding);
    return clip;
}

inline std::vector<uint8_t> HumanoidAvatarStream(const std::string& name)
{
    serialized::FieldWriter rows;
    serialized::WriteHumanoidAvatar(name, rows);
    return NamedStream(name, rows);
}
}

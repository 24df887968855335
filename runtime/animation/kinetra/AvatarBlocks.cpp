#include "runtime/animation/kinetra/AvatarBlocks.h"

#include "runtime/animation/ClipMuscle.h"

#include <algorithm>
#include <cstring>

namespace kinetra
{
namespace
{
template <class T>
bool AllocateList(BlobArray<T>& list, uint32_t count, const T& fill, memory::Allocator& allocator)
{
    list.count = 0;
    list.data.Set(nullptr);
    if (!count)
        return true;
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T));
    if (!memory)
        return false;
    T* elements = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        ::new (elements + i) T(fill);
    list.count = count;
    list.data.Set(elements);
    return true;
}

template <class T>
void FreeList(BlobArray<T>& list, memory::Allocator& allocator)
{
    if (T* elements = list.data.Get())
        allocator.Deallocate(elements);
    list.count = 0;
    list.data.Set(nullptr);
}

template <class Array>
void CopyValue(const Array& source, uint32_t sourceIndex, Array& destination, uint32_t destinationIndex)
{
    if (sourceIndex < source.count && destinationIndex < destination.count)
        destination[destinationIndex] = source[sourceIndex];
}
}

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    if (!constant)
        return nullptr;
    ValueConstant fill;
    fill.m_Type = type;
    if (!AllocateList(constant->m_ValueArray, count, fill, allocator))
    {
        allocator.Deallocate(constant);
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i)
        constant->m_ValueArray[i].m_Index = i;
    return constant;
}

ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                           memory::Allocator& allocator)
{
    count = std::min(count, constant.m_ValueArray.count);
    ValueArrayConstant* copy = CreateValueArrayConstant(kNoValueType, count, allocator);
    if (copy && count)
        std::memcpy(copy->m_ValueArray.begin(), constant.m_ValueArray.begin(), sizeof(ValueConstant) * count);
    return copy;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (!constant)
        return;
    FreeList(constant->m_ValueArray, allocator);
    allocator.Deallocate(constant);
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (!constant)
        return -1;
    for (uint32_t i = 0; i < constant->m_ValueArray.count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return static_cast<int32_t>(i);
    return -1;
}

uint32_t CountValues(const ValueArrayConstant& constant, uint32_t listType)
{
    uint32_t count = 0;
    for (const ValueConstant& value : constant.m_ValueArray)
    {
        const uint32_t type = value.m_Type == kTriggerType ? kBoolType : value.m_Type;
        if (type == listType)
            ++count;
    }
    return count;
}

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* values = allocator.Construct<ValueArray>();
    if (!values)
        return nullptr;
    AllocateList(values->m_BoolValues, CountValues(constant, kBoolType), false, allocator);
    AllocateList(values->m_IntValues, CountValues(constant, kIntType), 0, allocator);
    AllocateList(values->m_FloatValues, CountValues(constant, kFloatType), 0.0f, allocator);
    AllocateList(values->m_PositionValues, CountValues(constant, kPositionType), float4(0, 0, 0, 0), allocator);
    AllocateList(values->m_QuaternionValues, CountValues(constant, kQuaternionType), float4(0, 0, 0, 1), allocator);
    AllocateList(values->m_ScaleValues, CountValues(constant, kScaleType), float4(1, 1, 1, 1), allocator);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (!values)
        return;
    FreeList(values->m_BoolValues, allocator);
    FreeList(values->m_IntValues, allocator);
    FreeList(values->m_FloatValues, allocator);
    FreeList(values->m_PositionValues, allocator);
    FreeList(values->m_QuaternionValues, allocator);
    FreeList(values->m_ScaleValues, allocator);
    allocator.Deallocate(values);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArrayMask* mask = allocator.Construct<ValueArrayMask>();
    if (!mask)
        return nullptr;
    AllocateList(mask->m_IntValues, CountValues(constant, kIntType), false, allocator);
    AllocateList(mask->m_FloatValues, CountValues(constant, kFloatType), false, allocator);
    AllocateList(mask->m_PositionValues, CountValues(constant, kPositionType), false, allocator);
    AllocateList(mask->m_QuaternionValues, CountValues(constant, kQuaternionType), false, allocator);
    AllocateList(mask->m_ScaleValues, CountValues(constant, kScaleType), false, allocator);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (!mask)
        return;
    FreeList(mask->m_IntValues, allocator);
    FreeList(mask->m_FloatValues, allocator);
    FreeList(mask->m_PositionValues, allocator);
    FreeList(mask->m_QuaternionValues, allocator);
    FreeList(mask->m_ScaleValues, allocator);
    allocator.Deallocate(mask);
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = allocator.Construct<SkeletonPose>();
    if (!pose)
        return nullptr;
    if (!AllocateList(pose->m_X, skeleton.NodeCount(), xform(), allocator))
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (!pose)
        return;
    FreeList(pose->m_X, allocator);
    allocator.Deallocate(pose);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = std::min(source.m_X.count, destination.m_X.count);
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[i] = source.m_X[i];
}

int32_t FindParameterIndex(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t count = std::min(skeleton.m_Node.count, skeleton.m_ID.count);
    for (uint32_t i = 0; i < count; ++i)
        if (skeleton.m_ID[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

void BuildSkeletonIndexArray(int32_t* destination, const Skeleton& a, const Skeleton& b)
{
    const uint32_t count = std::min(a.m_Node.count, a.m_ID.count);
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = FindParameterIndex(b, a.m_ID[i]);
}

void CopyDefaultPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonValueIndices* indices,
                             ValueArray& values)
{
    const uint32_t count = std::min(skeleton.NodeCount(), pose.m_X.count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const xform& x = pose.m_X[i];
        const SkeletonValueIndices& index = indices[i];
        if (index.positionIndex >= 0 && static_cast<uint32_t>(index.positionIndex) < values.m_PositionValues.count)
            values.m_PositionValues[static_cast<uint32_t>(index.positionIndex)] = x.t;
        if (index.rotationIndex >= 0 && static_cast<uint32_t>(index.rotationIndex) < values.m_QuaternionValues.count)
            values.m_QuaternionValues[static_cast<uint32_t>(index.rotationIndex)] = x.q;
        if (index.scaleIndex >= 0 && static_cast<uint32_t>(index.scaleIndex) < values.m_ScaleValues.count)
            values.m_ScaleValues[static_cast<uint32_t>(index.scaleIndex)] = x.s;
    }
}

void CopyControllerDefaultValues(const ValueArrayConstant& controllerValues, const ValueArray& controllerDefaults,
                                 const ValueArrayConstant& boundValues, ValueArray& values, const int32_t* links)
{
    if (!links)
        return;
    for (uint32_t i = 0; i < controllerValues.m_ValueArray.count; ++i)
    {
        const int32_t link = links[i];
        if (link < 0 || static_cast<uint32_t>(link) >= boundValues.m_ValueArray.count)
            continue;
        const ValueConstant& source = controllerValues.m_ValueArray[i];
        const ValueConstant& destination = boundValues.m_ValueArray[static_cast<uint32_t>(link)];
        if (source.m_Type != destination.m_Type)
            continue;
        switch (source.m_Type)
        {
        case kFloatType:
            CopyValue(controllerDefaults.m_FloatValues, source.m_Index, values.m_FloatValues, destination.m_Index);
            break;
        case kIntType:
            CopyValue(controllerDefaults.m_IntValues, source.m_Index, values.m_IntValues, destination.m_Index);
            break;
        case kBoolType:
        case kTriggerType:
            CopyValue(controllerDefaults.m_BoolValues, source.m_Index, values.m_BoolValues, destination.m_Index);
            break;
        case kPositionType:
            CopyValue(controllerDefaults.m_PositionValues, source.m_Index, values.m_PositionValues,
                      destination.m_Index);
            break;
        case kQuaternionType:
            CopyValue(controllerDefaults.m_QuaternionValues, source.m_Index, values.m_QuaternionValues,
                      destination.m_Index);
            break;
        case kScaleType:
            CopyValue(controllerDefaults.m_ScaleValues, source.m_Index, values.m_ScaleValues, destination.m_Index);
            break;
        default:
            break;
        }
    }
}

AvatarConstant* CreateDefaultAvatarConstant(int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                            memory::Allocator& allocator)
{
    AvatarConstant* constant = allocator.Construct<AvatarConstant>();
    if (!constant)
        return nullptr;
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (!constant)
        return;
    FreeList(constant->m_HumanSkeletonIndexArray, allocator);
    FreeList(constant->m_HumanSkeletonReverseIndexArray, allocator);
    FreeList(constant->m_RootMotionSkeletonIndexArray, allocator);
    allocator.Deallocate(constant);
}
}

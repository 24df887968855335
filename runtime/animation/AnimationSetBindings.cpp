/*
 * Merges the bindings of a controller's clips into one numbering of animated values and builds the
 * tables that lead from each value back to a curve of each clip. A first walk over the clips
 * collects the distinct bindings and decides which transform properties are constant throughout.
 * The slots are then numbered, animated ones first, and a second walk fills each clip's curve
 * lists from those numbers. The value array, layer masks and parameter links follow from the same
 * numbering, so the steps cannot be reordered. Results come from the caller's allocator, working
 * data from TempAlloc.
 */
#include "runtime/animation/AnimationSetBindings.h"

#include "runtime/animation/AnimationClip.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/animation/kinetra/NameTables.h"
#include "runtime/objects/LabelAllocator.h"
#include "runtime/serialize/PPtr.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

using namespace kinetra;

namespace
{
constexpr int kTransformClassID = 4;
constexpr int kAnimatorClassID = 95;
// Animator bindings of this custom type get no value slot, but still take up one curve of the
// clip.
constexpr uint8_t kMuscleCustomType = 8;

// A slot moves from new to constant or animated, and from constant to animated. Once animated it
// stays so, whatever later clips hold.
enum SlotState : uint8_t
{
    kNewSlot = 0,
    kConstantSlot = 2,
    kAnimatedSlot = 3,
};

// What the merged clips share for one binding. `index` counts within the slot's own kind and stays
// -1 when the binding has no value; `valueCount` is the number of curves it takes in a clip. Four
// floats are enough for the constant because a rotation is the widest value.
struct BindingSlot
{
    uint32_t kind = kNoValueType;
    int32_t index = -1;
    int32_t valueCount = -1;
    uint8_t state = kNewSlot;
    float constantValue[4] = {};
};

bool IsTransform(const GenericBinding& binding)
{
    return binding.classID == kTransformClassID;
}

uint32_t CurveValueCount(const GenericBinding& binding)
{
    return IsTransform(binding) ? TransformValueCount(binding.attribute) : 1;
}

// `slot` is the clip's place in the caller's list. Clips without usable data are left out of the
// kept ones, so the position among the kept clips can differ from it.
struct KeptClip
{
    uint32_t slot;
    const ClipMuscleConstant* constant;
    const DynamicArray<GenericBinding>* bindings;
};

// Build temporaries live under TempAlloc.
template <class T>
using TempVector = std::vector<T, LabelAllocator<T, kMemTempAlloc>>;
using SlotMap = std::map<GenericBinding, BindingSlot, GenericBindingLess,
                         LabelAllocator<std::pair<const GenericBinding, BindingSlot>, kMemTempAlloc>>;

// One entry per clip slot: on the stack while it needs under 2000 bytes, else under
// TempAlloc.
class KeptClips
{
public:
    static constexpr size_t kStackBytes = 2000;

    explicit KeptClips(uint32_t capacity)
    {
        // Where an entry takes 24 bytes, 83 clips need 1992 bytes and stay on the stack, while 84
        // need 2016 and go to the heap. A failed heap allocation leaves the data null, which Valid
        // reports.
        const size_t bytes = sizeof(KeptClip) * capacity;
        if (bytes < kStackBytes)
            m_Data = reinterpret_cast<KeptClip*>(m_Stack);
        else
        {
            m_Data = static_cast<KeptClip*>(AllocateWithLabel(bytes, alignof(KeptClip), kMemTempAlloc, 0,
                                                              __FILE__, __LINE__));
            m_OnHeap = true;
        }
    }
    ~KeptClips()
    {
        if (m_OnHeap)
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    // A copy would point into the other object's stack buffer, or free the same heap block twice.
    KeptClips(const KeptClips&) = delete;
    KeptClips& operator=(const KeptClips&) = delete;

    bool Valid() const { return m_Data != nullptr; }
    // Does not check for room: the capacity is the clip count, and the build adds at most one
    // entry per clip.
    void PushBack(const KeptClip& clip) { m_Data[m_Size++] = clip; }
    const KeptClip* begin() const { return m_Data; }
    const KeptClip* end() const { return m_Data + m_Size; }

private:
    alignas(KeptClip) unsigned char m_Stack[kStackBytes];
    KeptClip* m_Data = nullptr;
    uint32_t m_Size = 0;
    bool m_OnHeap = false;
};

// Null for an empty source or a failed allocation. The elements are copied as bytes and placed at
// a multiple of 4, so T must allow the one and need no stricter alignment than the other.
template <class T>
T* CopyArray(const TempVector<T>& source, memory::Allocator& allocator)
{
    if (source.empty())
        return nullptr;
    void* memory = allocator.Allocate(sizeof(T) * source.size(), 4);
    if (memory)
        std::memcpy(memory, source.data(), sizeof(T) * source.size());
    return static_cast<T*>(memory);
}
}

// Orders the slot map, and so decides which bindings share a slot. Two transform bindings are
// equal when attribute and path match, whatever their other fields say; for the other classes
// every field compared below counts. Comparing the attribute first keeps all transform slots of
// one property together.
bool GenericBindingLess::operator()(const GenericBinding& a, const GenericBinding& b) const
{
    // Transforms are ranked as -1, ahead of any class with an ID of 0 or more.
    const int32_t classA = a.classID == kTransformClassID ? -1 : a.classID;
    const int32_t classB = b.classID == kTransformClassID ? -1 : b.classID;
    if (classA == -1 && classB == -1)
    {
        if (a.attribute != b.attribute)
            return a.attribute < b.attribute;
        return a.path < b.path;
    }
    if (classA != classB)
        return classA < classB;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return a.attribute < b.attribute;
}

// The number of curves a transform binding takes in a clip. Curves are found by adding up these
// counts, so a wrong one would shift every binding after it.
uint32_t TransformValueCount(uint32_t attribute)
{
    if (attribute == kBindLocalRotation)
        return 4;
    if (attribute == kBindLocalPosition || attribute == kBindLocalScale)
        return 3;
    return 1;
}

// Returns null without a controller, or when the set, the list of kept clips or the result cannot
// be allocated; a set already made is destroyed first. The caller owns the result and releases it
// with DestroyAnimationSetBindings and the same allocator.
AnimationSetBindings* CreateAnimationSetBindings(const ControllerConstant* controller, const InstanceID* clipIDs,
                                                 uint32_t clipCount, memory::Allocator& allocator)
{
    if (!controller)
        return nullptr;
    AnimationSet* set = AnimationSet::Create(*controller, clipCount, allocator);
    if (!set)
        return nullptr;
    set->m_Reserved = 4;

    KeptClips kept(clipCount);
    if (!kept.Valid())
    {
        AnimationSet::Destroy(set, allocator);
        return nullptr;
    }
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        AnimationClip* clip = PPtr<AnimationClip>::FromInstanceID(clipIDs[i]).Get();
        AnimationSetClip* entry = set->m_Clips ? &set->m_Clips[i] : nullptr;
        if (!entry)
            break;
        // Set before the clip is examined, so that a skipped clip keeps its numbered entry and the
        // entries stay in step with `clipIDs`.
        entry->m_ClipIndex = static_cast<int32_t>(i);
        const ClipMuscleConstant* constant = clip ? clip->GetMuscleClip() : nullptr;
        // A clip that does not resolve or has no muscle data adds no bindings and gets no curve
        // lists.
        if (!constant || !constant->m_Clip)
            continue;
        // The entry points into the clip's own muscle data and mapping, so it is valid while the
        // clip keeps both.
        entry->m_Clip = constant;
        const auto& mapping = clip->m_ClipBindingConstant.pptrCurveMapping;
        entry->m_PPtrCurveMapping = mapping.Size() ? mapping.begin() : nullptr;
        entry->m_PPtrCurveMappingCount = mapping.Size();
        kept.PushBack(KeptClip{i, constant, &clip->m_ClipBindingConstant.genericBindings});
    }

    // The distinct bindings, in binding order, and whether each transform property is
    // the same constant in every clip.
    SlotMap slots;
    for (const KeptClip& clip : kept)
    {
        const Clip& storage = *clip.constant->m_Clip;
        // A clip numbers its streamed curves first, then the dense ones, then the constants. With
        // 5 streamed and 3 dense curves the constants start at curve 8, and curve 10 reads
        // constants[2].
        const uint64_t firstConstant =
            static_cast<uint64_t>(storage.m_StreamedClip.curveCount) + storage.m_DenseClip.m_CurveCount;
        const BlobArray<float>& constants = storage.m_ConstantClip.data;
        uint64_t curve = 0;
        for (const GenericBinding& binding : *clip.bindings)
        {
            const uint32_t valueCount = CurveValueCount(binding);
            // The first clip with this binding creates the slot; later ones find it. A clip
            // without the binding leaves the slot's state alone.
            BindingSlot& slot = slots[binding];
            // Counts as constant only when all its values lie in the constant part. A rotation at
            // offset 8 of 10 constants would need 12 and is treated as animated. Testing against
            // firstConstant first keeps the unsigned subtraction from wrapping.
            const bool constantCurve = IsTransform(binding) && curve >= firstConstant &&
                                       curve - firstConstant + valueCount <= constants.count;
            if (!constantCurve)
                slot.state = kAnimatedSlot;
            else
            {
                const float* values = constants.begin() + (curve - firstConstant);
                if (slot.state == kConstantSlot)
                {
                    // Compares bits, not numbers: 0 and -0 differ here and make the slot animated.
                    if (std::memcmp(slot.constantValue, values, sizeof(float) * valueCount) != 0)
                        slot.state = kAnimatedSlot;
                }
                else if (slot.state == kNewSlot)
                {
                    slot.state = kConstantSlot;
                    std::memcpy(slot.constantValue, values, sizeof(float) * valueCount);
                }
            }
            curve += valueCount;
        }
    }

    // Animated slots first, then the constant ones, each group in binding order. The constant
    // transforms thereby end up at the tail of `transforms`, so one count can separate the two
    // groups. The pointers stay good because nothing is added to the map from here on.
    TempVector<std::pair<const GenericBinding*, BindingSlot*>> order;
    order.reserve(slots.size());
    for (auto& [binding, slot] : slots)
        if (slot.state == kAnimatedSlot)
            order.emplace_back(&binding, &slot);
    for (auto& [binding, slot] : slots)
        if (slot.state != kAnimatedSlot)
            order.emplace_back(&binding, &slot);

    TempVector<GenericBinding> floats, ints;
    TempVector<TransformBinding> transforms;
    TempVector<float> constantValues;
    uint32_t animatedTransforms = 0;
    int32_t counters[kNoValueType + 1] = {};
    const auto assign = [&counters](BindingSlot& slot, uint32_t kind, int32_t valueCount) {
        slot.kind = kind;
        // Each kind is numbered from 0 on its own, and a binding without a value uses up no
        // number.
        slot.index = kind == kNoValueType ? -1 : counters[kind]++;
        slot.valueCount = valueCount;
    };
    for (auto& [binding, slot] : order)
    {
        if (IsTransform(*binding))
        {
            // An attribute other than position, rotation and scale takes one curve of
            // the clip and no value, so that the clip walks below stay aligned.
            if (binding->attribute == kBindLocalScale)
                assign(*slot, kScaleType, 3);
            else if (binding->attribute == kBindLocalRotation)
                assign(*slot, kQuaternionType, 4);
            else if (binding->attribute == kBindLocalPosition)
                assign(*slot, kPositionType, 3);
            else
            {
                assign(*slot, kNoValueType, 1);
                continue;
            }
            transforms.push_back(TransformBinding{binding->path, binding->attribute});
            // Animated transforms come first, so the size at the last of them is their count: with
            // 5 animated and 2 constant ones it stays at 5 while the constants append their
            // values.
            if (slot->state == kAnimatedSlot)
                animatedTransforms = static_cast<uint32_t>(transforms.size());
            else
                constantValues.insert(constantValues.end(), slot->constantValue, slot->constantValue + slot->valueCount);
        }
        else if (binding->isPPtrCurve)
        {
            assign(*slot, kIntType, 1);
            ints.push_back(*binding);
        }
        else if (binding->classID == kAnimatorClassID && binding->customType == kMuscleCustomType)
            assign(*slot, kNoValueType, 1);
        else
        {
            assign(*slot, kFloatType, 1);
            floats.push_back(*binding);
        }
    }

    // Per clip, the curve behind each value slot.
    const uint32_t listSizes[kIndexListCount] = {
        static_cast<uint32_t>(counters[kPositionType]), static_cast<uint32_t>(counters[kQuaternionType]),
        static_cast<uint32_t>(counters[kScaleType]), static_cast<uint32_t>(counters[kFloatType]),
        static_cast<uint32_t>(counters[kIntType])};
    // The index list for a kind of value, or -1 for a binding that has no value slot.
    const auto listOf = [](uint32_t kind) -> int {
        switch (kind)
        {
        case kPositionType: return kPositionList;
        case kQuaternionType: return kRotationList;
        case kScaleType: return kScaleList;
        case kFloatType: return kFloatList;
        case kIntType: return kIntList;
        default: return -1;
        }
    };
    // Walks the same bindings in the same order as the first pass. The `valueCount` given to each
    // slot equals the step used there, so `curve` reaches the same numbers.
    for (const KeptClip& clip : kept)
    {
        AnimationSetClip& entry = set->m_Clips[clip.slot];
        for (uint32_t list = 0; list < kIndexListCount; ++list)
        {
            if (!listSizes[list])
                continue;
            void* memory = allocator.Allocate(sizeof(uint16_t) * listSizes[list], 2);
            entry.m_Indices[list] = static_cast<uint16_t*>(memory);
            // 0xFFFF marks a value this clip has no curve for, which is why the walk below stores
            // only curve numbers under it.
            if (memory)
                std::fill_n(entry.m_Indices[list], listSizes[list], uint16_t(0xFFFF));
        }
        uint64_t curve = 0;
        uint64_t animatedEnd = 0;
        for (const GenericBinding& binding : *clip.bindings)
        {
            // The lookup cannot miss, as the first pass entered every binding of every kept clip.
            const BindingSlot& slot = slots.find(binding)->second;
            const int list = listOf(slot.kind);
            // Stores the first curve of the value. A rotation with slot index 2 that starts at
            // curve 7 puts 7 in entry 2 of the rotation list, and its other components are curves
            // 8 to 10.
            if (list >= 0 && entry.m_Indices[list] && slot.index >= 0 && curve < 0xFFFF)
                entry.m_Indices[list][slot.index] = static_cast<uint16_t>(curve);
            curve += static_cast<uint32_t>(slot.valueCount);
            // Ends up just past the last animated binding, so constants behind it are not counted.
            // An animated position at curves 0 to 2 followed by a constant rotation gives 3.
            if (slot.state == kAnimatedSlot)
                animatedEnd = curve;
        }
        // The muscle clip's own index array may refer to curves further on, so the count has to
        // reach past its largest index. Starting at -1 makes an empty array ask for 0 curves.
        int64_t largestIndex = -1;
        for (int32_t index : clip.constant->m_IndexArray)
            largestIndex = std::max<int64_t>(largestIndex, index);
        entry.m_CurveCount =
            static_cast<uint32_t>(std::min<uint64_t>(std::max<int64_t>(animatedEnd, largestIndex + 1), 0xFFFFFFFFu));
    }

    // The value array: floats, object references, then transform values.
    const uint32_t valueCount = static_cast<uint32_t>(floats.size() + ints.size() + transforms.size());
    ValueArrayConstant* values = CreateValueArrayConstant(kNoValueType, valueCount, allocator);
    set->m_ValueArrayConstant = values;
    if (values)
    {
        // `at` runs on through all three groups while the stored index restarts in each: after two
        // floats, the first object reference is at position 2 with index 0.
        uint32_t at = 0;
        for (uint32_t i = 0; i < floats.size(); ++i)
            values->m_ValueArray[at++] = ValueConstant{floats[i].attribute, 0, kFloatType, i};
        for (uint32_t i = 0; i < ints.size(); ++i)
            values->m_ValueArray[at++] = ValueConstant{ints[i].attribute, 0, kIntType, i};
        // Counts each transform kind again in the order of `transforms`, which gives the same
        // numbers the slots received. Position, rotation, position become 0, 0, 1.
        uint32_t running[kNoValueType + 1] = {};
        for (const TransformBinding& transform : transforms)
        {
            const uint32_t type = transform.attribute == kBindLocalScale      ? kScaleType
                                  : transform.attribute == kBindLocalRotation ? kQuaternionType
                                                                              : kPositionType;
            values->m_ValueArray[at++] = ValueConstant{transform.path, 0, type, running[type]++};
        }
    }

    // Per layer, the values its skeleton mask lets through.
    for (uint32_t layer = 0; values && set->m_LayerValueMasks && layer < set->m_LayerCount; ++layer)
    {
        ValueArrayMask* mask = CreateValueArrayMask(*values, allocator);
        set->m_LayerValueMasks[layer] = mask;
        if (!mask)
            continue;
        const LayerConstant* constant = controller->m_LayerArray[layer].Get();
        const SkeletonMask* skeletonMask = constant ? constant->m_SkeletonMask.Get() : nullptr;
        // A layer without a skeleton mask, or with an empty one, lets every value through.
        const bool everything = !skeletonMask || skeletonMask->m_Data.count == 0;
        for (const ValueConstant& value : values->m_ValueArray)
        {
            // Float values pass whatever the skeleton mask says. A transform value needs an
            // element with its path and a weight above 0.
            bool included = everything || value.m_Type == kFloatType;
            if (!included)
                for (const SkeletonMaskElement& element : skeletonMask->m_Data)
                    if (element.m_Weight > 0 && element.m_PathHash == value.m_ID)
                    {
                        included = true;
                        break;
                    }
            if (!included)
                continue;
            // Each type has its own flag array, indexed by the value's number within that type and
            // not by its place in the value array.
            BlobArray<bool>* flags = value.m_Type == kFloatType        ? &mask->m_FloatValues
                                     : value.m_Type == kIntType        ? &mask->m_IntValues
                                     : value.m_Type == kPositionType   ? &mask->m_PositionValues
                                     : value.m_Type == kQuaternionType ? &mask->m_QuaternionValues
                                     : value.m_Type == kScaleType      ? &mask->m_ScaleValues
                                                                       : nullptr;
            if (flags && value.m_Index < flags->count)
                (*flags)[value.m_Index] = true;
        }
    }

    // Animator curves that drive parameters.
    if (set->m_ControllerValueLinks)
        for (uint32_t i = 0; i < floats.size(); ++i)
            if (floats[i].classID == kAnimatorClassID)
            {
                // Finds the controller value whose ID is the curve's attribute. The link is stored
                // under that value's position and holds the float slot, so if several float
                // bindings name one parameter, the last of them stays.
                const int32_t parameter = FindValueIndex(controller->m_Values.Get(), floats[i].attribute);
                if (parameter >= 0)
                    set->m_ControllerValueLinks[parameter] = static_cast<int32_t>(i);
            }
    const int32_t gravity = FindValueIndex(values, GetPlugId(kGravityWeightPlug));
    // The index within the value's type, or -1 when no clip curve provides the gravity weight.
    set->m_GravityWeightIndex = gravity >= 0 ? static_cast<int32_t>(values->m_ValueArray[gravity].m_Index) : -1;

    AnimationSetBindings* bindings = allocator.Construct<AnimationSetBindings>();
    // The set is the one thing built so far that the caller's allocator has to take back; the
    // working arrays free themselves.
    if (!bindings)
    {
        AnimationSet::Destroy(set, allocator);
        return nullptr;
    }
    bindings->floatBindingCount = static_cast<uint32_t>(floats.size());
    bindings->floatBindings = CopyArray(floats, allocator);
    bindings->intBindingCount = static_cast<uint32_t>(ints.size());
    bindings->intBindings = CopyArray(ints, allocator);
    // The first `animatedTransformCount` transforms are animated. Those after them take their
    // values from `constantValues` in order, 3 or 4 floats each: two constant scales use floats 0
    // to 2 and 3 to 5.
    bindings->animatedTransformCount = animatedTransforms;
    bindings->transformBindingCount = static_cast<uint32_t>(transforms.size());
    bindings->transformBindings = CopyArray(transforms, allocator);
    bindings->constantValueCount = static_cast<uint32_t>(constantValues.size());
    bindings->constantValues = CopyArray(constantValues, allocator);
    // From here on the set belongs to the bindings and is destroyed with them.
    bindings->animationSet = set;
    return bindings;
}

// Accepts null. The allocator must be the one the bindings were built with, and the object itself
// goes last because its pointers are read up to then. The clips the set points to are not owned by
// it.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator)
{
    if (!bindings)
        return;
    allocator.Deallocate(bindings->floatBindings);
    allocator.Deallocate(bindings->intBindings);
    allocator.Deallocate(bindings->transformBindings);
    allocator.Deallocate(bindings->constantValues);
    AnimationSet::Destroy(bindings->animationSet, allocator);
    allocator.Deallocate(bindings);
}

#pragma once
// Motions and the animation clip asset: keyed curves for transform rotation, position
// and scale, float properties and object-reference switches, timed events, and for
// clips made for the Animator a prebuilt runtime clip (the muscle clip) in the clip's
// own allocator.
#include "runtime/animation/ClipCurves.h"
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/KinetraMemory.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/objects/LabelAllocator.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/player/DependentLinks.h"

#include <cstdint>
#include <utility>
#include <vector>

class AnimationState;
class AnimationClip;
struct ComponentMessage;

// A growable array of clip records under the Animation label. Reading resizes it so
// that its capacity equals the stored count.
template <class T>
class ClipArray : public std::vector<T, LabelAllocator<T, kMemAnimation>>
{
public:
    using Base = std::vector<T, LabelAllocator<T, kMemAnimation>>;
    using Base::Base;

    // Extends in place when the count equals the capacity; otherwise (growing or
    // shrinking) builds an array of exactly `count` elements from the first ones.
    void ResizeTrimmed(size_t count)
    {
        if (count == this->size())
            return;
        if (count > this->size() && count == this->capacity())
        {
            this->resize(count);
            return;
        }
        Base trimmed;
        trimmed.reserve(count);
        const size_t kept = std::min(count, this->size());
        for (size_t i = 0; i < kept; ++i)
            trimmed.push_back(std::move((*this)[i]));
        trimmed.resize(count);
        Base::swap(trimmed);
    }
};

template <class T>
struct ArrayAccess<ClipArray<T>>
{
    using Element = T;
    static uint32_t Size(const ClipArray<T>& c) { return static_cast<uint32_t>(c.size()); }
    static T* Data(ClipArray<T>& c) { return c.data(); }
    static uint32_t Resize(ClipArray<T>& c, uint32_t size)
    {
        c.ResizeTrimmed(size);
        return static_cast<uint32_t>(c.size());
    }
};

template <class T>
struct SerializeTraits<ClipArray<T>> : SerializeTraitsArray<ClipArray<T>>
{
};

// The blocks holding the keys of a clip's curves read in binary form (their key arrays
// refer to them without owning them): a few blocks for a clip instead of one allocation
// a curve. Each new block holds at least twice the last one (from 256 bytes), but no more
// than the object has left to read allows.
class ClipKeyBlocks
{
public:
    ClipKeyBlocks() = default;
    ClipKeyBlocks(const ClipKeyBlocks&) = delete;
    ClipKeyBlocks& operator=(const ClipKeyBlocks&) = delete;
    ~ClipKeyBlocks() { Release(); }

    // `size` bytes at a multiple of `alignment` (a power of two, at most 16); `left`
    // bounds what later requests can add up to. Null when no block could be had.
    void* Take(size_t size, size_t alignment, size_t left)
    {
        const auto cursor = reinterpret_cast<uintptr_t>(m_Cursor);
        const uintptr_t start = (cursor + alignment - 1) & ~uintptr_t(alignment - 1);
        const auto end = reinterpret_cast<uintptr_t>(m_End);
        if (!m_Cursor || alignment > kHeader || start > end || size > end - start)
            return TakeFromNewBlock(size, alignment, left);
        m_Cursor = reinterpret_cast<uint8_t*>(start + size);
        return m_Cursor - size;
    }
    void Release();
    bool IsEmpty() const { return m_Head == nullptr; }
    size_t GetBlockCount() const;

private:
    struct Block
    {
        Block* next;
        size_t capacity;
    };
    static constexpr size_t kHeader = 16; // the block's data starts 16-aligned after it
    static_assert(sizeof(Block) <= kHeader);
    static constexpr size_t kFirstCapacity = 256;

    void* TakeFromNewBlock(size_t size, size_t alignment, size_t left);

    Block* m_Head = nullptr;
    uint8_t* m_Cursor = nullptr;
    uint8_t* m_End = nullptr;
    size_t m_LastCapacity = 0;
};

// One node of a clip's users list: the state playing the clip links it in and out.
struct ClipUserNode
{
    ClipUserNode* previous = this;
    ClipUserNode* next = this;
    AnimationState* owner = nullptr;

    bool IsLinked() const { return next != this; }
    // Unlinks the node from whatever list holds it.
    void Unlink()
    {
        previous->next = next;
        next->previous = previous;
        previous = next = this;
    }
};

// The playing states of one clip: an intrusive ring around its head node.
class ClipUserList
{
public:
    ClipUserList() = default;
    ClipUserList(const ClipUserList&) = delete;
    ClipUserList& operator=(const ClipUserList&) = delete;
    ~ClipUserList() { Clear(); }

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    // Appends the node (leaving any list it was in).
    void PushBack(ClipUserNode& node)
    {
        node.Unlink();
        node.previous = m_Head.previous;
        node.next = &m_Head;
        m_Head.previous->next = &node;
        m_Head.previous = &node;
    }
    // Unlinks every node and leaves the list empty.
    void Clear()
    {
        while (!IsEmpty())
            m_Head.next->Unlink();
    }
    ClipUserNode* First() { return IsEmpty() ? nullptr : m_Head.next; }
    ClipUserNode* Next(ClipUserNode* node) { return node->next == &m_Head ? nullptr : node->next; }
    int Count() const
    {
        int count = 0;
        for (const ClipUserNode* node = m_Head.next; node != &m_Head; node = node->next)
            ++count;
        return count;
    }

private:
    ClipUserNode m_Head;
};

// The base of what the Animator plays; keeps the objects that use it (controllers) to
// tell them when it changes.
class Motion : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 207;

    Motion(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }

    // Links the user's list and this motion's dependents, each listing the other.
    virtual void LinkUser(DependentList& userList);
    // Sends the argument-less message to every dependent, last first.
    void NotifyDependents(const ComponentMessage& message);
    DependentList& GetDependents() { return m_Dependents; }

    static void RegisterClass();

private:
    DependentList m_Dependents{this};
};

class AnimationClip : public Motion
{
public:
    using Super = Motion;
    static constexpr int kClassID = 74;
    static constexpr int kVersion = 4;

    enum AnimationType
    {
        kLegacy = 1,
        kGeneric = 2,
        kHumanoid = 3,
    };

    // Called with (the clip after it changed, its users), or (null, its users) when it
    // goes away. One handler for the process; the legacy Animation installs it.
    using ClipChangedHandler = void (*)(AnimationClip* changed, ClipUserList& users);
    static void SetClipChangedHandler(ClipChangedHandler handler);
    static ClipChangedHandler GetClipChangedHandler();
    // Delivers one event to its target (the legacy animation's event dispatch).
    using EventFirer = void (*)(AnimationEvent& event, Object* target);
    static void SetEventFirer(EventFirer firer);

    AnimationClip(MemoryLabel label, int mode);
    ~AnimationClip() override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void PostLoad(int mode) override;
    void CheckConsistency() override;

    // {first, last} over every key and event, cached until the next post-load; {0, 1}
    // for a clip with neither. An object-reference switch holds for one frame after
    // its last key.
    std::pair<float, float> TimeRange();
    // A clip for the Animator with a muscle clip: its stop - start time; otherwise the
    // stop of the time range.
    float Length();
    bool HasEvents() const { return !m_Events.empty(); }
    // Fires, in list order, the events crossed when the play position moved from
    // `from` to `to` (a smaller `to` wrapped past the end).
    void FireEventsInInterval(float from, float to, Object* target);
    // Calls `visit` for each event FireEventsInInterval would fire, in that order.
    template <class Visit>
    void ForEachEventInInterval(float from, float to, Visit visit);

    kinetra::ClipMuscleConstant* MuscleClipIfLoaded() const
    {
        return m_MuscleClip && m_MuscleClipSize ? m_MuscleClip : nullptr;
    }
    kinetra::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    bool IsForAnimator() const { return m_AnimationType == kGeneric || m_AnimationType == kHumanoid; }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }

    // The packed form of each rotation curve, in order (with the negative-time check).
    void CompressRotationCurves(ClipArray<CompressedAnimationCurve>& out);
    // Rebuilds the rotation curves from packed ones; refused packed curves (logged once)
    // come back without keys.
    void DecompressRotationCurves(const ClipArray<CompressedAnimationCurve>& in);

    kinetra::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    // The blocks the keys of the curves last read lie in (for tests and reports).
    size_t GetKeyBlockCount() const { return m_KeyBlocks.GetBlockCount(); }
    ClipUserList& GetUsers() { return m_Users; }

    float m_SampleRate = 60;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    ClipArray<QuaternionCurve> m_RotationCurves;
    ClipArray<Vector3Curve> m_PositionCurves;
    ClipArray<Vector3Curve> m_ScaleCurves;
    ClipArray<FloatCurve> m_FloatCurves;
    ClipArray<PPtrCurve> m_PPtrCurves;
    ClipArray<AnimationEvent> m_Events;
    AnimationClipBindingConstant m_ClipBindingConstant;
    AABB m_Bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

private:
    template <class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);
    void DropMuscleClip();
    // A read clip whose rotation, position, scale or float curves hold a key with a
    // non-finite time or value (or a NaN slope) loses those curves, with one error.
    // `blocksSound`: the keys in the key blocks were found sound as they were read.
    void RefuseNonFiniteKeys(bool blocksSound);
    // Gives every curve whose keys lie in the key blocks keys of its own, and frees the
    // blocks (before a read, which fills new ones).
    void OwnKeysOfBlocks();
    void NotifyClipChanged(bool goingAway);

    kinetra::memory::ChainedAllocator m_Allocator{kinetra::memory::ChainedAllocator::kDefaultBlockSize};
    ClipKeyBlocks m_KeyBlocks;
    ClipUserList m_Users;
    int32_t m_AnimationType = kLegacy;
    kinetra::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    std::pair<float, float> m_TimeRange{0.0f, 0.0f};
};

template <class Visit>
void AnimationClip::ForEachEventInInterval(float from, float to, Visit visit)
{
    // By index: a receiver may change the list while it is walked.
    if (from == to || m_Events.empty())
        return;
    if (from < to)
    {
        if (from == 0.0f && m_Events.front().time == 0.0f)
            visit(m_Events.front());
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (m_Events[i].time > from && m_Events[i].time <= to)
                visit(m_Events[i]);
        return;
    }
    for (size_t i = 0; i < m_Events.size(); ++i)
        if (m_Events[i].time > from)
            visit(m_Events[i]);
    for (size_t i = 0; i < m_Events.size(); ++i)
        if (m_Events[i].time < to)
            visit(m_Events[i]);
}

// The animation module's class registration (an optional module's first function).
void RegisterAnimationClasses();
// Installs the module so that the engine's start-up registers its classes.
void InstallAnimationModule();

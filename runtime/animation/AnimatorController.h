#pragma once
// What an Animator plays: a RuntimeAnimatorController, either an AnimatorController
// (the compiled state machines in one controller constant, the clips they use and the
// set bindings of those clips) or an AnimatorOverrideController, which plays another
// controller's state machines with some clips replaced. Controllers hear their clips'
// "OnDidModifyMotion" and tell their users "OnDidModifyAnimatorController".
#include "runtime/animation/Avatar.h"
#include "runtime/animation/KinetraMemory.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/player/DependentLinks.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationClip;
struct AnimationSetBindings;
namespace kinetra
{
struct ControllerConstant;
}

using AnimationClipList = std::vector<PPtr<AnimationClip>>;

class RuntimeAnimatorController : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 93;

    RuntimeAnimatorController(MemoryLabel label, int mode);
    // Tells the users, then leaves both lists.
    ~RuntimeAnimatorController() override;
    int GetClassID() const override { return kClassID; }

    // The compiled constant, or null.
    virtual const kinetra::ControllerConstant* GetAsset() { return nullptr; }
    // The set bindings of the clips played, or null.
    virtual AnimationSetBindings* GetAnimationSetBindings() { return nullptr; }
    // One clip per clip slot of the controller.
    virtual AnimationClipList GetAnimationClips() { return {}; }
    // The name registered for a hash, or an empty text.
    virtual std::string StringFromID(uint32_t) { return {}; }
    // Links the clips of GetAnimationClipsForDependencies (those that resolve) and this
    // controller, each listing the other.
    virtual void RebuildClipDependencies();
    virtual AnimationClipList GetAnimationClipsForDependencies() { return {}; }

    // "OnDidModifyAnimatorController" to every user, last first.
    void NotifyDependents();
    DependentList& GetDependents() { return m_Dependents; }
    DependentList& GetClipDependencies() { return m_ClipDependencies; }

    static void RegisterClass();

protected:
    // Tells the users once, then leaves both lists (a second call finds them empty). A
    // derived class calls it before its own state goes, so the users see it whole.
    void LeaveDependents();

private:
    DependentList m_Dependents{this};
    DependentList m_ClipDependencies{this};
};

class AnimatorController : public RuntimeAnimatorController
{
public:
    using Super = RuntimeAnimatorController;
    static constexpr int kClassID = 91;
    static constexpr int kVersion = 2;

    AnimatorController(MemoryLabel label, int mode);
    ~AnimatorController() override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds the set bindings once, when a constant was read.
    void PostLoad(int mode) override;

    const kinetra::ControllerConstant* GetAsset() override { return m_Controller; }
    AnimationSetBindings* GetAnimationSetBindings() override { return m_Bindings; }
    AnimationClipList GetAnimationClips() override;
    std::string StringFromID(uint32_t id) override;
    AnimationClipList GetAnimationClipsForDependencies() override { return GetAnimationClips(); }

    const AnimationNameTable& GetNameTable() const { return m_TOS; }
    kinetra::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }

    static void RegisterClass();
    static void InitializeClass();

private:
    void DropConstant();

    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    kinetra::memory::ChainedAllocator m_Allocator{kinetra::memory::ChainedAllocator::kDefaultBlockSize};
    kinetra::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    AnimationSetBindings* m_Bindings = nullptr;
    AnimationNameTable m_TOS;
};

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
public:
    using Super = RuntimeAnimatorController;
    static constexpr int kClassID = 221;

    AnimatorOverrideController(MemoryLabel label, int mode);
    ~AnimatorOverrideController() override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Links itself to the controller's users, then tells its own users.
    void PostLoad(int mode) override;

    const kinetra::ControllerConstant* GetAsset() override;
    // Built on first request; null (and the overrides emptied) without a controller
    // constant.
    AnimationSetBindings* GetAnimationSetBindings() override;
    // The controller's clips with the first matching override that resolves applied.
    AnimationClipList GetAnimationClips() override;
    std::string StringFromID(uint32_t id) override;
    // The same walk, taking every matching override as it stands.
    AnimationClipList GetAnimationClipsForDependencies() override;

    void BuildAnimationSetBindings();
    // Drops the cached bindings and tells the users, so that no Animator keeps them.
    void ClearAnimationSetBindings();

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;

    static void RegisterClass();
    static void InitializeClass();

private:
    void DestroyBindings();
    template <class Choose>
    AnimationClipList MapClips(Choose choose);

    AnimationSetBindings* m_Bindings = nullptr;
    kinetra::memory::KinetraAllocator m_Allocator{kMemAnimation};
    bool m_Visiting = false;
    bool m_Notifying = false;
    DependentLink m_ControllerLink{this};
};

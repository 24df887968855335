/*
 * Deforms meshes by bones and blend shapes into a vertex buffer that each renderer owns, and draws
 * from it. Visible, enabled and active renderers sit in a linked list; RunSkinningForAll walks it,
 * prepares a SkinningJob for each renderer of the pass, runs the collected skeleton jobs and only
 * then submits the skinning to the device. Render skins on the spot through SkinNow when the
 * buffer is not up to date, for instance just after the renderer became visible. Bone matrices
 * come from the bone transforms or, without any, from an Animator's skeleton whose mapping is
 * cached. Bounds follow the same matrices, and a binding object lets animation curves drive the
 * blend-shape weights.
 */
#include "runtime/render/SkinnedMeshRenderer.h"

#include "runtime/assets/PlayerSettings.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/VectorKernels.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/vbo/VBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/objects/AnimationBindings.h"
#include "runtime/render/RendererAnimationBindings.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/IAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <limits>
#include <vector>

namespace
{
// Null for a missing object as well as for one of another class, so the binding's methods need a
// single check to ignore a target they cannot serve.
SkinnedMeshRenderer* SkinnedOf(Object* object)
{
    return object && Object::IsDerivedFrom(object->GetStoredClassID(), SkinnedMeshRenderer::kClassID)
               ? static_cast<SkinnedMeshRenderer*>(object)
               : nullptr;
}

// The blend-shape weights of a skinned renderer ("blendShape.<channel>"). No state of
// its own: one object serves every renderer and curve.
class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    // boundValue is the channel index that BindValue found. If the mesh has fewer channels by now,
    // the renderer's own range checks catch it: reading gives 0, writing logs an error.
    float GetFloatValue(const BoundCurve& bound) const override
    {
        SkinnedMeshRenderer* renderer = SkinnedOf(bound.targetObject);
        return renderer ? renderer->GetBlendShapeWeight(static_cast<int>(bound.boundValue)) : 0.0f;
    }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        if (SkinnedMeshRenderer* renderer = SkinnedOf(bound.targetObject))
            renderer->SetBlendShapeWeight(static_cast<int>(bound.boundValue), value);
    }
    // Weights are plain floats, so the object-reference half of the interface has nothing to do.
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        static const char kPrefix[] = "blendShape.";
        // sizeof counts the terminating zero, hence the - 1 in the uses below: 11 characters are
        // compared and cut off.
        if (isPPtrCurve || attribute.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
            return false;
        const std::string name = attribute.substr(sizeof kPrefix - 1);
        // Only the CRC-32 of the channel name is kept: "blendShape.smile" stores the hash of
        // "smile". BindValue looks this number up among the mesh's channel hashes, so both sides
        // have to hash the bare name in the same way.
        binding.attribute = Crc32End(Crc32Update(Crc32Begin(), name.data(), name.size()));
        return true;
    }
    // Turns the name hash into an index of the mesh the renderer has now. No mesh, or a mesh
    // without that channel, leaves the curve unbound.
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override
    {
        SkinnedMeshRenderer* renderer = SkinnedOf(&target);
        Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
        if (!mesh)
            return kUnboundCurve;
        const int index = mesh->GetBlendShapeData().GetChannelIndexByHash(binding.attribute);
        if (index < 0)
            return kUnboundCurve;
        bound.boundValue = static_cast<uint32_t>(index);
        return kBindFloatValue;
    }
    std::string SerializedPathToCurveAttribute(Object& target, const char* path) const override
    {
        static const char kPrefix[] = "m_BlendShapeWeights.Array.data[";
        if (!path || std::strncmp(path, kPrefix, sizeof kPrefix - 1) != 0)
            return std::string();
        // strtol stops at the closing bracket: "m_BlendShapeWeights.Array.data[12]" gives 12. The
        // range check below has to come before the channel's name is asked for.
        const long index = std::strtol(path + sizeof kPrefix - 1, nullptr, 10);
        SkinnedMeshRenderer* renderer = SkinnedOf(&target);
        Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
        if (!mesh || index < 0 || static_cast<size_t>(index) >= mesh->GetBlendShapeData().channels.size())
            return std::string();
        return "blendShape." + mesh->GetBlendShapeData().GetChannelName(static_cast<int>(index));
    }
    std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const override
    {
        return "m_BlendShapeWeights.Array.data[" + std::to_string(bound.boundValue) + "]";
    }
};

// The one binding object, made at class initialisation and freed at class clean-up;
// null before and after.
BlendshapePropertyBinding* s_BlendshapeBinding = nullptr;

SkinnedMeshRenderer* Receiver(Object* receiver)
{
    // Needs no class check, because InitClass registers the handlers below under this class's ID.
    return static_cast<SkinnedMeshRenderer*>(receiver);
}
void OnBecameVisibleMessage(Object* receiver, int, MessageData&)
{
    Receiver(receiver)->OnBecameVisibleHandler();
}
void OnBecameInvisibleMessage(Object* receiver, int, MessageData&)
{
    Receiver(receiver)->OnBecameInvisibleHandler();
}
void OnDidModifyMeshDeleteMessage(Object* receiver, int, MessageData&)
{
    Receiver(receiver)->OnDidModifyMeshDelete();
}
void OnDidModifyMeshMessage(Object* receiver, int, MessageData&)
{
    Receiver(receiver)->OnDidModifyMesh();
}

// Position, normal and tangent: what the skinned stream may hold.
constexpr uint32_t kSkinnedStreamChannels =
    1u << kShaderChannelVertex | 1u << kShaderChannelNormal | 1u << kShaderChannelTangent;

bool GameObjectActive(const SkinnedMeshRenderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy();
}

AABB ToAABB(const MinMaxBox& box)
{
    // Centre and half size: a side from -1 to 3 becomes centre 1 and extent 2.
    return AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f);
}

// A skeleton's skin-matrix job kept for the pass's one job group.
struct DeferredBoneMatrixJob
{
    BoneMatricesJobData data;
    IAnimation::JobFunction function;
};
// Set while the frame's skinning pass prepares its renderers (main thread only).
std::vector<DeferredBoneMatrixJob>* s_DeferredBoneMatrixJobs = nullptr;

// The scheduler is handed pointers to the vector's elements, so the vector must not grow or go
// away until the group is complete. Without a scheduler, or when no group can be reserved, the
// jobs run one after the other on the calling thread with the same result.
void RunDeferredBoneMatrixJobs(std::vector<DeferredBoneMatrixJob>& jobs)
{
    if (jobs.empty())
        return;
    JobScheduler* scheduler = GetJobScheduler();
    const int group = scheduler ? scheduler->ReserveGroup(static_cast<int>(jobs.size())) : -1;
    if (group < 0)
    {
        for (DeferredBoneMatrixJob& job : jobs)
            job.function(&job.data);
        return;
    }
    for (DeferredBoneMatrixJob& job : jobs)
        scheduler->AddJob(group, job.function, &job.data);
    // Waits for the whole group, so the skin matrices are written when the function returns.
    scheduler->CompleteGroup(group);
}

const SubMesh& SubMeshClamped(const Mesh& mesh, int index)
{
    // Needs at least one submesh, since std::clamp is undefined for an upper bound of -1; Render
    // checks this beforehand. An index past the end gives the last submesh: 5 of 2 becomes 1.
    const int count = mesh.GetSubMeshCount();
    return mesh.GetSubMesh(std::clamp(index, 0, count - 1));
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, int mode) : Renderer(kRendererSkinnedMesh, label, mode)
{
    m_MeshNode.SetOwner(this);
    m_ListNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // Takes the event callback off the Animator first, which would otherwise call back into a
    // destroyed renderer.
    ForgetAnimator();
    GfxDevice* device = CurrentGfxDevicePtr();
    if (device && m_GPUSkinningInfo)
        device->DeleteGPUSkinningInfo(m_GPUSkinningInfo);
    if (device && m_VBO)
        device->DeleteVBO(m_VBO);
    m_GPUSkinningInfo = nullptr;
    m_VBO = nullptr;
    // Both list nodes are members, so they have to leave their lists before the memory goes; the
    // neighbours would keep pointing at it.
    Unlink();
    m_MeshNode.Unlink();
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

void RegisterBlendshapeAnimationBinding()
{
    // A second start without a clean-up between frees the first object.
    ReleaseBlendshapeAnimationBinding();
    // Built in place in memory of the labelled allocator, so the release must use FreeWithLabel
    // with the same label and not delete.
    void* memory = AllocateForObject(sizeof(BlendshapePropertyBinding), kMemAnimation, 16);
    s_BlendshapeBinding = new (memory) BlendshapePropertyBinding();
    GetAnimationBindingRegistry().RegisterBinding(SkinnedMeshRenderer::kClassID, kBlendShapeBindingType,
                                                  s_BlendshapeBinding);
}

void ReleaseBlendshapeAnimationBinding()
{
    if (!s_BlendshapeBinding)
        return;
    // The registry forgets the handler with the object: nothing may reach freed memory
    // through it. The binding holds nothing, so no destructor runs.
    GetAnimationBindingRegistry().UnregisterBinding(kBlendShapeBindingType, s_BlendshapeBinding);
    FreeWithLabel(s_BlendshapeBinding, kMemAnimation);
    s_BlendshapeBinding = nullptr;
}

IAnimationBinding* GetBlendshapeAnimationBinding()
{
    return s_BlendshapeBinding;
}

void SkinnedMeshRenderer::RegisterClass()
{
    RegisterClassRecordOf<SkinnedMeshRenderer>("SkinnedMeshRenderer", false);
}

void SkinnedMeshRenderer::InitClass()
{
    RegisterMessageHandler(kClassID, kOnBecameVisible, &OnBecameVisibleMessage, 0);
    RegisterMessageHandler(kClassID, kOnBecameInvisible, &OnBecameInvisibleMessage, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnDidModifyMeshDeleteMessage, Mesh::kClassID);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnDidModifyMeshMessage, 0);
    RegisterBlendshapeAnimationBinding();
}

void SkinnedMeshRenderer::CleanupClass()
{
    ReleaseBlendshapeAnimationBinding();
    ListNode& head = ListHead();
    ListNode* node = head.next;
    while (node && node != &head)
    {
        // The next pointer is read before the links are cleared. Nodes with null links count as
        // unlisted, so renderers that outlive the clean-up can still call Unlink without touching
        // a neighbour.
        ListNode* next = node->next;
        node->prev = node->next = nullptr;
        node = next;
    }
    head.prev = head.next = &head;
}

SkinnedMeshRenderer::ListNode& SkinnedMeshRenderer::ListHead()
{
    // A circular list with a sentinel: an empty list is a head that points to itself, so inserting
    // and unlinking have no special cases at the ends.
    static ListNode head = [] {
        ListNode h;
        h.prev = h.next = nullptr;
        return h;
    }();
    if (!head.next)
        head.prev = head.next = &head;
    return head;
}

void SkinnedMeshRenderer::Unlink()
{
    // A null next means "not in the list", which makes a repeated call do nothing.
    if (!m_ListNode.next)
        return;
    m_ListNode.prev->next = m_ListNode.next;
    m_ListNode.next->prev = m_ListNode.prev;
    m_ListNode.prev = m_ListNode.next = nullptr;
}

bool SkinnedMeshRenderer::IsInSkinnedList() const
{
    return m_ListNode.next != nullptr;
}

void SkinnedMeshRenderer::UpdateSkinnedListMembership(bool active)
{
    // The list holds the renderers for which all three conditions are true. The comparison below
    // also keeps a renderer from being linked in twice, which would break the ring.
    const bool belongs = m_Visible && m_Enabled && active;
    if (belongs == IsInSkinnedList())
        return;
    if (!belongs)
    {
        Unlink();
        return;
    }
    ListNode& head = ListHead();
    // Inserts at the front. The old first node is reached through head.next, so that pointer is
    // changed last.
    m_ListNode.prev = &head;
    m_ListNode.next = head.next;
    head.next->prev = &m_ListNode;
    head.next = &m_ListNode;
}

void SkinnedMeshRenderer::PostLoad(int mode)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    // Created once, even if PostLoad runs again. If the renderer has no such object,
    // PrepareSkinningJob picks the CPU path.
    if (!m_GPUSkinningInfo && device)
        m_GPUSkinningInfo = device->CreateGPUSkinningInfo();
    Super::PostLoad(mode);
    // Has to come before the resize below, because it sets m_BlendShapeCount from the mesh.
    UpdateCachedMesh();
    UpdateSkinnedListMembership(GameObjectActive(*this));
    SetTransformDirty();
    if (m_BlendShapeWeights.Size() != m_BlendShapeCount)
        m_BlendShapeWeights.Resize(m_BlendShapeCount, 0.0f);
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// An inactive renderer must not be skinned by the next pass, so it leaves the list at once. The
// Animator is looked up anew at the next use.
void SkinnedMeshRenderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Unlink();
    ForgetAnimator();
}

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
    m_DirtyAABB = true;
    // Only grows the weights. Going from 5 channels to 3 leaves five weights stored; the readers
    // take the smaller of both counts, so the last two stay unused until a mesh with more channels
    // comes back.
    if (m_BlendShapeWeights.Size() < m_BlendShapeCount)
        m_BlendShapeWeights.Resize(m_BlendShapeCount, 0.0f);
}

void SkinnedMeshRenderer::SetBones(const DynamicArray<PPtr<Transform>>& bones)
{
    m_Bones.Resize(bones.Size(), PPtr<Transform>());
    for (uint32_t i = 0; i < bones.Size(); ++i)
        m_Bones[i] = bones[i];
    // The cached box was computed from the previous bones.
    m_DirtyAABB = true;
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Get();
    if (mesh != m_CachedMesh)
    {
        // Makes the next preparation copy the new mesh into the vertex buffer.
        m_MeshChanged = true;
        m_CachedMesh = mesh;
        NotifySceneBoundsChanged();
        BaseRenderer::SetTransformDirty();
        // The node can sit in one mesh's receiver list at a time, so it leaves the old mesh before
        // it joins the new one.
        m_MeshNode.Unlink();
        if (mesh)
            mesh->AddMessageReceiver(m_MeshNode);
    }
    // Counted even when the mesh is still the same object, as its channels may have changed.
    m_BlendShapeCount = m_CachedMesh ? static_cast<uint32_t>(m_CachedMesh->GetBlendShapeData().channels.size()) : 0;
    // The skeleton indices belong to the mesh they were mapped for: the next use maps again.
    ForgetAnimator();
}

void SkinnedMeshRenderer::OnDidModifyMeshDelete()
{
    // Drops the pointer to the mesh, after which Render and the preparation return early. m_Mesh
    // is kept, so UpdateCachedMesh can resolve it again.
    m_CachedMesh = nullptr;
    m_BlendShapeCount = 0;
    m_MeshNode.Unlink();
}

void SkinnedMeshRenderer::OnBecameVisibleHandler()
{
    m_Visible = true;
    // In both cases the bounds depend on transforms other than the renderer's own, and these may
    // have moved while it was hidden.
    if (m_UpdateWhenOffscreen || !m_RootBone.IsNull())
        SetTransformDirty();
    UpdateSkinnedListMembership(GameObjectActive(*this));
    // A hidden renderer is not in the list, so its buffer still has the pose from before. The flag
    // makes Render skin it before drawing; PrepareSkinningJob clears it.
    m_SkinNow = true;
}

void SkinnedMeshRenderer::OnBecameInvisibleHandler()
{
    m_Visible = false;
    UpdateSkinnedListMembership(GameObjectActive(*this));
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = GameObjectActive(*this);
    // A bone or root can move while the renderer's own transform stays as it is, so such a
    // renderer marks its transform dirty at each update to have its bounds computed again.
    if (m_Enabled && active && (m_UpdateWhenOffscreen || !m_RootBone.IsNull()))
    {
        SetInSceneList(true);
        SetTransformDirty();
    }
    UpdateSkinnedListMembership(active);
    Super::UpdateRenderer();
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    int bones = m_Quality;
    // 0 leaves the choice to the current quality level, or to 4 when there are no settings. A 3
    // from either source becomes 4 below.
    if (bones == 0)
    {
        const QualitySettings* settings = GetQualitySettings();
        bones = settings ? settings->GetCurrent().blendWeights : 4;
    }
    // Other values would give no kernel and leave last frame's vertices in the buffer.
    return bones == 1 || bones == 2 || bones == 4 ? bones : 4;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // The two counts can differ after SetMesh, in either direction, so an index has to be below
    // both.
    if (index < 0 || static_cast<uint32_t>(index) >= std::min(m_BlendShapeWeights.Size(), m_BlendShapeCount))
        return 0.0f;
    return m_BlendShapeWeights[static_cast<uint32_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float value)
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_BlendShapeCount)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Array index (%d) is out of bounds (size=%u)", index,
                      m_BlendShapeWeights.Size());
        ErrorStringObject(message, this);
        return;
    }
    // Grows to the full channel count in one step, with the new weights at 0.
    if (m_BlendShapeWeights.Size() < static_cast<uint32_t>(index) + 1)
        m_BlendShapeWeights.Resize(m_BlendShapeCount, 0.0f);
    m_BlendShapeWeights[static_cast<uint32_t>(index)] = value;
}

Transform* SkinnedMeshRenderer::GetReferenceTransform() const
{
    // The root bone decides the space that the skinned vertices and the cached box live in;
    // without one it is the renderer's own transform.
    if (Transform* root = m_RootBone.Get())
        return root;
    return GetRenderTransform();
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int code)
{
    // 3: the Animator released its bindings; 2: it is being destroyed.
    if (code == 3 || code == kObjectEventDestroyed)
        static_cast<const SkinnedMeshRenderer*>(userData)->ForgetAnimator();
}

// Const because the matrix getters that fill this cache are const too. The skeleton indices go
// together with the Animator, since they index that Animator's skeleton.
void SkinnedMeshRenderer::ForgetAnimator() const
{
    // Passes the same function and user data that were given when the callback was added, so that
    // it names the same registration.
    if (m_Animator)
        m_Animator->RemoveEventCallback(&SkinnedMeshRenderer::OnAnimatorEvent,
                                        const_cast<SkinnedMeshRenderer*>(this));
    m_Animator = nullptr;
    m_SkeletonIndices.Clear();
}

namespace
{
constexpr int kAnimatorClassID = 95;
}

// Finds the Animator and maps the mesh's bone names to its skeleton on first use, then answers
// from the cache. True means that m_Animator is set and at least n skeleton indices are there,
// which both callers rely on without further checks.
bool SkinnedMeshRenderer::MapAnimatorBones(int n) const
{
    IAnimation* animation = GetIAnimation();
    GameObject* gameObject = GetGameObjectPtr();
    if (!animation || !m_CachedMesh || !gameObject)
        return false;
    const uint32_t bones = m_CachedMesh->GetBindPose().Size();
    if (m_SkeletonIndices.Empty() && m_CachedMesh->GetBoneNameHashes().Size() != bones)
    {
        // Every bind pose needs the name of its bone: without them the skeleton cannot be mapped.
        ErrorStringObject("Bones do not match bindpose.", m_CachedMesh);
        return false;
    }
    if (!m_Animator)
    {
        Component* found = FindAncestorComponent(*gameObject, kAnimatorClassID);
        if (!found)
            return false;
        m_Animator = static_cast<Behaviour*>(found);
        // The callback clears the cached pointer when the Animator is destroyed or releases its
        // bindings, so that neither it nor the skeleton indices are used after that.
        m_Animator->AddEventCallback(&SkinnedMeshRenderer::OnAnimatorEvent, const_cast<SkinnedMeshRenderer*>(this));
    }
    if (m_SkeletonIndices.Empty())
    {
        // A failed mapping leaves the list empty: the next use maps (and reports) again.
        const DynamicArray<uint32_t>& hashes = m_CachedMesh->GetBoneNameHashes();
        std::vector<int16_t> indices(bones, -1);
        if (!animation->MapBonesToSkeleton(*m_Animator, hashes.begin(), static_cast<int>(bones), indices.data()))
            return false;
        for (int16_t index : indices)
            m_SkeletonIndices.PushBack(static_cast<uint16_t>(index));
    }
    return n >= 0 && static_cast<uint32_t>(n) <= m_SkeletonIndices.Size();
}

bool SkinnedMeshRenderer::AnimatorBoneMatrices(Matrix4x4f* out, int n) const
{
    if (!MapAnimatorBones(n))
        return false;
    return GetIAnimation()->ComputeBoneMatrices(*m_Animator, m_SkeletonIndices.begin(), n, out);
}

bool SkinnedMeshRenderer::AnimatorSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count) const
{
    // True can also mean "queued": during the frame's pass the matrices are written only when
    // RunDeferredBoneMatrixJobs runs, so the caller must not read them before.
    if (!MapAnimatorBones(count))
        return false;
    IAnimation* animation = GetIAnimation();
    const DynamicArray<Matrix4x4f>& bindPoses = m_CachedMesh->GetBindPose();
    // Both routes below read one bind pose per matrix.
    if (static_cast<uint32_t>(count) > bindPoses.Size())
        return false;
    if (const kinetra::SkeletonPose* pose = animation->GetGlobalSkeletonPose(*m_Animator))
    {
        // Holds pointers to the skeleton indices, the bind poses and the output, not copies. None
        // of these may move or be freed until the job has run.
        BoneMatricesJobData data;
        data.pose = pose;
        data.skeletonIndices = m_SkeletonIndices.begin();
        data.rootMatrix = root;
        data.boneCount = count;
        data.bindPoses = bindPoses.begin();
        data.outMatrices = out;
        IAnimation::JobFunction job = animation->GetBoneMatricesJobFunction();
        // The frame's skinning pass runs every renderer's skeleton job in one group.
        if (s_DeferredBoneMatrixJobs)
        {
            s_DeferredBoneMatrixJobs->push_back({data, job});
            return true;
        }
        JobScheduler* scheduler = GetJobScheduler();
        const int group = scheduler ? scheduler->ReserveGroup(1) : -1;
        if (group < 0)
            job(&data);
        else
        {
            scheduler->AddJob(group, job, &data);
            // The job data lives in this stack frame, so the function has to wait here before it
            // returns.
            scheduler->CompleteGroup(group);
        }
        return true;
    }
    if (!animation->ComputeBoneMatrices(*m_Animator, m_SkeletonIndices.begin(), count, out))
        return false;
    // Without a skeleton pose to give to a job, the bone matrices are already in the output array.
    // They are replaced in place by root * bone * bind pose, the product that ComputeSkinMatrices
    // forms for bone transforms.
    MultiplyMatrixArrayWithBase4x4(&root, out, bindPoses.begin(), out, static_cast<size_t>(count));
    return true;
}

bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* out, int n) const
{
    // Without bone transforms the matrices come from the Animator's skeleton, for a mesh
    // with bind poses; without either there is nothing to take them from.
    if (n > 0 && m_Bones.Empty() && m_CachedMesh && !m_CachedMesh->GetBindPose().Empty())
        return AnimatorBoneMatrices(out, n);
    if (n <= 0 || static_cast<uint32_t>(n) > m_Bones.Size())
        return false;
    // One bone that still exists is enough. With three bones of which one was destroyed, the
    // missing one gets the identity and the result is true; with all three gone it is false.
    bool any = false;
    for (int i = 0; i < n; ++i)
    {
        if (Transform* bone = m_Bones[static_cast<uint32_t>(i)].Get())
        {
            bone->GetLocalToWorldMatrix(out[i]);
            any = true;
        }
        else
            out[i] = Matrix4x4f::Identity();
    }
    return any;
}

std::optional<MinMaxBox> SkinnedMeshRenderer::ComputeBoundsFromBones(const Matrix4x4f* bones, int n) const
{
    // The box comes out in the space the matrices lead to: world matrices give a world box,
    // matrices relative to the root give a box in root space. An index at or above n would mean
    // vertices that no matrix here accounts for, so there is no answer then.
    if (!m_CachedMesh || n <= 0 || m_CachedMesh->GetMaxBoneIndex() >= n)
        return std::nullopt;
    const std::vector<MinMaxBox>& boxes = m_CachedMesh->GetCachedBonesBounds();
    if (boxes.size() < static_cast<size_t>(n))
        return std::nullopt;
    MinMaxBox result = EmptyMinMaxBox();
    for (int i = 0; i < n; ++i)
    {
        const MinMaxBox& box = boxes[static_cast<size_t>(i)];
        // The box is empty for a bone that moves no vertices; transforming it would spoil the
        // result.
        if (IsEmpty(box))
            continue;
        const AABB moved = TransformAABB(ToAABB(box), bones[i]);
        ExtendMinMaxBox(result, moved.GetMin());
        ExtendMinMaxBox(result, moved.GetMax());
    }
    return result;
}

std::optional<MinMaxBox> SkinnedMeshRenderer::ComputeRootSpaceBounds() const
{
    if (!m_CachedMesh)
        return std::nullopt;
    const int n = static_cast<int>(m_CachedMesh->GetBindPose().Size());
    std::vector<Matrix4x4f> bones(static_cast<size_t>(std::max(n, 0)));
    if (!GetBoneWorldMatrices(bones.data(), n))
        return std::nullopt;
    Transform* reference = GetReferenceTransform();
    if (!reference)
        return std::nullopt;
    // Taking the bones into the root's space lets the box be cached: while the root moves, only
    // the box's transform has to be applied again and not the bones.
    const Matrix4x4f toRoot = reference->GetWorldToLocalMatrix();
    for (Matrix4x4f& bone : bones)
        bone = toRoot * bone;
    return ComputeBoundsFromBones(bones.data(), n);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* reference = GetReferenceTransform();
    if (!reference)
        return;
    TransformInfo& info = GetWritableTransformInfo();
    Vector3f position;
    Quaternionf rotation;
    int kind = reference->GetPositionRotationAndScaleKind(position, rotation);
    const bool unskinned = m_CachedMesh && m_CachedMesh->GetSkin().Empty();
    // A skinned mesh gets a world matrix without scale, because its skin matrices are built
    // against the root's matrix without scale and the vertices therefore carry the scale already.
    // Only a mesh without bone influences needs the scale in the matrix.
    if (!(unskinned && kind != 0))
    {
        info.transformType = kind & kScaleMirrored;
        info.worldMatrix.SetTR(position, rotation);
        info.invScale = 1.0f;
    }
    else
    {
        reference->GetLocalToWorldMatrix(info.worldMatrix);
        float factor = 1.0f;
        kind = ClassifyMatrixScale(info.worldMatrix, factor, 1e-5f);
        info.transformType = kind;
        // The reciprocal of the measured scale: a uniform scale of 2 gives 0.5.
        info.invScale = 1.0f / factor;
    }
    // A blend of several bone matrices is in general no pure rotation and does not keep normals at
    // unit length, so the mesh is marked as if its scale were non-uniform.
    if (GetBonesPerVertex() != 1)
        info.transformType |= kScaleNonUniform;

    // These bounds come from the bones at each call: the world box first, then the local one
    // through the inverse pose. If the bones give no box, the cached one below is used.
    if (m_UpdateWhenOffscreen && !unskinned && m_CachedMesh)
    {
        const int n = static_cast<int>(m_CachedMesh->GetBindPose().Size());
        std::vector<Matrix4x4f> bones(static_cast<size_t>(std::max(n, 0)));
        if (GetBoneWorldMatrices(bones.data(), n))
            if (const std::optional<MinMaxBox> box = ComputeBoundsFromBones(bones.data(), n))
            {
                info.worldAABB = ToAABB(*box);
                info.localAABB = InverseTransformAABBByPose(info.worldAABB, position, rotation);
                return;
            }
    }
    // When the box cannot be computed the flag stays set, so the next call tries again; until then
    // the box is a point at the origin.
    if (m_DirtyAABB)
    {
        if (unskinned)
        {
            m_AABB = m_CachedMesh->GetLocalAABB();
            m_DirtyAABB = false;
        }
        else if (const std::optional<MinMaxBox> box = ComputeRootSpaceBounds())
        {
            m_AABB = ToAABB(*box);
            m_DirtyAABB = false;
        }
        else
            m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    if (kind == 0)
    {
        info.localAABB = m_AABB;
        info.worldAABB = TransformAABBByPose(m_AABB, position, rotation);
    }
    else
    {
        Matrix4x4f world;
        reference->ComputeLocalToWorld(world);
        info.worldAABB = TransformAABB(m_AABB, world);
        // The local box is relative to the pose without scale, so the box itself has to carry the
        // scale. inversePose * world leaves just that part: with a scale of 2, an extent of 1
        // becomes 2.
        Matrix4x4f inversePose;
        inversePose.SetTRInverse(position, rotation);
        info.localAABB = TransformAABB(m_AABB, inversePose * world);
    }
}

void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelMap& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (!mesh)
        return;
    if (mesh->GetSkin().Empty() && mesh->GetBlendShapeData().channels.empty())
    {
        ErrorStringObject("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.", this);
        return;
    }
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    uint32_t mask = channels.GetSourceMask();
    if (m_Cloth)
        mask |= 1u << kShaderChannelNormal; // a cloth reads the skinned normals
    // Normally the frame's pass has filled the buffer already. Skinning here covers a renderer
    // that has just become visible, a changed mesh, and a buffer that is missing or has lost its
    // contents.
    if (m_SkinNow || m_MeshChanged || !m_VBO || m_VBO->IsVertexBufferLost())
        if (!SkinNow(*this, mask))
            return;
    // Checked after the skinning, which may have created the buffer. SubMeshClamped relies on the
    // submesh count not being 0.
    if (!m_VBO || mesh->GetSubMeshCount() == 0)
        return;
    if (MaterialPropertyBlock* block = GetPropertyBlock())
        device->SetMaterialProperties(*block);
    const SubMesh& sub = SubMeshClamped(*mesh, subsetIndex);
    m_VBO->DrawVBO(channels, sub.firstByte, sub.indexCount, static_cast<GfxPrimitiveType>(sub.topology),
                   sub.firstVertex, sub.vertexCount);
}

// ---------------------------------------------------------------------------
// Skinning

bool SkinnedMeshRenderer::ComputeSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count) const
{
    if (count > 0 && m_Bones.Empty())
        return AnimatorSkinMatrices(root, out, count);
    if (!GetBoneWorldMatrices(out, count))
        return false;
    const DynamicArray<Matrix4x4f>& bindPoses = m_CachedMesh->GetBindPose();
    for (int i = 0; i < count; ++i)
    {
        // Read from right to left: mesh space to bone space, to world, to the root. Take a bone
        // bound at x = 1 that has moved to x = 3 with the root also at 3: a vertex at 1.5 becomes
        // 0.5 in bone space, 3.5 in the world and 0.5 at the root.
        Matrix4x4f m = root * out[i];
        if (static_cast<uint32_t>(i) < bindPoses.Size())
            m = m * bindPoses[static_cast<uint32_t>(i)];
        out[i] = m;
    }
    return true;
}

bool SkinnedMeshRenderer::UploadMesh()
{
    if (!m_CachedMesh->CopyToVBO(m_ChannelMask, *m_VBO))
        return false;
    // Cleared only after a successful copy, so a failed one is tried again at the next
    // preparation.
    m_MeshChanged = false;
    return true;
}

// Makes sure there is a buffer of the right kind with the mesh in it. A buffer is made either for
// the CPU or for the GPU to write, so a change between the two deletes it and starts anew.
bool SkinnedMeshRenderer::EnsureVertexBuffer(bool skin, bool blendShapes, bool gpu, int)
{
    if (!skin && !blendShapes)
        return false;
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return false;
    bool created = false;
    // Blend shapes are computed on the CPU only, so a buffer made for the GPU cannot be kept.
    if (blendShapes)
    {
        if (m_VBO && m_VBOWrittenByGPU)
        {
            device->DeleteVBO(m_VBO);
            m_VBO = nullptr;
            if (m_GPUSkinningInfo)
                m_GPUSkinningInfo->SetDestVBO(nullptr);
        }
        if (!m_VBO)
        {
            m_VBO = device->CreateVBO();
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(false);
            m_VBOWrittenByGPU = false;
            created = true;
        }
    }
    else
    {
        if (m_VBO && m_VBOWrittenByGPU != gpu)
        {
            device->DeleteVBO(m_VBO);
            m_VBO = nullptr;
            // The skinning object must not keep a pointer to the deleted buffer. A null
            // destination also tells PrepareSkinning to set the object up again.
            if (m_GPUSkinningInfo)
                m_GPUSkinningInfo->SetDestVBO(nullptr);
        }
        if (!m_VBO)
        {
            m_VBO = device->CreateVBO();
            m_VBOWrittenByGPU = gpu;
            if (gpu)
            {
                m_MeshChanged = true;
                return UploadMesh();
            }
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(false);
            return UploadMeshForCPU();
        }
    }
    // Reached with a buffer that already existed, or with one just made for blend shapes; the
    // other branch returns directly after creating its own.
    if (gpu)
        return (created || m_MeshChanged) ? UploadMesh() : true;
    if (created || m_MeshChanged || m_VBO->IsVertexBufferLost())
        return UploadMeshForCPU();
    return true;
}

bool SkinnedMeshRenderer::UploadMeshForCPU()
{
    // The buffer is told whether a cloth writes its vertices after the skinning.
    m_VBO->SetClothHint(m_Cloth != nullptr);
    return UploadMesh();
}

bool SkinnedMeshRenderer::PrepareSkinningJob(uint32_t channels, int flags, SkinningJob& job)
{
    m_SkinNow = false;
    Mesh* mesh = m_CachedMesh;
    if (!mesh || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0)
        return false;
    // active ends up as one past the last weight above the threshold: {0, 30, 0, 50, 0} gives 4.
    // The zeros in between are passed along, the ones at the end are not.
    const uint32_t weights = std::min(m_BlendShapeWeights.Size(), m_BlendShapeCount);
    uint32_t active = 0;
    for (uint32_t i = 0; i < weights; ++i)
        if (m_BlendShapeWeights[i] > kBlendShapeEpsilon)
            active = i + 1;
    const int bindPoses = static_cast<int>(mesh->GetBindPose().Size());
    // With a skin, blend shapes count only while a weight is active. Without one they count as
    // soon as the mesh has channels, even with all weights at 0, because EnsureVertexBuffer
    // refuses a renderer that has neither and nothing would be drawn.
    bool blendShapes = false, skin = false;
    if (bindPoses <= 0)
        blendShapes = m_BlendShapeCount != 0;
    else if (mesh->GetMaxBoneIndex() >= bindPoses)
    {
        // The influences index the matrices computed below, one per bind pose, so a larger index
        // is refused before anything is allocated.
        ErrorStringObject("Bone influences do not match bones.", this);
        return false;
    }
    else if (!mesh->GetSkin().Empty())
    {
        blendShapes = active > 0;
        skin = true;
    }
    else
        blendShapes = m_BlendShapeCount != 0;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // The GPU takes bones only: no blend shapes, and no cloth, which needs its vertices in main
    // memory. SkinNow passes no flags and so picks the CPU; for a renderer on the GPU path that
    // replaces the buffer, and the next frame pass replaces it back.
    const bool gpu = !m_Cloth && m_GPUSkinningInfo && settings && settings->gpuSkinning && (flags & kSkinAllowGPU) && skin &&
                     !blendShapes;
    mesh->EnsureColorChannel(channels);
    // Kept between frames: UploadMesh copies these channels, and RunSkinningForAll passes them in
    // again as the requested ones.
    m_ChannelMask = mesh->GetAvailableChannels();
    if (!EnsureVertexBuffer(skin, blendShapes, gpu, flags))
        return false;

    // The counts have to be set before AllocateBlock; the matrices and weights written further
    // down go into the job's arrays.
    job.boneCount = skin ? bindPoses : 0;
    job.blendShapeCount = blendShapes ? static_cast<int32_t>(active) : 0;
    job.vertexCount = static_cast<int32_t>(mesh->GetVertexCount());
    job.gpu = gpu;
    job.AllocateBlock();
    if (skin)
    {
        job.bonesPerVertex = GetBonesPerVertex();
        job.influences = mesh->GetSkinInfluence(job.bonesPerVertex);
        Transform* reference = GetReferenceTransform();
        if (!reference)
        {
            SkinningJob::FreeOutputBuffer(job);
            return false;
        }
        Matrix4x4f root;
        // For a cloth in play mode the vertices keep the world's axes and are only moved to the
        // root: with the root at (0, 0, 4), a point at (0, 1, 4) becomes (0, 1, 0). Otherwise they
        // go into the root's space without its scale, which matches the world matrix set in
        // UpdateTransformInfo.
        if (flags & kSkinInWorldOrientation)
        {
            root = Matrix4x4f::Identity();
            root.SetPosition(-reference->GetPosition());
        }
        else
            root = reference->GetWorldToLocalMatrixNoScale();
        if (!ComputeSkinMatrices(root, job.skinMatrices, bindPoses))
        {
            // From AllocateBlock on, a failing return has to give the job's memory back.
            SkinningJob::FreeOutputBuffer(job);
            return false;
        }
    }
    if (job.blendShapeCount > 0)
    {
        // The weights are copied into the job, while the shape data is only pointed to and stays
        // the mesh's own.
        for (int32_t i = 0; i < job.blendShapeCount; ++i)
            job.blendShapeWeights[i] = m_BlendShapeWeights[static_cast<uint32_t>(i)];
        job.blendShapeData = &mesh->GetBlendShapeData();
    }
    const VertexData& data = mesh->GetVertexData();
    const StreamInfo& stream = data.GetStream(0);
    // Only stream 0 is skinned. The output keeps its stride, so the channel offsets of the source
    // hold for the result too.
    job.source = data.GetData() + stream.offset;
    job.sourceStride = job.destinationStride = static_cast<int32_t>(stream.stride);
    // Tells of another channel in the skinned stream, such as a colour, but does not stop the job.
    if (m_ChannelMask & ~kSkinnedStreamChannels & stream.channelMask)
    {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "Skinned mesh stream should contain only positions, normals and tangents. channelMask was %x",
                      stream.channelMask);
        ErrorStringObject(message, this);
    }
    // The offsets and the output array below matter to the CPU path alone.
    if (gpu)
        return true;
    job.hasNormals = (stream.channelMask >> kShaderChannelNormal) & 1u;
    job.normalOffset = job.hasNormals ? data.GetChannel(kShaderChannelNormal).offset : 0;
    job.hasTangents = (stream.channelMask >> kShaderChannelTangent) & 1u;
    job.tangentOffset = job.hasTangents ? data.GetChannel(kShaderChannelTangent).offset : 0;
    if (flags & kSkinToCPUBuffer)
    {
        // One whole stream: 100 vertices of 40 bytes take 4000. The array belongs to the renderer
        // and outlives the job, because HandToCloth and CopyClothVerticesToVertexBuffers read it
        // later.
        m_CPUOutput.Resize(static_cast<uint32_t>(job.destinationStride) * static_cast<uint32_t>(job.vertexCount), 0);
        job.destination = m_CPUOutput.Data();
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareSkinning(uint32_t channels, int flags, SkinningJob& job)
{
    if (!PrepareSkinningJob(channels, flags, job))
        return false;
    // A CPU job is ready at this point; a GPU job still needs the device's skinning object.
    if (!job.gpu)
        return true;
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!m_GPUSkinningInfo->GetDestVBO() || m_MeshChanged)
    {
        const VertexData& data = m_CachedMesh->GetVertexData();
        const StreamInfo& stream = data.GetStream(0);
        m_GPUSkinningInfo->SetVertexCount(m_CachedMesh->GetVertexCount());
        m_GPUSkinningInfo->SetChannelMask(stream.channelMask);
        m_GPUSkinningInfo->SetStride(stream.stride);
        m_GPUSkinningInfo->SetDestVBO(m_VBO);
        m_GPUSkinningInfo->SetBonesPerVertex(static_cast<uint32_t>(job.bonesPerVertex));
        device->UpdateSkinSourceData(m_GPUSkinningInfo, job.source, static_cast<const BoneInfluence*>(job.influences),
                                     m_MeshChanged);
    }
    job.gpuSkinningInfo = m_GPUSkinningInfo;
    m_MeshChanged = false;
    return true;
}

void SkinnedMeshRenderer::SubmitSkinning(SkinningJob& job, bool last, uint32_t fence, int flags)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (job.gpu)
    {
        device->UpdateSkinBonePoses(job.gpuSkinningInfo, job.boneCount,
                                    reinterpret_cast<const float(*)[16]>(job.skinMatrices));
        // The matrices were given to the device in the call above, and the GPU path reads nothing
        // else from the job's block.
        SkinningJob::FreeOutputBuffer(job);
        device->SkinOnGPU(job.gpuSkinningInfo, last);
        device->GetFrameStats().AddGPUSkinning(job.vertexCount);
        return;
    }
    // The job points into the mesh's vertex data, so the mesh learns which fence closes this batch
    // before the device gets the work.
    m_CachedMesh->RecordRenderThreadUse(fence);
    // Without a buffer the result goes only to the job's destination, the renderer's own array.
    device->SkinOnCPU(job, (flags & kSkinToCPUBuffer) ? nullptr : m_VBO);
}

void SkinnedMeshRenderer::RunSkinningForAll(int pass, std::vector<SkinnedMeshRenderer*>* clothRenderers)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    // While play mode is active the physics pass takes the renderers with a cloth and the
    // frame pass the others; while it is not, the frame pass takes them all.
    const bool physics = pass == 0;
    const bool playing = IsPlayModeActive();
    const int flags = physics ? (playing ? kSkinToCPUBuffer | kSkinInWorldOrientation : kSkinToCPUBuffer)
                              : kSkinAllowGPU;
    std::vector<SkinnedMeshRenderer*> renderers;
    ListHead();
    for (ListNode* node = ListHead().next; node != &ListHead(); node = node->next)
        if ((node->owner->m_Cloth != nullptr && playing) == physics)
            renderers.push_back(node->owner);
    // Full size from the start, so a prepared job does not move when others follow.
    std::vector<SkinningJob> jobs(renderers.size());
    std::vector<SkinnedMeshRenderer*> prepared;
    prepared.reserve(renderers.size());
    int lastGPU = -1;
    // Skin matrices from an Animator's skeleton are computed by worker jobs, all in one
    // group once every renderer is prepared.
    std::vector<DeferredBoneMatrixJob> skeletonJobs;
    skeletonJobs.reserve(renderers.size());
    s_DeferredBoneMatrixJobs = &skeletonJobs;
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        // The index counts prepared renderers, not visited ones. After a failure the next renderer
        // resets and uses the same slot, so jobs[i] always belongs to prepared[i].
        SkinningJob& job = jobs[prepared.size()];
        job = SkinningJob();
        const size_t deferred = skeletonJobs.size();
        if (!renderer->PrepareSkinning(renderer->m_ChannelMask, flags, job))
        {
            skeletonJobs.resize(deferred); // nothing of a failed preparation runs
            continue;
        }
        // Ends as the index of the last GPU job, so that one submission alone tells the device it
        // is the last; it stays -1 when there is none.
        if (job.gpu)
            lastGPU = static_cast<int>(prepared.size());
        prepared.push_back(renderer);
    }
    // Points to a local vector, so it must be cleared before the function ends. Skinning outside
    // the pass then runs its skeleton job at once.
    s_DeferredBoneMatrixJobs = nullptr;
    // Has to come before the submissions, which hand the finished matrices to the device.
    RunDeferredBoneMatrixJobs(skeletonJobs);
    if (prepared.empty())
        return;
    // The fence's number is needed while submitting, but the fence itself is inserted after
    // EndSkinning, behind the work it stands for.
    const uint32_t fence = device->GetNextCPUFence();
    device->BeginSkinning(static_cast<int>(prepared.size()));
    for (size_t i = 0; i < prepared.size(); ++i)
        prepared[i]->SubmitSkinning(jobs[i], static_cast<int>(i) == lastGPU, fence, flags);
    device->EndSkinning();
    device->InsertCPUFence();
    if (!physics)
        return;
    // The skinned vertices to the cloths, by the job's layout.
    for (size_t i = 0; i < prepared.size(); ++i)
        if (HandToCloth(*prepared[i], jobs[i]) && clothRenderers)
            clothRenderers->push_back(prepared[i]);
}

bool SkinnedMeshRenderer::HandToCloth(SkinnedMeshRenderer& renderer, const SkinningJob& job)
{
    uint8_t* base = renderer.m_CPUOutput.Data();
    // No output or no stride means there are no vertices to pass on, and the renderer is then not
    // reported to the caller.
    if (!base || job.destinationStride <= 0)
        return false;
    // A null pointer for normals or tangents says that the stream has none. The pointers lead into
    // m_CPUOutput, where vertices lie one stride apart.
    if (IPhysics* module = GetIPhysics())
        module->SetClothSkinnedVertices(renderer.m_Cloth, base, job.hasNormals ? base + job.normalOffset : nullptr,
                                        job.hasTangents ? base + job.tangentOffset : nullptr, job.destinationStride);
    return true;
}

// The physics pass skins into main memory and leaves the vertex buffer alone, so this step brings
// the vertices into the buffer that Render draws.
void SkinnedMeshRenderer::CopyClothVerticesToVertexBuffers(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (!renderer->m_VBO || renderer->m_CPUOutput.Empty())
            continue;
        VertexStreamData mapped;
        if (!renderer->m_VBO->MapVertexStream(mapped, 0))
            continue;
        // Takes the smaller of the two sizes, so neither side is overrun: 4000 bytes of output and
        // a mapped stream of 90 vertices of 40 bytes copy 3600.
        const size_t bytes = std::min<size_t>(renderer->m_CPUOutput.Size(),
                                              static_cast<size_t>(mapped.stride) * mapped.vertexCount);
        if (mapped.buffer)
            std::memcpy(mapped.buffer, renderer->m_CPUOutput.Data(), bytes);
        // Each successful mapping is undone, even if it gave no memory to write to.
        renderer->m_VBO->UnmapVertexStream(0);
    }
}

bool SkinnedMeshRenderer::SkinNow(SkinnedMeshRenderer& renderer, uint32_t channels)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return false;
    const uint32_t fence = device->GetNextCPUFence();
    // The begin, the end and the fence are issued even when the preparation fails, so the device
    // sees a complete batch each time. Flags of 0 mean skinning on the CPU, straight into the
    // vertex buffer and in the root's space.
    device->BeginSkinning(1);
    SkinningJob job;
    const bool prepared = renderer.PrepareSkinning(channels, 0, job);
    if (prepared)
        renderer.SubmitSkinning(job, false, fence, 0);
    device->EndSkinning();
    device->InsertCPUFence();
    return prepared;
}

#pragma once
// The renderer that draws a mesh deformed by bones and blend shapes. Visible, enabled
// and active skinned renderers are kept in one list; the frame's skinning pass prepares
// a job for each (bone matrices from the bone transforms, blend-shape weights) and hands
// them to the device, which skins on its workers into the renderer's own vertex buffer,
// or on the GPU where the device offers it. A renderer that becomes visible after the
// pass is skinned when it is first drawn. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/Renderer.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <optional>
#include <vector>

struct GPUSkinningInfo;
class Behaviour;
class VBO;
class VertexChannelMap;

class SkinnedMeshRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 137;
    // Preparation flags: keep the vertices in the CPU buffer (no vertex buffer written),
    // skin around the root's position, the GPU may skin.
    static constexpr int kSkinToCPUBuffer = 2;
    static constexpr int kSkinInWorldOrientation = 4;
    static constexpr int kSkinAllowGPU = 8;

    SkinnedMeshRenderer(MemoryLabel label, int mode);
    ~SkinnedMeshRenderer() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();
    // The visibility and mesh message handlers.
    static void InitClass();
    // Empties the skinned list without calls (process clean-up).
    static void CleanupClass();

    void PostLoad(int mode) override;
    void Reset() override;
    void Deactivate(int mode) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    void OnBecameVisibleHandler();
    void OnBecameInvisibleHandler();
    void OnDidModifyMeshDelete();
    void OnDidModifyMesh() { m_MeshChanged = true; }

    Mesh* GetMesh() const { return m_Mesh.Get(); }
    void SetMesh(PPtr<Mesh> mesh);
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void SetBones(const DynamicArray<PPtr<Transform>>& bones);
    const DynamicArray<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    void SetQuality(int quality) { m_Quality = quality; }
    // Bones blended per vertex: m_Quality, the quality level's setting for 0; a value
    // other than 1, 2 or 4 reads as 4.
    int GetBonesPerVertex() const;
    void SetUpdateWhenOffscreen(bool value) { m_UpdateWhenOffscreen = value; }
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float value);
    uint32_t GetBlendShapeCount() const { return m_BlendShapeCount; }

    // The root bone's transform when it resolves, else the render transform.
    Transform* GetReferenceTransform() const;
    void UpdateCachedMesh();
    void UpdateSkinnedListMembership(bool active);
    bool IsInSkinnedList() const;
    // Local-to-world matrices of the first n bones (identity for a bone that does not
    // resolve); false when none resolves or n does not fit the bones.
    bool GetBoneWorldMatrices(Matrix4x4f* out, int n) const;
    std::optional<MinMaxBox> ComputeBoundsFromBones(const Matrix4x4f* bones, int n) const;
    std::optional<MinMaxBox> ComputeRootSpaceBounds() const;
    VBO* GetVertexBuffer() const { return m_VBO; }
    bool IsSkinnedOnGPU() const { return m_VBOWrittenByGPU; }

    // The cloth that simulates this renderer's skinned vertices (set and cleared by the
    // cloth), or null.
    Object* GetCloth() const { return m_Cloth; }
    void SetCloth(Object* cloth) { m_Cloth = cloth; }

    // The frame's pass (1) or the physics pass (0): every renderer of the skinned list
    // that belongs to the pass is prepared and handed to the device. The physics pass
    // skins the renderers with a cloth on the CPU, oriented like the world around their
    // root's position, hands the vertices to their cloths (IPhysics) and lists them.
    static void RunSkinningForAll(int pass, std::vector<SkinnedMeshRenderer*>* clothRenderers = nullptr);
    // The listed renderers' skinned vertices (as their cloths left them) into their
    // vertex buffers.
    static void CopyClothVerticesToVertexBuffers(const std::vector<SkinnedMeshRenderer*>& renderers);
    // Prepares and submits one renderer at once, never on the GPU (drawing).
    static bool SkinNow(SkinnedMeshRenderer& renderer, uint32_t channels);

private:
    struct ListNode
    {
        ListNode* prev = nullptr;
        ListNode* next = nullptr;
        SkinnedMeshRenderer* owner = nullptr;
    };
    static ListNode& ListHead();
    void Unlink();

    bool PrepareSkinning(uint32_t channels, int flags, SkinningJob& job);
    bool PrepareSkinningJob(uint32_t channels, int flags, SkinningJob& job);
    bool EnsureVertexBuffer(bool skin, bool blendShapes, bool gpu, int flags);
    bool UploadMesh();
    // The upload of a CPU-skinned buffer: with the cloth hint (VBO::SetClothHint).
    bool UploadMeshForCPU();
    void SubmitSkinning(SkinningJob& job, bool last, uint32_t fence, int flags);
    // Passes the skinned vertices of the job to the renderer's cloth (through the
    // physics module); false when the renderer has no skinned buffer.
    static bool HandToCloth(SkinnedMeshRenderer& renderer, const SkinningJob& job);
    bool ComputeSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count) const;

    // Without bone transforms, the bones come from the skeleton of the Animator above
    // (through IAnimation): the Animator and the mesh bones' skeleton nodes, mapped on
    // first use and again after the Animator drops its bindings or a mapping failed.
    bool AnimatorBoneMatrices(Matrix4x4f* out, int n) const;
    // The Animator found and its skeleton nodes mapped for the first n bones.
    bool MapAnimatorBones(int n) const;
    // Skinning matrices root * bone * bind pose from the Animator: built by the
    // interface's job on the workers from an evaluated pose, else on this thread.
    bool AnimatorSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count) const;
    void ForgetAnimator() const;
    static void OnAnimatorEvent(void* userData, Object* sender, int code);
    mutable Behaviour* m_Animator = nullptr;
    mutable DynamicArray<uint16_t> m_SkeletonIndices{kMemRenderer};

    Object* m_Cloth = nullptr;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    DynamicArray<PPtr<Transform>> m_Bones{kMemRenderer};
    PPtr<Transform> m_RootBone;
    uint32_t m_BlendShapeCount = 0;
    DynamicArray<float> m_BlendShapeWeights{kMemRenderer};
    AABB m_AABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_Visible = false;
    VBO* m_VBO = nullptr;
    bool m_VBOWrittenByGPU = false;
    DynamicArray<uint8_t> m_CPUOutput{kMemRenderer};
    uint32_t m_ChannelMask = 0;
    bool m_MeshChanged = false;
    bool m_SkinNow = false;
    GPUSkinningInfo* m_GPUSkinningInfo = nullptr;
    Mesh::ReceiverNode m_MeshNode;
    ListNode m_ListNode;
};

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 0x800);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 0x1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 0x1);
    transfer.Align();
}

class IAnimationBinding;
// The binding of blend-shape weight curves (custom type 20 of class 137): made and
// registered last in the class initialisation, freed by the class clean-up.
void RegisterBlendshapeAnimationBinding();
void ReleaseBlendshapeAnimationBinding();
// The binding object; null before the class initialisation and after its clean-up.
IAnimationBinding* GetBlendshapeAnimationBinding();

#pragma once
// Cloth: the behaviour base of a simulated cloth mesh (its welded simulation mesh with the
// remap to the mesh's own vertices for drawing, its parameters, the buffers the kit
// writes after each step, the accelerations given every fixed step and the pause
// requests), the interactive cloth in the physics scene and the skinned cloth that
// follows its skinned renderer.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Random.h"
#include "runtime/core/math/Vector.h"
#include "runtime/physics/kit/PhysicsKit.h"
#include "runtime/player/Behaviour.h"
#include "runtime/render/Mesh.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <vector>

class Collider;

// The one random generator of every cloth, at its start state at program start and at
// the end of each level load.
RandomGenerator& GetClothRandomGenerator();
void ResetClothRandomGenerator();

class Cloth : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 183;
    static constexpr uint32_t kMetaVector = 0x200000;

    Cloth(MemoryLabel label, int mode);
    ~Cloth() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void Reset() override;
    void Deactivate(int mode) override;
    // The external acceleration with the random one drawn for each axis; a wake-up owed
    // for a changed parameter.
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    // The drawing buffers brought up to date after the simulation's steps.
    virtual void SyncMeshFromSimulation();
    virtual void SuspendSimulation();
    virtual void ResumeSimulation();
    virtual void Cleanup();
    // A renderer's pause request (true) and its withdrawal (false).
    void SetPausedByRenderer(bool paused);

    // Setters: corrected and logged out of range, stored, forwarded to the kit cloth.
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetDamping(float value);
    void SetThickness(float value);
    void SetUseGravity(bool use);
    void SetSelfCollision(bool on);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    float GetThickness() const { return m_Thickness; }
    bool GetUseGravity() const { return m_UseGravity; }
    bool GetSelfCollision() const { return m_SelfCollision; }
    Vector3f& ExternalAcceleration() { return m_ExternalAcceleration; }
    Vector3f& RandomAcceleration() { return m_RandomAcceleration; }
    const PPtr<Mesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(const PPtr<Mesh>& mesh) { m_Mesh = mesh; }

    // The mesh's welded simulation buffers and its drawing buffers; false (and no cloth to
    // build) without a usable mesh.
    bool SetupMesh(bool toWorld, bool simulationOnly, int capacityFactor);
    // The simulation mesh cooked and made a kit cloth mesh; null (and "Failed cooking
    // cloth") when cooking fails.
    kit::ClothMesh* CookClothMesh(bool tearable);
    void FillMeshDataDescriptor(kit::MeshDataDesc& meshData);
    void FillClothDescriptor(kit::ClothDesc& desc, bool tearable);

    kit::Cloth* GetKitCloth() const { return m_KitCloth; }
    int GetSuspendCount() const { return m_PauseRequests + (GetEnabled() ? 0 : 1); }
    bool IsSuspendedByEngine() const { return m_SuspendedByEngine; }
    bool IsWakeRequested() const { return m_WakeRequested; }
    uint32_t GetSimVertexCount() const { return m_SimVertexCount; }
    uint32_t GetKitVertexCount() const { return m_KitVertexCount; }
    void ConsumeKitVertexCount() { m_KitVertexCount = 0; }
    uint32_t GetRenderVertexCount() const { return m_RenderVertexCount; }
    uint32_t GetSimIndexCount() const { return m_SimIndexCount; }
    uint32_t GetRenderIndexCount() const { return m_RenderIndexCount; }
    bool HasRemap() const { return !m_VertexRemap.empty(); }
    const std::vector<uint16_t>& GetVertexRemap() const { return m_VertexRemap; }
    const std::vector<Vector3f>& GetDrawPositions() const { return *m_DrawPositions; }
    const std::vector<Vector3f>& GetDrawNormals() const { return *m_DrawNormals; }
    const std::vector<uint16_t>& GetDrawIndices() const { return *m_DrawIndices; }
    const std::vector<Vector3f>& GetSimPositions() const { return m_SimPositions; }
    const std::vector<Vector3f>& GetSimNormals() const { return m_SimNormals; }
    const std::vector<uint16_t>& GetParentIndices() const { return m_ParentIndices; }
    const std::vector<Vector2f>& GetUV0() const { return m_UV0; }
    const std::vector<Vector2f>& GetUV1() const { return m_UV1; }
    std::vector<ColorRGBA32>& Colors() { return m_Colors; }
    const std::vector<Vector4f>& GetTangents() const { return m_Tangents; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
        transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
        transfer.Transfer(m_Damping, "m_Damping");
        transfer.Transfer(m_Thickness, "m_Thickness");
        transfer.Transfer(m_UseGravity, "m_UseGravity");
        transfer.Transfer(m_SelfCollision, "m_SelfCollision");
        transfer.Align();
        transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration", kMetaVector);
        transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration", kMetaVector);
    }

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

protected:
    // Builds the kit cloth.
    virtual void Create() = 0;
    // Reads the kit cloth's flag word, sets or clears the bits, writes it back.
    void SetKitFlag(uint32_t flag, bool on);
    void ApplySuspension();

    PPtr<Mesh> m_Mesh;
    float m_BendingStiffness = 0.0f;
    float m_StretchingStiffness = 1.0f;
    float m_Damping = 0.0f;
    float m_Thickness = 0.2f;
    bool m_UseGravity = true;
    bool m_SelfCollision = false;
    Vector3f m_ExternalAcceleration{0.0f, 0.0f, 0.0f};
    Vector3f m_RandomAcceleration{0.0f, 0.0f, 0.0f};
    kit::Cloth* m_KitCloth = nullptr;
    kit::Scene* m_KitScene = nullptr;
    int m_PauseRequests = 0;
    bool m_SuspendedByEngine = false;
    bool m_WakeRequested = false;
    uint32_t m_SimVertexCount = 0;
    uint32_t m_KitVertexCount = 0;
    uint32_t m_RenderVertexCount = 0;
    uint32_t m_SimIndexCount = 0;
    uint32_t m_KitIndexCount = 0;
    uint32_t m_RenderIndexCount = 0;
    std::vector<Vector3f> m_SimPositions, m_RenderPositions;
    std::vector<Vector3f>* m_DrawPositions = &m_SimPositions;
    std::vector<Vector3f> m_SimNormals, m_RenderNormals;
    std::vector<Vector3f>* m_DrawNormals = &m_SimNormals;
    std::vector<uint16_t> m_SimIndices, m_RenderIndices;
    std::vector<uint16_t>* m_DrawIndices = &m_SimIndices;
    std::vector<Vector4f> m_Tangents;
    std::vector<Vector2f> m_UV0, m_UV1;
    std::vector<ColorRGBA32> m_Colors;
    uint32_t m_KitParentIndexCount = 0;
    std::vector<uint16_t> m_ParentIndices;
    std::vector<uint16_t> m_VertexRemap;
};

// An attachment of an interactive cloth to a collider, made when the cloth is built.
struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Collider, "m_Collider");
        transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
        transfer.Transfer(m_Tearable, "m_Tearable");
    }
};

// A free cloth in the physics scene, in world space from its creation on: density,
// pressure, two-way collision, attachments to colliders, tearing: a tearable cloth is
// given room for twice its vertices, and the kit splits its over-stretched links into it.
class InteractiveCloth : public Cloth
{
public:
    using Super = Cloth;
    static constexpr int kClassID = 160;

    InteractiveCloth(MemoryLabel label, int mode);
    ~InteractiveCloth() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void Reset() override;
    void FixedUpdate() override;
    void SyncMeshFromSimulation() override;
    void SuspendSimulation() override;
    void ResumeSimulation() override;

    void SetFriction(float value);
    void SetDensity(float value);
    void SetPressure(float value);
    void SetCollisionResponse(float value);
    void SetTearFactor(float value);
    void SetAttachmentTearFactor(float value);
    void SetAttachmentResponse(float value);
    float GetFriction() const { return m_Friction; }
    float GetDensity() const { return m_Density; }
    float GetPressure() const { return m_Pressure; }
    float GetTearFactor() const { return m_TearFactor; }
    bool IsTorn() const { return m_Torn; }
    std::vector<ClothAttachment>& AttachedColliders() { return m_AttachedColliders; }
    // The collider's kit shape (made when it can be) holds the touching vertices.
    void AttachToCollider(Collider* collider, bool tearable, bool twoWay);

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_Friction, "m_Friction");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_Pressure, "m_Pressure");
        transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
        transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
        transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
        transfer.Transfer(m_TearFactor, "m_TearFactor");
        transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
    }

    static void RegisterClass();

protected:
    void Create() override;

private:
    // A torn cloth loses its pressure for good.
    void NoteTearing();

    float m_Friction = 0.5f;
    float m_Density = 1.0f;
    float m_Pressure = 0.0f;
    float m_CollisionResponse = 0.0f;
    float m_TearFactor = 0.0f;
    float m_AttachmentTearFactor = 0.5f;
    float m_AttachmentResponse = 0.2f;
    std::vector<ClothAttachment> m_AttachedColliders;
    bool m_Torn = false;
    PPtr<Mesh> m_BuiltMesh;
};

// One vertex's constraint of a skinned cloth: how far it may leave its skinned place,
// and the sphere behind that place it stays out of. The kit's own record layout.
struct ClothConstrainCoefficients
{
    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(maxDistanceBias, "maxDistanceBias");
        transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};
static_assert(sizeof(ClothConstrainCoefficients) == sizeof(kit::ClothConstrainCoefficients));

class SkinnedMeshRenderer;

// The cloth part of a skinned character, simulated in a cloth scene: each frame its
// skinned mesh renderer hands over the skinned vertices (oriented like the world, relative
// to the root's position), every vertex is held near its skinned place by its
// constraint, and the simulated vertices are written back before drawing. The root's
// world motion adds drag and inertia; the constraint distances fade in and out.
class SkinnedCloth : public Cloth
{
public:
    using Super = Cloth;
    static constexpr int kClassID = 163;

    SkinnedCloth(MemoryLabel label, int mode);
    ~SkinnedCloth() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void LateUpdate() override;
    void FixedUpdate() override {}
    void SetEnabled(bool enabled) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;
    void Cleanup() override;

    // The renderer's skinned vertices (positions, normals or null, tangents or null, the
    // byte stride between vertices).
    void SetSkinnedVertices(uint8_t* positions, uint8_t* normals, uint8_t* tangents, int stride);
    // The simulated vertices into the renderer's skinned buffer (on the cloth scene's job).
    void WriteBackSkinnedVertices();
    // The coefficients sized to the welded vertices and handed, faded, to the kit cloth.
    void ApplyCoefficients();

    std::vector<ClothConstrainCoefficients>& Coefficients() { return m_Coefficients; }
    float GetFadeLevel() const { return m_FadeLevel; }
    float& FadeTarget() { return m_FadeTarget; }
    float& FadeTime() { return m_FadeTime; }
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldVelocityScale(float scale) { m_WorldVelocityScale = scale; }
    void SetWorldAccelerationScale(float scale) { m_WorldAccelerationScale = scale; }
    const Vector3f& GetLastRootVelocity() const { return m_LastRootVelocity; }
    bool IsTeleportPending() const { return m_TeleportPending; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
        transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
        transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
    }

    static void RegisterClass();

protected:
    void Create() override;

private:
    SkinnedMeshRenderer* GetRenderer() const;
    Vector3f GetRootPosition() const;
    // The renderer hands its skinning over to this cloth / takes it back. The renderer is
    // remembered by id and found again through the instance map, never through the game
    // object: a level's objects are deleted together in any order, so when this cloth
    // goes, its renderer and its game object may be gone already.
    void TakeSkinningFrom(SkinnedMeshRenderer& renderer);
    void ReturnSkinning();

    float m_FadeLevel = 0.0f;
    float m_FadeTarget = 1.0f;
    float m_FadeTime = 0.1f;
    bool m_TeleportPending = true;
    uint8_t* m_SkinnedPositions = nullptr;
    uint8_t* m_SkinnedNormals = nullptr;
    uint8_t* m_SkinnedTangents = nullptr;
    Quaternionf m_InverseRootRotation = Quaternionf::identity();
    int32_t m_SkinnedStride = 0;
    Vector3f m_LastRootPosition{0.0f, 0.0f, 0.0f};
    Vector3f m_LastRootVelocity{0.0f, 0.0f, 0.0f};
    float m_WorldVelocityScale = 0.5f;
    float m_WorldAccelerationScale = 1.0f;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    InstanceID m_SkinningRenderer = 0; // the renderer whose skinning this cloth does, or 0
};

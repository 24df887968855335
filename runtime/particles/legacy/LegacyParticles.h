/*
 * Declares the records the legacy particle components share and gives the inline bodies of their
 * Transfer templates. An emitter holds one contiguous array of particles with a LegacyParticleInfo
 * beside it, and the animator and the collider receive both by reference in Update, so they work
 * in place on the emitter's storage. Emitters join the update list through a node embedded in the
 * object, without a separate allocation. In each Transfer the order of calls and the name strings
 * form the stored layout, with the base class's fields ahead of the derived ones.
 */
#pragma once
// The legacy particle components, which cooperate through the components of one game
// object: an emitter (ellipsoid or mesh) owns the particles and makes new ones, an
// optional animator ages, colours and moves them, an optional world collider bounces them
// off the physics world, and a particle renderer draws them. The player loop updates every
// listed emitter once per frame. Main thread only.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Random.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Component.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/Renderer.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <vector>

// One particle as a plain value: it holds no pointer back to its emitter, so records can be
// copied, swapped and sorted freely.
struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};
// Position and velocity take six words, the five floats five and the packed colour one: 12 * 4 =
// 48 bytes. Adding a field or widening one stops the build here.
static_assert(sizeof(LegacyParticle) == 48, "a legacy particle is twelve words");

using LegacyParticleArray = std::vector<LegacyParticle>;

// The summary that travels with a particle array: its bounds, its maxima and the emission flags.
// Passes that move, resize or add particles share this one record.
struct LegacyParticleInfo
{
    Vector3f aabbMin;
    Vector3f aabbMax;
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = true;
    bool wasEmitting = false;
    bool isEmitting = false;

    // The two corners have no initialiser of their own, unlike the other members, so they are set
    // here before anyone can call Widen.
    LegacyParticleInfo() { ResetBounds(); }
    void ResetBounds();
    void Widen(const Vector3f& p);
};

// The program-wide generators: emission rates (seed 5), ellipsoid emitters (3), mesh
// emitters (4) and animators (2), seeded again at the end of every level load.
RandomGenerator& GetLegacyEmitterRandom();
// These accessors return references, so a draw advances a sequence that other users share.
// Changing the number or order of draws in one emitter changes what the next one receives.
RandomGenerator& GetLegacyEllipsoidRandom();
RandomGenerator& GetLegacyMeshRandom();
RandomGenerator& GetLegacyAnimatorRandom();

class ParticleEmitter;

// A node of the emitter update list (in the order the emitters joined).
struct LegacyEmitterNode
{
    // An unlinked node points at itself on both sides, which makes the list circular and spares it
    // null checks. While linked, a node must stay at its address, because its neighbours hold
    // pointers to it.
    LegacyEmitterNode* prev = this;
    LegacyEmitterNode* next = this;
    ParticleEmitter* owner = nullptr;
    // For the node of an emitter this means it is in a list; for a list head it means the list is
    // not empty.
    bool IsLinked() const { return next != this; }
    // Joins the two neighbours and then points the node back at itself. On an unlinked node the
    // writes go to its own fields and change nothing, so no check is needed first. A loop that may
    // unlink the current node has to read next beforehand, since afterwards it leads back to the
    // same node.
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
};
LegacyEmitterNode& GetLegacyEmitterList();

class ParticleEmitter : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 88;
    // Particles one emitter holds at most.
    static constexpr uint32_t kMaxParticles = 16250;

    ParticleEmitter(MemoryLabel label, int mode);
    ~ParticleEmitter() override;
    DECLARE_OBJECT_SERIALIZE()
    static void RegisterClass();
    static void InitClass();
    static void CleanupClass();

    void PostLoad(int mode) override;
    void Deactivate(int mode) override;

    // Every listed emitter, once per frame (nothing for a frame shorter than 1e-4 s).
    static void UpdateAll();
    static void UpdateAll(float dt);
    void Update(float dt);
    void SetEmit(bool emit);
    bool GetEmit() const { return m_Emit; }
    void ClearParticles();
    void SetUpdateListMembership(bool listed);
    bool IsListed() const { return m_Node.IsLinked(); }
    void ResetEmitterPosition();
    void UpdateEmission(float dt);
    void EmitParticles(uint32_t n, float invDt);

    // Hands out the emitter's own array, not a copy. Growth can invalidate references to elements,
    // and the renderer's sorted mode reorders them, so an index does not identify a particle from
    // one frame to the next.
    LegacyParticleArray& GetParticles() { return m_Particles; }
    const LegacyParticleArray& GetParticles() const { return m_Particles; }
    LegacyParticleInfo& GetInfo() { return m_Info; }
    bool IsWorldSpace() const { return m_UseWorldSpace; }

    bool m_Enabled = true;
    bool m_Emit = true;
    // In this pair and the two below, minimum and maximum start out equal, so a new emitter has no
    // spread in size, energy or emission until one end is changed.
    float m_MinSize = 0.1f, m_MaxSize = 0.1f;
    float m_MinEnergy = 3.0f, m_MaxEnergy = 3.0f;
    float m_MinEmission = 50.0f, m_MaxEmission = 50.0f;
    Vector3f m_WorldVelocity{0, 0, 0};
    Vector3f m_LocalVelocity{0, 0, 0};
    Vector3f m_RndVelocity{0, 0, 0};
    float m_EmitterVelocityScale = 0.05f;
    Vector3f m_TangentVelocity{0, 0, 0};
    float m_AngularVelocity = 0.0f;
    float m_RndAngularVelocity = 0.0f;
    bool m_RndRotation = false;
    // The particle info has a flag of its own for this, with the same default of true.
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

protected:
    // Initialises the records from `first` to the end of the array.
    virtual void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                                uint32_t first) = 0;
    // Energy, spawn time offset and path, in this order of draws, for one new particle.
    void InitEnergyAndPath(LegacyParticle& p, RandomGenerator& random, const Vector3f& velocity, float dt);
    // The random velocity ellipsoid (3 draws), rotation, angular velocity and size.
    void InitMotionAndSize(LegacyParticle& p, RandomGenerator& random, const Matrix3x3f& rotation);

    Vector3f m_EmitterPosition{0, 0, 0};
    Vector3f m_PreviousEmitterPosition{0, 0, 0};
    LegacyParticleArray m_Particles;
    LegacyParticleInfo m_Info;
    float m_EmissionAccumulator = 0.0f;
    bool m_FirstEmission = true;
    // Particles of room taken from the particle budget (ParticleBudget.h) for the array.
    uint32_t m_BudgetRoom = 0;

private:
    Transform* GetTransform() const;
    bool IsActive() const;
    // Private, so outside code goes through SetUpdateListMembership and IsListed. The list points
    // into this object, which therefore has to be unlinked before its memory goes away.
    LegacyEmitterNode m_Node;
};

// One body serves both reading and writing. The strings are the stored names and need not match
// the members, as "Simulate in Worldspace?" shows, so renaming a member must leave its string
// alone.
template <class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_Emit, "m_Emit");
    // Two flags have just been transferred; this brings the stream back to its alignment before
    // the run of floats.
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize");
    transfer.Transfer(m_MaxSize, "maxSize");
    transfer.Transfer(m_MinEnergy, "minEnergy");
    transfer.Transfer(m_MaxEnergy, "maxEnergy");
    transfer.Transfer(m_MinEmission, "minEmission");
    transfer.Transfer(m_MaxEmission, "maxEmission");
    transfer.Transfer(m_WorldVelocity, "worldVelocity");
    transfer.Transfer(m_LocalVelocity, "localVelocity");
    transfer.Transfer(m_RndVelocity, "rndVelocity");
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(m_TangentVelocity, "tangentVelocity");
    transfer.Transfer(m_AngularVelocity, "angularVelocity");
    transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity");
    // The three closing flags are left unaligned on purpose of layout: the ellipsoid emitter
    // aligns straight after them, while the mesh emitter appends two more flags first. An Align
    // added at the end here would shift the mesh emitter's flags.
    transfer.Transfer(m_RndRotation, "rndRotation");
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

class EllipsoidParticleEmitter : public ParticleEmitter
{
public:
    using Super = ParticleEmitter;
    static constexpr int kClassID = 15;
    EllipsoidParticleEmitter(MemoryLabel label, int mode) : ParticleEmitter(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void RegisterClass();
    static void InitClass();
    static void CleanupClass();

    Vector3f m_Ellipsoid{1, 1, 1};
    float m_MinEmitterRange = 0.0f;

protected:
    void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                        uint32_t first) override;
};

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The base ends in three flags, so the stream must be aligned before the vector.
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid");
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

class MeshParticleEmitter : public ParticleEmitter
{
public:
    using Super = ParticleEmitter;
    static constexpr int kClassID = 87;
    MeshParticleEmitter(MemoryLabel label, int mode) : ParticleEmitter(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void RegisterClass();
    static void InitClass();
    static void CleanupClass();
    void Reset() override;

    // Replaces the reference and leaves m_VertexIndex as it was, so code that uses the index has
    // to check it against the mesh now set.
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    uint32_t GetSystematicIndex() const { return m_VertexIndex; }

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;

protected:
    void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                        uint32_t first) override;

private:
    PPtr<Mesh> m_Mesh;
    // Not transferred, so it is not saved with the emitter and starts from 0 in each newly
    // constructed one.
    uint32_t m_VertexIndex = 0;
};

template <class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // These two flags follow the base's three directly, making a run of five before the Align
    // below.
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

// A component of the legacy family with nothing of its own.
class Pipeline : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 17;
    Pipeline(MemoryLabel label, int mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
};

class ParticleAnimator : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 12;
    ParticleAnimator(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void RegisterClass();
    static void InitClass();
    static void CleanupClass();

    // Works on the array and info passed in; the animator has no member that refers to particles
    // or to an emitter.
    void Update(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);
    bool IsAutodestructDue(const LegacyParticleInfo& info) const;
    int GetAutodestructState() const { return m_AutodestructState; }
    // The state is an int, not a flag: switching on turns 0 into 1 but keeps another non-zero
    // state, so a state of 2 stays 2 and a repeated call does not set it back. Switching off gives
    // 0 from any state.
    void SetAutodestruct(bool on) { m_AutodestructState = on ? (m_AutodestructState ? m_AutodestructState : 1) : 0; }

    bool m_DoesAnimateColor = true;
    ColorRGBA32 m_ColorAnimation[5];
    Vector3f m_WorldRotationAxis{0, 0, 0};
    Vector3f m_LocalRotationAxis{0, 0, 0};
    float m_SizeGrow = 0.0f;
    Vector3f m_RndForce{0, 0, 0};
    Vector3f m_Force{0, 0, 0};
    float m_Damping = 1.0f;
    bool m_StopSimulation = false;

private:
    void UpdateParticles(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);
    int m_AutodestructState = 0;
};

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    // Each colour is stored as a field of its own under a bracketed name, not as one array. This
    // table, the loop bound and m_ColorAnimation must keep the same length of five.
    static const char* const kNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                          "colorAnimation[3]", "colorAnimation[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(m_ColorAnimation[i], kNames[i]);
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis");
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis");
    transfer.Transfer(m_SizeGrow, "sizeGrow");
    transfer.Transfer(m_RndForce, "rndForce");
    transfer.Transfer(m_Force, "force");
    transfer.Transfer(m_Damping, "damping");
    // Limits the damping to 0 to 1 after the transfer, so that a value just read is covered: 1.7
    // becomes 1 and -0.2 becomes 0. A NaN fails the first comparison and also becomes 0.
    m_Damping = m_Damping > 0.0f ? (m_Damping < 1.0f ? m_Damping : 1.0f) : 0.0f;
    transfer.Transfer(m_StopSimulation, "stopSimulation");
    // The stream holds on or off while the member has more states, so states 1 and 2 are both
    // written as true, and a fresh animator that reads true starts in state 1.
    bool autodestruct = m_AutodestructState != 0;
    transfer.Transfer(autodestruct, "autodestruct");
    // Resolved at compile time: the writing instantiations leave the member's state untouched.
    if constexpr (TransferFunction::IsReading())
        SetAutodestruct(autodestruct);
}

class WorldParticleCollider : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 76;
    WorldParticleCollider(MemoryLabel label, int mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void RegisterClass();
    void Reset() override;

    void Update(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);

    float m_BounceFactor = 0.5f;
    float m_CollisionEnergyLoss = 0.0f;
    CameraLayerMask m_CollidesWith;
    bool m_SendCollisionMessage = false;
    float m_MinKillVelocity = 0.0f;
};

template <class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    // Realigns after the single flag, ahead of the float.
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

// The texture sheet of a legacy particle renderer.
struct LegacyUVAnimation
{
    // One tile each way makes the whole texture a single frame.
    int32_t xTile = 1;
    int32_t yTile = 1;
    float cycles = 1.0f;
    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile");
        transfer.Transfer(yTile, "y Tile");
        transfer.Transfer(cycles, "cycles");
    }
};

// The numbers reach saved data through m_StretchParticles, so existing values must keep their
// meaning; a new mode needs a new number.
enum LegacyParticleRenderMode
{
    kLegacyBillboard = 0,
    kLegacyScreenStretched = 1,
    kLegacySortedBillboard = 2,
    kLegacyStretched = 3,
    kLegacyHorizontalBillboard = 4,
    kLegacyVerticalBillboard = 5,
};

// One corner of a legacy particle quad (view space).
struct LegacyParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
};
// Two vectors of 12 bytes, a 4-byte colour and an 8-byte texture coordinate make 36, with no
// padding between them.
static_assert(sizeof(LegacyParticleVertex) == 36, "legacy particle vertices are 36 bytes");

class ParticleRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 26;
    ParticleRenderer(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void RegisterClass();

    void Reset() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    void BuildUVTable();
    const std::vector<Vector4f>& GetUVFrames() const { return m_UVFrames; }
    // The quads of the emitter's particles for the current camera (4 per particle) into
    // `out`; false without an emitter, particles or camera. Mode 2 sorts the emitter's array.
    bool BuildVertices(const Matrix4x4f& viewMatrix, std::vector<LegacyParticleVertex>& out);

    float m_CameraVelocityScale = 0.0f;
    // An int32_t instead of the enum, which fixes the stored width but also lets a loaded value
    // lie outside the enumerators.
    int32_t m_StretchParticles = kLegacyBillboard;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    LegacyUVAnimation m_UVAnimation;

private:
    // The renderer has no member that points to an emitter, so there is no stored pointer to go
    // stale when components of the game object change.
    ParticleEmitter* FindEmitter() const;
    // Not transferred, unlike m_UVAnimation, so it has to be filled again after a load.
    std::vector<Vector4f> m_UVFrames;
};

template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_UVAnimation, "UV Animation");
}

// Registers the legacy classes; the player loop's legacy step and the mesh filter's
// hand-over to mesh emitters.
void RegisterLegacyParticleClasses();
// Hooks up the per-frame step, while the mesh hand-over is installed by the registration above; a
// program needs both calls.
void InstallLegacyParticleServices();

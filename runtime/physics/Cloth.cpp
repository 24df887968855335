/*
 * Runs meshes as kit cloth. The base class turns a mesh into welded simulation arrays, cooks them
 * and describes the cloth; the kit then works directly in those arrays, and SyncMeshFromSimulation
 * spreads the result to the drawn vertices. InteractiveCloth simulates in world space within the
 * physics scene, where it can collide, hang on colliders and tear. SkinnedCloth takes the
 * renderer's skinned vertices as constraints and writes the simulated ones back into the
 * renderer's buffers. Setters store their value first and pass it on if a kit cloth exists; a few
 * changes need a rebuild through Create, which starts again from the mesh.
 */
#include "runtime/physics/Cloth.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/MeshCooking.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/SkinnedMeshRenderer.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kWakeCounter = 0.4f;
const char* const kGreaterThanZero = "value must be greater than 0";
const char* const kNotNegative = "value must be greater than or equal to 0";
const char* const kAtMostOne = "value must be smaller than or equal to 1";

// One generator serves the cloths of both kinds, so the numbers a cloth draws depend on the order
// in which the cloths update.
RandomGenerator g_ClothRandom(1);

// [0, 1]: below 0 the first error and 0, above 1 the second and 1.
float UnitValue(float value)
{
    if (value < 0.0f)
    {
        ErrorString(kNotNegative);
        return 0.0f;
    }
    if (value > 1.0f)
    {
        ErrorString(kAtMostOne);
        return 1.0f;
    }
    return value;
}

// Above 0 (a NaN is not): else the error and 0.
float PositiveValue(float value)
{
    if (!(value > 0.0f))
    {
        ErrorString(kGreaterThanZero);
        return 0.0f;
    }
    return value;
}

float NotNegativeValue(float value)
{
    if (value < 0.0f)
    {
        ErrorString(kNotNegative);
        return 0.0f;
    }
    return value;
}

// The iterators read raw floats, so a channel stored in another format is treated as absent.
bool FloatChannel(const VertexData& data, int channel)
{
    return data.HasChannel(channel) && data.GetChannel(channel).format == kChannelFormatFloat;
}

// Slots from count up to capacity hold zero values. They are the room for vertices that tearing
// adds later.
template <class T>
void CopyChannel(const VertexData& data, int channel, std::vector<T>& out, uint32_t count, uint32_t capacity)
{
    auto it = data.MakeIterator<T>(channel);
    out.assign(capacity, T{});
    for (uint32_t i = 0; i < count && !it.IsNull(); ++i, ++it)
        out[i] = *it;
}
} // namespace

RandomGenerator& GetClothRandomGenerator()
{
    return g_ClothRandom;
}

// Registered as a level-loaded callback, so each level starts its random accelerations from the
// same sequence.
void ResetClothRandomGenerator()
{
    g_ClothRandom.SetSeed(1);
}

Cloth::Cloth(MemoryLabel label, int mode) : Behaviour(label, mode)
{
}

Cloth::~Cloth()
{
    // The fixed update manager must not keep a node of an object that is being destroyed.
    GetFixedUpdateNode().Unlink();
    // The subclass's kit cloth went with it (its destructor cleans up).
}

void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = m_RandomAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

// For a live kit cloth the setters are run on the component's own fields, which brings loaded
// values into range and pushes them to the kit. Without one they are skipped, because Create reads
// the fields itself.
void Cloth::PostLoad(int mode)
{
    if (m_KitCloth)
    {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Super::PostLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && gameObject->IsActiveInHierarchy())
    {
        // The setters above compared each field with itself and so mostly saw no change; the
        // wake-up has to be asked for here.
        if (m_KitCloth)
            m_WakeRequested = true;
        else
            Create();
    }
    else
        Cleanup();
    // A cloth just created starts awake, even when suspensions were counted before it existed, so
    // they are applied once more.
    if (m_KitCloth && GetSuspendCount() > 0)
        SuspendSimulation();
}

void Cloth::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Cleanup();
}

void Cloth::EnterActiveState()
{
    GetFixedBehaviourManager().QueueBehaviour(GetFixedUpdateNode(), -1);
}

void Cloth::LeaveActiveState()
{
    GetFixedUpdateNode().Unlink();
}

void Cloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    ApplySuspension();
}

// Requests are counted, not just noted: a cloth paused twice needs two calls with false before
// this count lets it run again.
void Cloth::SetPausedByRenderer(bool paused)
{
    m_PauseRequests += paused ? 1 : -1;
    ApplySuspension();
}

void Cloth::ApplySuspension()
{
    if (!m_KitCloth)
        return;
    if (GetSuspendCount() > 0)
        SuspendSimulation();
    else
        ResumeSimulation();
}

// The mark is set just for a cloth that was awake. One that the kit had already put to sleep by
// itself is therefore not woken by a later resume.
void Cloth::SuspendSimulation()
{
    if (m_KitCloth && !m_KitCloth->IsSleeping())
    {
        m_SuspendedByEngine = true;
        m_KitCloth->PutToSleep();
    }
}

void Cloth::ResumeSimulation()
{
    if (!m_SuspendedByEngine)
        return;
    m_SuspendedByEngine = false;
    if (m_KitCloth)
        m_KitCloth->WakeUp(kWakeCounter);
}

void Cloth::FixedUpdate()
{
    if (m_KitCloth)
    {
        RandomGenerator& random = GetClothRandomGenerator();
        Vector3f acceleration;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float u = random.GetFloat();
            const float r = m_RandomAcceleration[axis];
            // The term equals r * (1 - 2u), which spreads the acceleration evenly between -r and
            // r: for r = 2, u = 0 gives 2, u = 0.5 gives 0 and u = 0.75 gives -1.
            acceleration[axis] = m_ExternalAcceleration[axis] + (r * (1.0f - u) - r * u);
        }
        m_KitCloth->SetExternalAcceleration(acceleration);
        if (m_WakeRequested && !m_SuspendedByEngine)
            m_KitCloth->WakeUp(kWakeCounter);
    }
    // The request is dropped even while the cloth is suspended. Nothing is lost by that, as
    // ResumeSimulation wakes the cloth itself.
    m_WakeRequested = false;
}

void Cloth::Cleanup()
{
    if (m_KitCloth)
    {
        // The mesh must be fetched while the cloth still exists, and is released after it because
        // the cloth uses it until then.
        kit::ClothMesh* mesh = m_KitCloth->GetClothMesh();
        m_KitScene->ReleaseCloth(*m_KitCloth);
        m_KitCloth = nullptr;
        if (mesh && GetPhysicsSDK())
            GetPhysicsSDK()->ReleaseClothMesh(*mesh);
    }
    // The released kit cloth owes no wake-up: left set, the flag would keep the next kit
    // cloth from ever waking for a parameter change (FixedUpdate skips the wake-up while
    // it is set, and only a resume clears it).
    m_SuspendedByEngine = false;
    // With the counts at 0 the arrays count as empty, though they keep their contents until the
    // next SetupMesh.
    m_SimVertexCount = m_KitVertexCount = m_RenderVertexCount = 0;
    m_SimIndexCount = m_KitIndexCount = m_RenderIndexCount = 0;
}

// Changes the given bits and leaves the others as the kit has them. Without a kit cloth nothing
// happens; Create derives its flags from the stored fields.
void Cloth::SetKitFlag(uint32_t flag, bool on)
{
    if (!m_KitCloth)
        return;
    const uint32_t flags = m_KitCloth->GetFlags();
    m_KitCloth->SetFlags(on ? (flags | flag) : (flags & ~flag));
}

// A stiffness of 0 is not sent to the kit as a number but switches the bending flag off. A changed
// value also asks for a wake-up, since a sleeping cloth would not show the difference. SetDamping
// works the same way.
void Cloth::SetBendingStiffness(float value)
{
    value = UnitValue(value);
    m_WakeRequested = m_WakeRequested || value != m_BendingStiffness;
    m_BendingStiffness = value;
    if (!m_KitCloth)
        return;
    if (value > 0.0f)
        m_KitCloth->SetBendingStiffness(value);
    SetKitFlag(kit::kClothBending, value > 0.0f);
}

void Cloth::SetStretchingStiffness(float value)
{
    // Zero, negative and NaN values end as 0 with the error that the value must be above 0; the
    // rest is capped at 1. So 0 is reported and stored as 0, and 1.5 is reported and stored as 1.
    if (!(value > 0.0f))
        value = PositiveValue(value);
    else
        value = UnitValue(value);
    m_WakeRequested = m_WakeRequested || value != m_StretchingStiffness;
    m_StretchingStiffness = value;
    if (m_KitCloth)
        m_KitCloth->SetStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = UnitValue(value);
    m_WakeRequested = m_WakeRequested || value != m_Damping;
    m_Damping = value;
    if (!m_KitCloth)
        return;
    if (value > 0.0f)
        m_KitCloth->SetDampingCoefficient(value);
    SetKitFlag(kit::kClothDamping, value > 0.0f);
}

void Cloth::SetThickness(float value)
{
    value = PositiveValue(value);
    m_WakeRequested = m_WakeRequested || value != m_Thickness;
    m_Thickness = value;
    if (!m_KitCloth)
        return;
    m_KitCloth->SetThickness(value);
    m_KitCloth->SetSelfCollisionThickness(value);
}

void Cloth::SetUseGravity(bool use)
{
    m_WakeRequested = m_WakeRequested || use != m_UseGravity;
    m_UseGravity = use;
    SetKitFlag(kit::kClothGravity, use);
}

void Cloth::SetSelfCollision(bool on)
{
    m_WakeRequested = m_WakeRequested || on != m_SelfCollision;
    m_SelfCollision = on;
    SetKitFlag(kit::kClothSelfCollision, on);
}

// Fills the simulation arrays from m_Mesh and decides which arrays are drawn. Answers false, and
// the callers then make no cloth, when there is no mesh or it yields no triangles. A
// capacityFactor of 2 leaves room for as many vertices and triangles again as the mesh starts
// with, for tearing. With simulationOnly the drawing channels are skipped and the remap is kept
// whole, since SkinnedCloth needs it to translate between mesh and welded vertices.
bool Cloth::SetupMesh(bool toWorld, bool simulationOnly, int capacityFactor)
{
    Mesh* mesh = m_Mesh.Get();
    if (!mesh)
        return false;
    std::vector<uint32_t> triangles;
    if (!ExtractCollisionMeshData(*mesh, m_SimPositions, triangles, &m_VertexRemap) || m_VertexRemap.empty() ||
        triangles.empty())
        return false;
    m_SimIndices.assign(triangles.begin(), triangles.end());
    // The counts are taken before the arrays grow below: from there on the array size is the
    // capacity and the count is what is in use.
    m_SimVertexCount = static_cast<uint32_t>(m_SimPositions.size());
    m_SimIndexCount = static_cast<uint32_t>(m_SimIndices.size());
    const VertexData& data = mesh->GetVertexData();
    const uint32_t meshVertices = mesh->GetVertexCount();
    const bool hasUV0 = FloatChannel(data, 3), hasUV1 = FloatChannel(data, 4);
    const bool hasColors = data.HasChannel(2) && data.GetChannel(2).format == kChannelFormatColor32;
    const bool hasNormals = FloatChannel(data, 1), hasTangents = FloatChannel(data, 5);

    // A remap is kept only when some merged vertex differs from the one it went into in
    // what is drawn.
    if (!simulationOnly)
    {
        bool differs = false;
        auto uv0 = data.MakeVector2Iterator(3), uv1 = data.MakeVector2Iterator(4);
        auto colors = data.MakeColor32Iterator();
        // The iterator is taken by value, so jumping to vertex i leaves the caller's iterator at
        // the start of its channel.
        auto at = [](auto it, uint32_t i) {
            it.pointer += static_cast<size_t>(it.stride) * i;
            return *it;
        };
        for (uint32_t i = m_SimVertexCount; i < m_VertexRemap.size() && !differs; ++i)
        {
            const uint32_t j = m_VertexRemap[i];
            if (hasUV0 && !(at(uv0, i) == at(uv0, j)))
                differs = true;
            else if (hasUV1 && !(at(uv1, i) == at(uv1, j)))
                differs = true;
            else if (hasColors)
            {
                const ColorRGBA32 a = at(colors, i), b = at(colors, j);
                differs = a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            }
        }
        // Without a visible difference the welded mesh can be drawn as it is, which saves the
        // second set of arrays and the copy at each sync. An empty remap is the sign for this in
        // the rest of the class.
        if (!differs)
            m_VertexRemap.clear();
    }
    const uint32_t factor = static_cast<uint32_t>(std::max(1, capacityFactor));
    // With 100 welded vertices and a factor of 2 there are 200 slots, of which the first 100 are
    // in use.
    const uint32_t capacity = std::max(m_SimVertexCount, factor * m_SimVertexCount);
    m_SimPositions.resize(capacity);
    m_SimNormals.assign(capacity, Vector3f(0.0f, 0.0f, 0.0f));
    m_SimIndices.resize(std::max(m_SimIndexCount, factor * m_SimIndexCount), 0);
    // Parents are recorded for vertices added by tearing, so a cloth without spare room gets no
    // parent array, and FillMeshDataDescriptor then passes none to the kit.
    if (factor >= 2)
        m_ParentIndices.assign(capacity, 0);
    else
        m_ParentIndices.clear();
    uint32_t drawCapacity = capacity;
    if (simulationOnly || m_VertexRemap.empty())
    {
        m_RenderIndices.clear();
        m_RenderPositions.clear();
        m_RenderNormals.clear();
        m_DrawPositions = &m_SimPositions;
        m_DrawNormals = &m_SimNormals;
        m_DrawIndices = &m_SimIndices;
        m_RenderVertexCount = m_SimVertexCount;
        m_RenderIndexCount = m_SimIndexCount;
    }
    else
    {
        std::vector<int32_t> meshTriangles;
        mesh->GetAllTriangles(meshTriangles);
        m_RenderIndexCount = static_cast<uint32_t>(meshTriangles.size());
        // The mesh's own indices come first and the spare room follows. SyncMeshFromSimulation
        // appends the triangles made by tearing at m_RenderIndexCount and stops when this array is
        // full.
        m_RenderIndices.assign(m_RenderIndexCount + (factor - 1) * m_SimIndexCount, 0);
        for (uint32_t i = 0; i < m_RenderIndexCount; ++i)
            m_RenderIndices[i] = static_cast<uint16_t>(meshTriangles[i]);
        // Drawn vertices start from the unwelded mesh but grow by welded ones: 120 mesh vertices,
        // 100 welded and a factor of 2 make 120 + 100 = 220 slots.
        drawCapacity = meshVertices + (factor - 1) * m_SimVertexCount;
        m_RenderPositions.assign(drawCapacity, Vector3f(0.0f, 0.0f, 0.0f));
        m_RenderNormals.assign(drawCapacity, Vector3f(0.0f, 0.0f, 0.0f));
        m_RenderVertexCount = meshVertices;
        m_DrawPositions = &m_RenderPositions;
        m_DrawNormals = &m_RenderNormals;
        m_DrawIndices = &m_RenderIndices;
    }
    if (hasNormals)
    {
        auto normals = data.MakeVector3Iterator(1);
        // Several mesh vertices can lead to one welded vertex. Their normals are not averaged; the
        // last one written stays.
        if (!m_VertexRemap.empty())
            for (uint32_t i = 0; i < m_VertexRemap.size() && i < meshVertices; ++i, ++normals)
                m_SimNormals[m_VertexRemap[i]] = *normals;
        else
            for (uint32_t i = 0; i < m_SimVertexCount; ++i, ++normals)
                m_SimNormals[i] = *normals;
    }
    else
        WarningString("Cloth simulation requires normals!");
    if (!simulationOnly)
    {
        // What is drawn may be the welded vertices or the mesh's own, so the number copied follows
        // m_RenderVertexCount, while the arrays get the full drawing capacity.
        const uint32_t count = std::min(m_RenderVertexCount, meshVertices);
        if (hasUV0)
            CopyChannel(data, 3, m_UV0, count, drawCapacity);
        else
            m_UV0.clear();
        if (hasUV1)
            CopyChannel(data, 4, m_UV1, count, drawCapacity);
        else
            m_UV1.clear();
        if (hasColors)
            CopyChannel(data, 2, m_Colors, count, drawCapacity);
        else
            m_Colors.clear();
        if (hasTangents)
            CopyChannel(data, 5, m_Tangents, count, drawCapacity);
        else
            m_Tangents.clear();
    }
    // The transform is baked into the arrays, so the cloth then simulates in world space.
    // Positions take the whole transform including its scale, directions just the rotation. This
    // has to happen before cooking, which reads the same positions.
    if (toWorld)
    {
        Transform& transform = *GetGameObject().GetTransformComponent();
        const Quaternionf rotation = NormalizeOrIdentity(transform.GetRotation());
        for (uint32_t i = 0; i < m_SimVertexCount; ++i)
            m_SimPositions[i] = transform.TransformPoint(m_SimPositions[i]);
        if (hasNormals)
            for (uint32_t i = 0; i < m_SimVertexCount; ++i)
                m_SimNormals[i] = RotateVectorByQuat(rotation, m_SimNormals[i]);
        for (uint32_t i = 0; hasTangents && i < m_SimVertexCount && i < m_Tangents.size(); ++i)
        {
            Vector4f& t = m_Tangents[i];
            Vector3f xyz = RotateVectorByQuat(rotation, Vector3f(t.x, t.y, t.z));
            const float length = Magnitude(xyz);
            // A tangent with next to no length becomes zero instead of being divided by that
            // length.
            xyz = length > 1e-5f ? xyz / length : Vector3f(0.0f, 0.0f, 0.0f);
            t = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
        }
        // Starting the kit's count at the same value keeps NoteTearing and the sync from seeing a
        // torn cloth before the kit has written its own count.
        m_KitVertexCount = m_SimVertexCount;
    }
    return true;
}

// Cooks the vertices and triangles in use, not the spare room, and therefore reads the counts and
// not the array sizes. Answers null after an error when there is no SDK or a step fails. The mesh
// belongs to the caller until a cloth is made with it; from then on Cleanup releases it.
kit::ClothMesh* Cloth::CookClothMesh(bool tearable)
{
    kit::ClothMeshDesc desc;
    desc.numVertices = m_SimVertexCount;
    desc.numTriangles = m_SimIndexCount / 3;
    desc.points = m_SimPositions.data();
    desc.triangles = m_SimIndices.data();
    desc.flags = kit::kClothMesh16BitIndices | (tearable ? uint32_t(kit::kClothMeshTearable) : 0u);
    std::vector<uint8_t> stream;
    kit::SDK* sdk = GetPhysicsSDK();
    kit::ClothMesh* mesh = sdk && kit::CookClothMesh(desc, stream) ? sdk->CreateClothMesh(stream.data(), stream.size())
                                                                   : nullptr;
    if (!mesh)
        ErrorString("Failed cooking cloth");
    return mesh;
}

// The kit receives pointers into the vectors and the addresses of the counters, and writes its
// results there. While a kit cloth lives these vectors must not be resized or reassigned, as that
// could move their storage. The maximum values are the capacities, which include the room for
// tearing.
void Cloth::FillMeshDataDescriptor(kit::MeshDataDesc& meshData)
{
    meshData.positions = m_SimPositions.data();
    meshData.normals = m_SimNormals.empty() ? nullptr : m_SimNormals.data();
    meshData.maxVertices = static_cast<uint32_t>(m_SimPositions.size());
    meshData.numVertices = &m_KitVertexCount;
    meshData.indices = m_SimIndices.data();
    meshData.maxIndices = static_cast<uint32_t>(m_SimIndices.size());
    meshData.numIndices = &m_KitIndexCount;
    if (!m_ParentIndices.empty())
    {
        meshData.parentIndices = m_ParentIndices.data();
        meshData.maxParentIndices = static_cast<uint32_t>(m_ParentIndices.size());
        meshData.numParentIndices = &m_KitParentIndexCount;
    }
}

// Gives the kit the same values and flags that the setters would, so a cloth made later does not
// differ from one that was adjusted while alive. SetupMesh must have run before. The cooked mesh
// in the descriptor may be null, which the callers test before creating the cloth.
void Cloth::FillClothDescriptor(kit::ClothDesc& desc, bool tearable)
{
    FillMeshDataDescriptor(desc.meshData);
    desc.collisionGroup = static_cast<uint16_t>(GetGameObject().GetLayer() & 31);
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = m_Thickness;
    desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    auto flag = [&](uint32_t bit, bool on) { desc.flags = on ? (desc.flags | bit) : (desc.flags & ~bit); };
    flag(kit::kClothBending, m_BendingStiffness > 0.0f);
    flag(kit::kClothDamping, m_Damping > 0.0f);
    flag(kit::kClothGravity, m_UseGravity);
    flag(kit::kClothSelfCollision, m_SelfCollision);
}

// Compares the kit's counts with the component's own to find what tearing has added since the last
// sync, takes that over, and then refreshes the drawn vertices where they are kept apart from the
// simulated ones.
void Cloth::SyncMeshFromSimulation()
{
    const bool remap = !m_VertexRemap.empty();
    if (m_KitVertexCount > m_SimVertexCount)
    {
        // Torn: the new vertices take the drawing attributes of their parents.
        const uint32_t n = m_KitVertexCount - m_SimVertexCount;
        // New drawn vertices go behind the existing ones. With 120 entries in the remap, 100
        // welded vertices and a kit count of 103, n is 3 and the entries 120 to 122 point to the
        // welded vertices 100 to 102.
        const uint32_t base = remap ? static_cast<uint32_t>(m_VertexRemap.size()) : m_SimVertexCount;
        if (remap)
            for (uint32_t k = 0; k < n; ++k)
                m_VertexRemap.push_back(static_cast<uint16_t>(m_SimVertexCount + k));
        auto carry = [&](auto& values) {
            for (uint32_t k = 0; k < n && !values.empty(); ++k)
            {
                const uint32_t parentAt = m_SimVertexCount + k;
                // Channels the mesh lacks are empty and skipped by the loop; an index beyond the
                // capacity leaves its slot at the zero value.
                if (parentAt >= m_ParentIndices.size() || base + k >= values.size() ||
                    m_ParentIndices[parentAt] >= values.size())
                    continue;
                values[base + k] = values[m_ParentIndices[parentAt]];
            }
        };
        carry(m_UV0);
        carry(m_UV1);
        carry(m_Colors);
        carry(m_Tangents);
        // Raised after the attributes are carried over, because carry finds the new vertices and
        // their parents from the old count.
        m_SimVertexCount = m_KitVertexCount;
        m_RenderVertexCount += n;
    }
    if (remap)
    {
        // Each drawn vertex takes the state of its welded one, so vertices split by differing
        // texture coordinates or colours stay together. Without a remap the simulation arrays are
        // drawn themselves and need no copy.
        for (size_t i = 0; i < m_VertexRemap.size() && i < m_RenderPositions.size(); ++i)
        {
            m_RenderPositions[i] = m_SimPositions[m_VertexRemap[i]];
            m_RenderNormals[i] = m_SimNormals[m_VertexRemap[i]];
        }
        if (m_KitIndexCount > m_SimIndexCount)
        {
            for (uint32_t i = m_SimIndexCount; i < m_KitIndexCount && m_RenderIndexCount < m_RenderIndices.size(); ++i)
                m_RenderIndices[m_RenderIndexCount++] = m_SimIndices[i];
            m_SimIndexCount = m_KitIndexCount;
        }
    }
    else if (m_KitIndexCount > m_SimIndexCount)
        m_SimIndexCount = m_RenderIndexCount = m_KitIndexCount;
}

IMPLEMENT_OBJECT_SERIALIZE(Cloth)

namespace
{
// An object of class Cloth itself, made when produced by class id: it makes no cloth in the
// physics scene.
class PlainCloth final : public Cloth
{
public:
    using Cloth::Cloth;
    void Create() override {}
};
} // namespace

void Cloth::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    Object::RegisterClassRecord(kClassID, Super::kClassID, "Cloth", static_cast<int>(sizeof(Cloth)), &CreateObjectOfClass<PlainCloth>,
                                true);
}

void Cloth::InitializeClass()
{
    // Once only, however often the class is started: a second slot would reseed twice
    // and fill the list.
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ResetClothRandomGenerator);
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Add(&ResetClothRandomGenerator);
}

void Cloth::CleanupClass()
{
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ResetClothRandomGenerator);
}

// ---------------------------------------------------------------------------

InteractiveCloth::InteractiveCloth(MemoryLabel label, int mode) : Cloth(label, mode)
{
}

InteractiveCloth::~InteractiveCloth()
{
    // Cleanup is called here since the base destructor runs after this part of the object is gone
    // and could no longer reach its overrides.
    Cleanup();
}

void InteractiveCloth::Reset()
{
    Super::Reset();
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_TearFactor = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
    m_AttachedColliders.clear();
}

void InteractiveCloth::PostLoad(int mode)
{
    if (m_KitCloth)
    {
        // Another mesh needs new arrays and a newly cooked cloth. The setters that follow then
        // work on the new one.
        if (m_Mesh.GetInstanceID() != m_BuiltMesh.GetInstanceID())
            Create();
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Super::PostLoad(mode);
}

void InteractiveCloth::Create()
{
    Cleanup();
    m_BuiltMesh = m_Mesh;
    if (!m_Mesh.Get())
        return;
    // A rebuilt cloth is whole again, so pressure is allowed once more.
    m_Torn = false;
    if (!SetupMesh(true, false, m_TearFactor > 0.0f ? 2 : 1))
        return;
    kit::ClothDesc desc;
    // The mesh is cooked as tearable whatever the tear factor is. Whether this cloth does tear is
    // decided by the kClothTearable flag below.
    FillClothDescriptor(desc, true);
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    // The stored factor is the stretch beyond the rest length, the kit's is the whole ratio: 0.5
    // is passed as 1.5. A stored 0 means that the cloth does not tear.
    if (m_TearFactor > 0.0f)
        desc.tearFactor = m_TearFactor + 1.0f;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0f;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    auto flag = [&](uint32_t bit, bool on) { desc.flags = on ? (desc.flags | bit) : (desc.flags & ~bit); };
    flag(kit::kClothPressure, m_Pressure > 0.0f);
    flag(kit::kClothCollisionTwoWay, m_CollisionResponse > 0.0f);
    flag(kit::kClothTearable, m_TearFactor > 0.0f);
    m_KitScene = GetPhysicsScene();
    m_KitCloth = m_KitScene && desc.clothMesh ? m_KitScene->CreateCloth(desc) : nullptr;
    if (!m_KitCloth)
    {
        // Cleanup finds the cooked mesh through the kit cloth. Where none was made, the mesh has
        // to be released here or it would leak.
        if (desc.clothMesh && GetPhysicsSDK())
            GetPhysicsSDK()->ReleaseClothMesh(*desc.clothMesh);
        return;
    }
    for (ClothAttachment& attachment : m_AttachedColliders)
        AttachToCollider(attachment.m_Collider.Get(), attachment.m_Tearable, attachment.m_TwoWayInteraction);
}

void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWay)
{
    if (!collider || !m_KitCloth)
        return;
    // The collider may not have made its kit shape yet, for instance when this cloth is created
    // first during loading.
    collider->EnsureShape();
    kit::Shape* shape = collider->GetShape();
    if (!shape)
        return;
    m_KitCloth->AttachToShape(*shape, (twoWay ? uint32_t(kit::kClothAttachmentTwoWay) : 0u) |
                                          (tearable ? uint32_t(kit::kClothAttachmentTearable) : 0u));
    m_WakeRequested = true;
}

// More kit vertices than known ones mean that the cloth has torn. Pressure is switched off then,
// and m_Torn keeps SetPressure from turning it on again until Create resets it.
void InteractiveCloth::NoteTearing()
{
    if (m_KitCloth && m_KitVertexCount > m_SimVertexCount)
    {
        m_Torn = true;
        SetKitFlag(kit::kClothPressure, false);
    }
}

void InteractiveCloth::FixedUpdate()
{
    Super::FixedUpdate();
    NoteTearing();
}

void InteractiveCloth::SyncMeshFromSimulation()
{
    // Must come before the base's sync, which raises m_SimVertexCount to the kit's count and so
    // wipes out the difference that shows a tear.
    NoteTearing();
    Super::SyncMeshFromSimulation();
}

// Besides sleeping, the cloth is made static and leaves collision, so that a contact cannot stir
// it while it is suspended. The flags are set even if the kit had already put it to sleep.
void InteractiveCloth::SuspendSimulation()
{
    Super::SuspendSimulation();
    SetKitFlag(kit::kClothStatic | kit::kClothDisableCollision, true);
}

void InteractiveCloth::ResumeSimulation()
{
    Super::ResumeSimulation();
    // Cleared in any case, also when the base returned early because it had not put the cloth to
    // sleep itself: SuspendSimulation sets these flags in that case too.
    SetKitFlag(kit::kClothStatic | kit::kClothDisableCollision, false);
}

void InteractiveCloth::SetFriction(float value)
{
    value = UnitValue(value);
    m_WakeRequested = m_WakeRequested || value != m_Friction;
    m_Friction = value;
    if (m_KitCloth)
        m_KitCloth->SetFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    value = PositiveValue(value);
    m_WakeRequested = m_WakeRequested || value != m_Density;
    m_Density = value;
    // A new density takes a rebuild from the mesh, which gives up the current shape and tears. The
    // comparison is with the kit's value because PostLoad passes the field itself, which would
    // look unchanged.
    if (m_KitCloth && m_KitCloth->GetDensity() != value)
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = NotNegativeValue(value);
    m_WakeRequested = m_WakeRequested || value != m_Pressure;
    m_Pressure = value;
    if (!m_KitCloth)
        return;
    // The value is stored even for a torn cloth and takes effect with the next Create.
    const bool on = value > 0.0f && !m_Torn;
    if (on)
        m_KitCloth->SetPressure(value);
    SetKitFlag(kit::kClothPressure, on);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = NotNegativeValue(value);
    m_WakeRequested = m_WakeRequested || value != m_CollisionResponse;
    m_CollisionResponse = value;
    if (!m_KitCloth)
        return;
    if (value > 0.0f)
        m_KitCloth->SetCollisionResponseCoefficient(value);
    SetKitFlag(kit::kClothCollisionTwoWay, value > 0.0f);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = NotNegativeValue(value);
    m_WakeRequested = m_WakeRequested || value != m_TearFactor;
    m_TearFactor = value;
    if (!m_KitCloth)
        return;
    // Tearing needs the spare room and the parent array that SetupMesh lays out, so turning it on
    // or off rebuilds the cloth. A change from one positive factor to another is simply passed on.
    const bool tearable = (m_KitCloth->GetFlags() & kit::kClothTearable) != 0;
    if (tearable != (value > 0.0f))
        Create();
    else if (value > 0.0f)
        m_KitCloth->SetTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = NotNegativeValue(value);
    m_WakeRequested = m_WakeRequested || value != m_AttachmentTearFactor;
    m_AttachmentTearFactor = value;
    if (m_KitCloth && value > 0.0f)
        m_KitCloth->SetAttachmentTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = UnitValue(value);
    m_WakeRequested = m_WakeRequested || value != m_AttachmentResponse;
    m_AttachmentResponse = value;
    if (m_KitCloth)
        m_KitCloth->SetAttachmentResponseCoefficient(value);
}

IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

void InteractiveCloth::RegisterClass()
{
    RegisterClassRecordOf<InteractiveCloth>("InteractiveCloth", false);
}

SkinnedCloth::SkinnedCloth(MemoryLabel label, int mode) : Cloth(label, mode)
{
}

SkinnedCloth::~SkinnedCloth()
{
    GetLateUpdateNode().Unlink();
    // This also takes the cloth back from the renderer, which would otherwise keep a pointer to a
    // destroyed object.
    Cleanup();
}

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
}

void SkinnedCloth::EnterActiveState()
{
    // The base's version is not called, so it is the late update and not the fixed one that gets
    // queued here.
    GetLateBehaviourManager().QueueBehaviour(GetLateUpdateNode(), -1);
}

void SkinnedCloth::LeaveActiveState()
{
    GetLateUpdateNode().Unlink();
}

SkinnedMeshRenderer* SkinnedCloth::GetRenderer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? static_cast<SkinnedMeshRenderer*>(gameObject->FindComponentDerivedFrom(SkinnedMeshRenderer::kClassID))
                      : nullptr;
}

Vector3f SkinnedCloth::GetRootPosition() const
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    Transform* root = renderer ? renderer->GetReferenceTransform() : nullptr;
    return root ? root->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// A renderer held earlier is let go first. The new one is remembered by its instance id and not by
// pointer, because it may be destroyed before this cloth.
void SkinnedCloth::TakeSkinningFrom(SkinnedMeshRenderer& renderer)
{
    ReturnSkinning();
    renderer.SetCloth(this);
    m_SkinningRenderer = renderer.GetInstanceID();
}

void SkinnedCloth::ReturnSkinning()
{
    const InstanceID id = m_SkinningRenderer;
    m_SkinningRenderer = 0;
    // A deleted object leaves the instance map before it is freed.
    Object* object = id != 0 ? Object::FindByInstanceID(id) : nullptr;
    if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), SkinnedMeshRenderer::kClassID))
        return;
    auto* renderer = static_cast<SkinnedMeshRenderer*>(object);
    // If the renderer has been given another cloth in the meantime, that one is left in place.
    if (renderer->GetCloth() == this)
        renderer->SetCloth(nullptr);
}

void SkinnedCloth::Cleanup()
{
    Super::Cleanup();
    ReturnSkinning();
}

void SkinnedCloth::Create()
{
    Cleanup();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    Mesh* mesh = renderer->GetMesh();
    if (!mesh)
        return;
    // The history starts at the present position, or the first LateUpdate would take the distance
    // from the old one for a sudden motion and throw the cloth.
    m_LastRootPosition = GetRootPosition();
    m_LastRootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    // Set before anything can fail, so that LateUpdate, which tries again when the renderer's mesh
    // differs from this one, does not rebuild in each frame for a mesh that yields no cloth.
    m_Mesh = PPtr<Mesh>(mesh);
    if (SetupMesh(false, true, 1))
    {
        kit::ClothDesc desc;
        FillClothDescriptor(desc, false);
        desc.flags |= kit::kClothDisableCollision;
        m_KitScene = GetClothScene();
        m_KitCloth = m_KitScene && desc.clothMesh ? m_KitScene->CreateCloth(desc) : nullptr;
        if (!m_KitCloth && desc.clothMesh && GetPhysicsSDK())
            GetPhysicsSDK()->ReleaseClothMesh(*desc.clothMesh);
    }
    // The renderer hands its skinning over only to a cloth that simulates it; without a
    // kit cloth it skins as any other.
    if (m_KitCloth)
        TakeSkinningFrom(*renderer);
    ApplyCoefficients();
    // The buffers belong to the renderer and were handed over for the former cloth. With null
    // here, WriteBackSkinnedVertices does nothing until the next hand-off.
    m_SkinnedPositions = m_SkinnedNormals = m_SkinnedTangents = nullptr;
    m_SkinnedStride = 0;
}

void SkinnedCloth::ApplyCoefficients()
{
    m_Coefficients.resize(m_SimVertexCount);
    if (!m_KitCloth)
        return;
    // The cast relies on the component's coefficient record having exactly the layout of the
    // kit's.
    const auto* records = reinterpret_cast<const kit::ClothConstrainCoefficients*>(m_Coefficients.data());
    if (m_FadeLevel == 1.0f)
    {
        m_KitCloth->SetConstrainCoefficients(records, static_cast<uint32_t>(m_Coefficients.size()));
        return;
    }
    // Fading scales a copy, so the stored coefficients survive: a distance of 0.2 at a level of
    // 0.5 is sent as 0.1. At level 0 the distance is 0 and the cloth is held to the skinned pose.
    std::vector<kit::ClothConstrainCoefficients> faded(records, records + m_Coefficients.size());
    for (kit::ClothConstrainCoefficients& c : faded)
        c.maxDistance *= m_FadeLevel;
    m_KitCloth->SetConstrainCoefficients(faded.data(), static_cast<uint32_t>(faded.size()));
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    if (!enabled)
    {
        ReturnSkinning();
        return;
    }
    SkinnedMeshRenderer* renderer = GetRenderer();
    // An enabled cloth starts at the skinned pose and gains its freedom over 0.1 s. The pending
    // teleport makes the next hand-off put the simulated vertices there too, instead of where they
    // were when the cloth was disabled.
    m_FadeLevel = 0.0f;
    m_FadeTarget = 1.0f;
    m_FadeTime = 0.1f;
    m_TeleportPending = true;
    if (renderer && m_KitCloth)
        TakeSkinningFrom(*renderer);
    m_LastRootPosition = GetRootPosition();
    m_LastRootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// Takes the renderer's skinned vertices for this frame, welds them into the simulation arrays and
// gives them to the kit as constraints. The buffers are remembered for WriteBackSkinnedVertices,
// so they must stay valid until that has run.
void SkinnedCloth::SetSkinnedVertices(uint8_t* positions, uint8_t* normals, uint8_t* tangents, int stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!positions || stride <= 0 || !mesh)
        return;
    // Create forgets the remembered buffers, which is why they are stored at the very end of this
    // method.
    if (mesh->GetInstanceID() != m_Mesh.GetInstanceID() || mesh->GetVertexCount() != m_VertexRemap.size())
        Create();
    Transform* root = renderer->GetReferenceTransform();
    m_InverseRootRotation = Conjugate(NormalizeOrIdentity(root ? root->GetRotation() : Quaternionf::identity()));
    const size_t count = std::min<size_t>(m_VertexRemap.size(), mesh->GetVertexCount());
    for (size_t i = 0; i < count; ++i)
    {
        const uint16_t welded = m_VertexRemap[i];
        if (welded >= m_SimPositions.size())
            continue;
        // The buffers are plain bytes with a stride, so values are copied bytewise without relying
        // on their type or alignment. Of several mesh vertices with one welded vertex the last one
        // counts.
        std::memcpy(&m_SimPositions[welded], positions + i * static_cast<size_t>(stride), sizeof(Vector3f));
        if (normals)
            std::memcpy(&m_SimNormals[welded], normals + i * static_cast<size_t>(stride), sizeof(Vector3f));
    }
    if (m_KitCloth)
    {
        if (m_TeleportPending)
        {
            m_TeleportPending = false;
            // Moves the simulated vertices themselves, which happens once after enabling. In other
            // frames just the constraints follow the skinning and the simulation finds its own
            // way.
            m_KitCloth->SetPositions(m_SimPositions.data(), m_SimVertexCount);
        }
        m_KitCloth->SetConstrainPositions(m_SimPositions.data(), m_SimVertexCount);
        if (normals)
            m_KitCloth->SetConstrainNormals(m_SimNormals.data(), m_SimVertexCount);
    }
    m_SkinnedPositions = positions;
    m_SkinnedNormals = normals;
    m_SkinnedTangents = tangents;
    m_SkinnedStride = stride;
}

// Turns the simulated vertices back by the root's rotation and spreads them over the mesh vertices
// in the renderer's buffers. The simulation arrays are rotated in place, so a second call without
// new results between would rotate them twice.
void SkinnedCloth::WriteBackSkinnedVertices()
{
    if (!m_SkinnedPositions || m_SkinnedStride <= 0)
        return;
    for (uint32_t i = 0; i < m_SimVertexCount && i < m_SimPositions.size(); ++i)
    {
        m_SimPositions[i] = RotateVectorByQuat(m_InverseRootRotation, m_SimPositions[i]);
        m_SimNormals[i] = RotateVectorByQuat(m_InverseRootRotation, m_SimNormals[i]);
    }
    const size_t stride = static_cast<size_t>(m_SkinnedStride);
    for (size_t i = 0; i < m_VertexRemap.size(); ++i)
    {
        const uint16_t welded = m_VertexRemap[i];
        if (welded >= m_SimPositions.size())
            continue;
        std::memcpy(m_SkinnedPositions + i * stride, &m_SimPositions[welded], sizeof(Vector3f));
        if (m_SkinnedNormals)
            std::memcpy(m_SkinnedNormals + i * stride, &m_SimNormals[welded], sizeof(Vector3f));
        if (m_SkinnedTangents)
        {
            // Tangents are not simulated. The skinned ones are read from the buffer, turned like
            // the rest and put back, with w kept as it was.
            Vector4f tangent;
            std::memcpy(&tangent, m_SkinnedTangents + i * stride, sizeof(Vector4f));
            const Vector3f xyz = RotateVectorByQuat(m_InverseRootRotation, Vector3f(tangent.x, tangent.y, tangent.z));
            tangent = Vector4f(xyz.x, xyz.y, xyz.z, tangent.w);
            std::memcpy(m_SkinnedTangents + i * stride, &tangent, sizeof(Vector4f));
        }
    }
}

void SkinnedCloth::LateUpdate()
{
    TimeManager* time = GetTimeManager();
    // Without a kit cloth no hand-off sees the renderer's mesh change: a new mesh is
    // tried here.
    if (!m_KitCloth)
        if (SkinnedMeshRenderer* renderer = GetRenderer();
            renderer && renderer->GetMesh() && renderer->GetMesh()->GetInstanceID() != m_Mesh.GetInstanceID())
            Create();
    if (m_KitCloth)
    {
        RandomGenerator& random = GetClothRandomGenerator();
        Vector3f acceleration;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float u = random.GetFloat();
            const float r = m_RandomAcceleration[axis];
            acceleration[axis] = m_ExternalAcceleration[axis] + (r * (1.0f - u) - r * u);
        }
        const Vector3f root = GetRootPosition();
        const float k = time ? time->GetInvDeltaTime() : 1.0f;
        // Old minus new position, so v points against the root's motion, like the wind felt by the
        // cloth. Going from x = 0 to 0.1 in 0.1 s gives k = 10 and v = -1.
        const Vector3f v = (m_LastRootPosition - root) * k;
        m_LastRootPosition = root;
        // The first term is drag, growing with the square of the speed; the second is inertia from
        // the change of speed. With v = -1 after rest, k = 10 and scales of 0.5 and 1, they add
        // -0.5 and -10: the cloth lags behind the root.
        acceleration = acceleration + v * Magnitude(v) * m_WorldVelocityScale -
                       (m_LastRootVelocity - v) * k * m_WorldAccelerationScale;
        m_LastRootVelocity = v;
        m_KitCloth->SetExternalAcceleration(acceleration);
    }
    if (m_FadeLevel == m_FadeTarget)
        return;
    const float frame = time ? time->GetDeltaTime() : 0.0f;
    // A fade time of 0 jumps to the target and avoids the division. Otherwise a frame of 0.02 s
    // with a time of 0.1 moves the level by 0.2, and min or max stop it exactly on the target,
    // which the equality test above depends on.
    if (m_FadeTime == 0.0f)
        m_FadeLevel = m_FadeTarget;
    else if (m_FadeLevel > m_FadeTarget)
        m_FadeLevel = std::max(m_FadeTarget, m_FadeLevel - frame / m_FadeTime);
    else
        m_FadeLevel = std::min(m_FadeTarget, m_FadeLevel + frame / m_FadeTime);
    ApplyCoefficients();
    // Once faded out completely the cloth disables itself, which also hands the skinning back to
    // the renderer.
    if (m_FadeLevel == 0.0f && m_FadeTarget == 0.0f)
        SetEnabled(false);
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

void SkinnedCloth::RegisterClass()
{
    RegisterClassRecordOf<SkinnedCloth>("SkinnedCloth", false);
}

/*
 * Builds the physics shapes of a terrain: one heightfield shape and, in play mode, a capsule actor
 * for each tree with a usable prefab. Create is the centre: it runs Cleanup first, then makes the
 * shape, links the collider to the heightmap and adds the trees, so changed terrain data and
 * refreshed heightfields both end in a full rebuild. The free functions at the top are handed to
 * the terrain code as hooks by InitializeClass, which is how that code reaches the physics module.
 */
#include "runtime/physics/TerrainCollider.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/PhysicMaterial.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/TerrainManagerInterface.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/terrain/HeightFieldHooks.h"
#include "runtime/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kTreeCollidersFailed =
    "Could not create tree colliders. Maybe there are more Trees then PhysX can handle?";

void OnTerrainChangedMessage(Object* receiver, int, MessageData& data)
{
    // The downcast relies on the handler being registered under this class's ID in
    // InitializeClass.
    static_cast<TerrainCollider*>(receiver)->OnTerrainChanged(data.GetInt());
}

kit::HeightFieldDesc HeightFieldDescOf(int rows, int columns, const uint32_t* samples)
{
    kit::HeightFieldDesc desc;
    desc.rows = static_cast<uint32_t>(rows);
    desc.columns = static_cast<uint32_t>(columns);
    // Samples are packed 32-bit values, so consecutive ones lie 4 bytes apart. The descriptor only
    // borrows the array, which must stay valid until the kit call returns.
    desc.sampleStride = 4;
    desc.samples = samples;
    desc.convexEdgeThreshold = 4.0f;
    return desc;
}

kit::HeightField* CreateKitHeightField(int rows, int columns, const uint32_t* samples)
{
    IPhysics* physics = GetIPhysics();
    return physics ? physics->CreateHeightField(HeightFieldDescOf(rows, columns, samples)) : nullptr;
}

void ReloadKitHeightField(kit::HeightField& field, int rows, int columns, const uint32_t* samples)
{
    field.LoadFromDesc(HeightFieldDescOf(rows, columns, samples));
}

void ReleaseKitHeightField(kit::HeightField& field)
{
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseHeightField(&field);
}

int PhysicMaterialIndex(InstanceID id)
{
    PhysicMaterial* material = PPtr<PhysicMaterial>::FromInstanceID(id).Get();
    // A missing material falls back to index 0.
    return material ? material->GetMaterialIndex() : 0;
}
} // namespace

TerrainCollider::TerrainCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

TerrainCollider::~TerrainCollider()
{
    // Tree actors point at this collider; none may outlive it.
    ReleaseTreeColliders();
    // The call names no heightmap, so it works whatever m_TerrainData refers to by now.
    Heightmap::UnlinkCollider(*this);
}

void TerrainCollider::Reset()
{
    Super::Reset();
    m_TerrainData = PPtr<TerrainData>();
    m_CreateTreeColliders = true;
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData.Get();
}

void TerrainCollider::SetTerrainData(InstanceID terrainData)
{
    // Comparing IDs avoids resolving the asset.
    if (terrainData == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = PPtr<TerrainData>::FromInstanceID(terrainData);
    Create(nullptr);
}

void TerrainCollider::HeightFieldRefreshed()
{
    // Create unlinks this collider and, on success, links it again, so the set of linked colliders
    // changes during this call; a caller walking that set must allow for it.
    Create(nullptr);
}

void TerrainCollider::Create(Rigidbody* ignoredBody)
{
    // Comes before the checks below, so calling Create on an inactive collider, or one without
    // terrain data, just releases what it had.
    Cleanup();
    if (!ActiveAndEnabled())
        return;
    TerrainData* data = GetTerrainData();
    ITerrainManager* terrains = GetITerrainManager();
    if (!data || !terrains)
        return;
    Heightmap& heightmap = data->GetHeightmap();
    kit::HeightField* field = terrains->GetHeightField(heightmap);
    if (!field)
        return;
    const Vector3f& scale = heightmap.GetScale();
    kit::ShapeDesc desc;
    desc.type = kit::kShapeHeightField;
    desc.heightField = field;
    // Turns integer height samples into world units: a sample of kMaxHeight stands scale.y high.
    // Rows run along x and columns along z.
    desc.heightScale = scale.y / static_cast<float>(Heightmap::kMaxHeight);
    desc.rowScale = scale.x;
    desc.columnScale = scale.z;
    desc.holeMaterial = 1;
    desc.meshFlags = 1;
    // Only the bits above the low seven are passed: index 300 gives 256, and the remaining 44 is
    // dropped.
    desc.materialIndexHighBits = static_cast<uint16_t>(terrains->GetMaterialIndex(heightmap) & ~0x7F);
    CreateShape(desc, true, ignoredBody);
    if (!m_Shape)
        return;
    // Linking waits until the shape exists, so the early returns above leave the collider
    // unlinked.
    heightmap.LinkCollider(*this);
    if (m_CreateTreeColliders && IsPlayModeActive())
        CreateTreeColliders();
}

// All or nothing for kit failures: if one actor can't be made, the trees already built are
// released too. Trees with a bad prototype index, no prefab or no capsule collider are just
// skipped.
void TerrainCollider::CreateTreeColliders()
{
    TerrainData* data = GetTerrainData();
    ITerrainManager* terrains = GetITerrainManager();
    kit::Scene* scene = GetPhysicsScene();
    GameObject* gameObject = GetGameObjectPtr();
    if (!data || !terrains || !scene || !gameObject)
        return;
    const TreeDatabase& trees = data->GetTreeDatabase();
    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();
    kit::ShapeDesc capsule;
    capsule.type = kit::kShapeCapsule;
    capsule.radius = 1.0f;
    capsule.height = 1.0f;
    // The class has two bases, so the cast fixes which base address is stored.
    capsule.userData = static_cast<Collider*>(this);
    capsule.materialIndex = static_cast<uint16_t>(GetMaterialIndex());
    kit::ActorDesc actor;
    actor.group = static_cast<uint16_t>(ContactReportClassOf(gameObject->GetMessageInterest()));
    Transform* transform = GetTransformPtr();
    const Vector3f origin = transform ? transform->GetPosition() : Vector3f(0, 0, 0);
    const Vector3f size = terrains->GetTerrainSize(data->GetHeightmap());
    for (const TreeInstance& tree : trees.GetInstances())
    {
        if (tree.index < 0 || tree.index >= static_cast<int>(prototypes.size()))
            continue;
        GameObject* prefab = prototypes[static_cast<size_t>(tree.index)].prefab.Get();
        if (!prefab)
            continue;
        auto* source = static_cast<CapsuleCollider*>(prefab->FindComponentDerivedFrom(CapsuleCollider::kClassID));
        if (!source)
            continue;
        const float ws = tree.widthScale, hs = tree.heightScale;
        const float r = source->GetRadius(), h = source->GetHeight();
        const Vector3f& c = source->GetCenter();
        capsule.radius = std::max(1e-5f, std::fabs(ws) * r);
        // The kit height is the part between the end caps, so both scaled radii come off the full
        // height. With radius 0.5, height 2, width scale 1 and height scale 1.5 that is 3 - 1 = 2.
        // A tree wider than tall would go negative and is held at 1e-5.
        capsule.height = std::max(1e-5f, std::max(1e-5f, std::fabs(h * hs)) - 2.0f * std::fabs(ws) * r);
        // The collision group comes from the tree prefab's layer, kept within 0 to 31, while the
        // material is the terrain's.
        capsule.group = static_cast<uint16_t>(prefab->GetLayer() & 31);
        actor.shapes.assign(1, capsule);
        actor.globalPose.rotation = Quaternionf::identity();
        // Tree positions are fractions of the terrain size: 0.25 on a terrain 1000 wide lies 250
        // from the origin. The capsule's centre offset is scaled like the tree, but neither
        // terrain nor tree rotation is applied.
        actor.globalPose.position = origin +
                                    Vector3f(size.x * tree.position.x, size.y * tree.position.y, size.z * tree.position.z) +
                                    Vector3f(ws * c.x, hs * c.y, ws * c.z);
        kit::Actor* made = scene->CreateActor(actor);
        if (!made || made->GetShapeCount() != 1)
        {
            // This actor is not in m_TreeShapes yet, so ReleaseTreeColliders would miss it.
            if (made)
                scene->ReleaseActor(*made);
            ErrorStringObject(kTreeCollidersFailed, this);
            ReleaseTreeColliders();
            return;
        }
        m_TreeShapes.push_back(made->GetShape(0));
    }
}

void TerrainCollider::ReleaseTreeColliders()
{
    kit::Scene* scene = GetPhysicsScene();
    for (kit::Shape* shape : m_TreeShapes)
        if (scene && shape)
            scene->ReleaseActor(shape->GetActor());
    m_TreeShapes.clear();
}

void TerrainCollider::Cleanup()
{
    Super::Cleanup();
    ReleaseTreeColliders();
    Heightmap::UnlinkCollider(*this);
}

void TerrainCollider::TransformChanged(uint32_t mask)
{
    Super::TransformChanged(mask);
    if (m_Shape)
        UpdateShapePose();
}

kit::Pose TerrainCollider::GetWorldPose()
{
    kit::Pose pose;
    if (Transform* transform = GetTransformPtr())
        pose.position = transform->GetPosition();
    return pose;
}

void TerrainCollider::UpdateShapePose()
{
    if (!m_Shape)
        return;
    // On a rigid body's actor the heightfield is placed relative to the body (still without
    // the terrain's rotation); moving it must not move the body.
    if (GetRigidbody())
    {
        kit::Pose local;
        if (GetRelativePose(local))
            m_Shape->SetLocalPose(local);
        return;
    }
    const kit::Pose pose = GetWorldPose();
    // A NaN or infinite position is not passed to the kit; the shape keeps its last pose.
    if (std::isfinite(pose.position.x) && std::isfinite(pose.position.y) && std::isfinite(pose.position.z))
        m_Shape->SetGlobalPose(pose);
}

void TerrainCollider::OnTerrainChanged(int flags)
{
    // Compares the whole value, not a bit, so other terrain changes are ignored here.
    if (flags == kTerrainWillBeDestroyed)
        Cleanup();
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

void TerrainCollider::RegisterClass()
{
    RegisterClassRecordOf<TerrainCollider>("TerrainCollider", false);
}

void TerrainCollider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTerrainChanged, &OnTerrainChangedMessage, kMessageParameterInt);
    HeightFieldHooks hooks;
    hooks.create = &CreateKitHeightField;
    hooks.reload = &ReloadKitHeightField;
    hooks.release = &ReleaseKitHeightField;
    SetHeightFieldHooks(hooks);
    SetPhysicMaterialIndexHook(&PhysicMaterialIndex);
}

void TerrainCollider::CleanupClass()
{
    // Default hooks replace the pointers to this file's functions, so the terrain code no longer
    // calls them after class cleanup.
    SetHeightFieldHooks(HeightFieldHooks());
    SetPhysicMaterialIndexHook(nullptr);
}

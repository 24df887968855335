/*
 * Draws a terrain's trees in three forms chosen by horizontal distance: full meshes near the
 * camera, single billboards for trees past the fade in a near cell, and one prepared billboard
 * mesh for a whole far cell. Cells form a binary tree split by upright planes and hold indices
 * into the database's instance list; the mesh renderers follow the same order. Render comes first
 * each frame: it sorts trees into these forms, refreshes the pictures and fills in the mesh
 * renderers that CollectTreeRenderers then hands out. Changed trees must pass through ReloadTrees
 * or InjectTree, or indices no longer match.
 */
#include "runtime/terrain/TreeRenderer.h"

#include "runtime/core/math/Intersection.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/BoxOperations.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/utility/PerlinNoise.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Camera.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/WindZone.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TreeImposter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <limits>

namespace
{
// Indexed by TreeCell::SortDirection. Each entry points from the cell towards the camera's sector,
// so sorting trees by ascending dot product puts the farthest first. Entry 4 is the camera above
// or inside the cell, where no order is defined and the direction is zero.
const Vector3f kBillboardSortDirections[9] = {
    Vector3f(-1, 0, 1), Vector3f(0, 0, 1),  Vector3f(1, 0, 1),  Vector3f(-1, 0, 0), Vector3f(0, 0, 0),
    Vector3f(1, 0, 0),  Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1),
};

struct TreePropertyNames
{
    CachedPropertyName lightDirections[4] = {
        CachedPropertyName("_TerrainTreeLightDirections0"), CachedPropertyName("_TerrainTreeLightDirections1"),
        CachedPropertyName("_TerrainTreeLightDirections2"), CachedPropertyName("_TerrainTreeLightDirections3")};
    CachedPropertyName lightColors[4] = {
        CachedPropertyName("_TerrainTreeLightColors0"), CachedPropertyName("_TerrainTreeLightColors1"),
        CachedPropertyName("_TerrainTreeLightColors2"), CachedPropertyName("_TerrainTreeLightColors3")};
    CachedPropertyName mainTex{"_MainTex"};
    CachedPropertyName bendTree{"_TerrainEngineBendTree"};
    CachedPropertyName color{"_Color"};
    CachedPropertyName cutoff{"_Cutoff"};
    CachedPropertyName scale{"_Scale"};
    CachedPropertyName squashPlaneNormal{"_SquashPlaneNormal"};
    CachedPropertyName squashAmount{"_SquashAmount"};
    CachedPropertyName wind{"_Wind"};
    CachedPropertyName cameraRight{"_TreeBillboardCameraRight"};
    CachedPropertyName cameraUp{"_TreeBillboardCameraUp"};
    CachedPropertyName cameraFront{"_TreeBillboardCameraFront"};
    CachedPropertyName cameraPos{"_TreeBillboardCameraPos"};
    CachedPropertyName distances{"_TreeBillboardDistances"};
};

// The names are built on the first call, not at program start, so nothing here depends on the
// order in which static objects are set up.
const TreePropertyNames& TreeNames()
{
    static const TreePropertyNames names;
    return names;
}

int32_t Id(const CachedPropertyName& name)
{
    return name.Get().index;
}

// Meshes are held by ID, not by pointer, and looked up at each use; callers test the result for
// null.
Mesh* MeshByID(InstanceID id)
{
    return PPtr<Mesh>::FromInstanceID(id).Get();
}

// The tree's base in world space.
Vector3f WorldBase(const TreeInstance& tree, const Vector3f& position, const Vector3f& size)
{
    // An instance's position is a fraction of the terrain's size: x = 0.5 on a terrain 1000 wide
    // that starts at 200 gives 700.
    return Vector3f(position.x + tree.position.x * size.x, position.y + tree.position.y * size.y,
                    position.z + tree.position.z * size.z);
}

// Null for an index outside the prototype list. Callers must handle it, since an instance may name
// a prototype that is not there.
const TreePrototypeData* PrototypeOf(const TreeDatabase& database, const TreeInstance& tree)
{
    const std::vector<TreePrototypeData>& data = database.GetPrototypeData();
    if (tree.index < 0 || static_cast<size_t>(tree.index) >= data.size())
        return nullptr;
    return &data[static_cast<size_t>(tree.index)];
}

// The tree's box from its prototype's bounds and its scales.
AABB TreeBox(const TreeDatabase& database, const TreeInstance& tree, const Vector3f& position, const Vector3f& size)
{
    const Vector3f base = WorldBase(tree, position, size);
    const TreePrototypeData* data = PrototypeOf(database, tree);
    // A tree without a prototype gets an empty box at its base, so it still has a place in the
    // cell bounds.
    const AABB bounds = data ? data->m_Bounds : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // The centre is scaled as well as the extent. With centre y 5, extent y 5 and height scale 2,
    // the box runs from the base to 20 above it.
    const float ws = tree.widthScale, hs = tree.heightScale;
    return AABB(Vector3f(base.x + ws * bounds.m_Center.x, base.y + hs * bounds.m_Center.y,
                         base.z + ws * bounds.m_Center.z),
                Vector3f(ws * bounds.m_Extent.x, hs * bounds.m_Extent.y, ws * bounds.m_Extent.z));
}

// An ID that finds no object is ignored, so callers need not check whether one was ever made.
void DestroyByID(InstanceID id)
{
    if (Object* object = Object::FindByInstanceID(id))
        DestroyObjectNow(object);
}

// Each entry of places is a quad's position in the vertex list, given in drawing order. Changing
// the order rewrites only the indices; the vertices stay where GenerateBillboardMesh put them.
void SetBillboardIndices(Mesh& mesh, const std::vector<int>& places)
{
    // Written in place: one sub-mesh of triangles over every vertex, keeping the mesh box.
    const AABB bounds = mesh.GetLocalAABB();
    const uint32_t count = static_cast<uint32_t>(places.size() * 6);
    if (!mesh.ReserveSubMeshIndices(&count, 1, kMeshTriangles))
        return;
    std::vector<uint8_t>& buffer = mesh.GetIndexBufferForWriting();
    // Indices are two bytes each; a smaller buffer would be written past its end below.
    if (buffer.size() < static_cast<size_t>(count) * 2)
        return;
    uint16_t* out = reinterpret_cast<uint16_t*>(buffer.data());
    for (int j : places)
    {
        // Place 2 gives the triangles 8, 9, 10 and 10, 9, 11. Indices are 16 bits wide, so the
        // highest usable place is 16383, whose last vertex is 65535.
        const uint16_t k = static_cast<uint16_t>(4 * j);
        out[0] = k;
        out[1] = static_cast<uint16_t>(k + 1);
        out[2] = static_cast<uint16_t>(k + 2);
        out[3] = static_cast<uint16_t>(k + 2);
        out[4] = static_cast<uint16_t>(k + 1);
        out[5] = static_cast<uint16_t>(k + 3);
        out += 6;
    }
    SubMesh& sub = mesh.GetSubMeshesForWriting()[0];
    sub.firstVertex = 0;
    sub.vertexCount = places.empty() ? 0 : mesh.GetVertexCount();
    sub.localAABB = bounds;
    mesh.SetBounds(bounds);
    mesh.MarkDirty(0, true);
}
} // namespace

// ---- Cells ----

TreeCell::~TreeCell()
{
    // A cell owns its billboard mesh and its children, so dropping the root also destroys the
    // meshes of all cells below it.
    DestroyBillboardMesh();
}

void TreeCell::DestroyBillboardMesh()
{
    DestroyByID(billboardMesh);
    // Cleared so that later calls, the destructor among them, do not look up the ID of a dead
    // mesh.
    billboardMesh = 0;
}

void TreeCell::ComputeBounds(const Vector3f& position, const Vector3f& size)
{
    const std::vector<TreeInstance>& instances = database->GetInstances();
    // An empty cell keeps whatever bounds it had; InsertTree computes them afresh when the first
    // tree arrives.
    if (trees.empty())
        return;
    // The box starts as a point at the first tree's base. Starting from a default box could
    // stretch the cell towards the world origin.
    bounds = AABB(WorldBase(instances[static_cast<size_t>(trees[0])], position, size), Vector3f(0, 0, 0));
    for (int32_t index : trees)
    {
        const AABB box = TreeBox(*database, instances[static_cast<size_t>(index)], position, size);
        Encapsulate(bounds, box.GetMin());
        Encapsulate(bounds, box.GetMax());
    }
}

// Lists every instance by its index and splits the list until a leaf holds at most leafLimit
// trees, or trees that no plane can part. The root is returned even without trees, as an empty
// leaf.
std::unique_ptr<TreeCell> TreeCell::BuildTree(TreeDatabase& database, const Vector3f& position, const Vector3f& size,
                                              int leafLimit)
{
    auto root = std::make_unique<TreeCell>();
    root->database = &database;
    const int count = static_cast<int>(database.GetInstances().size());
    root->trees.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        root->trees[static_cast<size_t>(i)] = i;
    if (count > 0)
        root->Split(position, size, leafLimit);
    return root;
}

void TreeCell::Split(const Vector3f& position, const Vector3f& size, int leafLimit)
{
    // An explicit stack: a hostile layout cannot run the call stack out.
    std::vector<TreeCell*> pending{this};
    const std::vector<TreeInstance>& instances = database->GetInstances();
    while (!pending.empty())
    {
        TreeCell* cell = pending.back();
        pending.pop_back();
        // Bounds are computed before the size test, so inner cells have them too; RenderRecurse
        // uses them to skip whole branches.
        cell->ComputeBounds(position, size);
        if (cell->trees.size() <= static_cast<size_t>(leafLimit))
            continue;
        // The plane is chosen from the bases alone, not from the trees' full boxes, because the
        // base alone decides which side a tree goes to.
        AABB spread(WorldBase(instances[static_cast<size_t>(cell->trees[0])], position, size), Vector3f(0, 0, 0));
        for (int32_t index : cell->trees)
            Encapsulate(spread, WorldBase(instances[static_cast<size_t>(index)], position, size));
        Vector3f axis(0, 0, 0);
        float distance = 0.0f;
        std::vector<int32_t> frontList, backList;
        // Height plays no part: trees stacked over one point have no width in x or z and cannot be
        // split by an upright plane.
        if (std::fabs(spread.m_Extent.x) >= 1e-6f || std::fabs(spread.m_Extent.z) >= 1e-6f)
        {
            // The wider axis is split, and z is taken when both are equal. The plane passes
            // through the middle: bases from x = 100 to 300 give distance -200, so a tree at 250
            // yields 50 and goes to the front, while one at exactly 200 yields 0 and goes to the
            // back.
            axis = spread.m_Extent.x > spread.m_Extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
            distance = -Dot(axis, spread.m_Center);
            for (int32_t index : cell->trees)
            {
                const Vector3f base = WorldBase(instances[static_cast<size_t>(index)], position, size);
                (Dot(axis, base) + distance > 0.0f ? frontList : backList).push_back(index);
            }
        }
        if (frontList.empty() || backList.empty())
        {
            // Trees no plane separates stay together, up to what one billboard mesh
            // indexes; beyond that the list is halved (no plane: either order is right).
            if (cell->trees.size() <= static_cast<size_t>(kMaxLeafTrees))
                continue;
            // With a zero normal and distance the side test gives 0, so InsertTree always goes on
            // to the back child and RenderRecurse takes its branch for the back side.
            axis = Vector3f(0, 0, 0);
            distance = 0.0f;
            const auto half = cell->trees.begin() + static_cast<std::ptrdiff_t>(cell->trees.size() / 2);
            // assign replaces what the failed plane left in the two lists, so no tree ends up in
            // both.
            frontList.assign(cell->trees.begin(), half);
            backList.assign(half, cell->trees.end());
        }
        cell->normal = axis;
        cell->distance = distance;
        cell->front = std::make_unique<TreeCell>();
        // A child needs the database before it is taken from the stack, since its bounds are
        // computed from the instances.
        cell->front->database = database;
        cell->front->trees.swap(frontList);
        cell->back = std::make_unique<TreeCell>();
        cell->back->database = database;
        cell->back->trees.swap(backList);
        // After a split the trees belong to the children alone; keeping them here as well would
        // leave two lists to maintain.
        cell->trees.clear();
        cell->trees.shrink_to_fit();
        // The front child is split first.
        pending.push_back(cell->back.get());
        pending.push_back(cell->front.get());
    }
}

// Places the camera in a three by three grid around the box, seen from above; height is ignored.
// With centre x 100 and extent x 20, a camera at x = 130 is past 120 and gives 2; with its z
// inside the box, which adds 3, the result is 5, the direction (1, 0, 0).
int TreeCell::SortDirection(const AABB& bounds, const Vector3f& E)
{
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    const int xClass = E.x > c.x + e.x ? 2 : (E.x > c.x - e.x ? 1 : 0);
    const int zClass = E.z > c.z + e.z ? 0 : (E.z > c.z - e.z ? 3 : 6);
    return xClass + zClass;
}

// Adds the last instance of the database, which must already be appended, to the leaf its base
// falls in. False means that the tree of cells must be built again, as InjectTree does.
bool TreeCell::InsertTree(const Vector3f& position, const Vector3f& size, int leafLimit)
{
    const std::vector<TreeInstance>& instances = database->GetInstances();
    if (instances.empty())
        return false;
    const int32_t added = static_cast<int32_t>(instances.size() - 1);
    const TreeInstance& tree = instances.back();
    const AABB box = TreeBox(*database, tree, position, size);
    const Vector3f base = WorldBase(tree, position, size);
    TreeCell* cell = this;
    for (;;)
    {
        // Every cell on the way down grows to hold the new tree; otherwise RenderRecurse could
        // skip a branch by bounds that leave it out. The growth stays when the insertion is
        // refused, which does not matter once the caller rebuilds.
        Encapsulate(cell->bounds, box.GetMin());
        Encapsulate(cell->bounds, box.GetMax());
        if (cell->IsLeaf())
            break;
        // This must be the same test as in Split, with 0 going to the back, so that a tree lands
        // where a full build with these planes would put it.
        cell = Dot(cell->normal, base) + cell->distance > 0.0f ? cell->front.get() : cell->back.get();
    }
    cell->lastSortDirection = -1;
    // The old mesh has no quad for the new tree. With visibility 0 the next pass generates it
    // again, and Render's clean-up passes over this cell although it may still be in the list of
    // visible ones.
    if (cell->visibility != 0)
    {
        cell->visibility = 0;
        cell->DestroyBillboardMesh();
    }
    if (cell->trees.empty())
    {
        cell->trees.push_back(added);
        // The bounds of an empty leaf were never set from trees, so growing them is not enough and
        // they are computed from the new tree alone.
        cell->ComputeBounds(position, size);
        return true;
    }
    // A leaf may reach twice the limit before a rebuild is asked for. With a limit of 10, a leaf
    // of 19 takes one more tree and a leaf of 20 refuses it.
    if (cell->trees.size() >= static_cast<size_t>(2 * leafLimit))
        return false;
    cell->trees.push_back(added);
    return true;
}

// ---- Renderer ----

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
    : m_LightmapIndex(lightmapIndex)
{
    // Returning here leaves the renderer without a database, which Render, ReloadTrees and
    // InjectTree test before they do any work.
    if (!database.HasDrawablePrototypes())
        return;
    m_Database = &database;
    TerrainData* owner = database.GetOwner();
    // Without an owning TerrainData the size is 1 on each axis, so instance positions then count
    // directly as world units.
    m_TerrainSize = owner ? owner->GetHeightmap().GetSize() : Vector3f(1, 1, 1);
    m_TerrainPosition = position;
    m_Imposter = std::make_unique<TreeImposter>(database);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper ? mapper->FindShader("Hidden/TerrainEngine/BillboardTree") : nullptr;
    if (!shader)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                    "shader in Graphics settings.");
        shader = mapper ? mapper->FindShader("Diffuse") : nullptr;
    }
    Vanta::Material* material = Vanta::Material::CreateWithShader(shader, kHideAndDontSave);
    m_BillboardMaterial = material ? material->GetInstanceID() : 0;
    if (material && material->HasProperty(TreeNames().mainTex))
        material->SetTexture(TreeNames().mainTex, m_Imposter->GetTexture());
    if (!database.GetInstances().empty())
    {
        m_Root = TreeCell::BuildTree(database, m_TerrainPosition, m_TerrainSize, TreeCell::kLeafLimit);
        // Renderers are made in instance order, because m_InstanceRenderers is indexed by the
        // instance's own index.
        for (size_t i = 0; i < database.GetInstances().size(); ++i)
            CreateTreeRenderers(static_cast<int>(i));
    }
}

// The order matters: visible cells are reached through plain pointers into the tree under m_Root,
// so their meshes go first and the root last. The mesh renderers live in the allocator's memory,
// so their destructors run before it is given up.
TreeRenderer::~TreeRenderer()
{
    ReleaseBillboardMeshes();
    DestroyByID(m_BillboardMaterial);
    DeleteTreeRenderers();
    m_RendererAllocator.Reset(false);
    m_Imposter.reset();
    m_Root.reset();
}

Vanta::Material* TreeRenderer::GetBillboardMaterial() const
{
    return PPtr<Vanta::Material>::FromInstanceID(m_BillboardMaterial).Get();
}

Vector3f TreeRenderer::TreeBase(int tree) const
{
    return WorldBase(m_Database->GetInstances()[static_cast<size_t>(tree)], m_TerrainPosition, m_TerrainSize);
}

// Visiting the cells of the last pass is enough, since Render destroys the mesh of each cell that
// drops out of the list. The cells must still exist when this is called.
void TreeRenderer::ReleaseBillboardMeshes()
{
    for (TreeCell* cell : m_VisibleCells)
        if (cell->visibility != 0)
        {
            cell->DestroyBillboardMesh();
            // With visibility 0 the next pass that sees this cell makes a new mesh.
            cell->visibility = 0;
        }
    m_VisibleCells.clear();
    DestroyByID(m_LooseBillboardMesh);
    m_LooseBillboardMesh = 0;
}

// Makes one renderer for each sub-mesh that has a material. Each call appends exactly one entry to
// m_InstanceRenderers, even when the tree has no mesh, so calls must follow the instance order
// without gaps.
void TreeRenderer::CreateTreeRenderers(int tree)
{
    m_InstanceRenderers.push_back(InstanceRenderers{});
    const TreeInstance& instance = m_Database->GetInstances()[static_cast<size_t>(tree)];
    const TreePrototypeData* data = PrototypeOf(*m_Database, instance);
    Mesh* mesh = data ? MeshByID(data->m_Mesh) : nullptr;
    // The entry just added stays as it is, which keeps those of later trees in step with their
    // indices.
    if (!mesh)
        return;
    Matrix4x4f matrix;
    // The matrix only moves the tree. Its scale reaches the shader as a property in
    // SetupMeshTrees, so the local box has to be scaled by hand below.
    matrix.SetTranslate(TreeBase(tree));
    const Vector3f& c = data->m_Bounds.m_Center;
    const Vector3f& e = data->m_Bounds.m_Extent;
    const float ws = instance.widthScale, hs = instance.heightScale;
    // The centre is raised so that the bottom of the box stays in place. With centre y 5, extent y
    // 5 and height scale 2, the new centre is 10 and the extent 10, so the box runs from 0 to 20.
    const AABB local(Vector3f(c.x, c.y + e.y * (hs - 1.0f), c.z), Vector3f(e.x * ws, e.y * hs, e.z * ws));
    const int n = std::min(static_cast<int>(data->m_Materials.size()), mesh->GetSubMeshCount());
    // The tree's renderers are consecutive in the node list, so a start and a count are enough to
    // find them.
    m_InstanceRenderers.back() = InstanceRenderers{static_cast<int>(m_TreeRendererNodes.size()), std::max(n, 0)};
    for (int s = 0; s < n; ++s)
    {
        void* memory = m_RendererAllocator.Allocate(sizeof(TreeMeshIntermediateRenderer),
                                                    alignof(TreeMeshIntermediateRenderer));
        if (!memory)
        {
            // When s renderers exist and the next cannot be allocated, the count drops to s, so
            // nothing later reaches for nodes that were not made.
            m_InstanceRenderers.back().count = s;
            return;
        }
        std::memset(memory, 0, sizeof(TreeMeshIntermediateRenderer));
        // Built inside the allocator's memory, so delete must not be used on it;
        // DeleteTreeRenderers calls the destructor itself.
        TreeMeshIntermediateRenderer* renderer = ::new (memory) TreeMeshIntermediateRenderer();
        renderer->Initialize(matrix, mesh, local,
                             PPtr<Vanta::Material>::FromInstanceID(data->m_Materials[static_cast<size_t>(s)]), 0,
                             false, false, s);
        CullNode node;
        node.renderer = renderer;
        node.layer = 0;
        node.lodGroup = -1;
        AABB world;
        renderer->GetWorldAABB(world);
        // Nodes and bounds grow together, so one index serves both lists. The box is taken once
        // here and not updated each frame.
        m_TreeRendererNodes.push_back(node);
        m_TreeRendererBounds.push_back(world);
    }
}

void TreeRenderer::DeleteTreeRenderers()
{
    // Resetting the allocator does not replace the destructor calls, and they have to come first,
    // while the objects' memory is still held.
    for (const CullNode& node : m_TreeRendererNodes)
        static_cast<TreeMeshIntermediateRenderer*>(node.renderer)->~TreeMeshIntermediateRenderer();
    m_RendererAllocator.Reset(true);
    m_TreeRendererNodes.clear();
    m_TreeRendererBounds.clear();
    m_InstanceRenderers.clear();
    // These are indices into the entries just cleared; left over, they could pair old trees with
    // new renderers before the next Render.
    m_FullTrees.clear();
}

// Rebuilds the cells and all mesh renderers from the instances as they are now, with
// maximumPerCell as the leaf limit. Use it when instances were removed, moved or reordered;
// InjectTree covers a single tree added at the end.
void TreeRenderer::ReloadTrees(int maximumPerCell)
{
    if (!m_Database)
        return;
    // The cells listed last pass go with the old tree.
    m_VisibleCells.clear();
    // Replacing the root destroys the old cells and, through their destructors, their billboard
    // meshes.
    if (m_Database->GetInstances().empty())
        m_Root.reset();
    else
        m_Root = TreeCell::BuildTree(*m_Database, m_TerrainPosition, m_TerrainSize, maximumPerCell);
    DeleteTreeRenderers();
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        CreateTreeRenderers(static_cast<int>(i));
}

// Call it once after each instance appended to the database: only the last one gets a renderer
// entry, so a skipped call would shift the entries of later trees.
void TreeRenderer::InjectTree()
{
    if (!m_Database || m_Database->GetInstances().empty())
        return;
    if (!m_Root || !m_Root->InsertTree(m_TerrainPosition, m_TerrainSize, TreeCell::kLeafLimit))
    {
        // These pointers lead into the tree that is about to be destroyed, and the next Render
        // would follow them.
        m_VisibleCells.clear();
        m_Root = TreeCell::BuildTree(*m_Database, m_TerrainPosition, m_TerrainSize, TreeCell::kLeafLimit);
    }
    // Earlier entries stay valid even when the cells were rebuilt, because appending does not
    // change the index of an existing instance.
    CreateTreeRenderers(static_cast<int>(m_Database->GetInstances().size() - 1));
}

// Turns the settings into the limits the passes compare with, squared where no root is needed.
// Billboard distance 50, tree distance 500 and fade 20 give meshes up to 50, the fade's end at 70
// (stored as 4900) and the far limit at 500 (250000).
void TreeRenderer::SetupDistances(float billboardDistance, float treeDistance, float crossFadeLength, bool billboards)
{
    float meshDistance, fade, farLimit;
    if (billboards)
    {
        meshDistance = std::min(billboardDistance, treeDistance);
        // The fade may not run past the far limit: with meshes to 490, trees to 500 and a length
        // of 20, it is cut to 10. A negative length means no fade.
        fade = crossFadeLength < 0.0f ? 0.0f : std::min(crossFadeLength, treeDistance - meshDistance);
        farLimit = treeDistance;
    }
    else
    {
        // Without billboards nothing is drawn past the mesh distance. The fade's end then equals
        // the far limit, so RenderRecurse finds no cell or tree for its billboard branches.
        meshDistance = billboardDistance;
        fade = 0.0f;
        farLimit = billboardDistance;
    }
    m_MeshDistance = meshDistance;
    m_SqrTreeDistance = farLimit * farLimit;
    m_CrossFadeLength = fade;
    m_SqrCrossFadeEndDistance = (meshDistance + fade) * (meshDistance + fade);
}

// Sorts the trees in reach into m_VisibleCells, m_FullTrees and loose, which Render empties
// beforehand. It also stores each near tree's squared distance in temporaryDistance, which the
// later sorting and fading read; trees of far cells do not get a fresh value.
void TreeRenderer::RenderRecurse(TreeCell* root, const Plane planes[6], std::vector<int>& loose, const Vector3f& E)
{
    // Far to near with an explicit stack: the child on the camera's side is walked second.
    std::vector<TreeCell*> pending{root};
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    while (!pending.empty())
    {
        TreeCell* cell = pending.back();
        pending.pop_back();
        if (!cell)
            continue;
        // The squared horizontal distance from the camera to the nearest point of the box, 0 when
        // the camera is above or inside it. With centre 100, extent 20 and the camera at 70, the
        // axis adds (-30 + 20) squared, which is 100.
        float d2 = 0.0f;
        for (int axis : {0, 2})
        {
            const float delta = E[axis] - cell->bounds.m_Center[axis];
            const float h = cell->bounds.m_Extent[axis];
            if (delta < -h)
                d2 += (delta + h) * (delta + h);
            else if (delta > h)
                d2 += (delta - h) * (delta - h);
        }
        // Even the nearest point is out of reach, so the whole branch is skipped without looking
        // at its children.
        if (d2 > m_SqrTreeDistance)
            continue;
        if (!cell->IsLeaf())
        {
            const float side = Dot(cell->normal, E) + cell->distance;
            // Pushed in reverse: the first walked is the far child.
            if (side > 0.0f)
            {
                pending.push_back(cell->front.get());
                pending.push_back(cell->back.get());
            }
            else
            {
                pending.push_back(cell->back.get());
                pending.push_back(cell->front.get());
            }
            continue;
        }
        // When even the nearest point of the box is past the fade, the leaf is drawn as one mesh
        // with no test for each tree.
        if (d2 > m_SqrCrossFadeEndDistance)
        {
            // A cell outside the view is not listed, so Render destroys the mesh it may have from
            // the last pass.
            if (!IntersectAABBFrustum(cell->bounds, planes))
                continue;
            cell->sortDirection = TreeCell::SortDirection(cell->bounds, E);
            // This has to come before the comparison below: a new mesh has no indices yet, and its
            // lastSortDirection of -1 matches no sector, which forces them to be written.
            UpdateCellBillboardMesh(*cell);
            // While the camera stays in the same sector, the indices written earlier still hold
            // the right order.
            if (cell->sortDirection == cell->lastSortDirection)
                continue;
            cell->lastSortDirection = cell->sortDirection;
            std::vector<std::pair<float, int>> keys;
            keys.reserve(cell->trees.size());
            const Vector3f& direction = kBillboardSortDirections[cell->sortDirection];
            // For a camera on the +x side the key is the tree's x: trees at 0.2 and 0.6 are drawn
            // in that order, the farther one first. In sector 4 the keys are the places themselves
            // and the list order stays.
            for (size_t j = 0; j < cell->trees.size(); ++j)
            {
                const size_t tree = static_cast<size_t>(cell->trees[j]);
                keys.push_back({cell->sortDirection == 4 || tree >= instances.size()
                                    ? static_cast<float>(j)
                                    : Dot(direction, instances[tree].position),
                                static_cast<int>(j)});
            }
            if (cell->sortDirection != 4)
                std::stable_sort(keys.begin(), keys.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
            // Places count within this cell's list, just as the mesh's quads do; they are not
            // instance indices.
            std::vector<int> places;
            places.reserve(keys.size());
            for (const auto& key : keys)
                places.push_back(key.second);
            if (Mesh* mesh = MeshByID(cell->billboardMesh))
                SetBillboardIndices(*mesh, places);
            continue;
        }
        for (int32_t index : cell->trees)
        {
            // Cells are rebuilt on every change of the trees; never read past them.
            if (index < 0 || static_cast<size_t>(index) >= instances.size() ||
                static_cast<size_t>(index) >= m_InstanceRenderers.size())
                continue;
            TreeInstance& tree = m_Database->GetInstances()[static_cast<size_t>(index)];
            const Vector3f base = WorldBase(tree, m_TerrainPosition, m_TerrainSize);
            // Squared and horizontal only, like d2, so both compare with the same limits.
            tree.temporaryDistance = (base.x - E.x) * (base.x - E.x) + (base.z - E.z) * (base.z - E.z);
            // Written as a negated less-than so that a distance that is not a number is dropped as
            // well.
            if (!(tree.temporaryDistance < m_SqrTreeDistance))
                continue;
            // Full trees are taken without a view test; their boxes go out beside their nodes in
            // CollectTreeRenderers. Loose billboards are tested here because they all end up in
            // one shared mesh.
            if (tree.temporaryDistance < m_SqrCrossFadeEndDistance)
                m_FullTrees.push_back(index);
            else if (IntersectAABBFrustum(TreeBox(*m_Database, tree, m_TerrainPosition, m_TerrainSize), planes))
                loose.push_back(index);
        }
    }
}

// Visibility 0 means that the cell has no usable mesh, -1 that the mesh of the last pass is not
// yet claimed, and 1 that it is in use in this pass. Setting 1 is what saves the mesh from the
// clean-up in Render.
void TreeRenderer::UpdateCellBillboardMesh(TreeCell& cell)
{
    if (cell.visibility == 0)
    {
        cell.DestroyBillboardMesh();
        Mesh* mesh = CreateMesh(4, kMemBaseObject);
        if (mesh)
        {
            mesh->SetHideFlags(kDontSave);
            mesh->SetName("tree billboard");
            // No indices are made here, as RenderRecurse writes them in sorted order right after
            // this call.
            GenerateBillboardMesh(*mesh, cell.trees, false);
            cell.billboardMesh = mesh->GetInstanceID();
        }
        cell.lastSortDirection = -1;
    }
    cell.visibility = 1;
    m_VisibleCells.push_back(&cell);
}

// Writes four vertices for each tree, all placed at its base. The corners differ only in their
// texture coordinates: the first pair holds the strip's edge and half the picture's size, the
// second the offsets from the base. The bounds are therefore worked out from the tree sizes, since
// the positions alone would give a box too small.
void TreeRenderer::GenerateBillboardMesh(Mesh& mesh, const std::vector<int32_t>& trees, bool indices)
{
    const size_t count = trees.size();
    const uint32_t vertexCount = static_cast<uint32_t>(4 * count);
    // Position, colour and two texture coordinates, written in place.
    constexpr uint32_t kChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                   (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    mesh.ResizeVertices(vertexCount, kChannels, mesh.GetStreamsLayout(), kDefaultChannelsLayout);
    const VertexData& data = mesh.GetVertexData();
    VertexStrideIterator<Vector3f> position = data.MakeVector3Iterator(kShaderChannelVertex);
    VertexStrideIterator<ColorRGBA32> colour = data.MakeColor32Iterator();
    VertexStrideIterator<Vector2f> uv0 = data.MakeVector2Iterator(kShaderChannelTexCoord0);
    VertexStrideIterator<Vector2f> uv1 = data.MakeVector2Iterator(kShaderChannelTexCoord1);
    if (count > 0 && (position.IsNull() || colour.IsNull() || uv0.IsNull() || uv1.IsNull()))
        return;
    // The usual layout is one interleaved stream of 32-byte vertices: written as records.
    struct BillboardVertex
    {
        Vector3f position;
        ColorRGBA32 color;
        Vector2f uv0, uv1;
    };
    static_assert(sizeof(BillboardVertex) == 32);
    BillboardVertex* packed = nullptr;
    // The records are used only when the stride and all three offsets match BillboardVertex: 12
    // for the colour, 16 and 24 for the coordinates. In another layout they would overwrite other
    // channels, so the iterators do the work.
    if (count > 0 && position.stride == 32 && colour.pointer == position.pointer + 12 &&
        uv0.pointer == position.pointer + 16 && uv1.pointer == position.pointer + 24)
        packed = reinterpret_cast<BillboardVertex*>(position.pointer);
    const std::vector<Rectf>* areas = m_Imposter ? &m_Imposter->GetAreas() : nullptr;
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    const TreeInstance none;
    Vector3f low(0, 0, 0), high(0, 0, 0);
    // The prototype's sizes and strip, looked up again only when the prototype changes.
    int32_t lastIndex = std::numeric_limits<int32_t>::min();
    float h = 1.0f, vh = 1.0f, w = 1.0f, m = 1.0f, u0 = 0.0f, du = 0.0f;
    for (size_t j = 0; j < count; ++j)
    {
        const size_t at = static_cast<size_t>(trees[j]);
        // An index past the instances still fills its four vertices, from a default instance, so
        // that place j always means quad j.
        const TreeInstance& tree = at < instances.size() ? instances[at] : none;
        if (tree.index != lastIndex)
        {
            lastIndex = tree.index;
            const TreePrototypeData* prototype = PrototypeOf(*m_Database, tree);
            h = prototype ? prototype->m_TreeHeight : 1.0f;
            vh = prototype ? prototype->m_TreeVisibleHeight : 1.0f;
            w = prototype ? prototype->m_TreeWidth : 1.0f;
            // The picture is square, with the larger of height and width as its side.
            m = h < w ? w : h;
            u0 = 0.0f;
            du = 0.0f;
            if (areas && tree.index >= 0 && static_cast<size_t>(tree.index) < areas->size())
            {
                u0 = (*areas)[static_cast<size_t>(tree.index)].x;
                du = (*areas)[static_cast<size_t>(tree.index)].width;
            }
        }
        const float ws = tree.widthScale, hs = tree.heightScale;
        const Vector3f base = WorldBase(tree, m_TerrainPosition, m_TerrainSize);
        // (c / 255) (l / 255) to the nearest byte; c l / 255 never falls on a half.
        auto channel = [](uint8_t c, uint8_t l) {
            return static_cast<uint8_t>((static_cast<uint32_t>(c) * l + 127u) / 255u);
        };
        const ColorRGBA32 white(255, 255, 255, 255);
        // Full white would leave the colour unchanged, so the four multiplications are skipped.
        const ColorRGBA32 color = tree.lightmapColor == white
                                      ? tree.color
                                      : ColorRGBA32(channel(tree.color.r, tree.lightmapColor.r),
                                                    channel(tree.color.g, tree.lightmapColor.g),
                                                    channel(tree.color.b, tree.lightmapColor.b),
                                                    channel(tree.color.a, tree.lightmapColor.a));
        // The quad is m high, not h. Height 10, visible height 9 and width 4 at scale 1 give
        // bottom -1, top 9 and half width 2. A wide tree with height 4, all of it visible, and
        // width 10 gives bottom -3 and top 7: the 6 missing from the square are shared between
        // both ends.
        const float halfV = 0.5f * ws * m;
        const float halfW = 0.5f * w * ws;
        const float bottom = -hs * ((h - vh) + (m - h) / 2.0f);
        const float top = hs * (vh + (m - h) / 2.0f);
        if (packed)
        {
            BillboardVertex* out = packed + 4 * j;
            // Bottom left, bottom right, top left, top right: SetBillboardIndices relies on this
            // order for its two triangles.
            out[0] = BillboardVertex{base, color, Vector2f(u0, -halfV), Vector2f(-halfW, bottom)};
            out[1] = BillboardVertex{base, color, Vector2f(u0 + du, -halfV), Vector2f(halfW, bottom)};
            out[2] = BillboardVertex{base, color, Vector2f(u0, halfV), Vector2f(-halfW, top)};
            out[3] = BillboardVertex{base, color, Vector2f(u0 + du, halfV), Vector2f(halfW, top)};
        }
        else
        {
            const Vector2f first[4] = {Vector2f(u0, -halfV), Vector2f(u0 + du, -halfV), Vector2f(u0, halfV),
                                       Vector2f(u0 + du, halfV)};
            const Vector2f second[4] = {Vector2f(-halfW, bottom), Vector2f(halfW, bottom), Vector2f(-halfW, top),
                                        Vector2f(halfW, top)};
            for (int v = 0; v < 4; ++v)
            {
                *position = base;
                *colour = color;
                *uv0 = first[v];
                *uv1 = second[v];
                ++position;
                ++colour;
                ++uv0;
                ++uv1;
            }
        }
        // The box covers the tree itself, not the square picture. With height 10 and visible
        // height 9 it reaches from 1 below the base to 9 above.
        const Vector3f centre(base.x, base.y + hs * (vh - h / 2.0f), base.z);
        const Vector3f extent(0.5f * w * ws, 0.5f * h * hs, 0.5f * w * ws);
        const Vector3f boxLow = centre - extent, boxHigh = centre + extent;
        // The first box starts the union, so the origin is not drawn into it. An empty list leaves
        // a zero box at the origin.
        if (j == 0)
        {
            low = boxLow;
            high = boxHigh;
        }
        else
        {
            low = Vector3f(std::min(low.x, boxLow.x), std::min(low.y, boxLow.y), std::min(low.z, boxLow.z));
            high = Vector3f(std::max(high.x, boxHigh.x), std::max(high.y, boxHigh.y), std::max(high.z, boxHigh.z));
        }
    }
    mesh.SetBounds(AABB((low + high) * 0.5f, (high - low) * 0.5f));
    mesh.MarkDirty(mesh.GetAvailableChannels(), false);
    if (indices)
    {
        // The trees are taken in the order given, so a caller that asks for indices must pass them
        // sorted already.
        std::vector<int> places(count);
        for (size_t j = 0; j < count; ++j)
            places[j] = static_cast<int>(j);
        SetBillboardIndices(mesh, places);
    }
}

// Fills the one property block that all billboards of this renderer share. It must run after
// UpdateImposters, so that axes and tilt belong to the current pictures, and before the meshes are
// added, since DrawBillboardMesh has the block hashed.
void TreeRenderer::SetupBillboardCameraProperties(Camera& camera)
{
    m_BillboardProperties.Clear();
    float tilt = 0.0f, topView = 1.0f;
    Matrix4x4f matrix = Matrix4x4f::Identity();
    if (m_Imposter && m_Imposter->IsSupported())
    {
        m_Imposter->GetBillboardParams(tilt, topView);
        matrix = m_Imposter->GetCameraMatrix();
    }
    const float* m = matrix.GetPtr();
    // The position comes from the rendering camera, while the axes come from the matrix kept with
    // the pictures. The spare fourth components carry the top view value and the tilt.
    const Vector3f E = camera.GetPosition();
    m_BillboardProperties.AddVector(Id(TreeNames().cameraRight), Vector4f(m[0], m[1], m[2], 0.0f));
    m_BillboardProperties.AddVector(Id(TreeNames().cameraUp), Vector4f(m[4], m[5], m[6], topView));
    m_BillboardProperties.AddVector(Id(TreeNames().cameraFront), Vector4f(m[8], m[9], m[10], 0.0f));
    m_BillboardProperties.AddVector(Id(TreeNames().cameraPos), Vector4f(E.x, E.y, E.z, tilt));
    m_BillboardProperties.AddVector(Id(TreeNames().distances), Vector4f(m_SqrTreeDistance, 0.0f, 0.0f, 0.0f));
}

void TreeRenderer::DrawBillboardMesh(Mesh& mesh, int layer, Camera& camera)
{
    // The matrix is the identity because the vertices are already in world space.
    MeshIntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(Matrix4x4f::Identity(), &mesh, PPtr<Vanta::Material>::FromInstanceID(m_BillboardMaterial),
                                    layer, true, true, 0, &camera);
    if (!renderer)
        return;
    // The block lives with this renderer, which outlives the camera's frame list.
    renderer->SetPropertyBlockPointer(&m_BillboardProperties);
    renderer->UpdatePropertyBlockHash();
}

// Runs one frame for one camera: chooses the form of each tree, sets the shared light values,
// updates the pictures and adds the billboard meshes. Full trees are only prepared here; their
// renderers go out through CollectTreeRenderers.
void TreeRenderer::Render(Camera& camera, Light* const* lights, size_t lightCount, float billboardDistance,
                          float treeDistance, float crossFadeLength, int, int layer)
{
    if (!m_Root || !m_Database)
        return;
    const bool renderTextures = GetGraphicsCaps().hasRenderToTexture;
    // When render texture support has changed since the imposter was made, it is made again, and
    // the material must then be given the new texture.
    if (!m_Imposter || renderTextures != m_Imposter->IsSupported())
    {
        m_Imposter = std::make_unique<TreeImposter>(*m_Database);
        if (Vanta::Material* material = GetBillboardMaterial())
            if (material->HasProperty(TreeNames().mainTex))
                material->SetTexture(TreeNames().mainTex, m_Imposter->GetTexture());
    }
    const bool billboards = m_Imposter->IsSupported() && m_Imposter->GetTexture();
    SetupDistances(billboardDistance, treeDistance, crossFadeLength, billboards);

    const Vector3f E = camera.GetPosition();
    Plane planes[6];
    ExtractFrustumPlanes(camera.GetViewProjectionMatrix(), planes);

    // A copy is needed, as the list is refilled during the walk. Last pass's cells are marked -1,
    // the walk turns those still seen back to 1, and what is left at -1 afterwards loses its mesh.
    const std::vector<TreeCell*> previous = m_VisibleCells;
    for (TreeCell* cell : previous)
        if (cell->visibility == 1)
            cell->visibility = -1;
    m_VisibleCells.clear();
    m_FullTrees.clear();
    m_LooseBillboards.clear();
    RenderRecurse(m_Root.get(), planes, m_LooseBillboards, E);
    for (TreeCell* cell : previous)
        if (cell->visibility == -1)
        {
            cell->DestroyBillboardMesh();
            cell->visibility = 0;
        }
    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    // Farthest first, the same order the cells use for their quads. The distances were stored by
    // the walk just before, so this cannot move ahead of it.
    std::stable_sort(m_LooseBillboards.begin(), m_LooseBillboards.end(), [&](int a, int b) {
        return instances[static_cast<size_t>(a)].temporaryDistance > instances[static_cast<size_t>(b)].temporaryDistance;
    });

    // Up to four directional lights for the tree shaders.
    if (ShaderLang::PropertySheet* globals = ShaderLang::GlobalProperties())
    {
        const size_t n = std::min<size_t>(4, lights ? lightCount : 0);
        const bool linear = GetActiveColorSpace() == 1;
        for (size_t i = 0; i < 4; ++i)
        {
            // Unused slots are set to black, or lights from an earlier call would go on shining.
            // Their directions are left alone.
            if (i >= n)
            {
                globals->SetVector(TreeNames().lightColors[i], Vector4f(0, 0, 0, 0));
                continue;
            }
            Light& light = *lights[i];
            Vector3f direction(0, 0, 1);
            if (Transform* transform = light.GetGameObject().GetTransformComponent())
                direction = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1));
            // The light shines along its forward axis; the negated vector points towards the
            // light.
            globals->SetVector(TreeNames().lightDirections[i], Vector4f(-direction.x, -direction.y, -direction.z, 0.0f));
            const ColorRGBAf& color = light.GetColor();
            const float intensity = light.GetIntensity();
            // Intensity is multiplied in before the conversion to linear space, so it is converted
            // along with the colour. Alpha is not converted.
            Vector4f value(color.r * intensity, color.g * intensity, color.b * intensity, color.a * intensity);
            if (linear)
                value = Vector4f(GammaToLinearSpace(value.x), GammaToLinearSpace(value.y),
                                 GammaToLinearSpace(value.z), value.w);
            globals->SetVector(TreeNames().lightColors[i], value);
        }
    }
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();

    float tilt = 0.0f, topView = 1.0f;
    if (billboards)
    {
        // The pictures may be drawn into a new texture, and the material would then still hold the
        // old one.
        if (m_Imposter->UpdateImposters(camera))
            if (Vanta::Material* material = GetBillboardMaterial())
                if (material->HasProperty(TreeNames().mainTex))
                    material->SetTexture(TreeNames().mainTex, m_Imposter->GetTexture());
        m_Imposter->GetBillboardParams(tilt, topView);
    }
    SetupBillboardCameraProperties(camera);
    // The walk listed the cells far to near, and the meshes are added in that order.
    for (TreeCell* cell : m_VisibleCells)
        if (Mesh* mesh = MeshByID(cell->billboardMesh))
            DrawBillboardMesh(*mesh, layer, camera);
    if (billboards && !m_LooseBillboards.empty())
    {
        Mesh* mesh = MeshByID(m_LooseBillboardMesh);
        // One mesh serves all loose billboards and is kept between frames; only its contents are
        // generated again.
        if (!mesh)
        {
            mesh = CreateMesh(4, kMemBaseObject);
            if (mesh)
            {
                mesh->SetHideFlags(kDontSave);
                mesh->MarkDynamic();
                m_LooseBillboardMesh = mesh->GetInstanceID();
            }
        }
        if (mesh)
        {
            std::vector<int32_t> list(m_LooseBillboards.begin(), m_LooseBillboards.end());
            GenerateBillboardMesh(*mesh, list, true);
            DrawBillboardMesh(*mesh, layer, camera);
        }
    }
    std::vector<int> kept;
    kept.reserve(m_FullTrees.size());
    for (int tree : m_FullTrees)
        if (instances[static_cast<size_t>(tree)].temporaryDistance < m_SqrCrossFadeEndDistance)
            kept.push_back(tree);
    m_FullTrees.swap(kept);
    // Without billboards there is no picture to match, so the top view factor stays 1.
    SetupMeshTrees(camera, layer, billboards ? topView : 1.0f);
}

// Works out the fade, wind bend and tint of each full tree and writes them to its renderers, one
// for each sub-mesh. It reads the distances stored by RenderRecurse and the limits from
// SetupDistances, so both must have run for this camera.
void TreeRenderer::SetupMeshTrees(Camera& camera, int layer, float topView)
{
    TimeManager* time = GetTimeManager();
    const float t = time ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    const float t43 = 4.3f * t, t47 = 4.7f * t;
    Vector3f forward(0, 0, 1);
    if (Transform* transform = camera.GetGameObject().GetTransformComponent())
        forward = transform->TransformDirection(Vector3f(0, 0, 1));
    const float M = m_MeshDistance, F = m_CrossFadeLength;
    PropertyBlock block;
    for (int index : m_FullTrees)
    {
        if (static_cast<size_t>(index) >= m_InstanceRenderers.size())
            continue;
        const InstanceRenderers& entry = m_InstanceRenderers[static_cast<size_t>(index)];
        const TreeInstance& tree = m_Database->GetInstances()[static_cast<size_t>(index)];
        const TreePrototypeData* data = PrototypeOf(*m_Database, tree);
        Mesh* mesh = data ? MeshByID(data->m_Mesh) : nullptr;
        if (entry.first < 0 || entry.count == 0 || !mesh)
            continue;
        float fade = 1.0f;
        // Without a fade the division below would be by zero, and each tree counts as fully faded
        // in.
        if (std::fabs(F) >= 1e-6f)
        {
            // x falls from 1 at the mesh distance to 0 at the fade's end, and the cubic smooths
            // both ends. With M = 50 and F = 20, a tree at 60 gives x = 0.5 and fade 0.5; one at
            // 65 gives x = 0.25 and a fade of about 0.156.
            const float x = std::clamp(((M + F) - std::sqrt(tree.temporaryDistance)) / F, 0.0f, 1.0f);
            fade = 3.0f * x * x - 2.0f * x * x * x;
        }
        // Squash goes from 1 down to 0.04, not to 0, so the tree keeps a little depth at the end
        // of the fade; fade 0.5 gives 0.52.
        const float squash = fade + (1.0f - fade) * 0.04f;
        const Vector3f W = WorldBase(tree, m_TerrainPosition, m_TerrainSize);
        const float ws = tree.widthScale, hs = tree.heightScale;
        const AABB box(W, Vector3f(ws * data->m_Bounds.m_Extent.x, hs * data->m_Bounds.m_Extent.y,
                                   ws * data->m_Bounds.m_Extent.z));
        const Vector4f wind = ComputeWindAtBounds(GetWindZoneList(), box);
        // The bend shrinks with the fade, so the movement has died down by the distance where the
        // still billboard takes over.
        const float bend = fade * data->m_BendFactor;
        // The noise is read at the tree's own position and slides with time, so neighbours sway
        // out of step. The two axes use different speeds and so do not move as one.
        const float nx = (PerlinNoise2D(W.x * 0.22f - t47, W.x * 9.005f) + 0.69f) / 1.483f;
        const float nz = (PerlinNoise2D(W.z * 0.22f - t43, W.z * 9.005f) + 0.69f) / 1.483f;
        const Quaternionf wobble = QuaternionFromEulerRadians(
            Vector3f(nx * 0.7f * bend * 0.017453292f * wind.w, 0.0f, nz * 0.5f * bend * 0.017453292f * wind.w));
        Quaternionf lean = Quaternionf::identity();
        const float L = std::sqrt(wind.x * wind.x + wind.z * wind.z);
        // The direction is divided by L, so wind with almost no horizontal part gives no lean.
        if (L > 1e-5f)
        {
            // An angle of 7 degrees times bend and wind strength, in radians. The axis is level
            // and at right angles to the wind: for wind along +x it is -z, which tips the treetop
            // towards +x.
            const float angle = 7.0f * bend * 0.017453292f * L;
            const float s = std::sin(angle / 2.0f);
            lean = Quaternionf(wind.z / L * s, 0.0f, -wind.x / L * s, std::cos(angle / 2.0f));
        }
        Matrix4x4f bendMatrix;
        bendMatrix.SetTRS(Vector3f(0, 0, 0), lean * wobble, Vector3f(1, 1, 1));
        // Adding 1 lets a shift stand in for the division: light 255 leaves the colour as it is,
        // and colour 200 with light 127 gives 200 * 128 / 256 = 100.
        auto channel = [](uint8_t c, uint8_t l) {
            return static_cast<float>((static_cast<uint32_t>(c) * (l + 1u)) >> 8) / 255.0f;
        };
        const ColorRGBAf tint(channel(tree.color.r, tree.lightmapColor.r), channel(tree.color.g, tree.lightmapColor.g),
                              channel(tree.color.b, tree.lightmapColor.b), channel(tree.color.a, tree.lightmapColor.a));
        // The renderer count is included because CreateTreeRenderers may have stopped early for
        // lack of memory.
        const int n = std::min({static_cast<int>(data->m_Materials.size()), mesh->GetSubMeshCount(), entry.count});
        for (int s = 0; s < n; ++s)
        {
            const ColorRGBAf& base = data->m_MaterialColors[static_cast<size_t>(s)];
            // One block is reused for all renderers, so it is emptied each time;
            // SetupTreeMeshRenderer copies it before the next round.
            block.Clear();
            block.AddMatrix(Id(TreeNames().bendTree), bendMatrix.GetPtr());
            block.AddColor(Id(TreeNames().color),
                           ColorRGBAf(tint.r * base.r, tint.g * base.g, tint.b * base.b, tint.a * base.a));
            block.AddFloat(Id(TreeNames().cutoff), 0.5f / data->m_InverseAlphaCutoff[static_cast<size_t>(s)]);
            block.AddVector(Id(TreeNames().scale), Vector4f(ws, hs, ws, 1.0f));
            block.AddVector(Id(TreeNames().squashPlaneNormal),
                            Vector4f(forward.x, forward.y, forward.z, 0.5f * data->m_TreeWidth * ws * topView));
            block.AddFloat(Id(TreeNames().squashAmount), squash);
            block.AddVector(Id(TreeNames().wind), wind);
            const size_t at = static_cast<size_t>(entry.first + s);
            // Shadows are on only at full fade, so a tree being squashed towards its billboard
            // neither casts nor receives them.
            SetupTreeMeshRenderer(*GetMeshRenderer(static_cast<int>(at)), layer, fade >= 1.0f,
                                  m_LightmapIndex == -1 ? -1 : 254, block);
            // The node keeps its own copy of the layer, and CollectTreeRenderers hands out the
            // node, so both must be set.
            m_TreeRendererNodes[at].layer = layer;
        }
    }
}

void SetupTreeMeshRenderer(TreeMeshIntermediateRenderer& renderer, int layer, bool shadows, int lightmapIndex,
                           const PropertyBlock& block)
{
    renderer.SetLayer(layer);
    renderer.SetCastShadows(shadows);
    renderer.SetReceiveShadows(shadows);
    renderer.SetLightmapIndex(lightmapIndex);
    renderer.GetProperties() = block;
    // The pointer leads to the renderer's own copy, not to the caller's block, which is refilled
    // for the next sub-mesh. The hash comes last so that it covers the new values.
    renderer.SetPropertyBlockPointer(&renderer.GetProperties());
    renderer.UpdatePropertyBlockHash();
}

// Appends to both lists without clearing them, one box for each node at the same position. It
// hands out what the latest Render prepared, so it must follow that call and come before the trees
// are changed.
void TreeRenderer::CollectTreeRenderers(std::vector<CullNode>& nodes, std::vector<AABB>& bounds)
{
    for (int tree : m_FullTrees)
    {
        if (static_cast<size_t>(tree) >= m_InstanceRenderers.size())
            continue;
        const InstanceRenderers& entry = m_InstanceRenderers[static_cast<size_t>(tree)];
        for (int i = 0; i < entry.count && entry.first >= 0; ++i)
        {
            nodes.push_back(m_TreeRendererNodes[static_cast<size_t>(entry.first + i)]);
            bounds.push_back(m_TreeRendererBounds[static_cast<size_t>(entry.first + i)]);
        }
    }
}

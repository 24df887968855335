// Terrain trees: the prototypes' render data and the tree messages, the imposter texture's
// strips and re-rendering, the cell tree and its billboards, the distance bands, the
// mesh trees' fade, wind and tint, and the tree renderer's pass on OpenGL ES over EGL.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/WindZone.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/terrain/TerrainGlesTestSupport.h"
#include "runtime/terrain/TreeImposter.h"
#include "runtime/terrain/TreeRenderer.h"

#include <cmath>
#include <map>

namespace
{
using namespace terrain_test;

// One list for the whole process, because the message handler is a plain function that carries no
// state of its own. It keeps its contents from test to test, so a test empties it before the
// messages it wants to count.
std::vector<int>& Heard()
{
    static std::vector<int> s_Heard;
    return s_Heard;
}

// Keeps the integer each message carries, in order of arrival, so a test can compare both the
// kinds of change and how many were sent.
void RecordTerrainChanged(Object*, int, MessageData& data)
{
    Heard().push_back(data.GetInt());
}

// Fixture that builds small prefabs, forests and cell trees on the 64-unit hill. The meshes and
// materials it makes are entered in m_Assets by instance ID; one made by hand in a test has to be
// entered there as well.
class TreeTest : public TerrainOnGles
{
protected:
    // A box mesh from (-r, 0, -r) to (r, height, r) with the given number of sub-meshes.
    Mesh* NewTreeMesh(float r, float height, int subMeshes)
    {
        // The box has no top or bottom, and each sub-mesh is one of its four upright sides. With
        // one or two sub-meshes it stays open, yet all eight corners are in the vertex list
        // whatever the number of sides.
        Mesh* mesh = CreateMesh(4, kMemBaseObject);
        m_Assets.push_back(mesh->GetInstanceID());
        const Vector3f vertices[8] = {Vector3f(-r, 0, -r),     Vector3f(r, 0, -r),     Vector3f(r, 0, r),
                                      Vector3f(-r, 0, r),      Vector3f(-r, height, -r), Vector3f(r, height, -r),
                                      Vector3f(r, height, r),  Vector3f(-r, height, r)};
        const Vector3f normals[8] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0),
                                     Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
        mesh->SetVertices(vertices, 8);
        mesh->SetNormals(normals, 8);
        mesh->SetSubMeshCount(subMeshes, false);
        // In order, the sides face -z, +x, +z and -x. Side 0 is therefore the one seen by a camera
        // that looks along +z.
        const int32_t sides[4][6] = {
            {0, 4, 5, 0, 5, 1}, {1, 5, 6, 1, 6, 2}, {2, 6, 7, 2, 7, 3}, {3, 7, 4, 3, 4, 0}};
        // The sides repeat after four, so a fifth sub-mesh would draw side 0 again. The sub-mesh
        // count has to be set before this loop fills the slots.
        for (int s = 0; s < subMeshes; ++s)
            mesh->SetTriangles(sides[s % 4], 6, s);
        mesh->RecalculateBounds();
        return mesh;
    }
    // A negative cut-off leaves the shader's own default in place, which the prototype test takes
    // to be 0.5. Zero counts as a value and is written to the material.
    Vanta::Material* NewTreeMaterial(const ColorRGBAf& color, float cutoff = -1.0f)
    {
        Vanta::Material* material = Vanta::Material::CreateWithShader(mapper->FindShader("Nature/Tree Simple Lit"), 0);
        m_Assets.push_back(material->GetInstanceID());
        material->SetColor(FastPropertyName("_Color"), color);
        if (cutoff >= 0.0f)
            material->SetFloat(FastPropertyName("_Cutoff"), cutoff);
        return material;
    }
    // A null mesh gives an object with a renderer and materials but no mesh filter, which is how
    // the tests make a prefab that cannot be drawn as a tree.
    GameObject* NewPrefab(const char* name, Mesh* mesh, const std::vector<Vanta::Material*>& materials)
    {
        // The prefab is an ordinary object, so it stands at y = -500, far below the hill and the
        // trees that the tests look at.
        GameObject* gameObject = NewObject(name, Vector3f(0, -500, 0));
        if (mesh)
            Add<MeshFilter>(*gameObject)->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
        renderer->SetMaterialCount(static_cast<int>(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterialAt(static_cast<int>(i), PPtr<Vanta::Material>(materials[i]));
        return gameObject;
    }
    // The hill with one "pine" prototype (a 2 x 10 box, two sub-meshes, two materials).
    TerrainData* NewForest(const std::vector<Vector3f>& positions)
    {
        // The order matters: the prototype goes in first, then the instances, and
        // RefreshPrototypes last, so that the render data exists before a test reads it or builds
        // a renderer on this database.
        TerrainData* data = NewTerrainData(2);
        Mesh* mesh = NewTreeMesh(1.0f, 10.0f, 2);
        GameObject* pine = NewPrefab("Pine", mesh, {NewTreeMaterial(ColorRGBAf(0.1f, 0.4f, 0.1f, 1)),
                                                    NewTreeMaterial(ColorRGBAf(0.4f, 0.25f, 0.1f, 1), 0.25f)});
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().push_back(TreePrototype{PPtr<GameObject>(pine), 1.0f});
        for (const Vector3f& p : positions)
        {
            // Instances go straight into the list rather than through AddTree, so no terrain
            // message or position check is involved here. Index, colours and scales keep the
            // defaults of TreeInstance.
            TreeInstance tree;
            tree.position = p;
            trees.GetInstances().push_back(tree);
        }
        trees.RefreshPrototypes();
        return data;
    }
    // Each tree stands in the middle of one of `count` equal slots along x. Four trees get 0.125,
    // 0.375, 0.625 and 0.875, which is x = 8, 24, 40 and 56 on the 64-unit hill; an even count
    // leaves the middle of the line free, with half the trees on either side.
    static std::vector<Vector3f> Line(int count, float z = 0.5f)
    {
        std::vector<Vector3f> positions;
        for (int i = 0; i < count; ++i)
            positions.push_back(Vector3f((static_cast<float>(i) + 0.5f) / static_cast<float>(count), 0.1f, z));
        return positions;
    }
    // Counts the leaves below a cell and, if asked, appends the number of trees in each. It
    // follows both children of a split cell without a null check, so it relies on a split always
    // making the two together.
    static int Leaves(const TreeCell& cell, std::vector<size_t>* sizes = nullptr)
    {
        if (cell.IsLeaf())
        {
            if (sizes)
                sizes->push_back(cell.trees.size());
            return 1;
        }
        // C++ does not fix which of the two calls runs first, so the sizes come in no promised
        // order. The tests only add them up or check each against a bound.
        return Leaves(*cell.front, sizes) + Leaves(*cell.back, sizes);
    }
};

// Prototype data depends on the prefab alone, so a forest without a single instance is enough
// here.
TEST_P(TreeTest, PrototypesTakeTheirRenderDataFromThePrefab)
{
    TerrainData* data = NewForest({});
    const TreeDatabase& trees = data->GetTreeDatabase();
    ASSERT_EQ(trees.GetPrototypeData().size(), 1u);
    const TreePrototypeData& pine = trees.GetPrototypeData()[0];
    EXPECT_EQ(pine.m_Materials.size(), 2u);
    // The stored value is 0.5 divided by the material's cut-off, which is why the default comes
    // out as exactly 1.
    EXPECT_EQ(pine.m_ImposterMaterials.size(), 2u);
    // "_Cutoff" 0.25 gives 2; the first material's default 0.5 gives 1.
    EXPECT_FLOAT_EQ(pine.m_InverseAlphaCutoff[0], 1.0f);
    EXPECT_FLOAT_EQ(pine.m_InverseAlphaCutoff[1], 2.0f);
    EXPECT_FLOAT_EQ(pine.m_MaterialColors[0].g, 0.4f);
    EXPECT_FLOAT_EQ(pine.m_TreeHeight, 10.0f);
    EXPECT_FLOAT_EQ(pine.m_TreeVisibleHeight, 10.0f);
    // The box is 2 units wide and the width kept is 0.95 of that, 1.9. The aspect ratio is this
    // width over the height: 1.9 / 10 = 0.19.
    EXPECT_FLOAT_EQ(pine.m_TreeWidth, 1.9f);
    EXPECT_FLOAT_EQ(pine.m_TreeAspectRatio, 0.19f);
    // The imposter copies draw with the shader's billboard dependency.
    auto* imposter = PPtr<Vanta::Material>::FromInstanceID(pine.m_ImposterMaterials[0]).Get();
    ASSERT_NE(imposter, nullptr);
    EXPECT_EQ(imposter->GetShader(), mapper->FindShader("Hidden/Nature/Tree Billboard Render"));
    EXPECT_TRUE(trees.HasDrawablePrototypes());
}

// Covers three ways a prototype can be unusable or doubtful: no prefab, a prefab without a mesh,
// and a material whose shader is not made for trees. Each must log its own error exactly once and
// leave the others alone.
TEST_P(TreeTest, BrokenPrototypesAreReportedAndKeepUnitSizes)
{
    TerrainData* data = NewTerrainData(2);
    // The name matters, as the message about the missing prefab quotes the terrain data by it.
    data->SetName("Forest");
    GameObject* bare = NewPrefab("Bush", nullptr, {NewTreeMaterial(ColorRGBAf(1, 1, 1, 1))});
    Vanta::Material* diffuse = Vanta::Material::CreateWithShader(mapper->FindShader("Diffuse"), 0);
    // This material does not come from NewTreeMaterial, so it is entered in the asset list by
    // hand.
    m_Assets.push_back(diffuse->GetInstanceID());
    GameObject* plain = NewPrefab("Oak", NewTreeMesh(1, 4, 1), {diffuse});
    TreeDatabase& trees = data->GetTreeDatabase();
    // Even a prototype that fails keeps its place in the render data. That is why Bush is read at
    // index 1 and Oak at index 2 below, and why the tree instances' prototype indices stay right.
    trees.GetTreePrototypes() = {TreePrototype{PPtr<GameObject>(), 1.0f}, TreePrototype{PPtr<GameObject>(bare), 1.0f},
                                 TreePrototype{PPtr<GameObject>(plain), 1.0f}};
    LogCapture log;
    trees.RefreshPrototypes();
    EXPECT_EQ(log.Count("A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the "
                        "Forest asset in a scene and make it reference only tree prefabs that exist."),
              1u);
    EXPECT_EQ(log.Count("The tree Bush couldn't be instanced because the prefab contains no valid mesh renderer"), 1u);
    EXPECT_EQ(log.Count("The tree Oak must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will "
                        "not work correctly."),
              1u);
    // The prefab does have a material, but without a mesh none is taken over. The sizes stay at 1
    // instead of 0, so a height or an aspect ratio read from here can still be divided by.
    const TreePrototypeData& bush = trees.GetPrototypeData()[1];
    EXPECT_EQ(bush.m_TreeHeight, 1.0f);
    EXPECT_EQ(bush.m_TreeWidth, 1.0f);
    EXPECT_EQ(bush.m_TreeAspectRatio, 1.0f);
    EXPECT_TRUE(bush.m_Materials.empty());
    // Without "_Color" and "_Cutoff": white and 1; the imposter copy keeps its shader.
    const TreePrototypeData& oak = trees.GetPrototypeData()[2];
    ASSERT_EQ(oak.m_Materials.size(), 1u);
    EXPECT_EQ(oak.m_InverseAlphaCutoff[0], 1.0f);
    auto* imposter = PPtr<Vanta::Material>::FromInstanceID(oak.m_ImposterMaterials[0]).Get();
    EXPECT_EQ(imposter->GetShader(), mapper->FindShader("Diffuse"));
}

// Takes the tree list through validation, adding, removal by area and the loss of all prototypes,
// and checks which of these steps tell the users of the terrain data.
TEST_P(TreeTest, TreesAreValidatedAddedAndRemovedWithTheirMessages)
{
    TerrainData* data = NewForest({});
    TreeDatabase& trees = data->GetTreeDatabase();
    // The second prototype shares the first one's prefab. All that counts here is that indices 0
    // and 1 are valid while -1, 2 and 5 are not.
    trees.GetTreePrototypes().push_back(trees.GetTreePrototypes()[0]);
    // A user of the terrain data hears its changes.
    objects_test::RebuildMessageRegistry(
        [] { RegisterMessageHandler(kClassTransform, kOnTerrainChanged, &RecordTerrainChanged, 0); });
    // A bare object is enough as a listener, because the handler is registered for the Transform
    // class and the object has a transform.
    data->AddUser(NewObject("listener", Vector3f(0, 0, 0)));
    Heard().clear();
    // Replaces the whole list without AddTree, which would refuse a bad index. This is the way to
    // get invalid trees into the database for ValidateTrees to find.
    auto stored = [&](std::vector<int> indices) {
        trees.GetInstances().clear();
        for (int index : indices)
        {
            TreeInstance tree;
            tree.index = index;
            tree.position = Vector3f(0.5f, 0.5f, 0.5f);
            trees.GetInstances().push_back(tree);
        }
    };
    {
        // With two prototypes, the trees of index 5, 5 and -1 must go and those of 0 and 1 stay: 3
        // removed, 2 left.
        stored({0, 5, 1, 5, -1});
        LogCapture log;
        EXPECT_EQ(trees.ValidateTrees(), 3);
        EXPECT_EQ(trees.GetInstances().size(), 2u);
        const std::vector<std::string> errors = log.Texts(kLogError);
        // An invalid index is reported once however many trees carry it, and in ascending order:
        // -1 comes before 5 although 5 stands first in the list. The return value counts trees,
        // not messages.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0], "Tree removed: invalid prototype index -1");
        EXPECT_EQ(errors[1], "Tree removed: invalid prototype index 5");
    }
    {
        stored({0});
        trees.GetInstances()[0].position = Vector3f(1.5f, -0.2f, 0.3f);
        // Validation also clamps each axis to the range 0 to 1 and keeps the tree: 1.5 becomes 1,
        // -0.2 becomes 0 and 0.3 is left as it is.
        trees.ValidateTrees();
        EXPECT_EQ(trees.GetInstances()[0].position, Vector3f(1, 0, 0.3f));
        LogCapture log;
        TreeInstance bad;
        // With two prototypes, 2 is the first index past the end.
        bad.index = 2;
        EXPECT_FALSE(trees.AddTree(bad));
        EXPECT_EQ(log.Count("Cannot add tree instance: invalid prototype index 2"), 1u);
        TreeInstance outside;
        outside.position = Vector3f(1.5f, 7.0f, 0.5f);
        // A position off the terrain is no reason to refuse a tree; it is clamped on the way in.
        // The list holds the one stored tree and this one, since the refused tree was never added.
        EXPECT_TRUE(trees.AddTree(outside));
        EXPECT_EQ(trees.GetInstances().size(), 2u);
        EXPECT_EQ(trees.GetInstances()[1].position.x, 1.0f);
    }
    {
        // After the two moves, trees 0 and 2 (prototype 0) stand at x and z 0.5, tree 1 at (0.5,
        // 0.6) and tree 3 at (0.2, 0.2). The removal point is x and z, so the trees' height plays
        // no part: tree 1 shares x and y with the point but is not taken at radius 0.
        stored({0, 1, 0, 1});
        trees.GetInstances()[1].position = Vector3f(0.5f, 0.5f, 0.6f);
        trees.GetInstances()[3].position = Vector3f(0.2f, 0.5f, 0.2f);
        Heard().clear();
        EXPECT_EQ(trees.RemoveTrees(Vector2f(0.9f, 0.9f), 0.05f, -1), 0);
        EXPECT_TRUE(Heard().empty());
        // Radius 0 takes the trees exactly at the point, of the prototype asked for.
        EXPECT_EQ(trees.RemoveTrees(Vector2f(0.5f, 0.5f), 0.0f, 1), 0);
        EXPECT_EQ(trees.RemoveTrees(Vector2f(0.5f, 0.5f), 0.0f, 0), 2);
        EXPECT_EQ(trees.GetInstances().size(), 2u);
        // Prototype -1: every prototype.
        EXPECT_EQ(trees.RemoveTrees(Vector2f(0.5f, 0.5f), 0.2f, -1), 1);
        // Four removals were called but only two took trees out, and only those two sent a
        // message. A call that removes nothing stays silent.
        EXPECT_EQ(Heard(), (std::vector<int>{kTerrainTreeInstancesChanged, kTerrainTreeInstancesChanged}));
    }
    // No prototypes: no render data, and the users are flushed.
    trees.GetTreePrototypes().clear();
    trees.GetInstances().clear();
    Heard().clear();
    trees.RefreshPrototypes();
    EXPECT_TRUE(trees.GetPrototypeData().empty());
    EXPECT_EQ(Heard(), (std::vector<int>{kTerrainFlushEverythingImmediately}));
    // The registry serves the whole process, so the recording handler is taken out again before
    // another test runs.
    objects_test::RebuildMessageRegistry([] {});
}

// Checks how the aspect ratios of the prototypes set the width of the shared texture and the strip
// each of them gets in it.
TEST_P(TreeTest, TheImposterWidthIsTheNearestPowerOfTwo)
{
    struct Case
    {
        std::vector<float> aspects;
        int width;
    };
    // The widths fit 256 texels per unit of aspect, with an aspect above 1 counted as 1: 0.5 gives
    // 128, and {1, 2} gives 2 * 256 = 512. Three ones make 768, midway between 512 and 1024, and
    // go up. Nine make 2304, nearest to 2048, and twenty make 5120 but stop at the largest width,
    // 2048.
    const Case cases[] = {{{0.5f}, 128}, {{1.0f, 2.0f}, 512}, {{1, 1, 1}, 1024}, {std::vector<float>(9, 1.0f), 2048},
                          {std::vector<float>(20, 1.0f), 2048}};
    for (const Case& c : cases)
    {
        std::vector<Rectf> areas;
        EXPECT_EQ(TreeImposter::ComputeWidth(c.aspects, &areas), c.width) << c.aspects.size();
        EXPECT_EQ(areas.size(), c.aspects.size());
    }
    std::vector<Rectf> areas;
    TreeImposter::ComputeWidth({0.5f}, &areas);
    // 0.0078125 is 1/128, so the strip starts one texel in from the edge. Its width is about 125
    // of the 128 texels, which leaves a margin on both sides.
    EXPECT_NEAR(areas[0].x, 0.0078125f, 1e-6f);
    EXPECT_NEAR(areas[0].width, 0.97662f, 1e-5f);
    // The aspect of 3 counts as 1, so the two strips share a 512-texel texture evenly. The first
    // starts at 1/512 and the second just past the middle, and each keeps about 253 of its 256
    // texels.
    TreeImposter::ComputeWidth({1.0f, 3.0f}, &areas);
    EXPECT_NEAR(areas[0].x, 0.0019531f, 1e-6f);
    EXPECT_NEAR(areas[1].x, 0.5000076f, 1e-6f);
    EXPECT_NEAR(areas[1].width, 0.4941482f, 1e-6f);
}

// The render count shows when the texture was really redrawn. Only the camera's rotation may cause
// that after the first update; its position may not.
TEST_P(TreeTest, TheImposterIsDrawnAgainOnlyWhenTheCameraTurns)
{
    TerrainData* data = NewForest({Vector3f(0.5f, 0.1f, 0.5f)});
    ASSERT_TRUE(GetGraphicsCaps().hasRenderToTexture);
    TreeImposter imposter(data->GetTreeDatabase());
    ASSERT_TRUE(imposter.IsSupported());
    ASSERT_NE(imposter.GetTexture(), nullptr);
    EXPECT_EQ(imposter.GetTexture()->GetHideFlags(), 4);
    Camera* camera = NewCamera(Vector3f(0, 10, 0), Vector3f(0, 10, 10));
    Transform* transform = camera->GetGameObject().GetTransformComponent();
    imposter.UpdateImposters(*camera);
    EXPECT_EQ(imposter.GetRenderCount(), 1);
    // Only the pitch changes between calls. The yaw stays at 30 degrees, so the first turn also
    // changes the heading and later ones do not.
    auto turnTo = [&](float degrees) { transform->SetLocalEulerAngles(Vector3f(degrees, 30.0f, 0.0f)); };
    turnTo(20.0f);
    imposter.UpdateImposters(*camera);
    EXPECT_EQ(imposter.GetRenderCount(), 2);
    // A turn of 0.05 degrees is too small to redraw, and so is a move to another place. The count
    // must still be 2 after both updates.
    turnTo(20.05f);
    imposter.UpdateImposters(*camera);
    transform->SetPosition(Vector3f(50, 3, 9));
    imposter.UpdateImposters(*camera);
    EXPECT_EQ(imposter.GetRenderCount(), 2);
    // This is 0.2 degrees from the angle last drawn and 0.15 from the angle last seen, enough for
    // a redraw by either measure.
    turnTo(20.2f);
    imposter.UpdateImposters(*camera);
    EXPECT_EQ(imposter.GetRenderCount(), 3);

    float tilt = 0, top = 0;
    // 350 degrees is the same pitch as -10, so the tilt is 1 - cos(10 degrees), about 0.015. At a
    // pitch of 90 the camera looks straight down and the top-view share reaches 1.
    turnTo(350.0f);
    imposter.UpdateImposters(*camera);
    imposter.GetBillboardParams(tilt, top);
    EXPECT_NEAR(tilt, 1.0f - std::cos(10.0f * 3.1415927f / 180.0f), 1e-4f);
    EXPECT_FLOAT_EQ(top, 0.1f);
    turnTo(90.0f);
    imposter.UpdateImposters(*camera);
    imposter.GetBillboardParams(tilt, top);
    EXPECT_NEAR(top, 1.0f, 1e-3f);
}

TEST_P(TreeTest, EachPrototypeIsDrawnInItsOwnStrip)
{
    TerrainData* data = NewTerrainData(2);
    TreeDatabase& trees = data->GetTreeDatabase();
    // Two wide prototypes (aspect 1): a green one in the left strip, a red one in the right.
    for (const ColorRGBAf& color : {ColorRGBAf(0, 1, 0, 1), ColorRGBAf(1, 0, 0, 1)})
    {
        // The width kept is 1.9 times the half extent: 1.9 * 5 / 1.9 = 5, equal to the height.
        // Aspect 1 for both prototypes gives two strips of 256 texels, hence the width of 512
        // below.
        GameObject* prefab = NewPrefab("Box", NewTreeMesh(5.0f / 1.9f, 5.0f, 4), {NewTreeMaterial(color)});
        trees.GetTreePrototypes().push_back(TreePrototype{PPtr<GameObject>(prefab), 1.0f});
    }
    trees.RefreshPrototypes();
    TreeImposter imposter(trees);
    ASSERT_TRUE(imposter.IsSupported());
    Camera* camera = NewCamera(Vector3f(0, 10, -30), Vector3f(0, 10, 0));
    imposter.UpdateImposters(*camera);
    RenderTexture* texture = imposter.GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetWidth(), 512);
    // glReadPixels reads from the bound target, so the imposter has to be active while the pixels
    // are copied. The target is reset straight afterwards so that nothing else draws into the
    // texture.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    std::vector<uint8_t> rgba(512 * 256 * 4);
    glReadPixels(0, 0, 512, 256, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    RenderTexture::SetActive(nullptr);
    // Four bytes a pixel in rows of 512. OpenGL returns the bottom row first, so y counts upwards.
    auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * 512 + x) * 4]; };
    // The left strip covers columns 0 to 255 and the right one 256 to 511; 128 and 384 are their
    // middles, at half the height. The colour bounds are wide because lighting scales the pure
    // green and red.
    const uint8_t* left = at(128, 128);
    const uint8_t* right = at(384, 128);
    EXPECT_GT(left[1], 100) << int(left[0]) << " " << int(left[1]) << " " << int(left[2]);
    EXPECT_LT(left[0], 40);
    EXPECT_GT(right[0], 100) << int(right[0]) << " " << int(right[1]) << " " << int(right[2]);
    EXPECT_LT(right[1], 40);
    // The strips' gap at the edge keeps the background (grey, alpha 0).
    EXPECT_EQ(at(0, 128)[3], 0);
}

TEST_P(TreeTest, CellsSplitUntilNoLeafHoldsMoreThanTheLimit)
{
    {
        // The trees differ in x alone, so the root splits across x into 600 and 600. Each half is
        // still over 500 and splits once more, which makes two leaves on either side.
        TerrainData* data = NewForest(Line(1200));
        auto root = TreeCell::BuildTree(data->GetTreeDatabase(), Vector3f(0, 0, 0), Vector3f(64, 20, 64), 500);
        ASSERT_FALSE(root->IsLeaf());
        EXPECT_EQ(root->normal, Vector3f(1, 0, 0));
        EXPECT_EQ(Leaves(*root->front), 2);
        EXPECT_EQ(Leaves(*root->back), 2);
        std::vector<size_t> sizes;
        Leaves(*root->front, &sizes);
        EXPECT_EQ(sizes[0] + sizes[1], 600u);
    }
    {
        // No plane can part trees that share one position. The leaf may then exceed 500, as long
        // as it stays within what one billboard mesh can index.
        TerrainData* data = NewForest(std::vector<Vector3f>(600, Vector3f(0.3f, 0.1f, 0.3f)));
        auto root = TreeCell::BuildTree(data->GetTreeDatabase(), Vector3f(0, 0, 0), Vector3f(64, 20, 64), 500);
        EXPECT_TRUE(root->IsLeaf());
        EXPECT_EQ(root->trees.size(), 600u);
    }
    {
        // More trees at one spot than one billboard mesh's 16-bit indices reach: halved
        // until each leaf fits, every tree kept.
        TerrainData* data = NewForest(std::vector<Vector3f>(40000, Vector3f(0.3f, 0.1f, 0.3f)));
        // One mesh can index 65536 / 4 = 16384 trees. 40000 are halved to 20000, still too many,
        // and again to 10000, so there are exactly four leaves.
        auto root = TreeCell::BuildTree(data->GetTreeDatabase(), Vector3f(0, 0, 0), Vector3f(64, 20, 64), 500);
        ASSERT_FALSE(root->IsLeaf());
        std::vector<size_t> sizes;
        Leaves(*root, &sizes);
        size_t total = 0;
        for (size_t n : sizes)
        {
            EXPECT_LE(n, static_cast<size_t>(TreeCell::kMaxLeafTrees));
            total += n;
        }
        EXPECT_EQ(total, 40000u);
        EXPECT_EQ(sizes.size(), 4u);
    }
    {
        // 501 trees are one over the limit. The plane falls between x = 0.3 and x = 0.6, so the
        // single tree is in front, on the +x side, and the 500 behind are just few enough to
        // remain a leaf.
        std::vector<Vector3f> positions(500, Vector3f(0.3f, 0.1f, 0.5f));
        positions.push_back(Vector3f(0.6f, 0.1f, 0.5f));
        TerrainData* data = NewForest(positions);
        auto root = TreeCell::BuildTree(data->GetTreeDatabase(), Vector3f(0, 0, 0), Vector3f(64, 20, 64), 500);
        ASSERT_FALSE(root->IsLeaf());
        EXPECT_EQ(root->front->trees.size(), 1u);
        EXPECT_EQ(root->back->trees.size(), 500u);
    }
    {
        // A leaf takes inserts up to twice the limit.
        TerrainData* data = NewForest(std::vector<Vector3f>(999, Vector3f(0.3f, 0.1f, 0.3f)));
        TreeDatabase& trees = data->GetTreeDatabase();
        auto root = TreeCell::BuildTree(trees, Vector3f(0, 0, 0), Vector3f(64, 20, 64), 500);
        // InsertTree takes the last tree of the database, so the instance must be in the list
        // before the call. The leaf holds 999 at this point, below twice the limit, and accepts it
        // as number 1000.
        trees.GetInstances().push_back(trees.GetInstances()[0]);
        EXPECT_TRUE(root->InsertTree(Vector3f(0, 0, 0), Vector3f(64, 20, 64), 500));
        trees.GetInstances().push_back(trees.GetInstances()[0]);
        // With 1000 trees the leaf is full. The refused tree stays in the database but not in the
        // cell tree, so the two differ until the caller builds a new one.
        EXPECT_FALSE(root->InsertTree(Vector3f(0, 0, 0), Vector3f(64, 20, 64), 500));
        EXPECT_EQ(root->trees.size(), 1000u);
    }
}

// Feeds the band set-up with ordinary, negative, oversized and billboard-less settings and checks
// the four distances that the walk later compares against.
TEST_P(TreeTest, DistanceBandsFollowTheTerrainSettings)
{
    TerrainData* data = NewForest(Line(4));
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    struct Case
    {
        float billboard, tree, fade;
        bool billboards;
        float mesh, length, far;
    };
    // The mesh band ends at the smaller of billboard and tree distance. The fade is kept between 0
    // and the room left up to the tree distance: a fade of 100 with 50 and 80 becomes 30, and with
    // 100 and 80 no room is left. Without billboards nothing is drawn beyond the mesh band, so the
    // tree distance drops to 50 and the fade to 0.
    const Case cases[] = {{50, 5000, 5, true, 50, 5, 5000},  {50, 5000, -1, true, 50, 0, 5000},
                          {50, 80, 100, true, 50, 30, 80},   {100, 80, 5, true, 80, 0, 80},
                          {50, 5000, 5, false, 50, 0, 50}};
    for (const Case& c : cases)
    {
        renderer.SetupDistances(c.billboard, c.tree, c.fade, c.billboards);
        EXPECT_FLOAT_EQ(renderer.GetMeshDistance(), c.mesh);
        EXPECT_FLOAT_EQ(renderer.GetCrossFadeLength(), c.length);
        EXPECT_FLOAT_EQ(renderer.GetSqrTreeDistance(), c.far * c.far);
        EXPECT_FLOAT_EQ(renderer.GetSqrCrossFadeEndDistance(), (c.mesh + c.length) * (c.mesh + c.length));
    }
}

TEST_P(TreeTest, TheWalkSortsTreesIntoMeshesLooseBillboardsAndCells)
{
    // Trees along x at z = 32 on the 64-unit hill, a camera looking along +x from x = 0.
    TerrainData* data = NewForest(Line(8));
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    Camera* camera = NewCamera(Vector3f(0, 30, 32), Vector3f(64, 10, 32));
    Plane planes[6];
    ExtractFrustumPlanes(camera->GetViewProjectionMatrix(), planes);
    // Tree positions are fractions of the terrain, so x is scaled by 64 here. 2.5 / 8 * 64 is
    // exactly 20 in floating point, which lets the test stand right on a band's edge.
    const std::vector<TreeInstance>& trees = data->GetTreeDatabase().GetInstances();
    // Tree 2 stands at x = 20: the band edges by squared distance.
    const float x2 = trees[2].position.x * 64.0f;
    // Bands of 20 and 30 units: the trees at 4 and 12 are meshes, those at 20 and 28 billboards.
    // The camera is 28 units above the trees' feet, so these results hold only because distance is
    // measured in x and z without the height.
    renderer.SetupDistances(x2, x2 * 1.5f, 0.0f, true);
    std::vector<int> loose;
    renderer.RenderRecurse(renderer.GetRoot(), planes, loose, Vector3f(0, 30, 32));
    // Exactly at the mesh band's end: a loose billboard, not a mesh tree.
    EXPECT_EQ(renderer.GetFullTrees(), (std::vector<int>{0, 1}));
    ASSERT_FALSE(loose.empty());
    EXPECT_EQ(loose[0], 2);
    // Exactly at the tree distance: skipped.
    renderer.SetupDistances(x2 / 2.0f, x2, 0.0f, true);
    loose.clear();
    renderer.RenderRecurse(renderer.GetRoot(), planes, loose, Vector3f(0, 30, 32));
    for (int tree : loose)
        EXPECT_LT(tree, 2);
}

// Billboards are blended or cut over each other, so their order counts. The test shows that the
// order comes from the side of the leaf the camera is on, and that only the triangles are
// reordered.
TEST_P(TreeTest, ALeafsBillboardsAreIndexedBackToFrontByTheCameraSide)
{
    TerrainData* data = NewForest(Line(6));
    // Reverse the x order of the list so that sorting shows.
    std::vector<TreeInstance>& trees = data->GetTreeDatabase().GetInstances();
    // This must happen before the renderer is built, because its cells store indices into this
    // list.
    std::reverse(trees.begin(), trees.end());
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    TreeCell* leaf = renderer.GetRoot();
    ASSERT_TRUE(leaf->IsLeaf());
    Plane planes[6];
    // Runs the walk on the leaf directly, as one pass with a camera at `eye` would. It updates the
    // leaf's sort direction and billboard mesh, which the test then reads.
    auto walk = [&](const Vector3f& eye, const Vector3f& target) {
        Camera* camera = NewCamera(eye, target);
        ExtractFrustumPlanes(camera->GetViewProjectionMatrix(), planes);
        std::vector<int> loose;
        renderer.RenderRecurse(leaf, planes, loose, eye);
    };
    // With a mesh band of 0 no tree is a mesh and the leaf straddles no band, so it gets a cached
    // mesh of its own instead of loose billboards.
    renderer.SetupDistances(0.0f, 1000.0f, 0.0f, true);
    // Above the leaf: class 4 (within its x and z range), whose order is the list's.
    EXPECT_EQ(TreeCell::SortDirection(leaf->bounds, Vector3f(32, 60, 32)), 4);
    // Below the box in x adds 0 and above it 2; z runs the other way, 0 above and 6 below. Within
    // the box the parts are 1 and 3, so (-50, 100) is class 0, (200, -100) is class 8 and a camera
    // over the leaf is class 4. Height does not count.
    EXPECT_EQ(TreeCell::SortDirection(leaf->bounds, Vector3f(-50, 60, 100)), 0);
    EXPECT_EQ(TreeCell::SortDirection(leaf->bounds, Vector3f(200, 60, -100)), 8);
    Mesh* listed = CreateMesh(4, kMemBaseObject);
    m_Assets.push_back(listed->GetInstanceID());
    renderer.GenerateBillboardMesh(*listed, leaf->trees, true);
    std::vector<int32_t> indices;
    listed->GetTriangles(indices, 0);
    // Six trees with two triangles each make 36 indices. Tree j owns vertices 4j to 4j + 3, so the
    // first index of each group of six tells which tree is drawn in that place.
    ASSERT_EQ(indices.size(), 36u);
    for (size_t j = 0; j < 6; ++j)
        EXPECT_EQ(indices[6 * j], static_cast<int32_t>(4 * j));
    // Out along +x: class 5, sorted by ascending x (the list is in descending x).
    walk(Vector3f(200, 30, 32), Vector3f(32, 10, 32));
    EXPECT_EQ(leaf->sortDirection, 5);
    Mesh* mesh = PPtr<Mesh>::FromInstanceID(leaf->billboardMesh).Get();
    ASSERT_NE(mesh, nullptr);
    mesh->GetTriangles(indices, 0);
    ASSERT_EQ(indices.size(), 36u);
    // Seen from +x the smallest x is farthest away and must be drawn first. That is tree 5, so the
    // indices begin at vertex 20 and end with tree 0. The vertices themselves stay in list order.
    for (size_t j = 0; j < 6; ++j)
        EXPECT_EQ(indices[6 * j], static_cast<int32_t>(4 * (5 - j)));
}

// Checks the corner data of a single billboard: the four vertices share the tree's foot, and the
// texture coordinates carry the offsets that spread them into a quad.
TEST_P(TreeTest, ABillboardSpansItsPrototypesSize)
{
    TerrainData* data = NewTerrainData(2);
    // Height 10, visible height 10, width 6.
    Mesh* mesh = NewTreeMesh(6.0f / 1.9f, 10.0f, 1);
    GameObject* prefab = NewPrefab("Fir", mesh, {NewTreeMaterial(ColorRGBAf(0, 1, 0, 1))});
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.GetTreePrototypes().push_back(TreePrototype{PPtr<GameObject>(prefab), 1.0f});
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.2f, 0.5f);
    tree.color = ColorRGBA32(255, 128, 0, 255);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    trees.GetInstances().push_back(tree);
    trees.RefreshPrototypes();
    TreeRenderer renderer(trees, Vector3f(0, 0, 0), -1);
    Mesh* billboard = CreateMesh(4, kMemBaseObject);
    m_Assets.push_back(billboard->GetInstanceID());
    renderer.GenerateBillboardMesh(*billboard, {0}, true);
    ASSERT_EQ(billboard->GetVertexCount(), 4u);
    std::vector<Vector2f> uv0(4), uv1(4);
    billboard->GetUv(0, uv0.data());
    billboard->GetUv(1, uv1.data());
    // The first set's y runs from -5 to 5, half the visible height either way. The second set
    // holds the offsets from the foot: -3 to 3 across for a width of 6, and 0 to 10 upwards.
    EXPECT_NEAR(uv0[0].y, -5.0f, 1e-4f);
    EXPECT_NEAR(uv0[3].y, 5.0f, 1e-4f);
    EXPECT_NEAR(uv1[0].x, -3.0f, 1e-4f);
    EXPECT_NEAR(uv1[1].x, 3.0f, 1e-4f);
    EXPECT_NEAR(uv1[0].y, 0.0f, 1e-4f);
    EXPECT_NEAR(uv1[2].y, 10.0f, 1e-4f);
    std::vector<Vector3f> positions(4);
    billboard->GetVertices(positions.data());
    for (const Vector3f& p : positions)
        EXPECT_EQ(p, Vector3f(32, 4, 32));
    // As the vertices all lie at the foot (32, 4, 32), bounds taken from them alone would be a
    // point. They have to include the tree's height, 4 + 10 = 14, or a billboard could be culled
    // while its crown is in view.
    EXPECT_NEAR(billboard->GetLocalAABB().GetMax().y, 14.0f, 1e-4f);
}

// Adds whole passes through a terrain instance, so that distances, lightmap and flags reach the
// tree renderer the way they do in a frame.
class TreePassTest : public TreeTest
{
protected:
    // One pass of the terrain's tree renderer for the camera; its renderer.
    TreeRenderer& Pass(TerrainInstance& terrain, Camera& camera)
    {
        // The terrain keeps its renderers per camera and looks them up by the current one. It must
        // be set before both the culling and the lookup at the end.
        GetCameraRegistry().SetCurrentCamera(&camera);
        GetITerrainManager()->CullAllTerrains(static_cast<int>(camera.GetCullingMask()));
        // Nothing is drawn here, so what the pass queued with the camera is dropped before the
        // next one adds more. The mesh trees' renderers are not affected: the tests read their
        // properties afterwards.
        camera.GetIntermediateRenderers().Clear();
        return *terrain.GetRenderersForCurrentCamera()->treeRenderer;
    }
    // The renderers of a tree lie next to each other, one per sub-mesh, so the sub-mesh is added
    // to the tree's first index. The tree must have renderers, as that index is -1 otherwise.
    const PropertyBlock& BlockOf(TreeRenderer& renderer, int tree, int subMesh = 0)
    {
        const TreeRenderer::InstanceRenderers& entry = renderer.GetInstanceRenderers()[static_cast<size_t>(tree)];
        return renderer.GetMeshRenderer(entry.first + subMesh)->GetProperties();
    }
    // A property that is not set reads as -1, a value none of the tests expects, so a missing one
    // fails the comparison instead of crashing.
    static float Float(const PropertyBlock& block, const char* name)
    {
        const float* value = block.GetFloat(FastPropertyName(name).index);
        return value ? *value : -1.0f;
    }
};

TEST_P(TreePassTest, MeshTreesFadeAcrossTheCrossFadeBand)
{
    // Trees at x = 8, 24, 40, 56 along z = 32; the camera at x = 0.
    TerrainData* data = NewForest(Line(4));
    TerrainInstance* terrain = NewTerrain(data);
    // Only the trees are wanted here; the height map is left out of the pass.
    terrain->SetEditorRenderFlags(kTerrainDrawTrees);
    Camera* camera = NewCamera(Vector3f(0, 30, 32), Vector3f(64, 10, 32));
    terrain->treeDistance = 1000.0f;
    // M = 16, F = 16: the tree at 8 is whole, the one at 24 half faded (M + F/2).
    terrain->treeBillboardDistance = 16.0f;
    terrain->treeCrossFadeLength = 16.0f;
    TreeRenderer& renderer = Pass(*terrain, *camera);
    // M + F is 32, so the trees at 8 and 24 are meshes and those at 40 and 56 are not.
    EXPECT_EQ(renderer.GetFullTrees(), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(Float(BlockOf(renderer, 0), "_SquashAmount"), 1.0f);
    // The value never falls to 0 inside the band. Half way across it is 0.5 + 0.5 * 0.04 = 0.52,
    // and towards the outer end it approaches 0.04.
    EXPECT_NEAR(Float(BlockOf(renderer, 1), "_SquashAmount"), 0.5f + 0.5f * 0.04f, 1e-4f);
    EXPECT_TRUE(renderer.GetMeshRenderer(0)->GetCastShadows());
    // With two sub-meshes a tree, renderer 2 is the first of tree 1. A tree that is fading neither
    // casts nor receives shadows, while the whole tree 0 still casts them.
    EXPECT_FALSE(renderer.GetMeshRenderer(2)->GetCastShadows());
    EXPECT_FALSE(renderer.GetMeshRenderer(2)->GetReceiveShadows());
    // The second material's cut-off 0.25 comes back as 0.25.
    EXPECT_FLOAT_EQ(Float(BlockOf(renderer, 0, 1), "_Cutoff"), 0.25f);
    EXPECT_EQ(renderer.GetMeshRenderer(0)->GetLightmapIndex(), -1);
    // Just inside M + F: nearly faded.
    terrain->treeCrossFadeLength = 8.01f;
    Pass(*terrain, *camera);
    EXPECT_NEAR(Float(BlockOf(renderer, 1), "_SquashAmount"), 0.04f, 1e-3f);
    // No fade band: every mesh tree whole.
    terrain->treeCrossFadeLength = 0.0f;
    // The mesh band has to reach past 24, as without a fade band tree 1 would otherwise turn into
    // a billboard.
    terrain->treeBillboardDistance = 30.0f;
    Pass(*terrain, *camera);
    EXPECT_FLOAT_EQ(Float(BlockOf(renderer, 1), "_SquashAmount"), 1.0f);
    // Three materials on a two-sub-mesh mesh: two renderers a tree.
    EXPECT_EQ(renderer.GetInstanceRenderers()[0].count, 2);
    std::vector<CullNode> nodes;
    std::vector<AABB> bounds;
    // All four trees own renderers, but only the two drawn as meshes in this pass are handed over:
    // 2 trees * 2 sub-meshes = 4 nodes, with one box for each.
    renderer.CollectTreeRenderers(nodes, bounds);
    EXPECT_EQ(nodes.size(), 4u);
    EXPECT_EQ(bounds.size(), 4u);
}

TEST_P(TreePassTest, WindBendsTheTreeAndColoursTintIt)
{
    TerrainData* data = NewForest({Vector3f(0.2f, 0.1f, 0.5f)});
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.GetInstances()[0].color = ColorRGBA32(255, 128, 0, 255);
    // The lightmap colour scales the tree's colour: 255 becomes 127, and 128 * 127 / 255 = 63.75
    // is rounded to 64.
    trees.GetInstances()[0].lightmapColor = ColorRGBA32(127, 127, 127, 255);
    TerrainInstance* terrain = NewTerrain(data);
    terrain->SetEditorRenderFlags(kTerrainDrawTrees);
    Camera* camera = NewCamera(Vector3f(0, 30, 32), Vector3f(64, 10, 32));
    terrain->treeCrossFadeLength = 0.0f;
    TreeRenderer& renderer = Pass(*terrain, *camera);
    ASSERT_EQ(renderer.GetFullTrees().size(), 1u);
    const PropertyBlock& block = BlockOf(renderer, 0);
    // No wind zone: identity bend.
    const float* bend = block.FindValues(FastPropertyName("_TerrainEngineBendTree").index, 4, 4);
    ASSERT_NE(bend, nullptr);
    // In a 4 x 4 matrix stored as 16 floats, the entries 0, 5, 10 and 15 form the diagonal, which
    // are just the multiples of 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(bend[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-6f);
    // Tint (127, 64, 0, 255) / 255 times the material's colour (0.1, 0.4, 0.1, 1).
    ColorRGBAf color;
    ASSERT_TRUE(block.GetColor(FastPropertyName("_Color").index, color));
    EXPECT_NEAR(color.r, 127.0f / 255.0f * 0.1f, 1e-5f);
    EXPECT_NEAR(color.g, 64.0f / 255.0f * 0.4f, 1e-5f);
    EXPECT_NEAR(color.b, 0.0f, 1e-6f);

    // A directional wind along +x of strength 1: a lean of 7 degrees about -z.
    GameObject* windObject = NewObject("wind", Vector3f(0, 0, 0));
    // A yaw of 90 degrees turns the zone's forward direction from +z to +x, the direction in which
    // the wind blows.
    windObject->GetTransformComponent()->SetLocalEulerAngles(Vector3f(0, 90, 0));
    WindZone* wind = Add<WindZone>(*windObject);
    // Without turbulence and pulses the wind is steady, so the expected lean does not depend on
    // the time of the frame.
    wind->m_WindTurbulence = 0.0f;
    wind->m_WindPulseMagnitude = 0.0f;
    windObject->Activate();
    Pass(*terrain, *camera);
    const float* w = BlockOf(renderer, 0).GetVector(FastPropertyName("_Wind").index);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w[0], 1.0f, 1e-4f);
    EXPECT_NEAR(w[3], 0.0f, 1e-5f);
    // Fetched again after the pass, because the pass fills the block anew and a pointer from
    // before it must not be relied on.
    bend = BlockOf(renderer, 0).FindValues(FastPropertyName("_TerrainEngineBendTree").index, 4, 4);
    // The matrix's up column leans towards +x by 7 degrees.
    EXPECT_NEAR(bend[4], std::sin(7.0f * 3.1415927f / 180.0f), 1e-4f);
    EXPECT_NEAR(bend[5], std::cos(7.0f * 3.1415927f / 180.0f), 1e-4f);

    // Turbulence alone, wind (0, 0, 0, 1): no lean, only the small wobble turns the tree.
    wind->m_WindMain = 0.0f;
    wind->m_WindTurbulence = 1.0f;
    Pass(*terrain, *camera);
    w = BlockOf(renderer, 0).GetVector(FastPropertyName("_Wind").index);
    EXPECT_NEAR(w[0], 0.0f, 1e-5f);
    EXPECT_NEAR(w[3], 1.0f, 1e-4f);
    bend = BlockOf(renderer, 0).FindValues(FastPropertyName("_TerrainEngineBendTree").index, 4, 4);
    // Sums how far all 16 entries stray from the identity matrix, so a turn about any axis shows
    // up. The lean towards +x must nevertheless stay under one degree.
    float turned = 0.0f;
    for (int i = 0; i < 16; ++i)
        turned += std::fabs(bend[i] - (i % 5 == 0 ? 1.0f : 0.0f));
    EXPECT_GT(turned, 1e-6f);
    EXPECT_LT(std::fabs(bend[4]), std::sin(1.0f * 3.1415927f / 180.0f));

    // A white lightmap colour keeps the tree's colour.
    trees.GetInstances()[0].lightmapColor = ColorRGBA32(255, 255, 255, 255);
    Pass(*terrain, *camera);
    ASSERT_TRUE(BlockOf(renderer, 0).GetColor(FastPropertyName("_Color").index, color));
    EXPECT_NEAR(color.r, 1.0f * 0.1f, 1e-5f);
    EXPECT_NEAR(color.g, 128.0f / 255.0f * 0.4f, 1e-5f);
}

// The number of renderers is the smaller of the mesh's sub-meshes and the prefab's materials, here
// 2 sub-meshes against 3 materials.
TEST_P(TreePassTest, AMeshTreeHasOneRendererPerSubMeshThatHasAMaterial)
{
    TerrainData* data = NewTerrainData(2);
    const ColorRGBAf green(0, 1, 0, 1);
    GameObject* prefab = NewPrefab("Shrub", NewTreeMesh(1.0f, 4.0f, 2),
                                   {NewTreeMaterial(green), NewTreeMaterial(green), NewTreeMaterial(green)});
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.GetTreePrototypes().push_back(TreePrototype{PPtr<GameObject>(prefab), 1.0f});
    trees.GetInstances().push_back(TreeInstance{});
    trees.GetInstances()[0].position = Vector3f(0.1f, 0.1f, 0.5f);
    trees.RefreshPrototypes();
    ASSERT_EQ(trees.GetPrototypeData()[0].m_Materials.size(), 3u);
    // The constructor already makes the renderers, so they can be counted before any pass has run.
    TreeRenderer renderer(trees, Vector3f(0, 0, 0), 3);
    ASSERT_EQ(renderer.GetInstanceRenderers().size(), 1u);
    EXPECT_EQ(renderer.GetInstanceRenderers()[0].count, 2);
    EXPECT_EQ(renderer.GetRendererNodes().size(), 2u);
    // With a lightmap the mesh trees take index 254.
    TerrainInstance* terrain = NewTerrain(data);
    terrain->SetEditorRenderFlags(kTerrainDrawTrees);
    terrain->SetLightmapIndex(3);
    Camera* camera = NewCamera(Vector3f(0, 30, 32), Vector3f(64, 10, 32));
    TreeRenderer& drawn = Pass(*terrain, *camera);
    ASSERT_EQ(drawn.GetFullTrees().size(), 1u);
    // The terrain's own index 3 is not passed on to the mesh trees. On a terrain without a
    // lightmap they keep -1, as the fade test checks.
    EXPECT_EQ(drawn.GetMeshRenderer(0)->GetLightmapIndex(), 254);
}

TEST_P(TreePassTest, OneLightFillsTheFirstSlotAndLinearColoursAreConverted)
{
    TerrainData* data = NewForest(Line(2));
    TerrainInstance* terrain = NewTerrain(data);
    terrain->SetEditorRenderFlags(kTerrainDrawTrees);
    Camera* camera = NewCamera(Vector3f(0, 30, 32), Vector3f(64, 10, 32));
    TreeRenderer& renderer = Pass(*terrain, *camera);
    GameObject* sun = NewObject("sun", Vector3f(0, 0, 0));
    Light* light = Add<Light>(*sun);
    light->SetType(1);
    light->SetColor(ColorRGBAf(1, 0.5f, 0, 1));
    light->SetIntensity(2.0f);
    sun->Activate();
    ShaderLang::PropertySheet* globals = ShaderLang::GlobalProperties();
    // Slot 2 is filled with a value no light here would give. The zeros found later therefore show
    // that the pass clears the slots it has no light for.
    globals->SetVector(FastPropertyName("_TerrainTreeLightColors2"), Vector4f(9, 9, 9, 9));
    renderer.Render(*camera, {light}, 50, 5000, 5, 50, 0);
    ASSERT_NE(globals->GetVector(FastPropertyName("_TerrainTreeLightColors0")), nullptr);
    // The light's colour times its intensity, alpha included: (1, 0.5, 0, 1) * 2.
    EXPECT_EQ(*globals->GetVector(FastPropertyName("_TerrainTreeLightColors0")), Vector4f(2, 1, 0, 2));
    EXPECT_EQ(*globals->GetVector(FastPropertyName("_TerrainTreeLightColors2")), Vector4f(0, 0, 0, 0));
    camera->GetIntermediateRenderers().Clear();

    // In linear space the colour is converted, and the imposter takes a new texture of
    // the same size.
    RenderTexture* gammaTexture = renderer.GetImposter()->GetTexture();
    ASSERT_NE(gammaTexture, nullptr);
    // Read now, because the next pass replaces the texture. Afterwards the old pointer is only
    // compared, never followed.
    const int width = gammaTexture->GetWidth();
    TextureSystemHooks hooks;
    hooks.getActiveColorSpace = [] { return 1; };
    // The hooks object is a local, so it is installed just for the call and taken out again before
    // anything else can use it.
    SetTextureSystemHooks(&hooks);
    renderer.Render(*camera, {light}, 50, 5000, 5, 50, 0);
    SetTextureSystemHooks(nullptr);
    camera->GetIntermediateRenderers().Clear();
    const Vector4f linear = *globals->GetVector(FastPropertyName("_TerrainTreeLightColors0"));
    // The conversion comes after the intensity: 2 to the power 2.4 is about 5.278. Converting the
    // colour first would have left 1, and 2 after scaling. 1 and 0 map to themselves, and alpha is
    // not converted.
    EXPECT_NEAR(linear.x, 5.278f, 1e-3f);
    EXPECT_FLOAT_EQ(linear.y, 1.0f);
    EXPECT_FLOAT_EQ(linear.z, 0.0f);
    EXPECT_FLOAT_EQ(linear.w, 2.0f);
    RenderTexture* linearTexture = renderer.GetImposter()->GetTexture();
    ASSERT_NE(linearTexture, nullptr);
    EXPECT_NE(linearTexture, gammaTexture);
    EXPECT_EQ(linearTexture->GetWidth(), width);
    // Once made for the colour space it stays, also where the device has no sRGB targets.
    SetTextureSystemHooks(&hooks);
    renderer.Render(*camera, {light}, 50, 5000, 5, 50, 0);
    SetTextureSystemHooks(nullptr);
    camera->GetIntermediateRenderers().Clear();
    EXPECT_EQ(renderer.GetImposter()->GetTexture(), linearTexture);
}

// Without render textures there is no imposter and so no billboard, and trees beyond the mesh band
// are left out altogether.
TEST_P(TreePassTest, WithoutRenderTexturesOnlyMeshTreesAreDrawn)
{
    TerrainData* data = NewForest(Line(4));
    TerrainInstance* terrain = NewTerrain(data);
    terrain->SetEditorRenderFlags(kTerrainDrawTrees);
    terrain->treeBillboardDistance = 30.0f;
    Camera* camera = NewCamera(Vector3f(0, 30, 32), Vector3f(64, 10, 32));
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are shared by the whole process, so the old value is put back right after
    // the pass. The imposter keeps the answer it got when it was made and still reports no support
    // afterwards.
    const bool saved = caps.hasRenderToTexture;
    caps.hasRenderToTexture = false;
    TreeRenderer& renderer = Pass(*terrain, *camera);
    caps.hasRenderToTexture = saved;
    EXPECT_FALSE(renderer.GetImposter()->IsSupported());
    EXPECT_EQ(renderer.GetFullTrees(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(renderer.GetVisibleCells().empty());
    EXPECT_TRUE(renderer.GetLooseBillboards().empty());
    // The tree distance has shrunk to the billboard distance of 30, and 30 * 30 = 900.
    EXPECT_FLOAT_EQ(renderer.GetSqrTreeDistance(), 900.0f);
}

TEST_P(TreePassTest, FarTreesAreDrawnAsBillboardsFromTheImposter)
{
    std::vector<Vector3f> positions;
    // A grid of 6 by 5 trees between 0.1 and 0.9 of the terrain, which is 6.4 to 57.6 in world
    // units.
    for (int i = 0; i < 30; ++i)
        positions.push_back(Vector3f(0.1f + 0.8f * static_cast<float>(i % 6) / 5.0f, 0.1f,
                                     0.1f + 0.8f * static_cast<float>(i / 6) / 4.0f));
    TerrainData* data = NewForest(positions);
    TerrainInstance* terrain = NewTerrain(data);
    terrain->SetEditorRenderFlags(kTerrainDrawTrees | kTerrainDrawHeightmap);
    terrain->treeBillboardDistance = 10.0f;
    terrain->treeCrossFadeLength = 2.0f;
    // The nearest tree is about 37 units away in x and z, far beyond the mesh band and fade of 10
    // + 2, so every tree has to be a billboard.
    Camera* camera = NewCamera(Vector3f(-20, 40, -20), Vector3f(32, 5, 32));
    Draw(*camera);
    Draw(*camera);
    TreeRenderer& renderer = *terrain->GetRenderersForCurrentCamera()->treeRenderer;
    EXPECT_TRUE(renderer.GetFullTrees().empty());
    EXPECT_FALSE(renderer.GetVisibleCells().empty());
    EXPECT_GE(renderer.GetImposter()->GetRenderCount(), 1);
    // Dark green billboard pixels over the hill.
    int green = 0;
    // Counts pixels whose green exceeds red and blue by more than 10 but stays under 160, so
    // brighter greens are left out.
    for (int y = 0; y < gles_scene_test::kSize; ++y)
        for (int x = 0; x < gles_scene_test::kSize; ++x)
        {
            const gles_scene_test::Pixel p = At(x, y);
            green += p[1] > p[0] + 10 && p[1] > p[2] + 10 && p[1] < 160;
        }
    EXPECT_GT(green, 20);
}

// The mesh trees' renderers live in the tree renderer's block arena: made once per tree
// and kept from frame to frame, destroyed in place by a reload, which rewinds the first
// block, and never freed one by one.
class TreeRendererArenaTest : public TreePassTest
{
protected:
    // Tells whether an object lies in one of the arena's blocks with its whole size, not just its
    // first byte. An object running over a block's end would count as outside.
    static bool InArena(const BlockArena& arena, const void* object)
    {
        const char* at = static_cast<const char*>(object);
        for (int i = 0; i < arena.GetBlockCount(); ++i)
        {
            const char* block = static_cast<const char*>(arena.GetBlock(i));
            if (at >= block && at + sizeof(TreeMeshIntermediateRenderer) <= block + arena.GetBlockSize())
                return true;
        }
        return false;
    }
};

TEST_P(TreeRendererArenaTest, TheMeshTreesRenderersLiveInTheArenaAcrossFramesAndReloads)
{
    // 200 trees of two sub-meshes: 400 renderers over several 8192-byte blocks.
    TerrainData* data = NewForest(Line(200));
    TerrainInstance* terrain = NewTerrain(data);
    terrain->SetEditorRenderFlags(kTerrainDrawTrees);
    Camera* camera = NewCamera(Vector3f(0, 30, 32), Vector3f(64, 10, 32));
    // Taken before the first pass, so that any renderer drawn from the shared pool instead of the
    // arena would raise the count.
    const int pooled = GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool);
    TreeRenderer& renderer = Pass(*terrain, *camera);
    const BlockArena& arena = renderer.GetRendererAllocator();
    EXPECT_EQ(arena.GetBlockSize(), 8192u);
    ASSERT_EQ(renderer.GetRendererNodes().size(), 400u);
    const int blocks = arena.GetBlockCount();
    // Objects do not run across blocks, so this is 400 divided by the number that fit in one
    // block, rounded up. If 30 fitted, (400 + 29) / 30 would give 14 blocks.
    EXPECT_EQ(static_cast<size_t>(blocks),
              (400 + 8192 / sizeof(TreeMeshIntermediateRenderer) - 1) / (8192 / sizeof(TreeMeshIntermediateRenderer)));
    std::vector<TreeMeshIntermediateRenderer*> first;
    for (size_t i = 0; i < 400; ++i)
    {
        first.push_back(renderer.GetMeshRenderer(static_cast<int>(i)));
        ASSERT_TRUE(InArena(arena, first.back())) << i;
    }
    // The first renderer sits at the very start of the first block, the reference point for the
    // check after the reload.
    EXPECT_EQ(static_cast<const void*>(first[0]), arena.GetBlock(0));
    // None of them came from the mesh renderers' pool.
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool), pooled);

    // The next frames draw with the same objects.
    ASSERT_FALSE(Pass(*terrain, *camera).GetFullTrees().empty());
    Pass(*terrain, *camera);
    for (size_t i = 0; i < 400; ++i)
        EXPECT_EQ(renderer.GetMeshRenderer(static_cast<int>(i)), first[i]);
    EXPECT_EQ(arena.GetBlockCount(), blocks);

    // A reload destroys them in place and rewinds the kept first block: the new
    // renderers start at its beginning again.
    const void* firstBlock = arena.GetBlock(0);
    // The cells and renderers still refer to 200 trees after this, so the reload has to follow
    // before another pass. It destroys the old renderers, and the addresses in `first` must not be
    // used from there on.
    data->GetTreeDatabase().GetInstances().resize(5);
    renderer.ReloadTrees(500);
    EXPECT_EQ(arena.GetBlockCount(), 1);
    EXPECT_EQ(arena.GetBlock(0), firstBlock);
    ASSERT_EQ(renderer.GetRendererNodes().size(), 10u);
    EXPECT_EQ(static_cast<const void*>(renderer.GetMeshRenderer(0)), firstBlock);
    // Five trees with two sub-meshes give ten renderers, packed without gaps from the start of the
    // block.
    EXPECT_EQ(arena.GetUsedInCurrentBlock(), 10 * sizeof(TreeMeshIntermediateRenderer));
    EXPECT_EQ(GetIntermediateRendererPoolUsedCount(kMeshIntermediateRendererPool), pooled);
}

TEST_P(TreeRendererArenaTest, DeletingAMeshTreesRendererNeverFreesItsMemory)
{
    // Memory no allocator owns: a renderer's deleting destructor that freed it would fail.
    alignas(TreeMeshIntermediateRenderer) unsigned char storage[sizeof(TreeMeshIntermediateRenderer)];
    Mesh* mesh = NewTreeMesh(1.0f, 2.0f, 1);
    // Held as the base class on purpose: deleting through it goes through the virtual destructor,
    // which also selects the operator delete of the real class, the one that does nothing.
    BaseRenderer* renderer = ::new (storage) TreeMeshIntermediateRenderer();
    // Initialising ties the renderer to the mesh, so its destructor has real work to do when it is
    // deleted.
    static_cast<TreeMeshIntermediateRenderer*>(renderer)->Initialize(
        Matrix4x4f::Identity(), mesh, mesh->GetLocalAABB(), PPtr<Vanta::Material>(), 0, false, false, 0);
    delete renderer;
    // The destructor ran: the renderer left the mesh's users, and the storage is reusable.
    renderer = ::new (storage) TreeMeshIntermediateRenderer();
    delete renderer;
    // There is nothing left to compare: getting here without a crash or an allocator error is the
    // result.
    SUCCEED();
}

// The number is the OpenGL ES version to run on. Each suite needs its own line, since a
// parameterised suite does not take over the instantiation of the one it derives from; only the
// pass tests run on both versions.
INSTANTIATE_TEST_SUITE_P(Device, TreeRendererArenaTest, ::testing::Values(3), gles_scene_test::VersionName);
INSTANTIATE_TEST_SUITE_P(Device, TreeTest, ::testing::Values(3), gles_scene_test::VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, TreePassTest, ::testing::Values(2, 3), gles_scene_test::VersionName);
} // namespace

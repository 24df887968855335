// Mesh combining, the simple water and the activation trigger in a running player: the
// merged meshes per material, their streams and indices, the wave matrices at a time,
// and the trigger's counts, modes and chains.
#include "api/Transform.h"
#include "api/standard-assets/utility/MeshCombining.h"
#include "api/standard-assets/utility/WaterAndTrigger.h"
#include "runtime/player/TimeManager.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "tests/effect_pack/EffectPackTestSupport.h"

#include <cmath>

namespace effect_pack_test
{
namespace
{
using SA::CombineChildren;
using SA::MeshCombineUtility;
using Instance = MeshCombineUtility::MeshInstance;

// A quad of 4 vertices (6 indices) or a triangle (3 vertices), with normals, tangents
// whose w is −1, and colours only when asked for.
Ref<VE::Mesh> Shape(int vertices, bool colours, int subMeshes = 1)
{
    // Vertices lie on a grid two wide: 0 is (0, 0), 1 is (1, 0), 2 is (0, 1) and 3 is (1, 1). The
    // normals point along x, within the plane of the shape, so that a turn about y shows up in
    // them.
    Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
    auto positions = objrt::Array<VE::Vector3>::New(vertices);
    auto normals = objrt::Array<VE::Vector3>::New(vertices);
    auto tangents = objrt::Array<VE::Vector4>::New(vertices);
    auto colors = objrt::Array<VE::Color>::New(vertices);
    for (int i = 0; i < vertices; ++i)
    {
        (*positions)[i] = VE::Vector3(static_cast<float>(i % 2), static_cast<float>(i / 2), 0);
        (*normals)[i] = VE::Vector3(1, 0, 0);
        (*tangents)[i] = VE::Vector4(0, 0, 1, -1);
        (*colors)[i] = VE::Color(1, 0.5f, 0.25f, 1);
    }
    mesh->set_vertices(positions);
    mesh->set_normals(normals);
    mesh->set_tangents(tangents);
    // The array is always built but only assigned on request. A mesh without it has no colour
    // stream, which is the case the combining test needs.
    if (colours)
        mesh->set_colors(colors);
    auto indices = [&](std::vector<int32_t> list) {
        auto a = objrt::Array<int32_t>::New(static_cast<int32_t>(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
            (*a)[static_cast<int32_t>(i)] = list[i];
        return a;
    };
    // Three vertices are handled first, so the sub-mesh count is ignored for a triangle. For the
    // quad, any count other than 1 gives two sub-meshes.
    if (vertices == 3)
        mesh->set_triangles(indices({0, 1, 2}));
    else if (subMeshes == 1)
        mesh->set_triangles(indices({0, 1, 2, 1, 3, 2}));
    else
    {
        // The count is raised before the second list is assigned to index 1. The quad's two
        // triangles are split between the sub-meshes, and their differing lists show later which
        // sub-mesh was used.
        mesh->set_subMeshCount(2);
        mesh->SetTriangles(indices({0, 1, 2}), 0);
        mesh->SetTriangles(indices({1, 3, 2}), 1);
    }
    return mesh;
}

class UtilityTest : public EffectPackTest
{
protected:
    // A child of the parent showing the mesh with the materials.
    ::GameObject* Part(::GameObject* parent, const char* name, Ref<VE::Mesh> mesh,
                       objrt::RootedVector<Ref<VE::Material>> materials, VE::Vector3 position = VE::Vector3(0, 0, 0))
    {
        ::GameObject* child = NewObject(name, parent);
        Ref<VE::GameObject> go = Script(child);
        go->get_transform()->set_localPosition(position);
        go->AddComponent<VE::MeshFilter>()->set_sharedMesh(mesh);
        go->AddComponent(System::String::NewUtf8("MeshRenderer"));
        // The array is as long as the material list, whatever the mesh's sub-mesh count, so a part
        // can carry more materials than sub-meshes.
        auto shared = objrt::Array<Ref<VE::Material>>::New(static_cast<int32_t>(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            (*shared)[static_cast<int32_t>(i)] = materials[i];
        go->get_renderer()->set_sharedMaterials(shared);
        return child;
    }
    static Ref<VE::Renderer> RendererOf(::GameObject* gameObject) { return Script(gameObject)->get_renderer(); }
};

TEST_F(UtilityTest, OneMaterialRendersOnTheParentAndTwoMakeCombinedChildren)
{
    Ref<VE::Material> stone = NewMaterial("Stone"), moss = NewMaterial("Moss");
    ::GameObject* rocks = NewObject("Rocks");
    ::GameObject* a = Part(rocks, "A", Shape(4, true), {stone}, VE::Vector3(1, 0, 0));
    ::GameObject* b = Part(rocks, "B", Shape(4, true), {stone}, VE::Vector3(-1, 0, 0));
    Ref<CombineChildren> combine = Add<CombineChildren>(rocks);
    // Start is called directly, so the result can be checked at once without running a frame.
    combine->Start();
    // The sources stay in the scene with their renderers off; left on, they would be drawn a
    // second time over the merged mesh.
    EXPECT_FALSE(RendererOf(a)->get_enabled());
    EXPECT_FALSE(RendererOf(b)->get_enabled());
    Ref<VE::MeshFilter> filter = Script(rocks)->GetComponent<VE::MeshFilter>();
    ASSERT_TRUE(VE::Object::op_Implicit(filter));
    ASSERT_TRUE(VE::Object::op_Implicit(RendererOf(rocks)));
    EXPECT_TRUE(RendererOf(rocks)->get_enabled());
    EXPECT_EQ(RendererOf(rocks)->get_sharedMaterial(), stone);
    // Two quads of 4 vertices: merging appends the vertices and does not join equal ones.
    EXPECT_EQ(filter->get_sharedMesh()->get_vertexCount(), 8);
    EXPECT_EQ(objrt::ToUtf8(filter->get_sharedMesh()->get_name()), "Combined Mesh");
    // Still just the two parts: with one material the result sits on the parent and no child is
    // added.
    EXPECT_EQ(Script(rocks)->get_transform()->get_childCount(), 2);

    // Two materials: a "Combined mesh" child each, at the identity, none on the parent.
    ::GameObject* pile = NewObject("Pile");
    // The parent is moved off the origin, so that merged geometry and the identity pose of the new
    // children have to be relative to it and not to the world.
    Script(pile)->get_transform()->set_position(VE::Vector3(3, 0, 0));
    Part(pile, "A", Shape(4, true), {stone});
    Part(pile, "B", Shape(4, true), {moss});
    Part(pile, "C", Shape(3, true), {stone});
    Add<CombineChildren>(pile)->Start();
    EXPECT_FALSE(VE::Object::op_Implicit(RendererOf(pile)));
    Ref<VE::Transform> t = Script(pile)->get_transform();
    // Three parts plus one combined child for each of the two materials. Asserted because the loop
    // below indexes five children.
    ASSERT_EQ(t->get_childCount(), 5);
    int combined = 0;
    for (int i = 0; i < 5; ++i)
    {
        Ref<VE::Transform> child = t->GetChild(i);
        // The name is case-sensitive: the child object is "Combined mesh", while the mesh checked
        // above is "Combined Mesh". The original parts are skipped here.
        if (objrt::ToUtf8(child->get_gameObject()->get_name()) != "Combined mesh")
            continue;
        // Counted before the checks, so 1 stands for the first material's group in the
        // expectations that follow.
        ++combined;
        EXPECT_EQ(child->get_localPosition(), VE::Vector3(0, 0, 0));
        EXPECT_EQ(child->get_localScale(), VE::Vector3(1, 1, 1));
        const int vertices = child->GetComponent<VE::MeshFilter>()->get_sharedMesh()->get_vertexCount();
        // First-seen order: stone (4 + 3), then moss (4).
        EXPECT_EQ(vertices, combined == 1 ? 7 : 4);
        EXPECT_EQ(child->get_renderer()->get_sharedMaterial(), combined == 1 ? stone : moss);
    }
    EXPECT_EQ(combined, 2);

    // Nothing taking part: nothing made or changed.
    ::GameObject* empty = NewObject("Empty");
    ::GameObject* off = Part(empty, "Off", Shape(4, true), {stone});
    // Only the renderer is switched off; the object stays active with its mesh and material. That
    // alone keeps it out of the merge, so the parent gets no mesh filter and no new child.
    RendererOf(off)->set_enabled(false);
    Add<CombineChildren>(empty)->Start();
    EXPECT_FALSE(VE::Object::op_Implicit(Script(empty)->GetComponent<VE::MeshFilter>()));
    EXPECT_EQ(Script(empty)->get_transform()->get_childCount(), 1);
}

TEST_F(UtilityTest, ExtraMaterialsReuseTheLastSubMesh)
{
    Ref<VE::Material> m1 = NewMaterial("One"), m2 = NewMaterial("Two"), m3 = NewMaterial("Three");
    ::GameObject* parent = NewObject("Parent");
    // Three materials on a mesh of two sub-meshes, so the third has no sub-mesh of its own.
    Part(parent, "Two parts", Shape(4, true, 2), {m1, m2, m3});
    Add<CombineChildren>(parent)->Start();
    Ref<VE::Transform> t = Script(parent)->get_transform();
    std::vector<std::vector<int32_t>> lists;
    // The source part has a mesh filter too, so the name is needed as well to pick out the merged
    // children.
    for (int i = 0; i < t->get_childCount(); ++i)
        if (Ref<VE::MeshFilter> f = t->GetChild(i)->GetComponent<VE::MeshFilter>();
            VE::Object::op_Implicit(f) && objrt::ToUtf8(t->GetChild(i)->get_gameObject()->get_name()) == "Combined mesh")
        {
            Ref<objrt::Array<int32_t>> tri = f->get_sharedMesh()->GetTriangles(0);
            // The indices are copied into plain vectors, so the lists can be compared by value
            // after the loop.
            lists.emplace_back(tri->Data(), tri->Data() + tri->Length());
        }
    // Sub-meshes 0, 1, then 1 again for the third material.
    ASSERT_EQ(lists.size(), 3u);
    // Each material forms its own group with a single source, so no vertices come before it and
    // the indices keep their original values. Material 2 is held to the last sub-mesh, index 1,
    // and repeats its list.
    EXPECT_EQ(lists[0], (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(lists[1], (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(lists[2], (std::vector<int32_t>{1, 3, 2}));
}

TEST_F(UtilityTest, CombineTransformsStreamsAndOffsetsIndices)
{
    // Three meshes of 4, 4 and 3 vertices with 6, 6 and 3 indices, the second without
    // colours, the third turned 90 degrees about y and stretched 2 along x.
    const VE::Matrix4x4 turned =
        VE::Matrix4x4::TRS(VE::Vector3(5, 0, 0), VE::Quaternion::Euler(VE::Vector3(0, 90, 0)), VE::Vector3(2, 1, 1));
    auto combines = objrt::Array<Instance>::New(4);
    (*combines)[0] = Instance{Shape(4, true), 0, VE::Matrix4x4::get_identity()};
    (*combines)[1] = Instance{Shape(4, false), 0, VE::Matrix4x4::get_identity()};
    (*combines)[2] = Instance{nullptr, 0, VE::Matrix4x4::get_identity()}; // skipped by every pass
    (*combines)[3] = Instance{Shape(3, true), 0, turned};
    // Both settings must give the same triangle list, so asking for strips may not change the
    // order or the winding.
    for (bool strips : {false, true})
    {
        Ref<VE::Mesh> merged = MeshCombineUtility::Combine(combines, strips);
        // 4 + 4 + 3 vertices; the entry without a mesh adds none.
        ASSERT_EQ(merged->get_vertexCount(), 11);
        Ref<objrt::Array<int32_t>> indices = merged->GetTriangles(0);
        const std::vector<int32_t> got(indices->Data(), indices->Data() + indices->Length());
        // Each source's indices are raised by the number of vertices before it: 0, 4 and 8. The
        // second quad's {0, 1, 2, 1, 3, 2} becomes {4, 5, 6, 5, 7, 6} and the triangle's {0, 1, 2}
        // becomes {8, 9, 10}. The skipped entry must not move the offset.
        EXPECT_EQ(got, (std::vector<int32_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6, 8, 9, 10})) << strips;
        Ref<objrt::Array<VE::Color>> colours = merged->get_colors();
        ASSERT_EQ(colours->Length(), 11);
        // The tolerance leaves room for colours rounded to a byte per channel, where 0.5 comes
        // back as 128 / 255, about 0.502.
        EXPECT_NEAR((*colours)[0].g, 0.5f, 0.005f);
        // Vertices 4 to 7 belong to the quad without colours. They still need entries, because the
        // merged stream has one colour for each of the 11 vertices.
        for (int i = 4; i < 8; ++i)
            EXPECT_EQ((*colours)[i].a, 0.0f) << "no colours: (0, 0, 0, 0)";
        // Positions by the whole matrix; the normal (1, 0, 0) by the inverse transpose
        // (turned to (0, 0, -1) and renormalised); the tangent's w kept.
        Ref<objrt::Array<VE::Vector3>> positions = merged->get_vertices();
        // Index 9 is the triangle's vertex 1 after the offset of 8. The stretch takes (1, 0, 0) to
        // (2, 0, 0), the turn to (0, 0, -2) and the move to (5, 0, -2).
        const VE::Vector3 p = (*positions)[9]; // (1, 0, 0) of the triangle
        EXPECT_NEAR(p.x, 5.0f, 1e-5f);
        EXPECT_NEAR(p.z, -2.0f, 1e-5f);
        // The inverse transpose halves x where the matrix doubles it: (1, 0, 0) becomes (0.5, 0,
        // 0), then (0, 0, -0.5) after the turn. Only renormalising brings it to length 1.
        const VE::Vector3 n = (*merged->get_normals())[9];
        EXPECT_NEAR(n.x, 0.0f, 1e-5f);
        EXPECT_NEAR(n.z, -1.0f, 1e-5f);
        // The tangent's direction (0, 0, 1) turns to (1, 0, 0). Its w is a sign for the bitangent
        // and not a coordinate, so it must pass through unchanged.
        const VE::Vector4 tangent = (*merged->get_tangents())[9];
        EXPECT_NEAR(tangent.x, 1.0f, 1e-5f);
        EXPECT_EQ(tangent.w, -1.0f);
    }
}

TEST_F(UtilityTest, WaterScrollsItsTwoWaveLayers)
{
    ::GameObject* water = NewObject("Water");
    Ref<VE::GameObject> go = Script(water);
    go->AddComponent<VE::MeshFilter>();
    go->AddComponent(System::String::NewUtf8("MeshRenderer"));
    Ref<VE::Material> material = NewMaterial("Water");
    material->SetVector(System::String::NewUtf8("WaveSpeed"), VE::Vector4(19, 9, -16, -7));
    material->SetFloat(System::String::NewUtf8("_WaveScale"), 0.118f);
    // The shared material is the very object the test keeps, so values the water writes to it can
    // be read back below.
    go->get_renderer()->set_sharedMaterial(material);
    Ref<SA::WaterSimple> simple = Add<SA::WaterSimple>(water);
    // The game clock run fast to 99 s, then at its own pace to 100 s (within a frame).
    GetTimeManager()->SetTimeScale(20.0f);
    // The fast run stops a second early because one frame now covers 20 times its usual step and
    // could otherwise jump past 100 s.
    while (VE::Time::get_time() < 99.0f)
        Frame();
    GetTimeManager()->SetTimeScale(1.0f);
    // Stopping half of a 1/60 s step early lets the last frame land close to 100 s on either side.
    while (VE::Time::get_time() < 100.0f - 1.0f / 120.0f)
        Frame();
    ASSERT_NEAR(VE::Time::get_time(), 100.0f, 0.02f);
    // Called directly, so the offsets belong to the clock value just checked, whatever the last
    // frame had written.
    simple->Update();
    const VE::Vector4 o = material->GetVector(System::String::NewUtf8("_WaveOffset"));
    // The values follow speed × scale × time / 20, wrapped into 0 to 1. At 100 s the factor is
    // 0.118 × 5 = 0.59, so 19 gives 11.21 and leaves 0.21, while -16 gives -9.44 and wraps up to
    // 0.56. The x offset drifts by about 0.11 a second, so 0.02 s of clock error stays within the
    // tolerance.
    EXPECT_NEAR(o.x, 0.21f, 0.005f);
    EXPECT_NEAR(o.y, 0.31f, 0.005f);
    EXPECT_NEAR(o.z, 0.56f, 0.005f);
    EXPECT_NEAR(o.w, 0.87f, 0.005f);
    // The two matrices as the material holds them (column by column).
    auto* native = static_cast<Vanta::Material*>(Object::FindByInstanceID(material->GetInstanceID()));
    ASSERT_NE(native, nullptr);
    // The sheet may not have been built yet, in which case this is null; the assertion stops the
    // test before it is used.
    ShaderLang::PropertySheet* sheet = native->GetPropertiesIfBuilt();
    ASSERT_NE(sheet, nullptr);
    int count = 0;
    const float* first = sheet->FindArray(FastPropertyName("_WaveMatrix"), count);
    ASSERT_TRUE(first && count == 16);
    const float* second = sheet->FindArray(FastPropertyName("_WaveMatrix2"), count);
    ASSERT_TRUE(second && count == 16);
    // Elements 0 and 5 are the x and y scales, 1 / 0.118 = 8.47. The second layer's 3.81 is 0.45
    // times that.
    EXPECT_NEAR(first[0], 8.47f, 0.01f);
    EXPECT_NEAR(first[5], 8.47f, 0.01f);
    EXPECT_NEAR(second[0], 3.81f, 0.01f);
    // In column order, elements 12 and 13 are the x and y translation. The first matrix takes its
    // pair from the offset's x and y, the second from z and w.
    EXPECT_NEAR(first[12], o.x, 1e-5f);
    EXPECT_NEAR(second[13], o.w, 1e-5f);
    // Without a renderer nothing happens.
    ::GameObject* bare = NewObject("Bare");
    // Passes if the call returns, since there is nothing to read back.
    Add<SA::WaterSimple>(bare)->Update();
}

TEST_F(UtilityTest, TriggerCountsDownAndActsOnItsTarget)
{
    using Mode = SA::ActivateTrigger::Mode;
    // Defaults, no target: its own object activated on the first entry only.
    ::GameObject* self = NewObject("Self");
    Ref<SA::ActivateTrigger> once = Add<SA::ActivateTrigger>(self);
    // The trigger's own object is switched off and the method is called directly, so it has to
    // work on an inactive object.
    Script(self)->SetActive(false);
    once->DoActivateTrigger();
    EXPECT_TRUE(Script(self)->get_activeSelf());
    Script(self)->SetActive(false);
    // The first entry used up the default count, so without repeat this one must leave the object
    // off.
    once->DoActivateTrigger();
    EXPECT_FALSE(Script(self)->get_activeSelf()) << "a second entry does nothing";

    // A count of 3: only the third entry fires; with repeat, every one after it.
    ::GameObject* lamp = NewObject("Lamp");
    ::GameObject* gate = NewObject("Gate");
    Ref<SA::ActivateTrigger> third = Add<SA::ActivateTrigger>(gate);
    third->target = Script(lamp);
    third->action = Mode::Deactivate;
    third->triggerCount = 3;
    // The count runs 3, 2, 1, 0 and fires on reaching 0 at entry 3; entry 4 takes it below zero
    // and does nothing. The lamp is switched on before each entry, so that a deactivation can be
    // seen.
    for (int entry = 1; entry <= 4; ++entry)
    {
        Script(lamp)->SetActive(true);
        third->DoActivateTrigger();
        EXPECT_EQ(Script(lamp)->get_activeSelf(), entry != 3) << entry;
    }
    // The count is already below zero here. With repeat set, that no longer blocks the trigger, so
    // the next entry fires at once.
    third->repeatTrigger = true;
    Script(lamp)->SetActive(true);
    third->DoActivateTrigger();
    EXPECT_FALSE(Script(lamp)->get_activeSelf());

    // Replace with a behaviour as target: the copy at its object's pose, the object gone.
    ::GameObject* old = NewObject("Old");
    const InstanceID oldId = old->GetInstanceID();
    Script(old)->get_transform()->set_position(VE::Vector3(2, 3, 4));
    Ref<SA::WaterSimple> behaviour = Add<SA::WaterSimple>(old);
    ::GameObject* prefab = NewObject("Prefab");
    // Another trigger on the same gate. Each is called through its own reference, so the earlier
    // one does not run as well.
    Ref<SA::ActivateTrigger> replace = Add<SA::ActivateTrigger>(gate);
    replace->action = Mode::Replace;
    // The target is a component, so the trigger has to go through it to the object that is
    // replaced.
    replace->target = behaviour;
    replace->source = Script(prefab);
    replace->DoActivateTrigger();
    // The frame lets the old object's destruction complete before its id is looked up.
    Frame();
    EXPECT_EQ(Object::FindByInstanceID(oldId), nullptr);
    Ref<VE::GameObject> copy = VE::GameObject::Find(System::String::NewUtf8("Prefab(Clone)"));
    ASSERT_TRUE(VE::Object::op_Implicit(copy));
    EXPECT_EQ(copy->get_transform()->get_position(), VE::Vector3(2, 3, 4));
    // The copy is removed at once, so it does not stay in the scene for the steps below.
    VE::Object::DestroyImmediate(copy);

    // Enable on a target that is no behaviour, and a target that is neither: nothing.
    Ref<SA::ActivateTrigger> enable = Add<SA::ActivateTrigger>(gate);
    enable->action = Mode::Enable;
    enable->target = Script(lamp);
    // The lamp is a game object and has no enabled state to set. There is no expectation here; the
    // call only has to return.
    enable->DoActivateTrigger();
    Ref<SA::ActivateTrigger> odd = Add<SA::ActivateTrigger>(gate);
    // A transform is neither a game object nor a behaviour. The default action would switch the
    // target on, so the lamp staying off shows that nothing was done.
    odd->target = Script(lamp)->get_transform();
    Script(lamp)->SetActive(false);
    odd->DoActivateTrigger();
    EXPECT_FALSE(Script(lamp)->get_activeSelf());
}

TEST_F(UtilityTest, ChainedTriggersFireWithTheirOwnCounts)
{
    ::GameObject* root = NewObject("Root");
    ::GameObject* child = NewObject("Child", root);
    ::GameObject* a = NewObject("A");
    ::GameObject* b = NewObject("B");
    Ref<SA::ActivateTrigger> first = Add<SA::ActivateTrigger>(NewObject("Plate"));
    first->action = SA::ActivateTrigger::Mode::Trigger;
    first->target = Script(root);
    // Repeat is needed because the plate is entered twice; with its default count of one, the
    // second entry would otherwise not reach the chain.
    first->repeatTrigger = true;
    Ref<SA::ActivateTrigger> onRoot = Add<SA::ActivateTrigger>(root);
    onRoot->action = SA::ActivateTrigger::Mode::Deactivate;
    onRoot->target = Script(a);
    Ref<SA::ActivateTrigger> onChild = Add<SA::ActivateTrigger>(child);
    onChild->action = SA::ActivateTrigger::Mode::Deactivate;
    onChild->target = Script(b);
    onChild->triggerCount = 2;
    // The call reaches the triggers on the target and on its child. The root's count goes from 1
    // to 0 and fires, while the child's goes from 2 to 1 and waits.
    first->DoActivateTrigger();
    EXPECT_FALSE(Script(a)->get_activeSelf()) << "the root's trigger fired on the first";
    EXPECT_TRUE(Script(b)->get_activeSelf()) << "the child's waits for its second";
    first->DoActivateTrigger();
    EXPECT_FALSE(Script(b)->get_activeSelf());
    // Every entry lowers the count, even when nothing fires. After two entries the root's default
    // of 1 stands at -1, and the child's 2 has just reached 0, the value at which it fired.
    EXPECT_EQ(onRoot->triggerCount, -1);
    EXPECT_EQ(onChild->triggerCount, 0);
}
} // namespace
} // namespace effect_pack_test

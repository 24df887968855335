// Writes the seed levels of the whole-load fuzz target into the folder given on the
// command line: cameras on the vertex-lit and light pre-pass paths, one with an image
// filter script; game objects in a hierarchy with script components of the target's
// script classes, their script assets and a text asset, with script fields that
// name objects of the right class, of the wrong class and objects that do not exist;
// a level of lights (directional, spot, and one with a type and range no light has);
// and levels with scene settings (with occlusion bytes), render settings and renderers
// claimed by LOD groups; a level of lighting settings (lightmap settings naming a probe
// set with a damaged cell and lightmaps that do not resolve, a probe-lit renderer with a
// lightmap index and an anchor, a camera with a Skybox, occlusion areas and portals and a
// light probe group); a level of shadows (a camera, shadow-casting directional, spot and
// point lights, a casting and a receiving renderer, and an orthographic projector with an
// empty depth range that ignores the receiver's layer).
// Run by hand when the script classes change; its output is the committed corpus.
#include "fuzz/scene_load_scripts.h"

#include "runtime/core/threads/Thread.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/player/TextAsset.h"
#include "runtime/render/Camera.h"
#include "runtime/render/RenderServices.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/MeshTestSupport.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/culling/LODGroup.h"
#include "runtime/render/culling/SceneSettings.h"
#include "runtime/render/Skybox.h"
#include "runtime/render/culling/OcclusionPortal.h"
#include "runtime/render/lighting/LightProbesTestSupport.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/render/Projector.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/Shader.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using fuzz_scene::FieldsBehaviour;
using fuzz_scene::OtherBehaviour;
using objrt::Ref;

// Attaches a script component by the general RiziBehaviour class ID, with the script class passed
// beside it to say which script it runs. The result is null when nothing was added or the
// component is of another type; the error text is not passed on, so callers have to test the
// pointer.
RiziBehaviour* AddScript(GameObject& gameObject, ScriptingClass* klass)
{
    std::string error;
    Component* added = AddComponentWithRequirements(gameObject, kClassRiziBehaviour,
                                                    reinterpret_cast<ScriptingClassPtr>(klass), &error);
    return dynamic_cast<RiziBehaviour*>(added);
}

// Views the component's script object as T. The cast is unchecked, so T must be the class the
// component was added with, and behaviour must not be null. A component without a script object
// gives null, which WriteLevel tests for before it touches any field.
template <class T>
T* Script(RiziBehaviour* behaviour)
{
    return static_cast<T*>(behaviour->GetInstance());
}

// Stores any wrapper in a reference field, whatever the field's class: what a damaged
// or crafted file can name.
template <class Field>
void StoreAny(Ref<Field>& field, ScriptingObject* wrapper)
{
    // Copying the pointer's bytes gets past Ref's compile-time type, which would refuse a wrapper
    // of another class. It relies on Ref keeping just that one pointer, at its start; a Ref with
    // more state would be left half written.
    std::memcpy(static_cast<void*>(&field), &wrapper, sizeof(wrapper));
}

// Picks which objects WriteLevel stores in the reference fields. The object graph and the plain
// fields are the same for all three kinds, and Missing also appends one handmade component record.
enum class Kind
{
    Consistent,     // every reference names an object of the field's class
    WrongClasses,   // references name objects of other classes
    Missing,        // references name objects the file does not hold
};

// Builds the level from live objects, fills the script fields through the script objects
// themselves, writes everything to path and destroys it again. Going through live objects means
// the engine's own serialization lays out the script data, so the seed follows the script classes
// when their fields change. Returns false when a script component could not be made or the file
// could not be written.
bool WriteLevel(const std::string& path, Kind kind)
{
    ScriptingClass* fieldsClass = FieldsBehaviour::StaticClass();
    ScriptingClass* otherClass = OtherBehaviour::StaticClass();
    // The script assets and the text asset belong to no game object, so destroying the hierarchies
    // does not take them along; each is destroyed by name at the end.
    RiziScript* fieldsScript = CreateRiziScriptForClass(fieldsClass);
    RiziScript* otherScript = CreateRiziScriptForClass(otherClass);
    auto* notes = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, 0));
    notes->SetName("notes");
    notes->AssignScriptText("line one\nline two\n");

    GameObject* root = objects_test::NewGameObjectWithTransform("root");
    GameObject* child = objects_test::NewGameObjectWithTransform("child", root);
    GameObject* other = objects_test::NewGameObjectWithTransform("other");
    RiziBehaviour* fields = AddScript(*root, fieldsClass);
    RiziBehaviour* peer = AddScript(*other, otherClass);
    // The components are tested before Script is called on them, as it dereferences its argument;
    // the script objects are tested because the lines below write straight into their fields.
    if (!fields || !peer || !Script<FieldsBehaviour>(fields) || !Script<OtherBehaviour>(peer))
        return false;

    FieldsBehaviour* f = Script<FieldsBehaviour>(fields);
    f->count = 3;
    f->title = System::String::NewUtf8("seed");
    f->offset = VantaEngine::Vector3(1.0f, 2.0f, 3.0f);
    // Two entries in the list and a count of 3 give Update something to add up: the first call
    // makes the count 5.
    f->numbers = objrt::New<System::Collections::Generic::List<int32_t>>();
    f->numbers->Add(1);
    f->numbers->Add(2);
    f->link = objrt::New<fuzz_scene::Link>();
    f->link->weight = 5;
    // Turns an engine object into the script object that stands for it, which is what a reference
    // field holds. The script objects f and o are stored directly below, since they already are of
    // that kind.
    auto wrapper = [](Object* object) { return GetScriptingWrapper(object); };
    // The arrays and the link above are made for every kind, so in the Missing level they are
    // still present and only the references inside them stay null.
    f->targets = objrt::Array<Ref<VantaEngine::Transform>>::New(2);
    OtherBehaviour* o = Script<OtherBehaviour>(peer);
    o->owners = objrt::Array<Ref<VantaEngine::GameObject>>::New(2);
    switch (kind)
    {
    case Kind::Consistent:
        StoreAny(f->target, wrapper(child->GetTransformComponent()));
        StoreAny(f->owner, wrapper(other));
        StoreAny(f->anything, wrapper(notes));
        StoreAny(f->link->node, wrapper(child->GetTransformComponent()));
        StoreAny((*f->targets)[0], wrapper(root->GetTransformComponent()));
        StoreAny((*f->targets)[1], wrapper(child->GetTransformComponent()));
        // The peer field is declared as FieldsBehaviour and f is one, so Start can follow it to
        // the target field. In the WrongClasses case the same field gets o, the component's own
        // script object, which has no such field.
        StoreAny(o->peer, f);
        StoreAny((*o->owners)[0], wrapper(root));
        StoreAny((*o->owners)[1], wrapper(other));
        break;
    case Kind::WrongClasses:
        // Transforms and game objects trade places here: target, a transform field, gets a game
        // object, and owner, a game object field, gets a transform. The remaining fields get
        // assets or script objects, so the loader meets mismatches in single fields, in array
        // elements and inside the nested link.
        StoreAny(f->target, wrapper(other));
        StoreAny(f->owner, wrapper(child->GetTransformComponent()));
        StoreAny(f->anything, wrapper(fieldsScript));
        StoreAny(f->link->node, wrapper(notes));
        StoreAny((*f->targets)[0], wrapper(root));
        StoreAny((*f->targets)[1], o);
        StoreAny(o->peer, o);
        StoreAny((*o->owners)[0], wrapper(child->GetTransformComponent()));
        StoreAny((*o->owners)[1], f);
        break;
    case Kind::Missing:
        break; // the references are written as null and the file names nothing
    }

    serialized::SerializedFileWriter writer;
    // Path IDs follow the order of this list: the two script assets are 1 and 2, the notes 3, root
    // 4, its transform 5, its script component 6, and so on up to the peer at 11. The handmade
    // record below names root by number, so reordering the list means changing that number too.
    int64_t pathID = 1;
    for (Object* object : {static_cast<Object*>(fieldsScript), static_cast<Object*>(otherScript),
                           static_cast<Object*>(notes), static_cast<Object*>(root),
                           static_cast<Object*>(root->GetTransformComponent()), static_cast<Object*>(fields),
                           static_cast<Object*>(child), static_cast<Object*>(child->GetTransformComponent()),
                           static_cast<Object*>(other), static_cast<Object*>(other->GetTransformComponent()),
                           static_cast<Object*>(peer)})
        writer.AddObject(pathID++, *object);
    if (kind == Kind::Missing)
    {
        // The script component of the root names a script asset the file lacks.
        serialized::FieldWriter missing;
        // Path 4 is root. The record is built field by field because a live component could not be
        // made to name an absent script; with 12 objects in the file, path 99 matches none. Root's
        // own record was taken from the live object, so it does not list this component.
        missing.PPtr(0, 4);
        missing.UInt8(1);
        // The single byte before this would leave the next reference unaligned; the padding has to
        // sit where the reader expects it, or all later fields shift.
        missing.Align();
        missing.PPtr(0, 99);
        missing.String("");
        writer.AddObject(pathID++, kClassRiziBehaviour, missing.Bytes());
    }
    // The result is kept while the objects are torn down, so a failed write still cleans up.
    bool written = writer.WriteToFile(path);
    // Destroying root takes child with it, as child was created under root; other is a hierarchy
    // of its own. The script assets go last, after the components that use them.
    objects_test::DestroyHierarchy(root);
    objects_test::DestroyHierarchy(other);
    DestroyObjectNow(notes);
    DestroyObjectNow(fieldsScript);
    DestroyObjectNow(otherScript);
    return written;
}

// Scene settings with occlusion bytes (and a renderer and a portal reference the file
// lacks) and render settings with fog on.
bool WriteSettingsLevel(const std::string& path)
{
    serialized::SerializedFileWriter writer;
    serialized::FieldWriter scene;
    // A byte array is written as its length and then its bytes, so this 6 must match the number of
    // bytes in the loop. Length and bytes take 4 + 6 = 10 bytes, which is why Align has to come
    // before the next count.
    scene.UInt32(6);
    for (uint8_t byte : {1, 2, 3, 4, 5, 6})
        scene.UInt8(byte);
    scene.Align();
    // Each of the two lists is a count of 1 followed by one reference. The file holds only paths 1
    // and 2, so paths 7 and 8 lead nowhere.
    scene.UInt32(1);
    scene.PPtr(0, 7);
    scene.UInt32(1);
    scene.PPtr(0, 8);
    writer.AddObject(1, SceneSettings::kClassID, scene.Bytes());
    auto* render = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, 0));
    // Reset comes before the fog fields so that the defaults it sets cannot overwrite them.
    render->Reset();
    render->m_Fog = true;
    render->m_FogMode = 1;
    render->m_LinearFogStart = 5;
    render->m_LinearFogEnd = 50;
    writer.AddObject(2, *render);
    bool written = writer.WriteToFile(path);
    DestroyObjectNow(render);
    return written;
}

// Two LOD groups listing the same objects (a mesh renderer, a game object, a transform),
// one of them disabled; and a group written with ten levels, more than a group keeps,
// whose references name the renderer and an object the file lacks.
bool WriteLODLevel(const std::string& path)
{
    // The three game objects are separate roots, so each has to be destroyed on its own. The
    // renderer and the groups are added as components and go with their owners.
    GameObject* first = objects_test::NewGameObjectWithTransform("first");
    GameObject* second = objects_test::NewGameObjectWithTransform("second");
    GameObject* drawn = objects_test::NewGameObjectWithTransform("drawn");
    Object* renderer = Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0);
    renderer->Reset();
    drawn->AddComponentInternal(static_cast<Component*>(renderer));
    // Fills each level the group has after its reset with the whole list. GetLODs is read into a
    // local copy, so the change only takes effect through SetLODs. The references are made from
    // instance IDs alone, which carry no class; that is how a game object or a transform gets into
    // a list meant for renderers.
    auto addGroup = [](GameObject& owner, const std::vector<Object*>& listed, bool enabled) {
        auto* group = static_cast<LODGroup*>(Object::Produce(LODGroup::kClassID, 0, kMemBaseObject, 0));
        group->Reset();
        group->ResetWithContext();
        std::vector<LOD> lods = group->GetLODs();
        for (LOD& lod : lods)
            for (Object* object : listed)
                lod.renderers.push_back(LODRenderer{PPtr<Renderer>::FromInstanceID(object->GetInstanceID())});
        group->SetLODs(lods);
        group->SetScreenRelativeTransitionHeight(0.1f);
        group->SetEnabled(enabled);
        owner.AddComponentInternal(group);
        return group;
    };
    // Both groups claim the renderer and the second object's transform, so loading has to settle
    // two claims on one renderer, one of them from a disabled group. Group a also lists the game
    // object that group b sits on, and b lists a's.
    LODGroup* a = addGroup(*first, {renderer, second, second->GetTransformComponent()}, true);
    LODGroup* b = addGroup(*second, {second->GetTransformComponent(), renderer, first}, false);

    serialized::SerializedFileWriter writer;
    // Numbering by position gives first path 1, group a path 3, group b path 6 and the renderer
    // path 9. The handmade group below uses 1 and 9 as plain numbers, so this order must stay as
    // it is.
    int64_t pathID = 1;
    for (Object* object : {static_cast<Object*>(first), static_cast<Object*>(first->GetTransformComponent()),
                           static_cast<Object*>(a), static_cast<Object*>(second),
                           static_cast<Object*>(second->GetTransformComponent()), static_cast<Object*>(b),
                           static_cast<Object*>(drawn), static_cast<Object*>(drawn->GetTransformComponent()),
                           renderer})
        writer.AddObject(pathID++, *object);
    // Written as raw fields because a live group would not keep ten levels. The order and width of
    // the fields must match what LODGroup reads, as nothing in the record names them.
    serialized::FieldWriter many;
    many.PPtr(0, 1); // on the first game object
    many.Float(0);
    many.Float(0);
    many.Float(0);
    many.Float(2);
    many.Float(0.05f);
    // The level count must equal the number of turns of the loop below; a different value would
    // make the reader take later bytes for levels or stop short.
    many.UInt32(10);
    for (int level = 0; level < 10; ++level)
    {
        // The heights fall in even steps, from 0.9 at level 0 to 0.9 - 0.72 = 0.18 at level 9, so
        // the levels are in descending order and only their number is out of the ordinary.
        many.Float(0.9f - 0.08f * static_cast<float>(level));
        many.UInt32(1);
        // Odd levels name path 9 and even ones path 77, so five of the ten references resolve and
        // five do not, in turn.
        many.PPtr(0, level % 2 ? 9 : 77); // the renderer, or nothing
    }
    many.UInt8(1);
    many.Align();
    writer.AddObject(pathID++, LODGroup::kClassID, many.Bytes());
    bool written = writer.WriteToFile(path);
    objects_test::DestroyHierarchy(first);
    objects_test::DestroyHierarchy(second);
    objects_test::DestroyHierarchy(drawn);
    return written;
}
}

namespace
{
// Makes a light with default settings and hands it to the game object, which owns it from then on:
// destroying the hierarchy destroys the light. The type is a plain int, so a value outside the
// kLight constants can be passed. It is set after Reset, which would otherwise put the default
// back.
Light* AddLight(GameObject& gameObject, int type)
{
    auto* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, 0));
    light->Reset();
    light->SetType(type);
    gameObject.AddComponentInternal(light);
    return light;
}

// Writes three lights, each on its own game object: an ordinary directional one, a spot with a
// narrow cone and short range, and one with values the loader has to cope with. The objects are
// never activated here.
bool WriteLightLevel(const std::string& path)
{
    GameObject* sun = objects_test::NewGameObjectWithTransform("sun");
    GameObject* lamp = objects_test::NewGameObjectWithTransform("lamp");
    GameObject* odd = objects_test::NewGameObjectWithTransform("odd");
    lamp->GetTransformComponent()->SetPosition(Vector3f(0, 2, 5));
    Light* sunLight = AddLight(*sun, kLightDirectional);
    sunLight->SetShadowType(2);
    Light* spot = AddLight(*lamp, kLightSpot);
    spot->SetRange(5);
    spot->SetSpotAngle(45);
    spot->SetRenderMode(kLightRenderImportant);
    Light* oddLight = AddLight(*odd, 9);
    // NaN answers false to every ordered comparison, so a check such as range < 0 does not catch
    // it, and it spreads through any bounds computed from it.
    oddLight->SetRange(std::numeric_limits<float>::quiet_NaN());

    serialized::SerializedFileWriter writer;
    int64_t pathID = 1;
    // Each game object is followed by its transform, giving paths 1 to 6; the lights come after
    // them as 7, 8 and 9.
    for (GameObject* gameObject : {sun, lamp, odd})
    {
        writer.AddObject(pathID++, *gameObject);
        writer.AddObject(pathID++, *gameObject->GetTransformComponent());
    }
    for (Light* light : {sunLight, spot, oddLight})
        writer.AddObject(pathID++, *light);
    const bool written = writer.WriteToFile(path);
    for (GameObject* gameObject : {sun, lamp, odd})
        objects_test::DestroyHierarchy(gameObject);
    return written;
}
// Two cameras in corners of the screen, one on the vertex-lit path and one on the light
// pre-pass path with an image filter script, a light and a renderer-less game object.
bool WriteCameraLevel(const std::string& path)
{
    // The script asset is created apart from the scene and written first, as path 1. It is
    // destroyed last, once the component that uses it is gone.
    RiziScript* filterScript = CreateRiziScriptForClass(fuzz_scene::FilterBehaviour::StaticClass());
    GameObject* vertexLit = objects_test::NewGameObjectWithTransform("vertex-lit camera");
    GameObject* prePass = objects_test::NewGameObjectWithTransform("pre-pass camera");
    GameObject* sun = objects_test::NewGameObjectWithTransform("sun");
    Camera* cameras[2] = {};
    int index = 0;
    // The index picks the settings of each camera: the first gets path 0, a rectangle starting at
    // x 0 and depth 0; the second gets path 2, a rectangle starting at x 0.5 and depth 1. Both
    // rectangles are half the screen wide and high, so the pictures lie side by side. The index
    // moves on only in the last line, after all its uses.
    for (GameObject* gameObject : {vertexLit, prePass})
    {
        auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
        camera->Reset();
        gameObject->AddComponentInternal(camera);
        camera->SetRenderingPath(index == 0 ? 0 : 2);
        camera->SetRect(Rectf(index == 0 ? 0.0f : 0.5f, 0.0f, 0.5f, 0.5f));
        camera->SetDepth(static_cast<float>(index));
        cameras[index++] = camera;
    }
    Light* light = AddLight(*sun, kLightPoint);
    light->SetRange(10);
    // The filter has to sit on the same game object as the pre-pass camera, since it works on the
    // picture of the camera beside it. Its material is left unset, so OnRenderImage takes the
    // plain copy.
    RiziBehaviour* filter = AddScript(*prePass, fuzz_scene::FilterBehaviour::StaticClass());
    if (!filter)
        return false;

    serialized::SerializedFileWriter writer;
    int64_t pathID = 1;
    writer.AddObject(pathID++, *filterScript);
    for (GameObject* gameObject : {vertexLit, prePass, sun})
    {
        writer.AddObject(pathID++, *gameObject);
        writer.AddObject(pathID++, *gameObject->GetTransformComponent());
    }
    for (Object* object : {static_cast<Object*>(cameras[0]), static_cast<Object*>(cameras[1]),
                           static_cast<Object*>(light), static_cast<Object*>(filter)})
        writer.AddObject(pathID++, *object);
    const bool written = writer.WriteToFile(path);
    for (GameObject* gameObject : {vertexLit, prePass, sun})
        objects_test::DestroyHierarchy(gameObject);
    DestroyObjectNow(filterScript);
    return written;
}
// Writes the lighting data that renderers look up by index or reference, with some of those links
// deliberately leading astray, plus a renderer and a camera that use them. The settings and the
// probe set stand alone; the other components hang on two game objects, one drawn and one viewing.
bool WriteLightingLevel(const std::string& path)
{
    auto* probes = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, 0));
    probe_test::BuildUnitTetrahedron(*probes);
    // The damage is done after the set is built, as building fills in the cells. A neighbour index
    // of 1000 and a probe index of 9 both point outside so small a set, so a walk from cell to
    // cell or a blend of a cell's probes must check them first.
    probes->m_Tetrahedra[1].neighbors[0] = 1000;
    probes->m_Tetrahedra[2].indices[1] = 9;
    auto* settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, 0));
    settings->SetLightProbes(probes);
    std::vector<LightmapData> lightmaps(2);
    // Entry 0 keeps an empty reference, while entry 1 names the settings object itself: an object
    // that exists but has the wrong class. The renderer below uses lightmap index 1, so its lookup
    // is in range and ends at this entry.
    lightmaps[1].m_Lightmap = PPtr<Texture2D>::FromInstanceID(settings->GetInstanceID()); // not a texture
    settings->SetLightmaps(lightmaps);
    settings->SetLightmapsMode(kLightmapsModeDirectional);

    GameObject* drawn = objects_test::NewGameObjectWithTransform("probe-lit");
    auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    drawn->AddComponentInternal(renderer);
    renderer->SetUseLightProbes(true);
    renderer->SetLightmapIndex(1);
    // The anchor is the renderer's own transform, so the reference resolves within the file,
    // unlike the lightmaps.
    renderer->SetLightProbeAnchor(drawn->GetTransformComponent());
    GameObject* viewer = objects_test::NewGameObjectWithTransform("sky camera");
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
    camera->Reset();
    viewer->AddComponentInternal(camera);
    auto* sky = static_cast<Skybox*>(Object::Produce(Skybox::kClassID, 0, kMemBaseObject, 0));
    viewer->AddComponentInternal(sky);
    auto* area = static_cast<OcclusionArea*>(Object::Produce(OcclusionArea::kClassID, 0, kMemBaseObject, 0));
    area->Reset();
    viewer->AddComponentInternal(area);
    auto* portal = static_cast<OcclusionPortal*>(Object::Produce(OcclusionPortal::kClassID, 0, kMemBaseObject, 0));
    portal->m_Open = false;
    drawn->AddComponentInternal(portal);
    auto* group = static_cast<LightProbeGroup*>(Object::Produce(LightProbeGroup::kClassID, 0, kMemBaseObject, 0));
    drawn->AddComponentInternal(group);

    serialized::SerializedFileWriter writer;
    int64_t pathID = 1;
    // The settings are path 1 and the probe set they refer to path 2, followed by each game object
    // with its transform and components.
    for (Object* object : {static_cast<Object*>(settings), static_cast<Object*>(probes),
                           static_cast<Object*>(drawn), static_cast<Object*>(drawn->GetTransformComponent()),
                           static_cast<Object*>(renderer), static_cast<Object*>(portal), static_cast<Object*>(group),
                           static_cast<Object*>(viewer), static_cast<Object*>(viewer->GetTransformComponent()),
                           static_cast<Object*>(camera), static_cast<Object*>(sky), static_cast<Object*>(area)})
        writer.AddObject(pathID++, *object);
    const bool written = writer.WriteToFile(path);
    objects_test::DestroyHierarchy(drawn);
    objects_test::DestroyHierarchy(viewer);
    // Neither of these is a component, so they are destroyed by hand, the settings before the
    // probes they refer to.
    DestroyObjectNow(settings);
    DestroyObjectNow(probes);
    return written;
}

// Writes a scene with three kinds of shadow-casting light, one renderer that only casts and one
// that only receives. The renderers get no mesh filter and no material that resolves, so this seed
// covers objects with shadow flags but nothing to draw; WriteShadowMapLevel writes the drawable
// counterpart.
bool WriteShadowLevel(const std::string& path)
{
    GameObject* viewer = objects_test::NewGameObjectWithTransform("camera");
    viewer->GetTransformComponent()->SetPosition(Vector3f(0, 1, -10));
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
    camera->Reset();
    viewer->AddComponentInternal(camera);

    GameObject* sun = objects_test::NewGameObjectWithTransform("sun");
    // The quaternion is given as x, y, z, w and holds the sine and cosine of half the angle:
    // 0.4226 and 0.9063 belong to 25 degrees, so the sun is turned 50 degrees about x.
    sun->GetTransformComponent()->SetRotation(Quaternionf(0.42261826f, 0, 0, 0.90630779f));
    GameObject* lamp = objects_test::NewGameObjectWithTransform("lamp");
    lamp->GetTransformComponent()->SetPosition(Vector3f(0, 4, 2));
    // Equal sine and cosine mean a half angle of 45 degrees, a turn of 90 about x, which swings
    // the z axis to point straight down.
    lamp->GetTransformComponent()->SetRotation(Quaternionf(0.70710678f, 0, 0, 0.70710678f));
    GameObject* bulb = objects_test::NewGameObjectWithTransform("bulb");
    bulb->GetTransformComponent()->SetPosition(Vector3f(1, 2, 3));
    Light* sunLight = AddLight(*sun, kLightDirectional);
    sunLight->SetShadowType(1);
    Light* spot = AddLight(*lamp, kLightSpot);
    spot->SetRange(8);
    spot->SetShadowType(2);
    spot->SetRenderMode(kLightRenderImportant);
    Light* point = AddLight(*bulb, kLightPoint);
    point->SetRange(6);
    point->SetShadowType(1);
    point->SetRenderMode(kLightRenderImportant);

    GameObject* caster = objects_test::NewGameObjectWithTransform("caster");
    caster->GetTransformComponent()->SetPosition(Vector3f(0, 3, 3));
    GameObject* receiver = objects_test::NewGameObjectWithTransform("receiver");
    receiver->GetTransformComponent()->SetPosition(Vector3f(0, 1, 6));
    receiver->GetTransformComponent()->SetLocalScale(Vector3f(8, 4, 1));
    // This layer and the projector's ignore mask below belong together; changing one without the
    // other would bring the receiver back under the projector.
    receiver->SetLayer(3);
    MeshRenderer* renderers[2] = {};
    int index = 0;
    for (GameObject* gameObject : {caster, receiver})
    {
        auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
        renderer->Reset();
        gameObject->AddComponentInternal(renderer);
        renderer->SetMaterialCount(2); // slots that resolve to nothing
        // The first turn handles the caster, which casts and does not receive; the second handles
        // the receiver, with the flags the other way round.
        renderer->SetCastShadows(index == 0);
        renderer->SetReceiveShadows(index == 1);
        renderers[index++] = renderer;
    }
    GameObject* slide = objects_test::NewGameObjectWithTransform("projector");
    auto* projector = static_cast<Projector*>(Object::Produce(Projector::kClassID, 0, kMemBaseObject, 0));
    projector->Reset();
    slide->AddComponentInternal(projector);
    projector->SetOrthographic(true);
    // Near and far are both 5, so a projection matrix that divides by far minus near would divide
    // by zero.
    projector->SetNearClipPlane(5.0f);
    projector->SetFarClipPlane(5.0f);
    // The mask has one bit per layer: 1 << 3 is 8, which leaves out layer 3 and no other.
    projector->SetIgnoreLayers(1u << 3);

    serialized::SerializedFileWriter writer;
    int64_t pathID = 1;
    // Seven game objects with their transforms take paths 1 to 14, and the components follow as 15
    // to 21.
    for (GameObject* gameObject : {viewer, sun, lamp, bulb, caster, receiver, slide})
    {
        writer.AddObject(pathID++, *gameObject);
        writer.AddObject(pathID++, *gameObject->GetTransformComponent());
    }
    for (Object* object : {static_cast<Object*>(camera), static_cast<Object*>(sunLight), static_cast<Object*>(spot),
                           static_cast<Object*>(point), static_cast<Object*>(renderers[0]),
                           static_cast<Object*>(renderers[1]), static_cast<Object*>(projector)})
        writer.AddObject(pathID++, *object);
    const bool written = writer.WriteToFile(path);
    for (GameObject* gameObject : {viewer, sun, lamp, bulb, caster, receiver, slide})
        objects_test::DestroyHierarchy(gameObject);
    return written;
}

// A pass of the shadowed seed shader: one sub-program per keyword set and GLES flavour;
// the programs only need to be there (the fuzz device's programs are stand-ins).
std::string SeedPass(const char* lightMode, const std::vector<std::string>& keywordSets)
{
    // Returns the text of one pass, with two sub-programs for each keyword set. Keywords must
    // arrive with their own quotes, several in one string separated by spaces, because the string
    // is pasted in as it is.
    std::string text = std::string("        Pass {\n            Tags { \"LightMode\" = \"") + lightMode +
                       "\" }\n            Program \"vp\" {\n";
    for (const std::string& keywords : keywordSets)
        for (bool es3 : {false, true})
        {
            text += std::string("                SubProgram \"") + (es3 ? "gles3 " : "gles ") + "\" {\n";
            // An empty set writes no Keywords line at all, which makes the variant that applies
            // without any keyword.
            if (!keywords.empty())
                text += "                    Keywords { " + keywords + " }\n";
            // The quote opened after the Bind line holds the whole program and is closed after the
            // final #endif. The flavours differ where the language does: ES3 declares its input
            // with in and its own output variable, while the older one uses attribute and
            // gl_FragColor.
            text += std::string("                    Bind \"vertex\" Vertex\n                    \"") +
                    (es3 ? "!!GLES3\n#ifdef VERTEX\nin" : "!!GLES\n#ifdef VERTEX\nattribute") +
                    " vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n" +
                    (es3 ? "out mediump vec4 _glesFragColor;\nvoid main() { _glesFragColor = vec4(1.0); }\n"
                         : "void main() { gl_FragColor = vec4(1.0); }\n") +
                    "#endif\n\"\n                }\n";
        }
    return text + "            }\n        }\n";
}

// A camera over a receiving backdrop and a casting quad (meshes and a shader with base,
// additive and caster passes and their shadow variants) under a hard-shadowed sun, a
// soft-shadowed spot light and a point light, with a projector: on a device with
// shadows every light renders its map.
bool WriteShadowMapLevel(const std::string& path)
{
    // The sets of three, four and two keyword combinations give 6 + 8 + 4 = 18 sub-programs.
    const std::string text = "Shader \"Seed/Shadow Maps\" {\n    SubShader {\n" +
                             SeedPass("ForwardBase", {"\"SHADOWS_OFF\"", "\"SHADOWS_SCREEN\"",
                                                      "\"SHADOWS_SCREEN\" \"SHADOWS_NATIVE\""}) +
                             SeedPass("ForwardAdd", {"\"SHADOWS_OFF\"", "\"SHADOWS_DEPTH\"",
                                                     "\"SHADOWS_DEPTH\" \"SHADOWS_NATIVE\"", "\"SHADOWS_CUBE\""}) +
                             SeedPass("ShadowCaster", {"", "\"SHADOWS_CUBE\""}) + "    }\n}\n";
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Text the parser refuses ends the run here, before any file is written.
    if (!shader->SetScriptText(text, false))
        return false;
    auto* material = static_cast<Vanta::Material*>(
        Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->SetShader(shader);
    Mesh* quad = mesh_test::MakeQuad("SeedQuad");

    GameObject* viewer = objects_test::NewGameObjectWithTransform("camera");
    viewer->GetTransformComponent()->SetPosition(Vector3f(0, 1, -4));
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
    camera->Reset();
    viewer->AddComponentInternal(camera);
    GameObject* sun = objects_test::NewGameObjectWithTransform("sun");
    sun->GetTransformComponent()->SetRotation(Quaternionf(0.42261826f, 0, 0, 0.90630779f));
    GameObject* lamp = objects_test::NewGameObjectWithTransform("lamp");
    lamp->GetTransformComponent()->SetPosition(Vector3f(-1, 3, 0));
    // Here the half angle is 15 degrees (sine 0.2588, cosine 0.9659), so the spot light is tilted
    // 30 degrees about x.
    lamp->GetTransformComponent()->SetRotation(Quaternionf(0.25881905f, 0, 0, 0.96592583f));
    GameObject* bulb = objects_test::NewGameObjectWithTransform("bulb");
    bulb->GetTransformComponent()->SetPosition(Vector3f(1, 2, 1));
    Light* sunLight = AddLight(*sun, kLightDirectional);
    sunLight->SetShadowType(1);
    Light* spot = AddLight(*lamp, kLightSpot);
    spot->SetRange(20);
    spot->SetSpotAngle(90);
    spot->SetShadowType(2);
    spot->SetRenderMode(kLightRenderImportant);
    Light* point = AddLight(*bulb, kLightPoint);
    point->SetRange(15);
    point->SetShadowType(1);
    point->SetRenderMode(kLightRenderImportant);

    GameObject* caster = objects_test::NewGameObjectWithTransform("caster");
    caster->GetTransformComponent()->SetPosition(Vector3f(0, 2, 3));
    GameObject* receiver = objects_test::NewGameObjectWithTransform("receiver");
    receiver->GetTransformComponent()->SetPosition(Vector3f(0, 1, 6));
    receiver->GetTransformComponent()->SetLocalScale(Vector3f(8, 4, 1));
    // Collects the components in the order they are to be written, so that creating them and
    // numbering them cannot drift apart.
    std::vector<Object*> components;
    for (GameObject* gameObject : {caster, receiver})
    {
        auto* filter = static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, 0));
        filter->Reset();
        gameObject->AddComponentInternal(filter);
        // Both renderers share one mesh and one material, so the file needs a single copy of each
        // and the shared references are exercised too.
        filter->SetSharedMesh(quad);
        auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
        renderer->Reset();
        gameObject->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Vanta::Material>(material));
        renderer->SetCastShadows(gameObject == caster);
        renderer->SetReceiveShadows(gameObject == receiver);
        components.push_back(filter);
        components.push_back(renderer);
    }
    GameObject* slide = objects_test::NewGameObjectWithTransform("projector");
    slide->GetTransformComponent()->SetPosition(Vector3f(0, 1, 0));
    auto* projector = static_cast<Projector*>(Object::Produce(Projector::kClassID, 0, kMemBaseObject, 0));
    projector->Reset();
    slide->AddComponentInternal(projector);
    projector->SetMaterial(material);
    projector->SetOrthographic(true);
    projector->SetOrthographicSize(2.0f);
    // The projector stands at z 0, so a far plane of 20 takes in the quads at z 3 and z 6.
    projector->SetFarClipPlane(20.0f);
    for (Object* object : {static_cast<Object*>(camera), static_cast<Object*>(sunLight), static_cast<Object*>(spot),
                           static_cast<Object*>(point), static_cast<Object*>(projector)})
        components.push_back(object);

    // Active, so that the level's camera renders, its lights and renderers join the scene.
    for (GameObject* gameObject : {viewer, sun, lamp, bulb, caster, receiver, slide})
        gameObject->Activate();

    // Shader, material and mesh are paths 1 to 3, the seven game objects with their transforms 4
    // to 17, and the nine components 18 to 26.
    serialized::SerializedFileWriter writer;
    int64_t pathID = 1;
    for (Object* object : {static_cast<Object*>(shader), static_cast<Object*>(material), static_cast<Object*>(quad)})
        writer.AddObject(pathID++, *object);
    const std::vector<GameObject*> gameObjects = {viewer, sun, lamp, bulb, caster, receiver, slide};
    for (GameObject* gameObject : gameObjects)
    {
        writer.AddObject(pathID++, *gameObject);
        writer.AddObject(pathID++, *gameObject->GetTransformComponent());
    }
    for (Object* object : components)
        writer.AddObject(pathID++, *object);
    const bool written = writer.WriteToFile(path);
    for (GameObject* gameObject : gameObjects)
        objects_test::DestroyHierarchy(gameObject);
    // The shared assets go after the hierarchies whose components use them, and the material
    // before the shader it refers to.
    DestroyObjectNow(quad);
    DestroyObjectNow(material);
    DestroyObjectNow(shader);
    return written;
}
} // namespace

// Starts enough of the engine to create and serialize objects, then writes the ten seed levels.
// The exit code is 0 when all were written, 1 when one failed and 2 for a wrong command line.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // The start-up follows the fuzz target's order, with the scripting hooks in place before the
    // runtime starts. No frames are run here, so no graphics device is set up and the render step
    // is not put back after the fixture.
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    InstallRenderServices();
    InitScriptingRuntime();
    player_test::PlayerFixture player;
    auto* registry = static_cast<RiziManager*>(
        Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The names have to be set before PostLoad, which works from them. Both come before the first
    // WriteLevel, which needs the script classes to be known.
    registry->SetAssemblyNames(fuzz_scene::kAssemblies);
    registry->PostLoad(0);
    const std::string folder = argv[1];
    // The chain stops at the first level that fails: later ones are not attempted, and files
    // already written stay in the folder.
    bool ok = WriteLevel(folder + "/seed-scripts-consistent", Kind::Consistent) &&
              WriteLevel(folder + "/seed-scripts-wrong-classes", Kind::WrongClasses) &&
              WriteLevel(folder + "/seed-scripts-missing", Kind::Missing) &&
              WriteLightLevel(folder + "/seed-lights") &&
              WriteSettingsLevel(folder + "/seed-scene-and-render-settings") &&
              WriteLODLevel(folder + "/seed-lod-groups") &&
              WriteCameraLevel(folder + "/seed-render-path-cameras") &&
              WriteLightingLevel(folder + "/seed-lighting-settings") &&
              WriteShadowLevel(folder + "/seed-shadows-and-projector") &&
              WriteShadowMapLevel(folder + "/seed-shadow-maps");
    DestroyObjectNow(registry);
    return ok ? 0 : 1;
}

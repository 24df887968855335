/*
 * Forwards a script terrain's settings and operations to a native instance through internal calls
 * looked up by name, and registers the script classes with the runtime. Nearly every instance
 * method goes through get_InstanceObject, which checks the object and builds the native side on
 * demand, so a call may be made before or after enabling. Setters store the field first and then
 * push it; getters return the field. Giving a terrain an asset does not make it a user of that
 * asset, so code that swaps assets has to run OnDisable and OnEnable afterwards. OnDestroy ends
 * the cycle by disabling, cleaning up and clearing the pointer.
 */
#include "api/Terrain.h"

#include "api/GameObject.h"

#include "System/Collections/Generic/List.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "objrt/type.h"
#include "runtime/core/math/Vector.h"
#include "runtime/terrain/TerrainDatabases.h"

namespace VantaEngine
{
using objrt::Ref;

// AddTreeInstance passes the script struct's address as the engine's record, so the two must agree
// byte for byte. This check compares sizes only: swapping two fields of equal size would still
// compile and send the values to the wrong places.
static_assert(sizeof(TreeInstance) == sizeof(::TreeInstance), "the script tree is the engine's record");

namespace
{
// Brings the runtime's typed call template into this namespace under a short name.
template <class Sig>
using ICall = objrt::icalls::ICall<Sig>;

// The settings' internal calls by name: "VantaEngine.Terrain::Internal_Get<Name>" and
// "...::Internal_Set<Name>".
#define TERRAIN_GET(Type, Name)                                                                                  \
    Type NativeGet##Name(intptr_t instance)                                                                      \
    {                                                                                                            \
        static auto call = OBJRT_ICALL(Type(intptr_t), "VantaEngine.Terrain::Internal_Get" #Name "(System.IntPtr)"); \
        return call(instance);                                                                                   \
    }                                                                                                            \
    void NativeSet##Name(intptr_t instance, Type value)                                                          \
    {                                                                                                            \
        static auto call = OBJRT_ICALL(void(intptr_t, Type), "VantaEngine.Terrain::Internal_Set" #Name);        \
        call(instance, value);                                                                                   \
    }
// Each line makes a NativeGet and NativeSet pair. The name is pasted into the internal call's
// string, so it has to match the engine's spelling and not the script property's. The getter's
// string carries its parameter list and the setter's does not. Each pair keeps its call in a
// function-local static, so it is set up once, on first use.
TERRAIN_GET(float, TreeDistance)
TERRAIN_GET(float, TreeBillboardDistance)
TERRAIN_GET(float, TreeCrossFadeLength)
TERRAIN_GET(int32_t, TreeMaximumFullLODCount)
TERRAIN_GET(float, DetailObjectDistance)
TERRAIN_GET(float, DetailObjectDensity)
TERRAIN_GET(float, HeightmapPixelError)
TERRAIN_GET(int32_t, HeightmapMaximumLOD)
TERRAIN_GET(float, BasemapDistance)
TERRAIN_GET(int32_t, LightmapIndex)
TERRAIN_GET(int32_t, LightmapSize)
TERRAIN_GET(bool, CastShadows)
TERRAIN_GET(bool, DrawTreesAndFoliage)
TERRAIN_GET(bool, CollectDetailPatches)
#undef TERRAIN_GET

System::Object* NativeGetTerrainData(intptr_t instance)
{
    // Object references travel as raw System::Object pointers, so the asset and the material get
    // handwritten pairs in place of the macro, and their callers wrap and unwrap the Ref.
    static auto call = OBJRT_ICALL(System::Object*(intptr_t), "VantaEngine.Terrain::Internal_GetTerrainData");
    return call(instance);
}
void NativeSetTerrainData(intptr_t instance, System::Object* data)
{
    static auto call = OBJRT_ICALL(void(intptr_t, System::Object*), "VantaEngine.Terrain::Internal_SetTerrainData");
    call(instance, data);
}
System::Object* NativeGetMaterialTemplate(intptr_t instance)
{
    static auto call = OBJRT_ICALL(System::Object*(intptr_t), "VantaEngine.Terrain::Internal_GetMaterialTemplate");
    return call(instance);
}
void NativeSetMaterialTemplate(intptr_t instance, System::Object* material)
{
    static auto call =
        OBJRT_ICALL(void(intptr_t, System::Object*), "VantaEngine.Terrain::Internal_SetMaterialTemplate");
    call(instance, material);
}

// The field is the master copy: a native value that differs is written back.
template <class T, class Get, class Set>
T Repaired(intptr_t instance, T field, Get get, Set set)
{
    // Returns the field whatever the native side answers. If the engine limits a value, the two
    // stay different and each read writes again: with a density field of -1 the native value is
    // held at 0, so a read finds 0 != -1, sends -1 once more and still returns -1.
    if (get(instance) != field)
        set(instance, field);
    return field;
}
} // namespace

// Gives a new component its default settings without touching the native side; they reach the
// engine when get_InstanceObject first builds the instance.
void Terrain::ctor()
{
    m_TerrainData = nullptr;
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_HeightmapPixelError = 5.0f;
    m_SplatMapDistance = 1000.0f;
    m_HeightmapMaximumLOD = 0;
    m_CastShadows = true;
    // ShiftLightmapIndex adds to this starting value, so shifting a new terrain by 2 gives 1, not
    // 2.
    m_LightmapIndex = -1;
    m_LightmapSize = 1024;
    m_DrawTreesAndFoliage = true;
    m_CollectDetailPatches = true;
    m_MaterialTemplate = nullptr;
    // Zero means that no native instance exists yet. get_InstanceObject tests for exactly this
    // value, so it must be set before anything asks for the instance.
    m_TerrainInstance = 0;
    RiziBehaviour::ctor();
}

// Returns the cached native pointer, or constructs an instance and copies the serialized settings
// into it. A setting added to the class needs a line here too, or a new instance would keep the
// engine's own value until the property is next read or set.
intptr_t Terrain::get_InstanceObject()
{
    // The check runs on every call, before the cached pointer is handed out, so the methods that
    // fetch their instance here need no check of their own.
    static auto alive = OBJRT_ICALL(void(System::Object*), "VantaEngine.Terrain::MakeSureObjectIsAlive()");
    alive(this);
    if (m_TerrainInstance != 0)
        return m_TerrainInstance;
    static auto construct = OBJRT_ICALL(intptr_t(System::Object*), "VantaEngine.Terrain::Construct()");
    // The pointer is stored before the settings are pushed, so if anything below asks for the
    // instance again it finds this one and does not construct a second.
    m_TerrainInstance = construct(this);
    const intptr_t instance = m_TerrainInstance;
    // The pushes use the native setters directly, as the fields already hold the values. The
    // editor render flags are absent because they have no field to be restored from.
    NativeSetTerrainData(instance, m_TerrainData.Raw());
    NativeSetTreeDistance(instance, m_TreeDistance);
    NativeSetTreeBillboardDistance(instance, m_TreeBillboardDistance);
    NativeSetTreeCrossFadeLength(instance, m_TreeCrossFadeLength);
    NativeSetTreeMaximumFullLODCount(instance, m_TreeMaximumFullLODCount);
    NativeSetDetailObjectDistance(instance, m_DetailObjectDistance);
    NativeSetDetailObjectDensity(instance, m_DetailObjectDensity);
    NativeSetHeightmapPixelError(instance, m_HeightmapPixelError);
    // The engine calls this setting the basemap distance, while the field keeps the name
    // m_SplatMapDistance; both script properties, basemapDistance and splatmapDistance, end up
    // here.
    NativeSetBasemapDistance(instance, m_SplatMapDistance);
    NativeSetHeightmapMaximumLOD(instance, m_HeightmapMaximumLOD);
    NativeSetCastShadows(instance, m_CastShadows);
    NativeSetLightmapIndex(instance, m_LightmapIndex);
    NativeSetLightmapSize(instance, m_LightmapSize);
    NativeSetDrawTreesAndFoliage(instance, m_DrawTreesAndFoliage);
    NativeSetCollectDetailPatches(instance, m_CollectDetailPatches);
    NativeSetMaterialTemplate(instance, m_MaterialTemplate.Raw());
    return instance;
}

// Does for the asset what Repaired does for plain values, but compares through Object's inequality
// operator and not with a plain !=. The asset returned is the field's, even when the engine held
// another one.
Ref<TerrainData> Terrain::get_terrainData()
{
    const intptr_t instance = get_InstanceObject();
    Ref<Object> native = Ref<Object>::FromRaw(NativeGetTerrainData(instance));
    if (Object::op_Inequality(native, m_TerrainData))
        NativeSetTerrainData(instance, m_TerrainData.Raw());
    return m_TerrainData;
}

void Terrain::set_terrainData(Ref<TerrainData> value)
{
    // The field is written before the instance is fetched. If the fetch has to construct the
    // instance, it already fills it with the new asset, and the call below merely repeats the same
    // value.
    m_TerrainData = value;
    NativeSetTerrainData(get_InstanceObject(), value.Raw());
}

Ref<Material> Terrain::get_materialTemplate()
{
    const intptr_t instance = get_InstanceObject();
    Ref<Object> native = Ref<Object>::FromRaw(NativeGetMaterialTemplate(instance));
    // Same repair as for the asset: a differing native material is overwritten from the field, and
    // a null field clears it by passing null.
    if (Object::op_Inequality(native, m_MaterialTemplate))
        NativeSetMaterialTemplate(instance, m_MaterialTemplate.Raw());
    return m_MaterialTemplate;
}

void Terrain::set_materialTemplate(Ref<Material> value)
{
    // Stored first for the same reason as in set_terrainData: an instance built by the next line
    // then starts with the new material.
    m_MaterialTemplate = value;
    NativeSetMaterialTemplate(get_InstanceObject(), value.Raw());
}

// Makes the getter and setter of one plain setting. The getter's arguments may be evaluated in
// either order, which is harmless because get_InstanceObject changes the pointer field and none of
// the settings. Values are stored as given, with no range check on this side.
#define TERRAIN_PROPERTY(Type, property, Native, field)                                                          \
    Type Terrain::get_##property()                                                                               \
    {                                                                                                            \
        return Repaired(get_InstanceObject(), field, &NativeGet##Native, &NativeSet##Native);                    \
    }                                                                                                            \
    void Terrain::set_##property(Type value)                                                                     \
    {                                                                                                            \
        field = value;                                                                                           \
        NativeSet##Native(get_InstanceObject(), value);                                                          \
    }
// The columns are the type, the script property, the engine's name and the field. The type must
// match both the field and the native pair, since Repaired deduces one type from the field and
// compares the native value with it.
TERRAIN_PROPERTY(float, treeDistance, TreeDistance, m_TreeDistance)
TERRAIN_PROPERTY(float, treeBillboardDistance, TreeBillboardDistance, m_TreeBillboardDistance)
TERRAIN_PROPERTY(float, treeCrossFadeLength, TreeCrossFadeLength, m_TreeCrossFadeLength)
TERRAIN_PROPERTY(int32_t, treeMaximumFullLODCount, TreeMaximumFullLODCount, m_TreeMaximumFullLODCount)
TERRAIN_PROPERTY(float, detailObjectDistance, DetailObjectDistance, m_DetailObjectDistance)
TERRAIN_PROPERTY(float, detailObjectDensity, DetailObjectDensity, m_DetailObjectDensity)
TERRAIN_PROPERTY(float, heightmapPixelError, HeightmapPixelError, m_HeightmapPixelError)
TERRAIN_PROPERTY(int32_t, heightmapMaximumLOD, HeightmapMaximumLOD, m_HeightmapMaximumLOD)
TERRAIN_PROPERTY(float, basemapDistance, BasemapDistance, m_SplatMapDistance)
TERRAIN_PROPERTY(int32_t, lightmapIndex, LightmapIndex, m_LightmapIndex)
TERRAIN_PROPERTY(int32_t, lightmapSize, LightmapSize, m_LightmapSize)
TERRAIN_PROPERTY(bool, castShadows, CastShadows, m_CastShadows)
TERRAIN_PROPERTY(bool, drawTreesAndFoliage, DrawTreesAndFoliage, m_DrawTreesAndFoliage)
TERRAIN_PROPERTY(bool, collectDetailPatches, CollectDetailPatches, m_CollectDetailPatches)
#undef TERRAIN_PROPERTY

int32_t Terrain::get_editorRenderFlags()
{
    // These flags live in the native instance alone: no field backs them, so they are not
    // serialized, not repaired on reading and not carried over to an instance constructed later.
    static auto call = OBJRT_ICALL(int32_t(intptr_t), "VantaEngine.Terrain::GetEditorRenderFlags(System.IntPtr)");
    return call(get_InstanceObject());
}

void Terrain::set_editorRenderFlags(int32_t value)
{
    static auto call = OBJRT_ICALL(void(intptr_t, int32_t), "VantaEngine.Terrain::SetEditorRenderFlags");
    call(get_InstanceObject(), value);
}

// Takes a world position and leaves the terrain's own height out of the result. For a terrain at
// (100, 50, 0) whose samples rise by 2000 per unit of x, with a height scale of 10, the point x =
// 104 lies 4 units in and gives 4 * 2000 * 10 / 32766, about 2.44, not 52.44.
float Terrain::SampleHeight(Vector3 worldPosition)
{
    static auto call = OBJRT_ICALL(float(System::Object*, intptr_t, Vector3f*),
                                   "VantaEngine.Terrain::INTERNAL_CALL_Internal_SampleHeight");
    // The vector goes by address and is cast to the engine's type, so Vector3 and Vector3f must
    // share a layout. The address is that of the by-value parameter, which stays valid for the
    // length of the call and keeps the caller's vector out of reach.
    return call(this, get_InstanceObject(), reinterpret_cast<Vector3f*>(&worldPosition));
}

void Terrain::AddTreeInstance(TreeInstance instance)
{
    static auto call = OBJRT_ICALL(void(System::Object*, intptr_t, ::TreeInstance*),
                                   "VantaEngine.Terrain::INTERNAL_CALL_Internal_AddTreeInstance");
    // The cast relies on the size check at the top of the file and on equal field order. The
    // record is this function's own copy.
    call(this, get_InstanceObject(), reinterpret_cast<::TreeInstance*>(&instance));
}

void Terrain::RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex)
{
    static auto call = OBJRT_ICALL(void(System::Object*, intptr_t, Vector2f*, float, int32_t),
                                   "VantaEngine.Terrain::INTERNAL_CALL_Internal_RemoveTrees");
    call(this, get_InstanceObject(), reinterpret_cast<Vector2f*>(&position), radius, prototypeIndex);
}

// Hands the engine the native pointers of the four sides in the order left, top, right, bottom.
// Only one call is made, for this terrain; the neighbours get no call of their own, so a caller
// linking a grid calls this for each tile.
void Terrain::SetNeighbors(Ref<Terrain> left, Ref<Terrain> top, Ref<Terrain> right, Ref<Terrain> bottom)
{
    static auto call = OBJRT_ICALL(void(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t),
                                   "VantaEngine.Terrain::Internal_SetNeighbors");
    auto of = [](const Ref<Terrain>& terrain) -> intptr_t {
        // A side without a terrain becomes 0. For the others the getter is used and not the field,
        // so a neighbour that has no native instance yet gets one here instead of being passed as
        // 0, which would look like a missing side.
        return Object::op_Implicit(terrain) ? terrain->get_InstanceObject() : 0;
    };
    call(get_InstanceObject(), of(left), of(top), of(right), of(bottom));
}

Vector3 Terrain::GetPosition()
{
    static auto call = OBJRT_ICALL(void(intptr_t, Vector3f*), "VantaEngine.Terrain::Internal_GetPosition");
    // The engine returns the position through a pointer, so the local is zeroed first and then
    // overwritten.
    Vector3 position{};
    call(get_InstanceObject(), reinterpret_cast<Vector3f*>(&position));
    return position;
}

void Terrain::Flush()
{
    static auto call = OBJRT_ICALL(void(intptr_t), "VantaEngine.Terrain::Internal_Flush");
    call(get_InstanceObject());
}

void Terrain::ApplyDelayedHeightmapModification()
{
    static auto call = OBJRT_ICALL(void(intptr_t), "VantaEngine.Terrain::Internal_ApplyDelayedHeightmapModification");
    call(get_InstanceObject());
}

// Needs no instance, being static. The result is null when no terrain is enabled.
Ref<Terrain> Terrain::get_activeTerrain()
{
    static auto call = OBJRT_ICALL(System::Object*(), "VantaEngine.Terrain::get_activeTerrain()");
    return Ref<Terrain>::FromRaw(call());
}

Ref<Terrain::Terrains> Terrain::get_activeTerrains()
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(), "VantaEngine.Terrain::get_activeTerrains()");
    return Ref<Terrains>::FromRaw(call());
}

// Builds the object with both components at once, then gives the collider and the terrain the same
// asset, so that what is drawn and what is collided with agree. A null asset is passed on to both.
Ref<GameObject> Terrain::CreateTerrainGameObject(Ref<TerrainData> assignTerrain)
{
    // The order of the types is the order of the components on the object: after the Transform
    // comes the terrain, then the collider.
    auto types = objrt::Array<Ref<System::Type>>::New(2);
    (*types)[0] = objrt::TypeOf<Terrain>();
    (*types)[1] = objrt::TypeOf<TerrainCollider>();
    Ref<GameObject> created = objrt::New<GameObject>(System::String::NewUtf8("Terrain"), types);
    if (!created)
        objrt::ThrowNullReference();
    created->set_isStatic(true);
    Ref<Terrain> terrain = created->GetComponent(objrt::TypeOf<Terrain>()).Cast<Terrain>();
    Ref<TerrainCollider> collider = created->GetComponent(objrt::TypeOf<TerrainCollider>()).Cast<TerrainCollider>();
    // Both lookups are checked before either component is given the asset, so a missing one ends
    // in a null reference error and not in a half-assigned pair.
    if (!terrain || !collider)
        objrt::ThrowNullReference();
    collider->set_terrainData(assignTerrain);
    terrain->set_terrainData(assignTerrain);
    // The components exist before the asset is known, and assigning it registers no user. Enabling
    // the terrain after the assignment is what makes the new object a user of the asset.
    terrain->OnEnable();
    return created;
}

// Goes through the active terrains once. With three of them, one still known to its asset, one
// forgotten by it and one without an asset, the first is left alone, the second is disabled and
// enabled again, and the third is disabled and drops out of the active list.
void Terrain::ReconnectTerrainData()
{
    using TerrainList = System::Collections::Generic::List<Ref<Terrain>>;
    // The terrains are copied into a list of their own because OnDisable and OnEnable change which
    // terrains are active. The copy and the count taken from it stay fixed during the loop.
    Ref<TerrainList> terrains = objrt::New<TerrainList>();
    // A null array is skipped, which leaves the list empty and the loop without work.
    if (Ref<Terrains> active = get_activeTerrains())
        terrains->AddRange(active);
    const int32_t count = terrains->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Terrain> terrain = terrains->get_Item(i);
        if (!terrain)
            objrt::ThrowNullReference();
        Ref<TerrainData> data = terrain->get_terrainData();
        if (Object::op_Equality(data, nullptr))
        {
            // Nothing can be registered without an asset, and the continue keeps HasUser from
            // being called on a null reference.
            terrain->OnDisable();
            continue;
        }
        if (!data->HasUser(terrain->get_gameObject()))
        {
            // Disabling comes first so that the terrain is enabled from a clean start; a terrain
            // its asset still knows skips both calls.
            terrain->OnDisable();
            terrain->OnEnable();
        }
    }
}

void Terrain::OnTerrainChanged(TerrainChangedFlags flags)
{
    static auto call = OBJRT_ICALL(void(intptr_t, int32_t), "VantaEngine.Terrain::Internal_OnTerrainChanged");
    // The flags are passed as their plain integer, so combined bits arrive unchanged: Heightmap
    // with TreeInstances is 1 | 2 = 3.
    call(get_InstanceObject(), static_cast<int32_t>(flags));
}

// Fetching the instance comes before the call, so on first enabling the engine receives an
// instance already filled from the serialized fields.
void Terrain::OnEnable()
{
    static auto call = OBJRT_ICALL(void(intptr_t), "VantaEngine.Terrain::Internal_OnEnable");
    call(get_InstanceObject());
}

// Keeps the native instance and its settings, so OnEnable can follow at once. It also goes through
// the getter, which means that disabling a terrain with no instance constructs one first.
void Terrain::OnDisable()
{
    static auto call = OBJRT_ICALL(void(intptr_t), "VantaEngine.Terrain::Internal_OnDisable");
    call(get_InstanceObject());
}

void Terrain::OnDestroy()
{
    // Disabling has to come before the cleanup, while the instance is still usable. It also
    // ensures that the field is filled, which is why the cleanup call can read it directly.
    OnDisable();
    static auto call = OBJRT_ICALL(void(intptr_t), "VantaEngine.Terrain::Cleanup");
    call(m_TerrainInstance);
    // Clearing the pointer keeps later calls from using the cleaned-up instance. A later
    // get_InstanceObject would take the zero as a request to construct a new one.
    m_TerrainInstance = 0;
}

// Passes the wrapper object itself, unlike Terrain, whose calls mostly take a separate native
// pointer. A null user is allowed and answers false.
bool TerrainData::HasUser(Ref<GameObject> user)
{
    static auto call =
        OBJRT_ICALL(bool(System::Object*, System::Object*), "VantaEngine.TerrainData::HasUser(VantaEngine.GameObject)");
    return call(this, user.Raw());
}

int32_t TerrainData::get_treeInstanceCount()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.TerrainData::get_treeInstanceCount");
    return call(this);
}

// The collider keeps no copy of the asset on the script side, so there is nothing here to read
// back or repair.
void TerrainCollider::set_terrainData(Ref<TerrainData> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.TerrainCollider::set_terrainData(VantaEngine.TerrainData)");
    call(this, value.Raw());
}
} // namespace VantaEngine

using namespace objrt::attrs;

// Ties the script names to the C++ members. The strings are what the runtime sees, so renaming a
// C++ method leaves scripts unaffected as long as its string stays.
OBJRT_REGISTER(VantaEngine::TerrainData, "VantaEngine", "TerrainData")
{
    using T = VantaEngine::TerrainData;
    c.Method("HasUser", &T::HasUser, Assembly);
    c.Method("get_treeInstanceCount", &T::get_treeInstanceCount, Assembly);
}

OBJRT_REGISTER(VantaEngine::TerrainCollider, "VantaEngine", "TerrainCollider")
{
    using T = VantaEngine::TerrainCollider;
    // The null getter makes the property write-only for scripts.
    c.Property("terrainData", nullptr, &T::set_terrainData, Public);
}

OBJRT_REGISTER(VantaEngine::TreeInstance, "VantaEngine", "TreeInstance")
{
    using T = VantaEngine::TreeInstance;
    // The fields are listed in the struct's own order; a field added to the struct needs an entry
    // here and the same place in the engine's record.
    c.Field("m_Position", &T::m_Position, Private);
    c.Field("m_WidthScale", &T::m_WidthScale, Private);
    c.Field("m_HeightScale", &T::m_HeightScale, Private);
    c.Field("m_Color", &T::m_Color, Private);
    c.Field("m_LightmapColor", &T::m_LightmapColor, Private);
    c.Field("m_Index", &T::m_Index, Private);
    c.Field("m_TemporaryDistance", &T::m_TemporaryDistance, Private);
}

OBJRT_REGISTER(VantaEngine::Terrain, "VantaEngine", "Terrain")
{
    using T = VantaEngine::Terrain;
// Registers a setting as private yet serialized; the attribute call must directly follow its
// field. The serialized name is the C++ member's name, so renaming a member also renames it in the
// data. The instance pointer is registered without this macro and marked NotSerialized, since an
// address means nothing in another run.
#define TERRAIN_FIELD(name)                                                                                      \
    c.Field(#name, &T::name, Private);                                                                           \
    c.Attr<VantaEngine::SerializeField>();
    TERRAIN_FIELD(m_TerrainData)
    TERRAIN_FIELD(m_TreeDistance)
    TERRAIN_FIELD(m_TreeBillboardDistance)
    TERRAIN_FIELD(m_TreeCrossFadeLength)
    TERRAIN_FIELD(m_TreeMaximumFullLODCount)
    TERRAIN_FIELD(m_DetailObjectDistance)
    TERRAIN_FIELD(m_DetailObjectDensity)
    TERRAIN_FIELD(m_HeightmapPixelError)
    TERRAIN_FIELD(m_SplatMapDistance)
    TERRAIN_FIELD(m_HeightmapMaximumLOD)
    TERRAIN_FIELD(m_CastShadows)
    TERRAIN_FIELD(m_LightmapIndex)
    TERRAIN_FIELD(m_LightmapSize)
    TERRAIN_FIELD(m_DrawTreesAndFoliage)
    TERRAIN_FIELD(m_CollectDetailPatches)
    TERRAIN_FIELD(m_MaterialTemplate)
#undef TERRAIN_FIELD
    c.Field("m_TerrainInstance", &T::m_TerrainInstance, static_cast<uint16_t>(Private | NotSerialized));
    c.Ctor<void()>(&T::ctor);
    c.Property("terrainData", &T::get_terrainData, &T::set_terrainData, Public);
    c.Property("treeDistance", &T::get_treeDistance, &T::set_treeDistance, Public);
    c.Property("treeBillboardDistance", &T::get_treeBillboardDistance, &T::set_treeBillboardDistance, Public);
    c.Property("treeCrossFadeLength", &T::get_treeCrossFadeLength, &T::set_treeCrossFadeLength, Public);
    c.Property("treeMaximumFullLODCount", &T::get_treeMaximumFullLODCount, &T::set_treeMaximumFullLODCount,
               Public);
    c.Property("detailObjectDistance", &T::get_detailObjectDistance, &T::set_detailObjectDistance, Public);
    c.Property("detailObjectDensity", &T::get_detailObjectDensity, &T::set_detailObjectDensity, Public);
    c.Property("heightmapPixelError", &T::get_heightmapPixelError, &T::set_heightmapPixelError, Public);
    c.Property("heightmapMaximumLOD", &T::get_heightmapMaximumLOD, &T::set_heightmapMaximumLOD, Public);
    c.Property("basemapDistance", &T::get_basemapDistance, &T::set_basemapDistance, Public);
    // A second name for basemapDistance: its accessors in the class forward to that property, so
    // setting either one changes both.
    c.Property("splatmapDistance", &T::get_splatmapDistance, &T::set_splatmapDistance, Public);
    c.Property("lightmapIndex", &T::get_lightmapIndex, &T::set_lightmapIndex, Public);
    c.Property("lightmapSize", &T::get_lightmapSize, &T::set_lightmapSize, Assembly);
    c.Property("castShadows", &T::get_castShadows, &T::set_castShadows, Public);
    c.Property("materialTemplate", &T::get_materialTemplate, &T::set_materialTemplate, Public);
    c.Property("drawTreesAndFoliage", &T::get_drawTreesAndFoliage, &T::set_drawTreesAndFoliage, Assembly);
    c.Property("collectDetailPatches", &T::get_collectDetailPatches, &T::set_collectDetailPatches, Public);
    c.Property("editorRenderFlags", &T::get_editorRenderFlags, &T::set_editorRenderFlags, Public);
    // The setter behind this property replaces the pointer and nothing else: no setting is pushed
    // to the new instance and the old one is not cleaned up.
    c.Property("InstanceObject", &T::get_InstanceObject, &T::set_InstanceObject, Private);
    // A null setter makes this property and the next one read-only.
    c.Property("activeTerrain", &T::get_activeTerrain, nullptr, Public);
    c.Property("activeTerrains", &T::get_activeTerrains, nullptr, Public);
    c.Method("CreateTerrainGameObject", &T::CreateTerrainGameObject, Public);
    c.Method("ReconnectTerrainData", &T::ReconnectTerrainData, Private);
    c.Method("SampleHeight", &T::SampleHeight, Public);
    c.Method("AddTreeInstance", &T::AddTreeInstance, Public);
    c.Method("RemoveTrees", &T::RemoveTrees, Assembly);
    c.Method("SetNeighbors", &T::SetNeighbors, Public);
    c.Method("GetPosition", &T::GetPosition, Public);
    c.Method("Flush", &T::Flush, Public);
    c.Method("ApplyDelayedHeightmapModification", &T::ApplyDelayedHeightmapModification, Assembly);
    c.Method("OnTerrainChanged", &T::OnTerrainChanged, Private);
    // These two forward to the lightmapIndex property, so a message changes the field and the
    // native value together.
    c.Method("SetLightmapIndex", &T::SetLightmapIndex, Private);
    c.Method("ShiftLightmapIndex", &T::ShiftLightmapIndex, Private);
    // Public in C++ so that other code here can call them, but private to scripts, which is enough
    // for the engine to send them by name.
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}

OBJRT_REGISTER(VantaEngine::TerrainRenderFlags, "VantaEngine", "TerrainRenderFlags")
{
    // The values repeat those of the enum in the class header and must be kept equal to them. The
    // last one is the union of the others: 1 | 2 | 4 = 7.
    c.Enum({{"heightmap", 1}, {"trees", 2}, {"details", 4}, {"all", 7}});
}

OBJRT_REGISTER(VantaEngine::TerrainChangedFlags, "VantaEngine", "TerrainChangedFlags")
{
    // Also a copy of the C++ enum. Each value but NoChange is a single bit, so they can be
    // combined; the bits between 16 and 256 have no name.
    c.Enum({{"NoChange", 0},
            {"Heightmap", 1},
            {"TreeInstances", 2},
            {"DelayedHeightmapUpdate", 4},
            {"FlushEverythingImmediately", 8},
            {"RemoveDirtyDetailsImmediately", 16},
            {"WillBeDestroyed", 256}});
}

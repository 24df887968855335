// Internal calls of VantaEngine.Terrain and VantaEngine.TerrainData: the life of a
// terrain component's native instance (made by Construct, freed by Cleanup), its
// enabling into the terrain manager, its settings, queries and tree edits, and the
// manager's active terrains as script components.
#include "runtime/objects/GameObject.h"
#include "runtime/physics/TerrainCollider.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/TerrainManagerInterface.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/shaders/Material.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainInstance.h"

#include <cstdint>
#include <vector>

namespace
{
TerrainInstance& Instance(intptr_t pointer)
{
    return *reinterpret_cast<TerrainInstance*>(ScriptingNotNull(reinterpret_cast<void*>(pointer)));
}

ScriptingClass* TerrainClass()
{
    return ScriptingFindClass("VantaEngine.dll", "VantaEngine", "Terrain");
}

// The game object's first script component of the Terrain class (or one derived from it).
ScriptingObject* TerrainComponentOf(const TerrainInstance* terrain, ScriptingClass* terrainClass)
{
    GameObject* gameObject = terrain ? terrain->GetGameObject() : nullptr;
    if (!gameObject || !terrainClass)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFrom(gameObject->GetComponentClassIDAtIndex(i), RiziBehaviour::kClassID))
            continue;
        auto* behaviour = static_cast<RiziBehaviour*>(gameObject->GetComponentAtIndex(i));
        ScriptingClass* klass = behaviour ? behaviour->GetScriptClass() : nullptr;
        if (klass && (klass == terrainClass || ScriptingClassIsSubclassOf(klass, terrainClass)))
            return behaviour->GetInstance();
    }
    return nullptr;
}

void Terrain_MakeSureObjectIsAlive(ScriptingObject* self)
{
    ScriptingObjectToEngineObject(self, 0);
}

intptr_t Terrain_Construct(ScriptingObject* self)
{
    auto* component = ScriptingObjectToEngineObjectOrRaise<Component>(self);
    return reinterpret_cast<intptr_t>(new TerrainInstance(component->GetGameObjectPtr()));
}

void Terrain_Cleanup(intptr_t pointer)
{
    delete reinterpret_cast<TerrainInstance*>(pointer);
}

void Terrain_Internal_OnEnable(intptr_t pointer)
{
    TerrainInstance& terrain = Instance(pointer);
    terrain.AddUser();
    if (ITerrainManager* manager = GetITerrainManager())
        manager->AddTerrainAndSetActive(&terrain);
}

void Terrain_Internal_OnDisable(intptr_t pointer)
{
    TerrainInstance& terrain = Instance(pointer);
    if (ITerrainManager* manager = GetITerrainManager())
        manager->RemoveTerrain(&terrain);
    terrain.RemoveUser();
    terrain.Flush();
}

ScriptingObject* Terrain_get_activeTerrain()
{
    ITerrainManager* manager = GetITerrainManager();
    TerrainInstance* active = manager ? manager->GetActiveTerrain() : nullptr;
    return active ? TerrainComponentOf(active, TerrainClass()) : nullptr;
}

ScriptingArray* Terrain_get_activeTerrains()
{
    ITerrainManager* manager = GetITerrainManager();
    std::vector<TerrainInstance*> terrains;
    if (manager)
        terrains.assign(manager->GetActiveTerrains().begin(), manager->GetActiveTerrains().end());
    ScriptingClass* terrainClass = TerrainClass();
    ScriptingArray* array =
        ScriptingArrayNew(terrainClass, sizeof(ScriptingObject*), static_cast<int>(terrains.size()));
    for (size_t i = 0; i < terrains.size(); ++i)
        ScriptingArraySetPtrElement(array, static_cast<int>(i), TerrainComponentOf(terrains[i], terrainClass));
    return array;
}

ScriptingObject* Terrain_Internal_GetTerrainData(intptr_t pointer)
{
    TerrainData* data = Instance(pointer).GetTerrainData();
    return data ? GetScriptingWrapper(data) : nullptr;
}

void Terrain_Internal_SetTerrainData(intptr_t pointer, ScriptingObject* data)
{
    Instance(pointer).SetTerrainData(data ? ScriptingWrapperGetInstanceID(data) : 0);
}

int32_t Terrain_GetEditorRenderFlags(intptr_t pointer)
{
    return Instance(pointer).GetEditorRenderFlags();
}

void Terrain_SetEditorRenderFlags(intptr_t pointer, int32_t flags)
{
    Instance(pointer).SetEditorRenderFlags(flags);
}

float Terrain_INTERNAL_CALL_Internal_SampleHeight(ScriptingObject*, intptr_t pointer, Vector3f* position)
{
    return Instance(pointer).SampleHeight(*ScriptingNotNull(position));
}

void Terrain_Internal_ApplyDelayedHeightmapModification(intptr_t pointer)
{
    Instance(pointer).ApplyDelayedHeightmapModification();
}

void Terrain_INTERNAL_CALL_Internal_AddTreeInstance(ScriptingObject*, intptr_t pointer, TreeInstance* tree)
{
    Instance(pointer).AddTreeInstance(*ScriptingNotNull(tree));
}

void Terrain_Internal_SetNeighbors(intptr_t pointer, intptr_t left, intptr_t top, intptr_t right, intptr_t bottom)
{
    Instance(pointer).SetNeighbors(reinterpret_cast<TerrainInstance*>(left), reinterpret_cast<TerrainInstance*>(top),
                                   reinterpret_cast<TerrainInstance*>(right),
                                   reinterpret_cast<TerrainInstance*>(bottom));
}

void Terrain_Internal_GetPosition(intptr_t pointer, Vector3f* position)
{
    *ScriptingNotNull(position) = Instance(pointer).GetPosition();
}

void Terrain_Internal_Flush(intptr_t pointer)
{
    Instance(pointer).Flush();
}

void Terrain_INTERNAL_CALL_Internal_RemoveTrees(ScriptingObject*, intptr_t pointer, Vector2f* position, float radius,
                                                int32_t prototype)
{
    Instance(pointer).RemoveTrees(*ScriptingNotNull(position), radius, prototype);
}

void Terrain_Internal_OnTerrainChanged(intptr_t pointer, int32_t flags)
{
    Instance(pointer).OnTerrainChanged(flags);
}

#define TERRAIN_SETTING(Name, Type, member)                                                                      \
    Type Terrain_Internal_Get##Name(intptr_t pointer) { return Instance(pointer).member; }                        \
    void Terrain_Internal_Set##Name(intptr_t pointer, Type value) { Instance(pointer).member = value; }

TERRAIN_SETTING(TreeDistance, float, treeDistance)
TERRAIN_SETTING(TreeBillboardDistance, float, treeBillboardDistance)
TERRAIN_SETTING(TreeCrossFadeLength, float, treeCrossFadeLength)
TERRAIN_SETTING(TreeMaximumFullLODCount, int32_t, treeMaximumFullLODCount)
TERRAIN_SETTING(DetailObjectDistance, float, detailObjectDistance)
TERRAIN_SETTING(HeightmapPixelError, float, heightmapPixelError)
TERRAIN_SETTING(HeightmapMaximumLOD, int32_t, heightmapMaximumLOD)
TERRAIN_SETTING(BasemapDistance, float, basemapDistance)
TERRAIN_SETTING(CastShadows, bool, castShadows)
TERRAIN_SETTING(DrawTreesAndFoliage, bool, drawTreesAndFoliage)
TERRAIN_SETTING(CollectDetailPatches, bool, collectDetailPatches)
#undef TERRAIN_SETTING

float Terrain_Internal_GetDetailObjectDensity(intptr_t pointer)
{
    return Instance(pointer).GetDetailObjectDensity();
}

void Terrain_Internal_SetDetailObjectDensity(intptr_t pointer, float value)
{
    Instance(pointer).SetDetailObjectDensity(value);
}

int32_t Terrain_Internal_GetLightmapIndex(intptr_t pointer)
{
    return Instance(pointer).GetLightmapIndex();
}

void Terrain_Internal_SetLightmapIndex(intptr_t pointer, int32_t value)
{
    Instance(pointer).SetLightmapIndex(value);
}

int32_t Terrain_Internal_GetLightmapSize(intptr_t pointer)
{
    return Instance(pointer).GetLightmapSize();
}

// The size stays 1024: nothing in the terrain reads it.
void Terrain_Internal_SetLightmapSize(intptr_t pointer, int32_t value)
{
    Instance(pointer).SetLightmapSize(value);
}

ScriptingObject* Terrain_Internal_GetMaterialTemplate(intptr_t pointer)
{
    Vanta::Material* material = PPtr<Vanta::Material>::FromInstanceID(Instance(pointer).GetMaterialTemplate()).Get();
    return material ? GetScriptingWrapper(material) : nullptr;
}

void Terrain_Internal_SetMaterialTemplate(intptr_t pointer, ScriptingObject* material)
{
    Instance(pointer).SetMaterialTemplate(material ? ScriptingWrapperGetInstanceID(material) : 0);
}

bool TerrainData_HasUser(ScriptingObject* self, ScriptingObject* user)
{
    TerrainData* data = ScriptingObjectToEngineObjectOrRaise<TerrainData>(self);
    GameObject* gameObject = user ? ScriptingObjectToEngineObject<GameObject>(user) : nullptr;
    return data->HasUser(gameObject);
}
int32_t TerrainData_get_treeInstanceCount(ScriptingObject* self)
{
    TerrainData* data = ScriptingObjectToEngineObjectOrRaise<TerrainData>(self);
    return static_cast<int32_t>(data->GetTreeDatabase().GetInstances().size());
}
void TerrainCollider_set_terrainData(ScriptingObject* self, ScriptingObject* data)
{
    ScriptingObjectToEngineObjectOrRaise<TerrainCollider>(self)->SetTerrainData(
        data ? ScriptingWrapperGetInstanceID(data) : 0);
}
} // namespace

void RegisterTerrainBindings()
{
#define TERRAIN_CALL(Name) RegisterInternalCall("VantaEngine.Terrain::" #Name, &Terrain_##Name)
    TERRAIN_CALL(MakeSureObjectIsAlive);
    TERRAIN_CALL(Construct);
    TERRAIN_CALL(Cleanup);
    TERRAIN_CALL(Internal_OnEnable);
    TERRAIN_CALL(Internal_OnDisable);
    TERRAIN_CALL(get_activeTerrain);
    TERRAIN_CALL(get_activeTerrains);
    TERRAIN_CALL(Internal_GetTerrainData);
    TERRAIN_CALL(Internal_SetTerrainData);
    TERRAIN_CALL(GetEditorRenderFlags);
    TERRAIN_CALL(SetEditorRenderFlags);
    TERRAIN_CALL(INTERNAL_CALL_Internal_SampleHeight);
    TERRAIN_CALL(Internal_ApplyDelayedHeightmapModification);
    TERRAIN_CALL(INTERNAL_CALL_Internal_AddTreeInstance);
    TERRAIN_CALL(Internal_SetNeighbors);
    TERRAIN_CALL(Internal_GetPosition);
    TERRAIN_CALL(Internal_Flush);
    TERRAIN_CALL(INTERNAL_CALL_Internal_RemoveTrees);
    TERRAIN_CALL(Internal_OnTerrainChanged);
    TERRAIN_CALL(Internal_GetTreeDistance);
    TERRAIN_CALL(Internal_SetTreeDistance);
    TERRAIN_CALL(Internal_GetTreeBillboardDistance);
    TERRAIN_CALL(Internal_SetTreeBillboardDistance);
    TERRAIN_CALL(Internal_GetTreeCrossFadeLength);
    TERRAIN_CALL(Internal_SetTreeCrossFadeLength);
    TERRAIN_CALL(Internal_GetTreeMaximumFullLODCount);
    TERRAIN_CALL(Internal_SetTreeMaximumFullLODCount);
    TERRAIN_CALL(Internal_GetDetailObjectDistance);
    TERRAIN_CALL(Internal_SetDetailObjectDistance);
    TERRAIN_CALL(Internal_GetDetailObjectDensity);
    TERRAIN_CALL(Internal_SetDetailObjectDensity);
    TERRAIN_CALL(Internal_GetHeightmapPixelError);
    TERRAIN_CALL(Internal_SetHeightmapPixelError);
    TERRAIN_CALL(Internal_GetHeightmapMaximumLOD);
    TERRAIN_CALL(Internal_SetHeightmapMaximumLOD);
    TERRAIN_CALL(Internal_GetBasemapDistance);
    TERRAIN_CALL(Internal_SetBasemapDistance);
    TERRAIN_CALL(Internal_GetLightmapIndex);
    TERRAIN_CALL(Internal_SetLightmapIndex);
    TERRAIN_CALL(Internal_GetLightmapSize);
    TERRAIN_CALL(Internal_SetLightmapSize);
    TERRAIN_CALL(Internal_GetCastShadows);
    TERRAIN_CALL(Internal_SetCastShadows);
    TERRAIN_CALL(Internal_GetMaterialTemplate);
    TERRAIN_CALL(Internal_SetMaterialTemplate);
    TERRAIN_CALL(Internal_GetDrawTreesAndFoliage);
    TERRAIN_CALL(Internal_SetDrawTreesAndFoliage);
    TERRAIN_CALL(Internal_GetCollectDetailPatches);
    TERRAIN_CALL(Internal_SetCollectDetailPatches);
#undef TERRAIN_CALL
    RegisterInternalCall("VantaEngine.TerrainData::HasUser", &TerrainData_HasUser);
    RegisterInternalCall("VantaEngine.TerrainData::get_treeInstanceCount", &TerrainData_get_treeInstanceCount);
    RegisterInternalCall("VantaEngine.TerrainCollider::set_terrainData", &TerrainCollider_set_terrainData);
}

// The table of registered classes and the stand-in classes for those whose
// subsystem the program did not register.
#include "runtime/objects/BuiltinClassTable.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/objects/TagManager.h"
#include "runtime/objects/Transform.h"

#include <cstddef>
#include <utility>

namespace
{
// Each row gives the class id, its name, the base's class id and whether it is abstract, followed
// by a flag this file does not read. Rows are in ascending id order, but nothing here relies on
// it: lookups scan the table, and a base may come after its derived class, as 18 does for
// GameObject. Object alone has base -1, which marks the root. The row count and kClassTableSize
// must change together: extra rows fail to compile, while too few leave blank rows at the end.
constexpr ClassTableEntry kClassTable[kClassTableSize] = {
    {0, "Object", -1, true, false},
    {1, "GameObject", 18, false, false},
    {2, "Component", 18, false, false},
    {3, "LevelGameManager", 9, true, false},
    {4, "Transform", 2, false, false},
    {5, "TimeManager", 6, false, false},
    {6, "GlobalGameManager", 9, true, false},
    {8, "Behaviour", 2, true, false},
    {9, "GameManager", 0, true, false},
    {11, "AudioManager", 6, false, true},
    {12, "ParticleAnimator", 2, false, true},
    {13, "InputManager", 6, false, false},
    {15, "EllipsoidParticleEmitter", 88, false, true},
    {17, "Pipeline", 2, false, true},
    {18, "EditorExtension", 0, false, false},
    {19, "Physics2DSettings", 6, false, true},
    {20, "Camera", 8, false, true},
    {21, "Material", 130, false, false},
    {23, "MeshRenderer", 25, false, true},
    {25, "Renderer", 2, true, true},
    {26, "ParticleRenderer", 25, false, true},
    {27, "Texture", 130, true, false},
    {28, "Texture2D", 27, false, true},
    {29, "SceneSettings", 3, false, true},
    {30, "GraphicsSettings", 6, false, true},
    {33, "MeshFilter", 2, false, true},
    {41, "OcclusionPortal", 2, false, true},
    {43, "Mesh", 130, false, true},
    {45, "Skybox", 8, false, true},
    {47, "QualitySettings", 6, false, true},
    {48, "Shader", 49, false, false},
    {49, "TextAsset", 130, false, false},
    {50, "Rigidbody2D", 2, false, true},
    {53, "Collider2D", 8, true, true},
    {54, "Rigidbody", 2, false, true},
    {55, "PhysicsManager", 6, false, true},
    {56, "Collider", 2, true, true},
    {57, "Joint", 2, true, true},
    {58, "CircleCollider2D", 53, false, true},
    {59, "HingeJoint", 57, false, true},
    {60, "PolygonCollider2D", 69, false, true},
    {61, "BoxCollider2D", 53, false, true},
    {62, "PhysicsMaterial2D", 130, false, true},
    {64, "MeshCollider", 56, false, true},
    {65, "BoxCollider", 56, false, true},
    {68, "EdgeCollider2D", 53, false, true},
    {69, "PolygonColliderBase2D", 53, true, true},
    {72, "ComputeShader", 130, false, true},
    {74, "AnimationClip", 207, false, true},
    {75, "ConstantForce", 8, false, true},
    {76, "WorldParticleCollider", 2, false, true},
    {78, "TagManager", 6, false, false},
    {81, "AudioListener", 180, false, true},
    {82, "AudioSource", 180, false, true},
    {83, "AudioClip", 130, false, true},
    {84, "RenderTexture", 27, false, true},
    {87, "MeshParticleEmitter", 88, false, true},
    {88, "ParticleEmitter", 2, true, true},
    {89, "Cubemap", 28, false, true},
    {90, "Avatar", 130, false, true},
    {91, "AnimatorController", 93, false, true},
    {92, "GUILayer", 8, false, false},
    {93, "RuntimeAnimatorController", 130, true, true},
    {94, "ScriptMapper", 6, false, false},
    {95, "Animator", 8, false, true},
    {96, "TrailRenderer", 25, false, true},
    {98, "DelayedCallManager", 6, false, false},
    {102, "TextMesh", 2, false, true},
    {104, "RenderSettings", 3, false, true},
    {108, "Light", 8, false, true},
    {109, "CGProgram", 49, false, false},
    {111, "Animation", 8, false, true},
    {114, "RiziBehaviour", 8, false, false},
    {115, "RiziScript", 49, false, false},
    {116, "RiziManager", 6, false, false},
    {117, "Texture3D", 27, false, true},
    {119, "Projector", 8, false, true},
    {120, "LineRenderer", 25, false, true},
    {121, "Flare", 130, false, true},
    {122, "Halo", 8, false, true},
    {123, "LensFlare", 8, false, true},
    {124, "FlareLayer", 8, false, true},
    {125, "HaloLayer", 8, false, true},
    {126, "NavMeshLayers", 6, false, true},
    {127, "HaloManager", 3, false, true},
    {128, "Font", 130, false, true},
    {129, "PlayerSettings", 6, false, true},
    {130, "NamedObject", 18, true, false},
    {131, "GUITexture", 133, false, true},
    {132, "GUIText", 133, false, true},
    {133, "GUIElement", 8, true, false},
    {134, "PhysicMaterial", 130, false, true},
    {135, "SphereCollider", 56, false, true},
    {136, "CapsuleCollider", 56, false, true},
    {137, "SkinnedMeshRenderer", 25, false, true},
    {138, "FixedJoint", 57, false, true},
    {140, "RaycastCollider", 56, false, true},
    {141, "BuildSettings", 6, false, false},
    {142, "AssetBundle", 130, false, true},
    {143, "CharacterController", 56, false, true},
    {144, "CharacterJoint", 57, false, true},
    {145, "SpringJoint", 57, false, true},
    {146, "WheelCollider", 56, false, true},
    {147, "ResourceManager", 6, false, true},
    {148, "NetworkView", 8, false, true},
    {149, "NetworkManager", 6, false, true},
    {150, "PreloadData", 130, false, true},
    {153, "ConfigurableJoint", 57, false, true},
    {154, "TerrainCollider", 56, false, true},
    {155, "MasterServerInterface", 6, false, true},
    {156, "TerrainData", 130, false, true},
    {157, "LightmapSettings", 3, false, true},
    {158, "WebCamTexture", 27, false, true},
    {160, "InteractiveCloth", 183, false, true},
    {161, "ClothRenderer", 25, false, true},
    {163, "SkinnedCloth", 183, false, true},
    {164, "AudioReverbFilter", 181, false, true},
    {165, "AudioHighPassFilter", 181, false, true},
    {166, "AudioChorusFilter", 181, false, true},
    {167, "AudioReverbZone", 8, false, true},
    {168, "AudioEchoFilter", 181, false, true},
    {169, "AudioLowPassFilter", 181, false, true},
    {170, "AudioDistortionFilter", 181, false, true},
    {171, "SparseTexture", 27, false, true},
    {180, "AudioBehaviour", 8, true, true},
    {181, "AudioFilter", 8, true, true},
    {182, "WindZone", 8, false, true},
    {183, "Cloth", 8, true, true},
    {184, "SubstanceArchive", 130, false, true},
    {185, "ProceduralMaterial", 21, false, true},
    {186, "ProceduralTexture", 27, false, true},
    {191, "OffMeshLink", 8, false, true},
    {192, "OcclusionArea", 2, false, true},
    {193, "Tree", 2, false, true},
    {194, "NavMesh", 130, false, true},
    {195, "NavMeshAgent", 8, false, true},
    {196, "NavMeshSettings", 3, false, true},
    {197, "LightProbes", 130, false, true},
    {198, "ParticleSystem", 2, false, true},
    {199, "ParticleSystemRenderer", 25, false, true},
    {205, "LODGroup", 2, false, true},
    {207, "Motion", 130, true, true},
    {208, "NavMeshObstacle", 8, false, true},
    {212, "SpriteRenderer", 25, false, true},
    {213, "Sprite", 130, false, true},
    {220, "LightProbeGroup", 8, false, true},
    {221, "AnimatorOverrideController", 93, false, true},
    {222, "CanvasRenderer", 2, false, true},
    {223, "Canvas", 8, false, true},
    {224, "RectTransform", 4, false, false},
    {225, "CanvasGroup", 8, false, true},
    {229, "AnchoredJoint2D", 230, true, true},
    {230, "Joint2D", 8, true, true},
    {231, "SpringJoint2D", 229, false, true},
    {232, "DistanceJoint2D", 229, false, true},
    {233, "HingeJoint2D", 229, false, true},
    {234, "SliderJoint2D", 229, false, true},
    {235, "WheelJoint2D", 229, false, true},
};

// Answers the row's index, or -1 for an id without a row, such as 7. The root's base id of -1 has
// no row either, and that is what ends the climb in NearestPlaceholderBase.
constexpr int FindEntry(int classID)
{
    for (int i = 0; i < kClassTableSize; ++i)
        if (kClassTable[i].classID == classID)
            return i;
    return -1;
}

// The built classes placeholder objects can be instances of, by class id.
struct PlaceholderBase
{
    // Null means the class is not a placeholder base, and the ancestor search passes over it.
    PlaceholderFactory create = nullptr;
    int instanceSize = 0;
};
// Indexed directly by class id, so every index must be checked against kClassIDLimit first.
// Entries start out empty and are filled through RegisterPlaceholderBase.
PlaceholderBase g_PlaceholderBases[kClassIDLimit];

// The nearest ancestor of the class (the class itself excluded) that is registered as
// a placeholder base; Component's when none is.
const PlaceholderBase& NearestPlaceholderBase(int classID)
{
    // An id without a row skips the loop and gets Component's entry at once.
    int index = FindEntry(classID);
    while (index >= 0)
    {
        // With the bases RegisterObjectClasses installs, MeshRenderer (23) tries Renderer (25),
        // which is not a base, and then stops at Component (2). Shader (48) passes TextAsset (49)
        // and stops at NamedObject (130). Testing the base id rather than the class itself is what
        // excludes the starting class.
        int baseID = kClassTable[index].baseClassID;
        // The range check comes first because the root's base id is -1, which must not index the
        // array.
        if (baseID >= 0 && baseID < kClassIDLimit && g_PlaceholderBases[baseID].create)
            return g_PlaceholderBases[baseID];
        index = FindEntry(baseID);
    }
    // Callers use this entry without testing it, so Component has to be registered as a base
    // before any placeholder is registered or created.
    return g_PlaceholderBases[kClassComponent];
}

// The class callbacks are plain function pointers and carry no data, so each table row gets its
// own Create and Register, with the row's index built in as the template argument.
template <size_t Index>
struct Placeholder
{
    static constexpr const ClassTableEntry& kEntry = kClassTable[Index];

    // Abstract classes too make an object when produced by class id.
    static Object* Create(MemoryLabel label, int mode)
    {
        // The factory comes from the ancestor, but the id handed to it is the placeholder's own: a
        // MeshRenderer made by Component's factory is created with 23, not 2.
        return NearestPlaceholderBase(kEntry.classID).create(label, mode, kEntry.classID);
    }

    static void Register()
    {
        // The base goes first because the record below names it as parent. When the base is a
        // placeholder too, its own Register does the same, so HingeJoint (59) brings in Joint (57)
        // and then Component (2).
        EnsureClassRegistered(kEntry.baseClassID);
        // The size is fixed at registration, while Create searches for its base again on each
        // call. The bases must therefore be complete before this runs; a nearer one added later
        // would make objects of another size than the one recorded.
        int size = NearestPlaceholderBase(kEntry.classID).instanceSize;
        Object::RegisterClassRecord(kEntry.classID, kEntry.baseClassID, kEntry.name, size, &Create,
                                    kEntry.isAbstract);
        Object::MarkClassAsPlaceholder(kEntry.classID);
    }
};

// Expands to one immediately called lambda per table row, in table order. The lambda is needed for
// its return, which skips a single row; in the function itself it would end the whole pass. Row
// order does not matter for inheritance, because each Register sees to its own base.
template <size_t... Indices>
void RegisterPlaceholders(std::index_sequence<Indices...>)
{
    (
        [] {
            // Object registers itself; a class that a subsystem (or an optional module)
            // registered is left to it.
            if (kClassTable[Indices].baseClassID < 0)
                return;
            // An entry without a registerClass callback counts as unregistered and gets the
            // placeholder. Since the decision is made here, the real classes must have registered
            // their callbacks before this pass; the last three callbacks of a placeholder are
            // null.
            const ClassCallbacks* existing = GetClassCallbacks(kClassTable[Indices].classID);
            if (!existing || !existing->registerClass)
                RegisterClassCallbacks(kClassTable[Indices].classID, &Placeholder<Indices>::Register, nullptr,
                                       nullptr, nullptr);
        }(),
        ...);
}
}

void RegisterPlaceholderBase(int classID, PlaceholderFactory create, int instanceSize)
{
    // Ids outside the array are ignored silently, so such a class simply does not become a base.
    if (classID < 0 || classID >= kClassIDLimit)
        return;
    // A second call for the same class replaces the factory and size together, which keeps the two
    // in step.
    g_PlaceholderBases[classID] = {create, instanceSize};
}

// The array has no end marker, so callers must bound their walk by kClassTableSize.
const ClassTableEntry* GetClassTable()
{
    return kClassTable;
}

// Has to run before RegisterPlaceholderClassCallbacks: the callbacks set here keep the classes
// below from being replaced by placeholders, and the bases set at the end are what placeholders
// are built from.
void RegisterObjectClasses()
{
    RegisterClassCallbacks(kClassEditorExtension, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(kClassGameManager, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(kClassLevelGameManager, &LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(kClassGlobalGameManager, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    // Besides its registration, GameObject supplies callbacks that create the active object lists
    // and destroy the message handler table; the other calls written out here pass only a
    // registration.
    RegisterClassCallbacks(kClassGameObject, &GameObject::RegisterClass, &CreateActiveGameObjectLists, nullptr,
                           &DestroyMessageHandlerTable);
    RegisterClassCallbacks(kClassComponent, &Component::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(kClassNamedObject, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterTransformClassCallbacks();

    // Also serves as the fallback for classes whose ancestors include no base, so this one cannot
    // be left out.
    RegisterPlaceholderBaseOf<Component>();
    RegisterPlaceholderBaseOf<EditorExtension>();
    RegisterPlaceholderBaseOf<NamedObject>(); // placeholder assets keep their names
    // The two manager bases keep manager placeholders from becoming components. Without this line
    // AudioManager (11) would climb through 6, 9 and 0, find no base and fall back to Component;
    // RenderSettings (104) depends in the same way on LevelGameManager (3).
    RegisterPlaceholderBaseOf<GlobalGameManager>();
    RegisterPlaceholderBaseOf<LevelGameManager>();
}

void RegisterPlaceholderClassCallbacks()
{
    // The sequence 0 to kClassTableSize - 1 turns the row numbers into template arguments, so a
    // row added to the table gets its placeholder without further code.
    RegisterPlaceholders(std::make_index_sequence<kClassTableSize>());
}

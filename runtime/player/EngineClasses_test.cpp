// The engine's class set as the player assembles it: every class of the table is
// registered, and exactly the classes whose subsystem is not built are stand-ins.
#include "runtime/objects/BuiltinClassTable.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameManager.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TextAsset.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// The script registry, script assets and script components are registered by the
// scripting layer above the player, program texts by the shader layer, through the
// player's list of higher layers' registrations; this program stands in for them.
class ScriptAssetStandIn : public TextAsset
{
public:
    using Super = TextAsset;
    // GetClassID answers this id for every instance, and RegisterHigherLayerClasses files the
    // registration function under the same constant, so a change here moves both together.
    static constexpr int kClassID = 115;
    ScriptAssetStandIn(MemoryLabel label, int mode) : TextAsset(label, mode) {}
    // The answer comes from the object's real type. Without this override the object would answer
    // whatever TextAsset answers, although its record is filed under 115.
    int GetClassID() const override { return kClassID; }
    // The call passes only the type, a name and a flag, so whatever else the record needs has to
    // come from the class itself, which is why Super and kClassID are public members.
    static void RegisterClass() { RegisterClassRecordOf<ScriptAssetStandIn>("RiziScript", false); }
};

// Shares the TextAsset base with ScriptAssetStandIn but has its own id and name, so the two get
// separate records.
class ProgramTextStandIn : public TextAsset
{
public:
    using Super = TextAsset;
    static constexpr int kClassID = 109;
    ProgramTextStandIn(MemoryLabel label, int mode) : TextAsset(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterClassRecordOf<ProgramTextStandIn>("CGProgram", false); }
};

// Shader assets, materials and the shader-name map, also the shader layer's.
class ShaderStandIn : public TextAsset
{
public:
    using Super = TextAsset;
    static constexpr int kClassID = 48;
    ShaderStandIn(MemoryLabel label, int mode) : TextAsset(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterClassRecordOf<ShaderStandIn>("Shader", false); }
};

class MaterialStandIn : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 21;
    MaterialStandIn(MemoryLabel label, int mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterClassRecordOf<MaterialStandIn>("Material", false); }
};

// The C++ type is called ShaderMapStandIn, but the record carries the name "ScriptMapper". The set
// comparison and name lookups see only the registered name.
class ShaderMapStandIn : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 94;
    ShaderMapStandIn(MemoryLabel label, int mode) : GlobalGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterClassRecordOf<ShaderMapStandIn>("ScriptMapper", false); }
};

class ScriptComponentStandIn : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 114;
    ScriptComponentStandIn(MemoryLabel label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Both state changes have empty bodies, so switching an instance on or off has no effect and
    // needs no script behind it.
    void EnterActiveState() override {}
    void LeaveActiveState() override {}
    static void RegisterClass() { RegisterClassRecordOf<ScriptComponentStandIn>("RiziBehaviour", false); }
};

// Its name and id are the pair the test looks up at the end: "RiziManager" must resolve to 116.
// Changing either one here means changing that check too.
class ScriptRegistryStandIn : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 116;
    ScriptRegistryStandIn(MemoryLabel label, int mode) : GlobalGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterClassRecordOf<ScriptRegistryStandIn>("RiziManager", false); }
};

// The texture base is registered by the graphics layer; an abstract stand-in here.
void RegisterTextureStandIn()
{
    // The base comes first: the record below names kClassNamedObject as its parent, and this
    // function must not depend on the order in which the other registrations happen to run.
    EnsureClassRegistered(kClassNamedObject);
    // Written out by hand because no C++ type stands behind this class here. The id 27 is a
    // literal that must match the one in RegisterHigherLayerClasses, the size is borrowed from
    // NamedObject, and CreateNoObject fills the place of a factory.
    Object::RegisterClassRecord(27, kClassNamedObject, "Texture", static_cast<int>(sizeof(NamedObject)),
                                &CreateNoObject, true);
}

// Passes on the address of each registration function under its class id and calls none of them
// itself. The three remaining callbacks stay null because these classes need nothing beyond their
// record.
void RegisterHigherLayerClasses()
{
    RegisterClassCallbacks(ScriptRegistryStandIn::kClassID, &ScriptRegistryStandIn::RegisterClass, nullptr,
                           nullptr, nullptr);
    RegisterClassCallbacks(ScriptAssetStandIn::kClassID, &ScriptAssetStandIn::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(ProgramTextStandIn::kClassID, &ProgramTextStandIn::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(ScriptComponentStandIn::kClassID, &ScriptComponentStandIn::RegisterClass, nullptr,
                           nullptr, nullptr);
    RegisterClassCallbacks(27, &RegisterTextureStandIn, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ShaderStandIn::kClassID, &ShaderStandIn::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MaterialStandIn::kClassID, &MaterialStandIn::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ShaderMapStandIn::kClassID, &ShaderMapStandIn::RegisterClass, nullptr, nullptr,
                           nullptr);
}

// Before any test starts the engine, as start-up code adds it before engine start.
[[maybe_unused]] const bool kHigherLayersAdded = (AddClassRegistration(&RegisterHigherLayerClasses), true);

// Classes still registered as stand-ins because their subsystem is not built yet.
// A subsystem that implements one of them removes it here.
const std::set<std::string> kExpectedPlaceholders = {
    "AudioManager", "ParticleAnimator", "EllipsoidParticleEmitter",
    "Pipeline", "Physics2DSettings", "Camera", "MeshRenderer", "Renderer", "ParticleRenderer",
    "Texture2D", "SceneSettings", "GraphicsSettings", "MeshFilter", "OcclusionPortal", "Mesh", "Skybox",
    "QualitySettings", "Rigidbody2D", "Collider2D", "Rigidbody", "PhysicsManager",
    "Collider", "Joint", "CircleCollider2D", "HingeJoint", "PolygonCollider2D", "BoxCollider2D",
    "PhysicsMaterial2D", "MeshCollider", "BoxCollider", "EdgeCollider2D", "PolygonColliderBase2D", "ComputeShader",
    "AnimationClip", "ConstantForce", "WorldParticleCollider", "AudioListener", "AudioSource",
    "AudioClip", "RenderTexture", "MeshParticleEmitter", "ParticleEmitter", "Cubemap", "Avatar",
    "AnimatorController", "RuntimeAnimatorController", "Animator", "TrailRenderer",
    "TextMesh", "RenderSettings", "Light", "Animation", "Texture3D", "Projector", "LineRenderer", "Flare", "Halo", "LensFlare",
    "FlareLayer", "HaloLayer", "NavMeshLayers", "HaloManager", "Font", "PlayerSettings",
    "GUITexture", "GUIText", "PhysicMaterial", "SphereCollider", "CapsuleCollider",
    "SkinnedMeshRenderer", "FixedJoint", "RaycastCollider", "AssetBundle", "CharacterController",
    "CharacterJoint", "SpringJoint", "WheelCollider", "ResourceManager", "NetworkView", "NetworkManager",
    "PreloadData", "ConfigurableJoint", "TerrainCollider", "MasterServerInterface", "TerrainData",
    "LightmapSettings", "WebCamTexture", "InteractiveCloth", "ClothRenderer", "SkinnedCloth", "AudioReverbFilter",
    "AudioHighPassFilter", "AudioChorusFilter", "AudioReverbZone", "AudioEchoFilter", "AudioLowPassFilter",
    "AudioDistortionFilter", "SparseTexture", "AudioBehaviour", "AudioFilter", "WindZone", "Cloth",
    "SubstanceArchive", "ProceduralMaterial", "ProceduralTexture", "OffMeshLink", "OcclusionArea", "Tree",
    "NavMesh", "NavMeshAgent", "NavMeshSettings", "LightProbes", "ParticleSystem", "ParticleSystemRenderer",
    "LODGroup", "Motion", "NavMeshObstacle", "SpriteRenderer", "Sprite", "LightProbeGroup",
    "AnimatorOverrideController", "CanvasRenderer", "Canvas", "CanvasGroup", "AnchoredJoint2D", "Joint2D",
    "SpringJoint2D", "DistanceJoint2D", "HingeJoint2D", "SliderJoint2D", "WheelJoint2D"
};

}

TEST(EngineClassesTest, OnlyClassesOfUnbuiltSubsystemsAreStandIns)
{
    // Must run before the first record lookup, since it is what fills the registry. The higher
    // layers' function is already queued by then, because kHigherLayersAdded is initialised before
    // main runs the tests.
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    std::set<std::string> placeholders;
    std::set<std::string> flagged;
    const ClassTableEntry* table = GetClassTable();
    for (int i = 0; i < kClassTableSize; ++i)
    {
        const Object::ClassRecord* record = Object::ClassIDToRecord(table[i].classID);
        // ASSERT rather than EXPECT: the record is dereferenced on the next line, so the test has
        // to stop here. The streamed table name tells which class has no record.
        ASSERT_NE(record, nullptr) << table[i].name;
        if (record->isPlaceholder)
            placeholders.insert(record->name);
        if (table[i].isPlaceholder)
            flagged.insert(table[i].name);
    }
    // Sets compare by content, so the order of the table and of the list above does not matter,
    // and a failure prints both sets.
    EXPECT_EQ(placeholders, kExpectedPlaceholders);
    EXPECT_EQ(flagged, kExpectedPlaceholders);
    // A set silently merges a name entered twice, so the comparisons alone would not notice it.
    // The fixed count makes every change to the list deliberate: taking one class out means
    // lowering 131 to 130.
    EXPECT_EQ(kExpectedPlaceholders.size(), 131u);
    // A higher layer's registration took the class's place.
    EXPECT_EQ(Object::CStringToClassID("RiziManager"), 116);

    // Stand-in behaviours are behaviours.
    Object* camera = Object::Produce(Object::CStringToClassID("Camera"), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(dynamic_cast<Behaviour*>(camera), nullptr);
    EXPECT_EQ(camera->GetClassName(), "Camera");
    // The test produced the object and is responsible for ending it, so that it does not outlive
    // the test in the process-wide object model.
    DestroyObjectNow(camera);
}

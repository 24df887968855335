// The class callbacks of the engine's built-in classes, as the player registers them:
// the same class registrations as the player's entry, then the class registry built
// once for the process. Each class with callbacks beyond its registration function
// has exactly its initialisation, graphics-initialisation and clean-up callbacks.
#include "runtime/animation/AnimationClip.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/navigation/NavMeshAsset.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/RenderServices.h"
#include "runtime/render/Renderer.h"
#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/substance/SubstanceSystem.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/ui/UIModule.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct ExpectedCallbacks
{
    int classID;
    const char* name;
    const char* callbacks; // "I", "G", "C" in that order; "" for the registration alone
};

// The core set of the player's built-in class list.
constexpr ExpectedCallbacks kBuiltinClasses[] = {
    {1, "GameObject", "IC"},
    {8, "Behaviour", "IC"},
    {12, "ParticleAnimator", "IC"},
    {13, "InputManager", "IC"},
    {15, "EllipsoidParticleEmitter", "IC"},
    {20, "Camera", "IC"},
    {23, "MeshRenderer", "I"},
    {25, "Renderer", "IGC"},
    {29, "SceneSettings", "IC"},
    {30, "GraphicsSettings", "IC"},
    {33, "MeshFilter", "IC"},
    {47, "QualitySettings", "IC"},
    {87, "MeshParticleEmitter", "IC"},
    {88, "ParticleEmitter", "IC"},
    {92, "GUILayer", "IC"},
    {96, "TrailRenderer", "I"},
    {102, "TextMesh", "IC"},
    {104, "RenderSettings", "IGC"},
    {108, "Light", "IC"},
    {114, "RiziBehaviour", "IC"},
    {119, "Projector", "IC"},
    {120, "LineRenderer", "I"},
    {122, "Halo", "IC"},
    {123, "LensFlare", "IC"},
    {128, "Font", "IC"},
    {129, "PlayerSettings", "IGC"},
    {131, "GUITexture", "IC"},
    {137, "SkinnedMeshRenderer", "IC"},
    {148, "NetworkView", "IC"},
    {149, "NetworkManager", "IC"},
    {184, "SubstanceArchive", "IGC"},
    {192, "OcclusionArea", "IC"},
    {197, "LightProbes", "IC"},
    {198, "ParticleSystem", "IC"},
    {199, "ParticleSystemRenderer", "I"},
    {205, "LODGroup", "IC"},
    {212, "SpriteRenderer", "IC"},
    {2, "Component", ""},
    {3, "LevelGameManager", ""},
    {4, "Transform", ""},
    {5, "TimeManager", ""},
    {6, "GlobalGameManager", ""},
    {9, "GameManager", ""},
    {17, "Pipeline", ""},
    {18, "EditorExtension", ""},
    {21, "Material", ""},
    {26, "ParticleRenderer", ""},
    {27, "Texture", ""},
    {28, "Texture2D", ""},
    {41, "OcclusionPortal", ""},
    {43, "Mesh", ""},
    {45, "Skybox", ""},
    {48, "Shader", ""},
    {49, "TextAsset", ""},
    {72, "ComputeShader", ""},
    {76, "WorldParticleCollider", ""},
    {78, "TagManager", ""},
    {84, "RenderTexture", ""},
    {89, "Cubemap", ""},
    {94, "ScriptMapper", ""},
    {98, "DelayedCallManager", ""},
    {109, "CGProgram", ""},
    {115, "RiziScript", ""},
    {116, "RiziManager", ""},
    {117, "Texture3D", ""},
    {121, "Flare", ""},
    {124, "FlareLayer", ""},
    {125, "HaloLayer", ""},
    {127, "HaloManager", ""},
    {130, "NamedObject", ""},
    {132, "GUIText", ""},
    {133, "GUIElement", ""},
    {141, "BuildSettings", ""},
    {142, "AssetBundle", ""},
    {147, "ResourceManager", ""},
    {150, "PreloadData", ""},
    {155, "MasterServerInterface", ""},
    {157, "LightmapSettings", ""},
    {171, "SparseTexture", ""},
    {182, "WindZone", ""},
    {185, "ProceduralMaterial", ""},
    {186, "ProceduralTexture", ""},
    {213, "Sprite", ""},
    {220, "LightProbeGroup", ""},
};

// The class registrations of the player's entry, then the registry built.
void StartLikeThePlayer()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    InstallAssetLoading();
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    InstallRenderServices();
    InstallParticleServices();
    InstallSubstanceServices();
    InstallTextServices();
    InstallGUIServices();
    InstallCanvasUIModule();
    InstallPhysics2DModule();
    InstallAnimationModule();
    InstallNavigationModule();
    // The player enters the text classes with its system fonts.
    InstallTextEngine();
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
}

std::string CallbacksOf(const ClassCallbacks& entry)
{
    std::string text;
    if (entry.init)
        text += 'I';
    if (entry.graphicsInit)
        text += 'G';
    if (entry.cleanup)
        text += 'C';
    return text;
}
} // namespace

TEST(BuiltinClassCallbacksTest, EachBuiltinClassHasTheCallbacksOfTheList)
{
    StartLikeThePlayer();
    EXPECT_EQ(std::size(kBuiltinClasses), 84u);
    for (const ExpectedCallbacks& expected : kBuiltinClasses)
    {
        const ClassCallbacks* entry = GetClassCallbacks(expected.classID);
        ASSERT_NE(entry, nullptr) << expected.name;
        ASSERT_NE(entry->registerClass, nullptr) << expected.name;
        EXPECT_EQ(Object::ClassIDToName(expected.classID), expected.name);
        // Registered by the class itself, not as a stand-in of the class table.
        const Object::ClassRecord* record = Object::ClassIDToRecord(expected.classID);
        ASSERT_NE(record, nullptr) << expected.name;
        EXPECT_FALSE(record->isPlaceholder) << expected.name;
        // A class of the list with the registration function alone has no other callback.
        EXPECT_EQ(CallbacksOf(*entry), expected.callbacks) << expected.name << " (" << expected.classID << ")";
    }
}

// Every abstract class but Object has a factory: produced by class id it makes an object of
// its own class. Renderer and Texture, whose own types leave their drawing and uploads to
// their subclasses, make plain objects that join no manager: the renderer stays out of
// the culling scene's pending list, the texture out of the texture-id map.
TEST(AbstractBuiltinClassProduceTest, AbstractClassesProduceObjectsOfTheirOwnClass)
{
    StartLikeThePlayer();
    EXPECT_EQ(Object::Produce(0, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    for (int classID : {3, 6, 8, 9, 25, 27, 53, 56, 57, 69, 88, 93, 130, 133, 180, 181, 183, 207, 229, 230})
    {
        SCOPED_TRACE(classID);
        const Object::ClassRecord* record = Object::ClassIDToRecord(classID);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->isAbstract);
        ASSERT_NE(record->factory, nullptr);
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr);
        if (classID == Renderer::kClassID || classID == Texture::kClassID)
        {
            EXPECT_FALSE(record->isPlaceholder) << "the real class's own factory";
        }
        EXPECT_EQ(object->GetClassID(), classID);
        EXPECT_EQ(object->GetStoredClassID(), classID);
        EXPECT_EQ(Object::FindByInstanceID(object->GetInstanceID()), object);
        if (classID == Renderer::kClassID)
        {
            auto* renderer = static_cast<Renderer*>(object);
            renderer->SetEnabled(true);
            renderer->UpdateRenderer();
            EXPECT_FALSE(renderer->IsInPendingList());
        }
        if (classID == Texture::kClassID)
        {
            auto* texture = static_cast<Texture*>(object);
            texture->UploadToGfxDevice();
            EXPECT_EQ(FindTextureByID(texture->GetTextureID()), nullptr);
        }
        DestroyObjectNow(object);
    }
}

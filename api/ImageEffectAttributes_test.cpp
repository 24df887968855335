// A camera script's OnRenderImage joins its camera's image filters: after the opaque
// objects when marked ImageEffectOpaque, as an HDR-to-LDR step when marked
// ImageEffectTransformsToLDR, at the end of the camera render otherwise.
#include "api/Attributes.h"
#include "api/Behaviours.h"
#include "api/RenderTexture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Camera.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace api_test
{
// Leaves OnRenderImage unmarked, so its filter should land in the final list with both flags
// clear. The body is empty because the test reads only the filter lists, not an image.
class PlainImageFilterScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PlainImageFilterScript, VantaEngine::RiziBehaviour)

public:
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture>, objrt::Ref<VantaEngine::RenderTexture>) {}
};

// Has the same handler, but its registration marks the method with both attributes. Its filter
// should land in the after-opaque list and still carry the LDR flag.
class OpaqueToLDRImageFilterScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(OpaqueToLDRImageFilterScript, VantaEngine::RiziBehaviour)

public:
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture>, objrt::Ref<VantaEngine::RenderTexture>) {}
};
} // namespace api_test

using namespace objrt::attrs;

OBJRT_REGISTER(api_test::PlainImageFilterScript, "ApiTests", "PlainImageFilterScript")
{
    c.Method("OnRenderImage", &api_test::PlainImageFilterScript::OnRenderImage, Private);
}
OBJRT_REGISTER(api_test::OpaqueToLDRImageFilterScript, "ApiTests", "OpaqueToLDRImageFilterScript")
{
    c.Method("OnRenderImage", &api_test::OpaqueToLDRImageFilterScript::OnRenderImage, Private)
        .Attr<VantaEngine::ImageEffectOpaque>()
        .Attr<VantaEngine::ImageEffectTransformsToLDR>();
}

namespace
{
class ImageEffectAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Scripts = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The names are set first, so that PostLoad finds both assemblies listed.
        m_Scripts->SetAssemblyNames({"VantaEngine.dll", "api-tests.dll"});
        m_Scripts->PostLoad(0);
    }
    void TearDown() override
    {
        // Teardown runs in reverse of setup: the game object with its scripts, then the script
        // manager, then the player. The object is looked up by id, so an id still at 0 or an
        // object already gone skips the destroy.
        if (m_GameObject)
            if (Object* object = Object::FindByInstanceID(m_GameObject))
                DestroyObjectImmediate(object);
        if (RiziManager* scripts = GetRiziManagerPtr())
            DestroyObjectNow(scripts);
        m_Player.reset();
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Scripts = nullptr;
    InstanceID m_GameObject = 0;
};
} // namespace

TEST_F(ImageEffectAttributesTest, TheAttributesOnOnRenderImageDecideWhereAndHowTheFilterRuns)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("camera");
    // Stored right away, so that TearDown finds the object even when an ASSERT ends the test
    // early.
    m_GameObject = gameObject->GetInstanceID();
    auto* camera = static_cast<::Camera*>(Object::Produce(::Camera::kClassID, 0, kMemBaseObject, 0));
    camera->Reset();
    // The camera is attached and the object activated before the scripts are added, so each script
    // arrives on an active object that already has its camera.
    gameObject->AddComponentInternal(camera);
    gameObject->Activate();

    std::string error;
    for (ScriptingClass* klass : {api_test::PlainImageFilterScript::StaticClass(),
                                  api_test::OpaqueToLDRImageFilterScript::StaticClass()})
    {
        // A null result ends the test here, while a message left in error is reported and lets the
        // loop go on.
        ASSERT_NE(AddComponentWithRequirements(*gameObject, kClassRiziBehaviour,
                                               reinterpret_cast<ScriptingClassPtr>(klass), &error),
                  nullptr);
        EXPECT_EQ(error, "");
    }
    const ImageFilterChain& filters = camera->GetImageFilters();
    // Two scripts were added and each list must hold one filter, so neither script may appear in
    // both. ASSERT_EQ also guards the [0] below, which would read past the end of an empty list.
    ASSERT_EQ(filters.GetFinalFilters().size(), 1u);
    EXPECT_FALSE(filters.GetFinalFilters()[0].afterOpaque);
    EXPECT_FALSE(filters.GetFinalFilters()[0].transformsToLDR);
    ASSERT_EQ(filters.GetAfterOpaqueFilters().size(), 1u);
    EXPECT_TRUE(filters.GetAfterOpaqueFilters()[0].afterOpaque);
    EXPECT_TRUE(filters.GetAfterOpaqueFilters()[0].transformsToLDR);
}

// VantaEngine.Canvas, CanvasGroup, CanvasRenderer and UIVertex over the bridge: the
// vertex limit of SetVertices, the vertex defaults, willRenderCanvases raised by the
// canvas registry's will-render step, and a group's raycast filter.
#include "api/Canvas.h"

#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/UIModule.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

// The canvas classes join the object model this process starts, before any test runs.
class CanvasClasses : public ::testing::Environment
{
public:
    void SetUp() override { AddClassRegistration(&RegisterCanvasUIClasses); }
};
const bool g_CanvasClasses = (::testing::AddGlobalTestEnvironment(new CanvasClasses), true);

int g_WillRender = 0;

class ScriptCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_CanvasClasses);
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Scripts = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripts->SetAssemblyNames({"VantaEngine.dll"});
        m_Scripts->PostLoad(0);
        ASSERT_NE(Object::ClassIDToName(::Canvas::kClassID), "");
        // The loop's hooks were cleared with the fixture: the registry puts its own back.
        CanvasRegistry::Create();
        g_WillRender = 0;
        VE::Canvas::S().willRenderCanvases = nullptr;
    }
    void TearDown() override
    {
        VE::Canvas::S().willRenderCanvases = nullptr;
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        if (RiziManager* scripts = GetRiziManagerPtr())
            DestroyObjectNow(scripts);
        m_Player.reset();
    }
    template <class T>
    T* Add(GameObject& gameObject)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }
    GameObject* UI(const char* name)
    {
        GameObject* gameObject = objects_test::NewGameObject(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        Add<RectTransform>(*gameObject);
        return gameObject;
    }
    template <class S, class N>
    static Ref<S> Wrap(N* native)
    {
        return Ref<S>::FromRaw(GetScriptingWrapper(native));
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Scripts = nullptr;
    std::vector<InstanceID> m_Objects;
};

TEST_F(ScriptCanvasTest, SetVerticesTakesAtMost65535)
{
    GameObject* gameObject = UI("element");
    ::CanvasRenderer* native = Add<::CanvasRenderer>(*gameObject);
    gameObject->Activate();
    Ref<VE::CanvasRenderer> renderer = Wrap<VE::CanvasRenderer>(native);
    ASSERT_TRUE(renderer);
    const char* kWarning = "Number of vertices set exceeds 65535, rendering of this element will be skipped";

    auto list = objrt::New<VE::CanvasRenderer::VertexList>();
    VE::UIVertex vertex = VE::UIVertex::get_simpleVert();
    for (int i = 0; i < 4; ++i)
    {
        vertex.position = VE::Vector3{float(i), float(i * 2), 0.0f};
        list->Add(vertex);
    }
    renderer->SetVertices(list);
    ASSERT_EQ(native->GetVertexCount(), 4);
    EXPECT_EQ(native->GetVertices()[3].position.y, 6.0f);
    EXPECT_EQ(native->GetVertices()[0].tangent.w, -1.0f);

    {
        vanta::test::LogCapture log;
        for (int i = 4; i < 65536; ++i)
            list->Add(vertex);
        renderer->SetVertices(list);
        EXPECT_NE(log.ConsoleText().find(kWarning), std::string::npos) << log.ConsoleText();
        EXPECT_EQ(list->get_Count(), 0);
        EXPECT_EQ(native->GetVertexCount(), 0);
    }
    {
        // Exactly the limit passes; the array form over it passes size 0.
        auto array = objrt::Array<VE::UIVertex>::New(65536);
        vanta::test::LogCapture log;
        renderer->SetVertices(array, 65535);
        EXPECT_EQ(native->GetVertexCount(), 65535);
        EXPECT_EQ(log.ConsoleText().find(kWarning), std::string::npos);
        renderer->SetVertices(array, 65536);
        EXPECT_NE(log.ConsoleText().find(kWarning), std::string::npos);
        EXPECT_EQ(native->GetVertexCount(), 0);
        // A size past the array's length copies only the array.
        renderer->SetVertices(objrt::Array<VE::UIVertex>::New(3), 10);
        EXPECT_EQ(native->GetVertexCount(), 3);
        renderer->SetVertices(Ref<objrt::Array<VE::UIVertex>>(), 10);
        EXPECT_EQ(native->GetVertexCount(), 0);
    }
    EXPECT_EQ(renderer->get_absoluteDepth(), -1);
}

TEST_F(ScriptCanvasTest, SimpleVertIsWhiteWithTheDefaultTangent)
{
    const VE::UIVertex v = VE::UIVertex::get_simpleVert();
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.a, 255);
    EXPECT_EQ(v.normal.z, -1.0f);
    EXPECT_EQ(v.tangent.x, 1.0f);
    EXPECT_EQ(v.tangent.w, -1.0f);
    EXPECT_EQ(v.position.x, 0.0f);
}

TEST_F(ScriptCanvasTest, WillRenderCanvasesRunsInTheWillRenderStep)
{
    // No handler: nothing happens.
    VE::Canvas::ForceUpdateCanvases();
    auto handler = objrt::NewDelegate<VE::Canvas::WillRenderCanvases>([] { ++g_WillRender; });
    VE::Canvas::add_willRenderCanvases(handler);
    GetPlayerLoopHooks().Call(kHookCanvasWillRender);
    EXPECT_EQ(g_WillRender, 1);
    VE::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(g_WillRender, 2);
    VE::Canvas::remove_willRenderCanvases(handler);
    GetPlayerLoopHooks().Call(kHookCanvasWillRender);
    EXPECT_EQ(g_WillRender, 2);
}

TEST_F(ScriptCanvasTest, CanvasAndGroupProperties)
{
    GameObject* root = UI("root");
    ::Canvas* canvas = Add<::Canvas>(*root);
    canvas->SetRenderMode(kRenderModeScreenSpaceCamera);
    ::CanvasGroup* group = Add<::CanvasGroup>(*root);
    root->Activate();
    Ref<VE::Canvas> script = Wrap<VE::Canvas>(canvas);
    EXPECT_EQ(script->get_renderMode(), VE::RenderMode::ScreenSpaceOverlay); // no camera
    EXPECT_TRUE(script->get_isRootCanvas());
    EXPECT_FALSE(script->get_worldCamera());
    script->set_scaleFactor(0.0f);
    EXPECT_EQ(script->get_scaleFactor(), 0.0001f);
    EXPECT_EQ(script->get_renderOrder(), 0);
    Ref<VE::CanvasGroup> filter = Wrap<VE::CanvasGroup>(group);
    EXPECT_TRUE(filter->IsRaycastLocationValid(VE::Vector2{1, 2}, Ref<VE::Camera>()));
    EXPECT_TRUE(filter->get_interactable());
    EXPECT_FALSE(filter->get_ignoreParentGroups());
}
} // namespace

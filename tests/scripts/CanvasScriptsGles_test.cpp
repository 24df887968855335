// The canvas cases on OpenGL ES with every renderer fed through the script
// CanvasRenderer, as the UI library feeds it: a list of UIVertex, then the material
// and texture wrappers.
#include "api/Canvas.h"
#include "api/Material.h"
#include "api/Textures.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/ui/CanvasGlesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
using canvas_gles_test::CanvasOnGles;
using objrt::Ref;
namespace VE = VantaEngine;

// The Check cases come from CanvasOnGles and hand their vertices over through the virtual Feed, so
// overriding it sends the same scenes through the script wrappers instead.
class ScriptCanvasOnGles : public CanvasOnGles
{
protected:
    void SetUp() override
    {
        CanvasOnGles::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be looked up before anything is built on a missing device.
        if (HasFatalFailure())
            return;
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll"});
        m_Registry->PostLoad(0);
        // The player fixture cleared the loop's hooks: the canvas registry puts its own back.
        CanvasRegistry::Create();
    }
    void ReleaseDeviceObjects() override
    {
        // Looked up through the global pointer because SetUp may have returned before the registry
        // was made. The registry goes before the player, the reverse of their creation.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }
    void Feed(CanvasRenderer& renderer, const UIVertex* vertices, int count) override
    {
        Ref<VE::CanvasRenderer> script = Ref<VE::CanvasRenderer>::FromRaw(GetScriptingWrapper(&renderer));
        ASSERT_TRUE(script);
        auto list = objrt::New<VE::CanvasRenderer::VertexList>();
        for (int i = 0; i < count; ++i)
        {
            VE::UIVertex vertex;
            // The native and script UIVertex are separate types copied byte for byte. The build
            // stops when their sizes differ; fields in another order would not be noticed here.
            static_assert(sizeof(vertex) == sizeof(vertices[i]));
            std::memcpy(&vertex, &vertices[i], sizeof(vertex));
            list->Add(vertex);
        }
        script->SetVertices(list);
        script->SetColor(VE::Color{1, 1, 1, 1});
        script->SetMaterial(Ref<VE::Material>::FromRaw(GetScriptingWrapper(m_Material)),
                            Ref<VE::Texture>::FromRaw(GetScriptingWrapper(m_White)));
        // The count read back from the native renderer shows that the whole list got through the
        // script call.
        ASSERT_EQ(renderer.GetVertexCount(), count);
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
};

TEST_P(ScriptCanvasOnGles, OverlayCanvasDrawsOverTheCamerasInElementOrder)
{
    CheckOverlayCanvas();
}

TEST_P(ScriptCanvasOnGles, CameraAndWorldCanvasesDrawThroughTheCamera)
{
    CheckCameraAndWorldCanvases();
}

TEST_P(ScriptCanvasOnGles, ACameraRenderedOnRequestDrawsItsCanvases)
{
    CheckCameraRenderedOnRequest();
}

// The values are the OpenGL ES versions, so the three cases above run twice, six tests in all.
INSTANTIATE_TEST_SUITE_P(Devices, ScriptCanvasOnGles, ::testing::Values(2, 3), gles_scene_test::VersionName);
} // namespace

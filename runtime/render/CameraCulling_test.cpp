// Culling a camera over a scene of mesh renderers built in code: what the cull output
// holds, the order of the culling messages and the refusal of recursive culling.
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/SceneTestFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Culls the same camera again from its "OnPreCull" when set.
CameraCullOutput*& InnerOutput()
{
    static CameraCullOutput* inner = nullptr;
    return inner;
}

void RecordPreCull(Object* receiver, int, MessageData&)
{
    Events().push_back("OnPreCull");
    if (CameraCullOutput* inner = InnerOutput())
        static_cast<Camera*>(receiver)->Cull(*inner);
}

// Moves the renderer's game object up by 2 (a script reacting to "OnWillRenderObject").
void MoveUpOnWillRender(Object* receiver, int, MessageData&)
{
    Transform* transform = static_cast<Component*>(receiver)->GetGameObject().GetTransformComponent();
    transform->SetPosition(transform->GetPosition() + Vector3f(0, 2, 0));
}

void RecordBecameVisible(Object* receiver, int, MessageData&)
{
    Events().push_back("OnBecameVisible " + std::string(static_cast<Component*>(receiver)->GetGameObject().GetName()));
}

class CameraCullingTest : public render_test::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        objects_test::RebuildMessageRegistry([] {
            RegisterMessageHandler(Camera::kClassID, kOnPreCull, &RecordPreCull, 0);
            RegisterMessageHandler(kClassTransform, kOnBecameVisible, &RecordBecameVisible, 0);
            RegisterMessageHandler(kClassTransform, kOnWillRenderObject, &MoveUpOnWillRender, 0);
        });
        Events().clear();
        InnerOutput() = nullptr;
    }

    // The visible renderers' names in name order (the node order is the scene's).
    static std::vector<std::string> Names(const CameraCullOutput& output)
    {
        std::vector<std::string> names;
        for (const VisibleNode& node : output.visibleNodes)
            names.push_back(dynamic_cast<Renderer&>(*node.renderer).GetGameObject().GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> SortedAfterFirst(std::vector<std::string> events)
    {
        if (!events.empty())
            std::sort(events.begin() + 1, events.end());
        return events;
    }
    static const VisibleNode* NodeOf(const CameraCullOutput& output, const char* name)
    {
        for (const VisibleNode& node : output.visibleNodes)
            if (std::string(dynamic_cast<Renderer&>(*node.renderer).GetGameObject().GetName()) == name)
                return &node;
        return nullptr;
    }
};
} // namespace

namespace
{
// Moves the renderer's game object up by 3 when it becomes visible.
void MoveUpOnBecameVisible(Object* receiver, int, MessageData&)
{
    Transform* transform = static_cast<Component*>(receiver)->GetGameObject().GetTransformComponent();
    transform->SetPosition(transform->GetPosition() + Vector3f(0, 3, 0));
}

// No script here has "OnWillRenderObject"; one moves its object when it becomes visible.
class CameraCullingVisibleMoveTest : public CameraCullingTest
{
protected:
    void SetUp() override
    {
        CameraCullingTest::SetUp();
        objects_test::RebuildMessageRegistry(
            [] { RegisterMessageHandler(kClassTransform, kOnBecameVisible, &MoveUpOnBecameVisible, 0); });
    }
};
} // namespace

// The nodes are brought up to date after the notifications even when no renderer gets
// "OnWillRenderObject": one moved on becoming visible is in the output where it moved to.
TEST_F(CameraCullingVisibleMoveTest, ARendererMovedOnBecomingVisibleIsTakenWhereItMoved)
{
    Camera* camera = MakeCamera();
    MakeRenderer("mover", Vector3f(0, 0, 10));
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    const VisibleNode* mover = NodeOf(output, "mover");
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->transformInfo.worldMatrix.Get(1, 3), 3.0f);
}

TEST_F(CameraCullingTest, TheOutputHoldsTheRenderersInsideTheFrustumOnTheCamerasLayers)
{
    Camera* camera = MakeCamera();
    camera->SetCullingMask(~(1u << 5));
    MakeRenderer("left", Vector3f(-1, 0, 10));
    MakeRenderer("right", Vector3f(1, 0, 10));
    MakeRenderer("behind", Vector3f(0, 0, -10));
    MakeRenderer("culled layer", Vector3f(0, 0, 10), 5);
    FlushRendererUpdates();

    CameraCullOutput output;
    camera->Cull(output);
    ASSERT_TRUE(output.culled);
    EXPECT_EQ(Names(output), (std::vector<std::string>{"left", "right"}));
    // The nodes carry their renderers' transform info as of the cull.
    const VisibleNode* left = NodeOf(output, "left");
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->transformInfo.worldMatrix.Get(0, 3), -1.0f);
    EXPECT_EQ(left->lodFade, 0.0f);
    // "OnPreCull" first, then each renderer seen for the first time this frame.
    EXPECT_EQ(SortedAfterFirst(Events()),
              (std::vector<std::string>{"OnPreCull", "OnBecameVisible left", "OnBecameVisible right"}));

    // A second camera in the same frame does not make them visible again.
    Events().clear();
    CameraCullOutput again;
    MakeCamera()->Cull(again);
    EXPECT_EQ(Names(again), (std::vector<std::string>{"culled layer", "left", "right"}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnPreCull", "OnBecameVisible culled layer"}));
}

// A renderer that moves itself from "OnWillRenderObject" is in the output where it
// moved to; the others keep their place.
TEST_F(CameraCullingTest, TransformInfoIsTakenAfterOnWillRenderObject)
{
    Camera* camera = MakeCamera();
    MeshRenderer* mover = MakeRenderer("mover", Vector3f(-1, 0, 10));
    MakeRenderer("still", Vector3f(1, 0, 10));
    FlushRendererUpdates();
    mover->MessageInterestChanged(Renderer::kWillRenderObjectMessageBit);

    CameraCullOutput output;
    camera->Cull(output);
    ASSERT_NE(NodeOf(output, "mover"), nullptr);
    EXPECT_FLOAT_EQ(NodeOf(output, "mover")->transformInfo.worldMatrix.Get(1, 3), 2.0f);
    EXPECT_FLOAT_EQ(NodeOf(output, "mover")->transformInfo.worldAABB.m_Center.y, 2.0f);
    EXPECT_FLOAT_EQ(NodeOf(output, "still")->transformInfo.worldMatrix.Get(1, 3), 0.0f);
}

TEST_F(CameraCullingTest, LayerDistancesLimitPlanarlyOrSpherically)
{
    Camera* camera = MakeCamera();
    MakeRenderer("near", Vector3f(0, 0, 4));
    MakeRenderer("far side", Vector3f(3.5f, 0, 5));
    FlushRendererUpdates();
    float distances[32] = {};
    distances[0] = 5.5f;
    camera->SetLayerCullDistances(distances);
    // Planar: both boxes reach in front of 5.5 along the view direction.
    CameraCullOutput planar;
    camera->Cull(planar);
    EXPECT_EQ(Names(planar), (std::vector<std::string>{"far side", "near"}));
    // Spherical: the second box's centre is about 6.1 from the camera.
    camera->SetLayerCullSpherical(true);
    CameraCullOutput spherical;
    camera->Cull(spherical);
    EXPECT_EQ(Names(spherical), (std::vector<std::string>{"near"}));
}

TEST_F(CameraCullingTest, CullingTheCameraFromItsOwnPreCullIsRefused)
{
    Camera* camera = MakeCamera();
    MakeRenderer("seen", Vector3f(0, 0, 10));
    FlushRendererUpdates();
    CameraCullOutput inner;
    InnerOutput() = &inner;
    vanta::test::LogCapture log;
    CameraCullOutput outer;
    camera->Cull(outer);
    EXPECT_TRUE(outer.culled);
    EXPECT_FALSE(inner.culled);
    EXPECT_TRUE(inner.visibleNodes.Empty());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Recursive culling with the same camera is not possible.");

    // A disabled camera culls nothing, unless the cull is forced (a render on demand).
    InnerOutput() = nullptr;
    camera->SetEnabled(false);
    CameraCullOutput disabled;
    camera->Cull(disabled);
    EXPECT_FALSE(disabled.culled);
    CameraCullOutput forced;
    camera->CullWithReplacement(forced, nullptr, "");
    EXPECT_TRUE(forced.culled);
    EXPECT_EQ(Names(forced), (std::vector<std::string>{"seen"}));
}

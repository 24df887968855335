// The graphic raycaster in a running player loop: over an overlay canvas the screen
// edges, the canvas's priorities, graphics turned away, graphics not drawn, and the
// front-to-back order of the results; over camera and world canvases the event camera,
// the distances along its ray and the blocking by a 3D hit in front.
#include "api/Camera.h"
#include "api/CommonClasses.h"
#include "api/ui/GraphicRaycaster.h"
#include "objrt/reflection.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

#include <climits>
#include <cmath>

namespace ui_test
{
class PlainQuad : public VE::UI::Graphic
{
    OBJRT_CLASS(PlainQuad, VE::UI::Graphic)

public:
    void ctor() { Graphic::ctor(); }
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::PlainQuad, "UITests", "PlainQuad")
{
    c.Ctor(&ui_test::PlainQuad::ctor);
}

namespace ui_test
{
// A physics service with one collider at a fixed distance along any ray (none when the
// distance is below 0); the 2D queries answer nothing.
class WallPhysics : public VE::EventSystems::PhysicsQuery
{
    OBJRT_CLASS(WallPhysics, VE::EventSystems::PhysicsQuery)

public:
    float m_Distance;
    int32_t m_Asked;

    void ctor()
    {
        PhysicsQuery::ctor();
        m_Distance = -1.0f;
        m_Asked = 0;
    }
    void RaycastAll(VE::Ray ray, float distance, int32_t layerMask, Ref<HitList> hits) override
    {
        VE::EventSystems::PhysicsHit hit{};
        if (Raycast(ray, distance, layerMask, hit))
            hits->Add(hit);
    }
    bool Raycast(VE::Ray, float distance, int32_t, VE::EventSystems::PhysicsHit& hit) override
    {
        ++m_Asked;
        if (m_Distance < 0.0f || m_Distance > distance)
            return false;
        hit = VE::EventSystems::PhysicsHit{};
        hit.distance = m_Distance;
        return true;
    }
    void RaycastAll2D(VE::Vector2, VE::Vector2, float, int32_t, Ref<HitList>) override {}
    bool Raycast2D(VE::Vector2, VE::Vector2, float, int32_t, VE::EventSystems::PhysicsHit&) override { return false; }
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::WallPhysics, "UITests", "WallPhysics")
{
    using T = ui_test::WallPhysics;
    c.Field("m_Distance", &T::m_Distance, objrt::attrs::Public);
    c.Field("m_Asked", &T::m_Asked, objrt::attrs::Public);
    c.Ctor(&T::ctor);
}

namespace ui_test
{
namespace
{
using VE::EventSystems::PointerEventData;
using VE::EventSystems::RaycastResult;
using VE::UI::GraphicRaycaster;

class GraphicRaycasterTest : public UIGraphicsTest
{
protected:
    // The names of the objects hit at the screen pixel, in result order.
    std::vector<std::string> Hits(Ref<GraphicRaycaster> raycaster, float x, float y,
                                  std::vector<RaycastResult>* results = nullptr)
    {
        Ref<PointerEventData> data = objrt::New<PointerEventData>(nullptr);
        data->set_position(VE::Vector2{x, y});
        auto list = objrt::New<GraphicRaycaster::ResultList>();
        list->Add(RaycastResult{}); // a result of another raycaster before
        raycaster->Raycast(data, list);
        std::vector<std::string> names;
        for (int32_t i = 1; i < list->get_Count(); ++i)
        {
            names.push_back(list->get_Item(i).m_GameObject->get_name()->ToUtf8());
            if (results)
                results->push_back(list->get_Item(i));
        }
        return names;
    }
};

// Cameras get the screen's 640 × 960 pixels as their window; a wall physics service is
// installed.
class CameraCanvasRaycastTest : public GraphicRaycasterTest
{
protected:
    void SetUp() override
    {
        GraphicRaycasterTest::SetUp();
        m_SavedWindow = GetWindowRect();
        SetCameraWindowRect(Rectf(0, 0, 640, 960));
        m_Physics = objrt::New<WallPhysics>();
        VE::EventSystems::PhysicsQueries::Install(m_Physics);
        // The fixture is native memory the collector does not scan.
        m_Keep = objrt::Handle<System::Object>(m_Physics);
    }
    void TearDown() override
    {
        VE::EventSystems::PhysicsQueries::Install(nullptr);
        m_Keep = {};
        SetCameraWindowRect(m_SavedWindow);
        GraphicRaycasterTest::TearDown();
    }
    // A camera at the origin looking along +z (60 degrees of field of view).
    Ref<VE::Camera> Eye(bool main)
    {
        ::GameObject* eye = NewObject("eye");
        if (main)
            eye->SetTag(kMainCameraTag);
        Ref<VE::Camera> camera = Script(eye)->AddComponent<VE::Camera>();
        EXPECT_TRUE(camera);
        return camera;
    }
    static ::Camera* Native(Ref<VE::Camera> camera)
    {
        return static_cast<::Camera*>(Object::FindByInstanceID(camera->GetInstanceID()));
    }
    std::vector<float> Distances(Ref<GraphicRaycaster> raycaster, float x, float y)
    {
        std::vector<RaycastResult> results;
        Hits(raycaster, x, y, &results);
        std::vector<float> distances;
        for (const RaycastResult& r : results)
            distances.push_back(r.distance);
        return distances;
    }

    Ref<WallPhysics> m_Physics;
    objrt::Handle<System::Object> m_Keep;
    Rectf m_SavedWindow;
};

TEST_F(GraphicRaycasterTest, AnOverlayCanvasHitsItsDrawnGraphicsFrontFirstAtDistanceZero)
{
    ::GameObject* canvas = CanvasRoot();
    Ref<GraphicRaycaster> raycaster = Add<GraphicRaycaster>(canvas);
    // The canvas fills the 640 × 960 pixel screen; a full-screen back quad and two in front.
    Graphic<PlainQuad>("back", canvas, 640, 960);
    Graphic<PlainQuad>("middle", canvas);
    Graphic<PlainQuad>("front", canvas);
    Ref<PlainQuad> turned = Graphic<PlainQuad>("turned", canvas);
    Ref<PlainQuad> edgeOn = Graphic<PlainQuad>("edge-on", canvas);
    Add<PlainQuad>(UI("undrawn", canvas)); // no renderer: depth -1
    turned->get_transform()->set_localEulerAngles(VE::Vector3{0, 180, 0});
    edgeOn->get_transform()->set_localEulerAngles(VE::Vector3{0, 90, 0});
    Frame();
    EXPECT_FALSE(raycaster->get_eventCamera());
    EXPECT_EQ(raycaster->get_sortOrderPriority(), turned->get_canvas()->get_sortingOrder());
    EXPECT_EQ(raycaster->get_renderOrderPriority(), turned->get_canvas()->get_renderOrder());

    std::vector<RaycastResult> results;
    EXPECT_EQ(Hits(raycaster, 320, 480, &results), (std::vector<std::string>{"front", "middle", "back"}));
    ASSERT_EQ(results.size(), 3u);
    for (size_t i = 0; i < results.size(); ++i)
    {
        EXPECT_EQ(results[i].distance, 0.0f);
        EXPECT_EQ(results[i].index, static_cast<float>(i + 1)) << "counts the entries already there";
        EXPECT_EQ(results[i].module.Raw(), raycaster.Raw());
    }
    EXPECT_GT(results[0].depth, results[1].depth);

    // Viewport 0 and 1 are tested; a pixel outside is not.
    EXPECT_EQ(Hits(raycaster, 0, 0), std::vector<std::string>{"back"});
    EXPECT_EQ(Hits(raycaster, 640, 960), std::vector<std::string>{"back"});
    EXPECT_TRUE(Hits(raycaster, -1, 480).empty());
    EXPECT_TRUE(Hits(raycaster, 320, 961).empty());

    // With reversed graphics allowed the turned one is hit.
    raycaster->set_ignoreReversedGraphics(false);
    const std::vector<std::string> all = Hits(raycaster, 320, 480);
    EXPECT_NE(std::find(all.begin(), all.end(), "turned"), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), "undrawn"), all.end());
}
TEST_F(CameraCanvasRaycastTest, AWorldCanvasMeasuresAlongTheCameraRayAndA3DHitBlocksWhatIsBehind)
{
    Ref<VE::Camera> camera = Eye(true);
    ASSERT_EQ(camera->get_pixelWidth(), 640.0f);
    // A world canvas 10 units ahead with quads 5, 10 and 15 units from the camera.
    ::GameObject* canvas = UI("world", nullptr, 100, 100);
    AddNative<::Canvas>(canvas)->SetRenderMode(2);
    Rect(canvas)->set_position(VE::Vector3{0, 0, 10});
    Ref<GraphicRaycaster> raycaster = Add<GraphicRaycaster>(canvas);
    const std::pair<const char*, float> quads[] = {{"near", -5}, {"middle", 0}, {"far", 5}};
    for (const auto& [name, z] : quads)
        Graphic<PlainQuad>(name, canvas, 20, 20)->get_transform()->set_localPosition(VE::Vector3{0, 0, z});
    Ref<PlainQuad> turned = Graphic<PlainQuad>("turned", canvas, 20, 20);
    turned->get_transform()->set_localEulerAngles(VE::Vector3{0, 180, 0});
    Frame();

    EXPECT_EQ(raycaster->get_eventCamera(), camera) << "the main camera serves a world canvas without one";
    EXPECT_EQ(raycaster->get_sortOrderPriority(), INT_MIN);
    EXPECT_EQ(raycaster->get_renderOrderPriority(), INT_MIN);
    // Deepest first; the graphic turned away from the camera is dropped. Distances run
    // from the ray's origin on the near plane (0.3).
    EXPECT_EQ(Hits(raycaster, 320, 480), (std::vector<std::string>{"far", "middle", "near"}));
    const std::vector<float> distances = Distances(raycaster, 320, 480);
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[0], 14.7f, 1e-3);
    EXPECT_NEAR(distances[1], 9.7f, 1e-3);
    EXPECT_NEAR(distances[2], 4.7f, 1e-3);
    EXPECT_EQ(m_Physics->m_Asked, 0) << "no blocking asked for by default";

    // A 3D hit at the middle quad blocks the graphics behind it and the one at its distance.
    raycaster->set_blockingObjects(GraphicRaycaster::BlockingObjects::ThreeD);
    m_Physics->m_Distance = distances[1];
    EXPECT_EQ(Hits(raycaster, 320, 480), std::vector<std::string>{"near"});
    EXPECT_EQ(m_Physics->m_Asked, 1);
    m_Physics->m_Distance = std::nextafter(distances[1], 100.0f);
    EXPECT_EQ(Hits(raycaster, 320, 480), (std::vector<std::string>{"middle", "near"}));
    // The 2D family alone asks no 3D query.
    raycaster->set_blockingObjects(GraphicRaycaster::BlockingObjects::TwoD);
    EXPECT_EQ(Hits(raycaster, 320, 480).size(), 3u);
    EXPECT_EQ(m_Physics->m_Asked, 2);

    // The camera's viewport decides the edges: half the screen wide, a pixel past it is out.
    camera->set_rect(VE::Rect(0, 0, 0.5f, 1));
    EXPECT_TRUE(Hits(raycaster, 321, 480).empty());
    EXPECT_FALSE(Hits(raycaster, 160, 480).empty());
}

TEST_F(CameraCanvasRaycastTest, ACameraCanvasHitsAtItsPlaneDistanceAndOneWithoutCameraSkipsBlocking)
{
    Ref<VE::Camera> camera = Eye(false);
    ::GameObject* canvas = UI("screen", nullptr, 320, 480);
    ::Canvas* native = AddNative<::Canvas>(canvas);
    native->SetRenderMode(1);
    native->SetCamera(Native(camera));
    native->SetPlaneDistance(50);
    Ref<GraphicRaycaster> raycaster = Add<GraphicRaycaster>(canvas);
    Graphic<PlainQuad>("backdrop", canvas, 640, 960);
    Frame();

    EXPECT_EQ(raycaster->get_eventCamera(), camera);
    const std::vector<float> distances = Distances(raycaster, 320, 480);
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_NEAR(distances[0], 49.7f, 1e-2) << "the canvas sits at its plane distance, past the near plane";
    raycaster->set_blockingObjects(GraphicRaycaster::BlockingObjects::All);
    m_Physics->m_Distance = 49.0f;
    EXPECT_TRUE(Hits(raycaster, 320, 480).empty());

    // Without its camera the canvas has no event camera: no blocking, distance 0.
    native->SetCamera(nullptr);
    Frame();
    EXPECT_FALSE(raycaster->get_eventCamera());
    m_Physics->m_Asked = 0;
    EXPECT_EQ(Distances(raycaster, 320, 480), std::vector<float>{0.0f});
    EXPECT_EQ(m_Physics->m_Asked, 0);
}

class GraphicRaycasterMaskTest : public GraphicRaycasterTest
{
};

// The blocking mask is a stored layer mask of every layer until it is set.
TEST_F(GraphicRaycasterMaskTest, TheBlockingMaskIsAStoredLayerMaskOfEveryLayer)
{
    const objrt::FieldInfo* field =
        objrt::reflection::FindFieldInHierarchy(objrt::ClassOf<GraphicRaycaster>(), "m_BlockingMask");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type.klass, objrt::ClassOf<VE::LayerMask>());
    EXPECT_TRUE(field->HasAttribute(objrt::ClassOf<VE::SerializeField>()));
    Ref<GraphicRaycaster> raycaster = objrt::New<GraphicRaycaster>();
    EXPECT_EQ(raycaster->m_BlockingMask.get_value(), -1);
}
} // namespace
} // namespace ui_test

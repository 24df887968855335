// The graphic raycaster over an overlay canvas in a running player loop: the screen
// edges, the canvas's priorities, graphics turned away, graphics not drawn, and the
// front-to-back order of the results.
#include "api/ui/GraphicRaycaster.h"
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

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
    Ref<PlainQuad> undrawn = Add<PlainQuad>(UI("undrawn", canvas)); // no renderer: depth -1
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
} // namespace
} // namespace ui_test

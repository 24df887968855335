// Line renderers and the camera-facing strip on the recording device: the vertices of a
// strip, collapsed and zero-width points, colours along the line, the stack and heap
// point buffers, the defaults made from code, bounds in both spaces and the stored form.
#include "runtime/render/LineRenderer.h"

#include "runtime/render/RenderExtrasTestSupport.h"
#include "runtime/serialize/RenamedFieldTable.h"

#include <gtest/gtest.h>

namespace
{
using extras_test::ExtrasFixture;

class LineRendererTest : public ExtrasFixture
{
protected:
    // NewComponent comes with the points of Reset; SetPositions replaces them and the line stays
    // in world space, so the coordinates given here are the ones drawn.
    LineRenderer* NewLine(std::initializer_list<Vector3f> points)
    {
        LineRenderer* line = NewComponent<LineRenderer>("Line");
        std::vector<Vector3f> p(points);
        line->SetPositions(p.data(), static_cast<int>(p.size()));
        return line;
    }
};

TEST_F(LineRendererTest, TwoPointsGiveOneQuadWithItsTextureCoordinates)
{
    // The camera sits at the origin looking along +z: world (x, y, z) is camera (x, y, -z).
    LineRenderer* line = NewLine({Vector3f(0, 0, 5), Vector3f(2, 0, 5)});
    line->Render(0, m_Channels);
    ASSERT_EQ(VBO().drawn.size(), 1u);
    EXPECT_EQ(VBO().drawn[0].channelMask, kStripChannelMask);
    EXPECT_EQ(VBO().drawn[0].type, kDynamicTriangleStrip);
    const std::vector<StripVertex> v = LastStrip();
    ASSERT_EQ(v.size(), 4u);
    // u is the point's position along the line; v is 1 on the first side and 0 on the second.
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].u, uv[i][0]) << i;
        EXPECT_EQ(v[i].v, uv[i][1]) << i;
        EXPECT_EQ(v[i].position.z, -5.0f) << i;
        EXPECT_EQ(v[i].color, ColorRGBA32(255, 255, 255, 255));
    }
    // Width 1 across the line (along y), both sides of the points.
    EXPECT_FLOAT_EQ(std::fabs(v[0].position.y - v[1].position.y), 1.0f);
    EXPECT_FLOAT_EQ(v[0].position.y + v[1].position.y, 0.0f);
    EXPECT_FLOAT_EQ(v[2].position.x, 2.0f);
    // The device world matrix cancels the view: camera-to-world.
    const Matrix4x4f expected = m_Camera->GetCameraToWorldMatrix();
    EXPECT_EQ(0, std::memcmp(device.GetWorldMatrix(), expected.GetPtr(), sizeof(float) * 16));
}

TEST_F(LineRendererTest, DegenerateDirectionsCollapseThePointToZeroWidth)
{
    struct Case
    {
        const char* what;
        std::vector<Vector3f> points;
    };
    // Seen from the camera the first pair is (0, 0, -2) and (0, 0, -4), in line with the view ray,
    // so the cross product is zero. In the second case p - next is zero for the first point, while
    // the point after it has a real segment and keeps its width.
    const Case cases[] = {
        {"segment pointing at the camera", {Vector3f(0, 0, 2), Vector3f(0, 0, 4)}},
        {"two equal points", {Vector3f(1, 1, 3), Vector3f(1, 1, 3), Vector3f(2, 1, 3)}},
    };
    for (const Case& c : cases)
    {
        VBO().drawn.clear();
        LineRenderer* line = NewComponent<LineRenderer>("Line");
        line->SetPositions(c.points.data(), static_cast<int>(c.points.size()));
        line->Render(0, m_Channels);
        const std::vector<StripVertex> v = LastStrip();
        ASSERT_EQ(v.size(), 2 * c.points.size()) << c.what;
        const Vector3f p = m_Camera->GetWorldToCameraMatrix().MultiplyPoint3(c.points[0]);
        // Exact equality holds because the side offset is exactly zero, not just small.
        EXPECT_EQ(v[0].position, p) << c.what;
        EXPECT_EQ(v[1].position, p) << c.what;
    }
}

TEST_F(LineRendererTest, TheLastPointKeepsTheDirectionOfTheLastSegment)
{
    // Point 2 has no next point, so the builder reuses the direction (-1, 0, 0) found at point 1;
    // with p = (2, 0, -5) that gives cx = 0 and cy = 5, a side direction along y.
    LineRenderer* line = NewLine({Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)});
    line->Render(0, m_Channels);
    const std::vector<StripVertex> v = LastStrip();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(std::fabs(v[4].position.y - v[5].position.y), 1.0f);
    EXPECT_EQ(v[4].position.x, 2.0f);
}

TEST_F(LineRendererTest, ColoursAndWidthsRunLinearlyFromStartToEnd)
{
    LineRenderer* line = NewLine({Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)});
    line->GetParameters().m_StartColor = ColorRGBA32(255, 255, 255, 255);
    line->GetParameters().m_EndColor = ColorRGBA32(255, 255, 255, 0);
    line->GetParameters().startWidth = 2.0f;
    line->GetParameters().endWidth = 0.0f;
    line->Render(0, m_Channels);
    const std::vector<StripVertex> v = LastStrip();
    ASSERT_EQ(v.size(), 6u);
    // The middle point has t = 0.5, so its alpha is 0.5 * 255 + 0.5 = 128 and its width is 2 * 0.5
    // + 0 * 0.5 = 1.
    const uint8_t alpha[3] = {255, 128, 0};
    const float width[3] = {2.0f, 1.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(v[2 * i].color.a, alpha[i]) << i;
        EXPECT_EQ(v[2 * i + 1].color.a, alpha[i]) << i;
        EXPECT_EQ(v[2 * i].color.r, 255) << i;
        EXPECT_FLOAT_EQ(std::fabs(v[2 * i].position.y - v[2 * i + 1].position.y), width[i]) << i;
    }
}

TEST_F(LineRendererTest, PointsPast165TakeTheHeapAndAFailedReservationDrawsNothing)
{
    // kMaxStackStripPoints and one more, the two sides of the switch to the heap.
    for (int count : {165, 166})
    {
        std::vector<Vector3f> points;
        for (int i = 0; i < count; ++i)
            points.push_back(Vector3f(float(i), 0, 5));
        LineRenderer* line = NewComponent<LineRenderer>("Line");
        line->SetPositions(points.data(), count);
        // The counter runs on across draws, and the failed draw below also adds to it for 166
        // points, so each pass takes its own starting value.
        const int heapBefore = GetStripHeapDrawCount();
        line->Render(0, m_Channels);
        EXPECT_EQ(GetStripHeapDrawCount() - heapBefore, count > 165 ? 1 : 0) << count;
        EXPECT_EQ(LastStrip().size(), size_t(2 * count));
        // The buffer is freed on the failed path too (the sanitizer build checks).
        VBO().failChunks = true;
        const size_t drawn = VBO().drawn.size();
        line->Render(0, m_Channels);
        EXPECT_EQ(VBO().drawn.size(), drawn);
        // Without this the first draw of the next pass would fail too.
        VBO().failChunks = false;
    }
}

TEST_F(LineRendererTest, NothingIsDrawnWithoutTwoPointsOrACamera)
{
    LineRenderer* line = NewLine({Vector3f(0, 0, 5)});
    EXPECT_FALSE(line->GetSceneFlag());
    line->Render(0, m_Channels);
    EXPECT_TRUE(VBO().drawn.empty());
    line = NewLine({Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    EXPECT_TRUE(line->GetSceneFlag());
    // This line has enough points, so only the missing camera keeps it from drawing.
    GetCameraRegistry().SetCurrentCamera(nullptr);
    line->Render(0, m_Channels);
    EXPECT_TRUE(VBO().drawn.empty());
}

TEST_F(LineRendererTest, ConstructionAndResetGiveTheirDefaults)
{
    // Produce alone shows the state left by the constructor and the member initializers, with no
    // Reset.
    auto* fresh = static_cast<LineRenderer*>(Object::Produce(LineRenderer::kClassID, 0, kMemBaseObject, 0));
    m_Objects.insert(m_Objects.begin(), fresh->GetInstanceID());
    EXPECT_EQ(fresh->GetParameters().m_StartColor, ColorRGBA32(0, 0, 0, 0));
    EXPECT_FALSE(fresh->GetUseWorldSpace());
    EXPECT_EQ(fresh->GetPositions().Size(), 0u);
    EXPECT_FALSE(fresh->GetSceneFlag());
    EXPECT_EQ(fresh->GetRendererType(), kRendererLine);

    LineRenderer* made = NewComponent<LineRenderer>("Line");
    EXPECT_TRUE(made->GetUseWorldSpace());
    ASSERT_EQ(made->GetPositions().Size(), 2u);
    EXPECT_EQ(made->GetPositions()[0], Vector3f(0, 0, 0));
    EXPECT_EQ(made->GetPositions()[1], Vector3f(0, 0, 1));
    EXPECT_EQ(made->GetParameters().m_StartColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(made->GetParameters().m_EndColor, ColorRGBA32(255, 255, 255, 255));
    // Reset does not set the widths; this 1 is the initial value in LineParameters.
    EXPECT_EQ(made->GetParameters().startWidth, 1.0f);
    EXPECT_TRUE(made->GetSceneFlag());
}

TEST_F(LineRendererTest, BoundsComeFromThePointsInEitherSpace)
{
    LineRenderer* line = NewLine({Vector3f(1, 2, 3), Vector3f(3, -2, 5)});
    line->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(10, 0, 0));
    AABB world;
    line->GetWorldAABB(world);
    // World-space points ignore the transform: the box runs from (1, -2, 3) to (3, 2, 5), so its
    // centre is (2, 0, 4) and its extent is half its size.
    EXPECT_EQ(world, AABB(Vector3f(2, 0, 4), Vector3f(1, 2, 1)));
    // The local box is the world box taken back by the transform's offset: 2 - 10 = -8.
    EXPECT_EQ(line->GetTransformInfo().localAABB, AABB(Vector3f(-8, 0, 4), Vector3f(1, 2, 1)));

    line->SetUseWorldSpace(false);
    // SetUseWorldSpace only stores the flag, so the change of bounds has to be announced by hand.
    line->NotifySceneBoundsChanged();
    line->GetWorldAABB(world);
    EXPECT_EQ(world, AABB(Vector3f(12, 0, 4), Vector3f(1, 2, 1)));
    // Local points follow the transform when drawn.
    line->Render(0, m_Channels);
    const std::vector<StripVertex> v = LastStrip();
    // The two sides lie evenly around the point, so their mean is the point itself: 1 + 10 = 11.
    EXPECT_FLOAT_EQ((v[0].position.x + v[1].position.x) * 0.5f, 11.0f);
}

TEST_F(LineRendererTest, PointsWidthsColoursAndSpaceSurviveTheStoredForm)
{
    LineRenderer* line = NewLine({Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)});
    line->GetParameters().startWidth = 0.25f;
    line->GetParameters().endWidth = 0.5f;
    line->GetParameters().m_StartColor = ColorRGBA32(1, 2, 3, 4);
    line->GetParameters().m_EndColor = ColorRGBA32(5, 6, 7, 8);
    line->SetUseWorldSpace(false);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*line);
    // The line's own part: count, 3 points, two widths, two colours, the flag (no padding).
    ASSERT_GE(bytes.size(), 4u + 36 + 16 + 1);
    // Counted back from the end because the base class transfers its fields first and their size
    // is not known here.
    const uint8_t* tail = bytes.data() + bytes.size() - (4 + 36 + 16 + 1);
    uint32_t count;
    std::memcpy(&count, tail, 4);
    EXPECT_EQ(count, 3u);
    float width;
    // Four bytes of count and 36 of points come before startWidth; endWidth follows at 44, the
    // colours at 48 and 52 and the flag at 56.
    std::memcpy(&width, tail + 40, 4);
    EXPECT_EQ(width, 0.25f);
    EXPECT_EQ(tail[48], 1);
    EXPECT_EQ(tail[56], 0);

    // The copy starts with no points and all-zero colours, so the points and colours checked below
    // can only come from the bytes.
    auto* copy = static_cast<LineRenderer*>(Object::Produce(LineRenderer::kClassID, 0, kMemBaseObject, 0));
    m_Objects.insert(m_Objects.begin(), copy->GetInstanceID());
    serialize_test::ReadFromBytes(*copy, bytes);
    ASSERT_EQ(copy->GetPositions().Size(), 3u);
    EXPECT_EQ(copy->GetPositions()[2], Vector3f(7, 8, 9));
    EXPECT_EQ(copy->GetParameters().endWidth, 0.5f);
    EXPECT_EQ(copy->GetParameters().m_EndColor, ColorRGBA32(5, 6, 7, 8));
    EXPECT_FALSE(copy->GetUseWorldSpace());
}

// The space flag's former name is known to the field-name history, so data stored under
// it loads into the flag.
using LineRendererRenamedFieldTest = LineRendererTest;

// Checks the entry in the table only; no data stored under the former name is loaded here.
TEST_F(LineRendererRenamedFieldTest, TheFormerNameOfTheSpaceFlagIsRegistered)
{
    const RenamedFieldNames* old = FindRenamedFieldOldNames("LineRenderer", "m_UseWorldSpace");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->count("m_WorldSpace"), 1u);
}
} // namespace

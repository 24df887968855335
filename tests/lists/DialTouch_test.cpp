// The dial menu under real touches through the event camera: a drag along the row
// turns the dial with the finger, the release springs it to a whole cell with the
// item there selected, a drag while dragging is dropped only records its direction,
// and a drag message that is no number (or comes without a touch) moves nothing.
#include "tests/lists/DialTestSupport.h"
#include "tests/lists/ListsTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using namespace lists_test;

class DialTouchTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        m_Player.Install(12);
        m_Dial = dial_test::BuildDial(5);
        Frame();
    }
    void TearDown() override
    {
        m_Dial = dial_test::Dial();
        m_Player.Reset();
        // The dial, its path and the game's services are no roots of this scene.
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfClass(::GameObject::kClassID, &gameObjects, 0);
        std::vector<InstanceID> ids;
        for (Object* gameObject : gameObjects)
            ids.push_back(gameObject->GetInstanceID());
        for (InstanceID id : ids)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        ListsTest::TearDown();
    }
    // Down on the selected item, 20 units a frame along x, then up.
    void Swipe(float dx)
    {
        Touch().Down(0, At(0, -100));
        Frame();
        const float step = dx < 0 ? -20.0f : 20.0f;
        for (float x = step; std::fabs(x) <= std::fabs(dx); x += step)
        {
            Touch().Move(0, At(x, -100));
            Frame();
        }
        Touch().Up(0, At(dx, -100));
        Frame();
    }
    dial_test::DialPlayer m_Player;
    dial_test::Dial m_Dial;
};

TEST_F(DialTouchTest, ASwipeTurnsTheDialAndTheReleaseSnapsToACell)
{
    Swipe(-140);
    // Dragged towards −x and let go: the dial settles on a whole cell further on,
    // with the item that arrived there selected.
    Frame(90);
    const float x = m_Dial.Pos().x;
    EXPECT_LT(x, -50.0f);
    EXPECT_NEAR(x / 100.0f, std::round(x / 100.0f), 1e-3f) << x;
    const int cell = static_cast<int>(std::lround(-x / 100.0f));
    EXPECT_EQ(m_Dial.panel->m_selectedIdx, (5 - cell % 5) % 5);
    EXPECT_EQ(m_Dial.Menu(m_Dial.panel->m_selectedIdx)->m_selectedIdx, m_Dial.panel->m_selectedIdx);
    EXPECT_FLOAT_EQ(m_Dial.clip->get_clipRange().x, -x) << "the window stays on screen";
    EXPECT_EQ(m_Dial.Pos().y, 0.0f) << "the dial only turns along x";
}

TEST_F(DialTouchTest, ADroppedOrBrokenDragMovesNothing)
{
    m_Dial.panel->m_DropDrag = true;
    Touch().Down(0, At(0, -100));
    Frame();
    for (float x = 20; x <= 100; x += 20)
    {
        Touch().Move(0, At(x, -100));
        Frame();
    }
    EXPECT_EQ(m_Dial.Pos().x, 0.0f);
    EXPECT_TRUE(m_Dial.panel->m_bDragDirection) << "the direction is still recorded";
    Touch().Up(0, At(100, -100));
    Frame();
    m_Dial.panel->m_DropDrag = false;
    // Outside a touch, and with no number for a delta, a drag message moves nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Ref<game::DialDraggablePanelContents> contents =
        m_Dial.Item(0)->GetComponent<game::DialDraggablePanelContents>();
    ASSERT_TRUE(contents);
    contents->OnDrag(VE::Vector2(nan, nan));
    m_Dial.panel->Drag(VE::Vector2(nan, 0));
    Frame(5);
    EXPECT_FALSE(m_Dial.panel->m_bDragDirection);
    EXPECT_NEAR(m_Dial.Pos().x, 0.0f, 1e-3f);
}
}

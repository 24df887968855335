// The quest map over the home fixture's chapter: node states by the current dungeon,
// stars from the player's history, the tap event, the node stars' slots and the
// tutorial arrow's directions.
#include "api/Physics.h"
#include "game/screens/menus/NodeStarHandler.h"
#include "game/screens/units/StarHandler.h"
#include "game/screens/units/StarLockContainer.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITweener.h"
#include "tests/home/HomeTestSupport.h"

#include <algorithm>
#include <tuple>

namespace
{
using namespace home_test;

std::vector<uint32_t> g_Clicks;

class MapTest : public HomeFixture
{
protected:
    struct Node
    {
        Ref<VE::GameObject> go;
        Ref<game::NodeStarHandler> stars;
    };
    // A map whose node parent holds "x" first, then nodes named 1 to 5 (node "9"
    // last: a sixth node that no record shows), each with its body, coloured sprite,
    // indicator, collider and three star slots.
    void SetUp() override
    {
        HomeFixture::SetUp();
        g_Clicks.clear();
        Ref<VE::GameObject> root = Make("Map");
        root->SetActive(false);
        root->AddComponent<game::UIPanel>();
        m_Drag = Make("DragPanel", root);
        m_Drag->AddComponent<game::UIPanel>()->set_clipRange(VE::Vector4(0, 0, 6000, 6000));
        m_Drag->AddComponent<game::UIDraggablePanel>();
        Ref<VE::GameObject> parent = Make("Nodes", m_Drag);
        Make("x", parent);
        for (const char* name : {"1", "2", "3", "4", "5", "9"})
        {
            Node node;
            node.go = Make(name, parent);
            node.go->get_transform()->set_localPosition(VE::Vector3(100.0f * static_cast<float>(m_Nodes.size()), 0, 0));
            node.go->AddComponent<VE::BoxCollider>();
            Sprite("node", node.go);
            Sprite("node_color", node.go)->get_gameObject()->SetActive(false);
            Make("Indicator", node.go);
            Ref<VE::GameObject> holder = Make("Stars", node.go);
            node.stars = holder->AddComponent<game::NodeStarHandler>();
            node.stars->m_starList = objrt::New<game::NodeStarHandler::StarList>();
            for (int i = 0; i < 3; ++i)
            {
                Ref<VE::GameObject> slot = Make("Star", holder);
                Ref<game::StarHandler> star = slot->AddComponent<game::StarHandler>();
                star->m_normalStar = Make("Normal", slot);
                star->m_eliteStar = Make("Elite", slot);
                star->m_normalStar->SetActive(false);
                star->m_eliteStar->SetActive(false);
                node.stars->m_starList->Add(star);
            }
            node.stars->m_lock = Make("Lock", holder);
            node.stars->m_lock->SetActive(false);
            node.go->AddComponent<game::StarLockContainer>()->m_starLockObj = holder;
            m_Nodes.push_back(node);
        }
        m_Map = root->AddComponent<game::UIMapHandler>();
        m_Map->m_parentNode = parent;
        root->SetActive(true);
        objrt::AddHandler(game::UIMapHandler::S().OnNodeClickEvent, objrt::NewDelegate<UlviAction>([](Args args) {
                              g_Clicks.push_back(objrt::Unbox<uint32_t>((*args)[0]));
                          }));
    }
    static bool On(const Ref<VE::GameObject>& node, const char* child)
    {
        return node->get_transform()->Find(S(child))->get_gameObject()->get_activeSelf();
    }
    static bool Tappable(const Ref<VE::GameObject>& node) { return node->GetComponent<VE::BoxCollider>()->get_enabled(); }
    // Lit normal and elite stars of a node's visible slots, and whether its lock shows.
    static std::tuple<int, int, bool> Stars(const Node& node)
    {
        int normal = 0, elite = 0;
        for (int32_t i = 0; i < node.stars->m_starList->get_Count(); ++i)
        {
            Ref<game::StarHandler> star = node.stars->m_starList->get_Item(i);
            if (!star->get_gameObject()->get_activeSelf())
                continue;
            normal += star->m_normalStar->get_activeSelf();
            elite += star->m_eliteStar->get_activeSelf();
        }
        return {normal, elite, node.stars->m_lock->get_activeSelf()};
    }

    Ref<game::UIMapHandler> m_Map;
    Ref<VE::GameObject> m_Drag;
    std::vector<Node> m_Nodes;
};

TEST_F(MapTest, NodesFollowTheCurrentDungeonAndTheHistorysStars)
{
    EXPECT_EQ(m_Map->m_objNodeList->get_Count(), 6) << "\"x\" is no node";
    Player()->m_curNormalNode = 1005;
    SaveStars(1003, 2);
    SaveStars(2003, 3);       // the elite twin of 1003
    SaveStars(1001, 3, false); // a record without a "stars" entry
    m_Map->Init(Chapter7());

    struct Row
    {
        const char* node;
        bool color, tappable, indicator;
        std::tuple<int, int, bool> stars;
    };
    const Row rows[] = {
        {"1", true, true, false, {2, 3, false}},   // 1003: cleared, big, with its elite's stars
        {"2", false, false, false, {0, 0, false}}, // 1004: cleared small, no small nodes enabled
        {"3", true, true, true, {0, 0, false}},    // 1005: current (small: no stars)
        {"4", true, false, false, {0, 0, true}},   // 1006: ahead, big: locked
        {"5", true, true, false, {0, 0, false}},   // 1001: cleared big, no entry, no elite twin
    };
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const Row& row = rows[i];
        const Node& node = m_Nodes[i];
        SCOPED_TRACE(row.node);
        EXPECT_TRUE(On(node.go, "node"));
        EXPECT_EQ(On(node.go, "node_color"), row.color);
        EXPECT_EQ(Tappable(node.go), row.tappable);
        EXPECT_EQ(On(node.go, "Indicator"), row.indicator);
        EXPECT_EQ(Stars(node), row.stars);
    }
    EXPECT_EQ(m_Map->m_currentNode, m_Nodes[2].go);
    Ref<game::UISprite> current = m_Nodes[2].go->get_transform()->Find(S("node_color"))->get_gameObject()->GetComponent<game::UISprite>();
    EXPECT_EQ(current->get_color(), VE::Color(0, 1, 0, 1));
    // The locked node's first sprite is greyed.
    EXPECT_EQ(m_Nodes[3].go->GetComponentInChildren<game::UISprite>()->get_color(), VE::Color(0.75f, 0.75f, 0.75f, 1));
    // Scrolled to the current node: the content moved by its x, the clip centred on it.
    EXPECT_FLOAT_EQ(m_Drag->get_transform()->get_localPosition().x, -200.0f);
    EXPECT_FLOAT_EQ(m_Drag->GetComponent<game::UIPanel>()->get_clipRange().x, 200.0f);
    // Node "9" (no record) keeps the prefab's state.
    EXPECT_TRUE(Tappable(m_Nodes[5].go));
    EXPECT_FALSE(On(m_Nodes[5].go, "node_color"));
}

// A map whose window the prefab left off the content's origin (a clip centre of 373.5 over
// content at 0): scrolling puts the current node at the clipping centre all the same,
// wherever the window stood before.
class MapWindowTest : public MapTest
{
};

TEST_F(MapWindowTest, TheCurrentNodeStandsAtTheClippingCentre)
{
    m_Drag->GetComponent<game::UIPanel>()->set_clipRange(VE::Vector4(373.5f, 11.25f, 6000, 6000));
    Player()->m_curNormalNode = 1005;
    m_Map->Init(Chapter7());
    const float content = m_Drag->get_transform()->get_localPosition().x;
    const VE::Vector4 clip = m_Drag->GetComponent<game::UIPanel>()->get_clipRange();
    EXPECT_FLOAT_EQ(content, -200.0f);
    EXPECT_FLOAT_EQ(clip.x, 200.0f) << "the clip's centre is the node's x";
    EXPECT_FLOAT_EQ(content + m_Nodes[2].go->get_transform()->get_localPosition().x, content + clip.x);
    EXPECT_EQ(clip.y, 11.25f);
    EXPECT_EQ(clip.z, 6000.0f);
}

TEST_F(MapTest, AnEmptyListChangesNothingAndATapRaisesTheDungeonOnce)
{
    m_Map->Init(objrt::New<game::UIMapHandler::DungeonList>());
    EXPECT_FALSE(m_Map->m_nodeDataList);
    EXPECT_FALSE(m_Map->get_GetCurrentSelectNode());
    EXPECT_EQ(m_Map->get_GetFirstOldharthNode(), m_Nodes[0].go);

    Player()->m_curNormalNode = 1005;
    m_Map->Init(Chapter7());
    m_Map->OnNodeClicked(m_Nodes[2].go);
    EXPECT_EQ(g_Clicks, (std::vector<uint32_t>{1005}));
    m_Map->OnNodeClicked(m_Nodes[5].go); // "9": no record
    EXPECT_EQ(g_Clicks.size(), 1u);
    m_Map->SetArrowIndicator(false);
    EXPECT_FALSE(On(m_Nodes[2].go, "Indicator"));
}

TEST_F(MapTest, NodeStarsLightWhatTheCountsSayAndNeverReshowHiddenSlots)
{
    Ref<game::NodeStarHandler> stars = m_Nodes[0].stars;
    const std::tuple<int, int, std::tuple<int, int, bool>> cases[] = {
        {0, 0, {0, 0, false}}, {2, 1, {2, 1, false}}, {7, 9, {3, 3, false}}, {-1, -5, {0, 0, false}}};
    for (const auto& [normal, elite, expected] : cases)
    {
        stars->setStar(normal, elite);
        EXPECT_EQ(Stars(m_Nodes[0]), expected) << normal << " " << elite;
    }
    stars->setLock();
    EXPECT_EQ(Stars(m_Nodes[0]), std::make_tuple(0, 0, true));
    stars->setStar(3, 3);
    EXPECT_EQ(Stars(m_Nodes[0]), std::make_tuple(0, 0, false)) << "the slots stay hidden";
}

TEST_F(MapTest, TheArrowTurnsByItsDirection)
{
    Ref<VE::GameObject> layer = Make("TutorialArrowLayer");
    Ref<game::TutorialArrowLayerHandler> arrow = layer->AddComponent<game::TutorialArrowLayerHandler>();
    arrow->m_arrowNormal = Make("Arrow", layer);
    Ref<game::TweenPosition> bob = arrow->m_arrowNormal->AddComponent<game::TweenPosition>();
    struct Case
    {
        int32_t direction;
        float z;
        VE::Vector3 from;
    };
    const Case cases[] = {{3, 20, {20, -20, 0}}, {0, -90, {20, 20, 0}}, {7, 0, {20, 20, 0}}, {1, 0, {20, -20, 0}}};
    for (const Case& c : cases)
    {
        arrow->SetArrowDirection(static_cast<game::ArrowDirection>(c.direction));
        EXPECT_NEAR(arrow->m_arrowNormal->get_transform()->get_localEulerAngles().z, c.z < 0 ? c.z + 360 : c.z, 0.01f)
            << c.direction;
        EXPECT_EQ(bob->from, c.from) << c.direction << ": 7 leaves the path as it was";
    }
}

// The label stands upright beside the arrow's shaft: above a level arrow (the home
// screen's summon arrow comes from the left, between the shop's door and the summon
// door), right of an upright or slanted one.
TEST_F(MapTest, TheArrowsLabelStandsUprightBesideTheArrow)
{
    Ref<VE::GameObject> layer = Make("TutorialArrowLayer");
    Ref<game::TutorialArrowLayerHandler> arrow = layer->AddComponent<game::TutorialArrowLayerHandler>();
    arrow->m_arrowNormal = Make("Arrow", layer);
    Ref<VE::GameObject> label = Make("Label", arrow->m_arrowNormal);
    label->get_transform()->set_localPosition(VE::Vector3{0, 80, -1});
    // The shaft's middle lies 41 from the target: (-41, 0) for direction 2, (41, 0) for
    // 0, (0, 41) for 1 and turned by 20 degrees for 3.
    const std::tuple<int32_t, VE::Vector3> cases[] = {
        {2, {-41, 18, -1}}, {0, {41, 18, -1}}, {1, {28, 41, -1}}, {3, {12.29f, 48.11f, -1}}};
    for (const auto& [direction, above] : cases)
    {
        arrow->SetArrowDirection(static_cast<game::ArrowDirection>(direction));
        const VE::Vector3 at = label->get_transform()->get_position() - arrow->m_arrowNormal->get_transform()->get_position();
        EXPECT_NEAR(at.x, above.x, 0.02f) << direction;
        EXPECT_NEAR(at.y, above.y, 0.02f) << direction;
        EXPECT_NEAR(at.z, above.z, 0.01f) << direction;
        const float tilt = label->get_transform()->get_eulerAngles().z;
        EXPECT_NEAR(std::min(tilt, 360 - tilt), 0, 0.01f) << direction;
    }
}
}

// The toolkit's hierarchy helpers on real objects in a running player: rounding halves
// away from zero, the child test up a hierarchy, a layer set through a whole subtree, a
// message broadcast to every active object of the scene (UI or not, at any depth) and to
// no inactive one.
#include "game/widgets/WidgetTestSupport.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace widgets_test
{
using game::WidgetTools;
using VE::Vector3;

namespace
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}
}

// Records every "Ping" it receives, and every "Say" with its argument's text.
class PingReceiver : public VE::RiziBehaviour
{
    OBJRT_CLASS(PingReceiver, VE::RiziBehaviour)

public:
    void Ping() { Heard().push_back(Name()); }
    void Say(objrt::Ref<System::Object> value)
    {
        objrt::Ref<System::String> text = value.As<System::String>();
        Heard().push_back(Name() + ":" + (text ? objrt::ToUtf8(text) : std::string("null")));
    }

private:
    std::string Name() { return objrt::ToUtf8(get_gameObject()->get_name()); }
};
}

OBJRT_REGISTER(widgets_test::PingReceiver, "", "PingReceiver")
{
    c.Method("Ping", &widgets_test::PingReceiver::Ping, objrt::attrs::Public);
    c.Method("Say", &widgets_test::PingReceiver::Say, objrt::attrs::Public);
}

namespace widgets_test
{
class WidgetToolsHierarchyTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        Heard().clear();
    }
};

TEST_F(WidgetToolsHierarchyTest, RoundTakesHalvesAwayFromZero)
{
    struct Case
    {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0.5f, -0.5f, 1.5f}, {1, -1, 2}},
        {{2.5f, -2.5f, 0.49f}, {3, -3, 0}},
        {{-0.49f, 7.0f, -1.51f}, {0, 7, -2}},
    };
    for (const Case& c : cases)
    {
        const Vector3 got = WidgetTools::Round(c.in);
        EXPECT_EQ(got.x, c.out.x) << c.in.x;
        EXPECT_EQ(got.y, c.out.y) << c.in.y;
        EXPECT_EQ(got.z, c.out.z) << c.in.z;
    }
}

TEST_F(WidgetToolsHierarchyTest, IsChildLooksUpThroughEveryAncestor)
{
    Ref<VE::GameObject> root = Make("Root");
    Ref<VE::GameObject> mid = Make("Mid", root);
    Ref<VE::GameObject> leaf = Make("Leaf", mid);
    Ref<VE::GameObject> other = Make("Other");
    auto t = [](const Ref<VE::GameObject>& go) { return go ? go->get_transform() : Ref<VE::Transform>(); };
    struct Case
    {
        Ref<VE::GameObject> parent, child;
        bool expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {root, leaf, true, "grandchild"},  {mid, leaf, true, "child"},       {leaf, leaf, true, "itself"},
        {leaf, root, false, "an ancestor"}, {other, leaf, false, "elsewhere"}, {nullptr, leaf, false, "no parent"},
        {root, nullptr, false, "no child"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidgetTools::IsChild(t(c.parent), t(c.child)), c.expected) << c.what;
}

TEST_F(WidgetToolsHierarchyTest, SetLayerReachesEveryDescendantAndNothingElse)
{
    Ref<VE::GameObject> root = Make("Root");
    Ref<VE::GameObject> a = Make("A", root);
    Ref<VE::GameObject> b = Make("B", root);
    Ref<VE::GameObject> deep = Make("Deep", a);
    deep->SetActive(false); // inactive objects are part of the tree all the same
    Ref<VE::GameObject> outside = Make("Outside");
    outside->set_layer(3);
    WidgetTools::SetLayer(root, 9);
    for (const Ref<VE::GameObject>& go : {root, a, b, deep})
        EXPECT_EQ(go->get_layer(), 9) << objrt::ToUtf8(go->get_name());
    EXPECT_EQ(outside->get_layer(), 3);
    WidgetTools::SetLayer(a, 4);
    EXPECT_EQ(a->get_layer(), 4);
    EXPECT_EQ(deep->get_layer(), 4);
    EXPECT_EQ(root->get_layer(), 9);
    EXPECT_EQ(b->get_layer(), 9);
}

TEST_F(WidgetToolsHierarchyTest, BroadcastReachesEveryActiveObjectAndNoInactiveOne)
{
    // A UI root with a nested receiver, a plain scene object, a deep child of a plain
    // object, an inactive object, an active child of an inactive parent, and an object
    // without a receiver (no receiver is required).
    Ref<VE::GameObject> uiRoot = Make("UIRoot");
    Make("Button", Make("Panel", uiRoot))->AddComponent<PingReceiver>();
    Make("Scenery")->AddComponent<PingReceiver>();
    Make("Torch", Make("Wall", Make("Castle")))->AddComponent<PingReceiver>();
    Ref<VE::GameObject> hidden = Make("Hidden");
    hidden->AddComponent<PingReceiver>();
    hidden->SetActive(false);
    Ref<VE::GameObject> closed = Make("Closed");
    Make("InsideClosed", closed)->AddComponent<PingReceiver>();
    closed->SetActive(false);
    Make("Silent");
    Frames(1);

    WidgetTools::Broadcast(S("Ping"));
    std::vector<std::string> heard = Heard();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"Button", "Scenery", "Torch"}));

    Heard().clear();
    WidgetTools::Broadcast(S("Say"), S("hi"));
    heard = Heard();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"Button:hi", "Scenery:hi", "Torch:hi"}));
}
}

// The toolkit's creation helpers on real objects: children on their parent's layer,
// widgets above those already under an object, sprites sliced only when bordered, and
// trigger boxes sized to an object's widgets.
#include "api/Physics.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetCreation.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace widgets_test
{
using namespace widgets_test;
using game::UIAtlas;
using game::UIPanel;
using game::UISlicedSprite;
using game::UISprite;
using game::WidgetTools;
using VE::Rect;
using VE::Vector3;

// Shared set-up for the creation helpers: each test starts with a panel that has no widgets under
// it and an atlas of two sprites. Tests put their own objects under the panel, so any depth they
// expect counts from an empty tree.
class WidgetCreationTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Panel = Make("Panel");
        m_Panel->AddComponent<UIPanel>();
        // The two records differ in what AddSprite looks at. "plain" has equal outer and inner
        // rectangles, so it has no border; "framed" has its 32 x 32 inner rectangle set 4 in from
        // every side of the 40 x 40 outer one, so it must come out sliced.
        m_Atlas = MakeAtlas(Make("Atlas"), MakeMaterial("Atlas"),
                            {{"plain", Rect(0, 0, 64, 32), Rect(0, 0, 64, 32)},
                             {"framed", Rect(64, 0, 40, 40), Rect(68, 4, 32, 32)}});
    }
    static std::string Name(const Ref<VE::GameObject>& go) { return objrt::ToUtf8(go->get_name()); }
    static Ref<System::String> S(const char* text) { return System::String::NewUtf8(text); }

    Ref<VE::GameObject> m_Panel;
    Ref<UIAtlas> m_Atlas;
};

// Pixel-perfect over a tree: plain objects rounded down to their children, a widget's
// object left to the widget, whose children are not visited.
class TreePixelPerfectTest : public WidgetCreationTest
{
};

// MakePixelPerfect rounds an object without a widget and then goes on to its children; on finding
// a widget it calls the widget's own method and returns. The tree has both kinds of branch, so one
// call on the root shows both.
TEST_F(TreePixelPerfectTest, PlainObjectsAreRoundedAndAWidgetStopsTheDescent)
{
    Ref<VE::GameObject> root = Make("Root", m_Panel);
    root->get_transform()->set_localPosition(Vector3{1.4f, 2.6f, 0.0f});
    root->get_transform()->set_localScale(Vector3{1.2f, 0.8f, 1.0f});
    Ref<VE::GameObject> plain = Make("Plain", root);
    // The half is the telling value: -3.5 must become -4, whereas rounding by floor(x + 0.5) would
    // give -3.
    plain->get_transform()->set_localPosition(Vector3{-3.5f, 0.49f, 0.0f});
    // AddSprite puts the widget on a new object under the one made here, so the descent passes
    // through one more plain object before it meets the widget.
    Ref<UISprite> sprite = WidgetTools::AddSprite(Make("Sprite", root), m_Atlas, S("plain"));
    Ref<VE::GameObject> under = Make("Under", sprite->get_gameObject());
    under->get_transform()->set_localPosition(Vector3{0.3f, 0.3f, 0.0f});
    WidgetTools::MakePixelPerfect(root->get_transform());
    const Vector3 at = root->get_transform()->get_localPosition(), scale = root->get_transform()->get_localScale();
    EXPECT_EQ((std::vector<float>{at.x, at.y, scale.x, scale.y}), (std::vector<float>{1, 3, 1, 1}));
    const Vector3 inner = plain->get_transform()->get_localPosition();
    EXPECT_EQ((std::vector<float>{inner.x, inner.y}), (std::vector<float>{-4, 0}));
    // AddWidget starts every widget at a scale of 100 x 100; 64 is the width of the outer
    // rectangle of "plain".
    EXPECT_EQ(sprite->get_transform()->get_localScale().x, 64.0f) << "the sprite made itself pixel-perfect";
    EXPECT_FLOAT_EQ(under->get_transform()->get_localPosition().x, 0.3f) << "below a widget nothing is visited";
}

TEST_F(WidgetCreationTest, AChildTakesItsParentsLayerAndAnIdentityPlacement)
{
    m_Panel->set_layer(9);
    // The parent's scale tells the two ways of parenting apart: a child that kept its world
    // placement would get a local scale of 0.5 here, not 1.
    m_Panel->get_transform()->set_localScale(Vector3{2, 2, 2});
    Ref<VE::GameObject> child = WidgetTools::AddChild(m_Panel);
    EXPECT_EQ(child->get_transform()->get_parent().Raw(), m_Panel->get_transform().Raw());
    EXPECT_EQ(child->get_layer(), 9);
    EXPECT_EQ(child->get_transform()->get_localScale().x, 1.0f);
    EXPECT_EQ(child->get_transform()->get_localPosition().y, 0.0f);
    // Without a parent AddNamedChild skips both the parenting and the layer, and still returns a
    // new object.
    EXPECT_EQ(WidgetTools::AddChild(nullptr)->get_transform()->get_parent().Raw(), nullptr);
    EXPECT_EQ(objrt::ToUtf8(WidgetTools::GetName<UISlicedSprite>()), "SlicedSprite");
    // The full name here starts with "VantaEngine.", whose 12 characters are cut; the "UI" prefix
    // is tried first and only one of the two is ever removed.
    EXPECT_EQ(objrt::ToUtf8(WidgetTools::GetName<VE::Camera>()), "Camera");
}

// Under a parent moved, turned, mirrored and scaled unevenly (as rows under a list are),
// a child sits at the parent's own place: identity local values, the parent's world
// position, rotation and scale.
TEST_F(WidgetCreationTest, AChildUnderAPlacedParentSitsAtTheParentsPlace)
{
    Ref<VE::GameObject> outer = WidgetTools::AddChild(m_Panel);
    Ref<VE::Transform> o = outer->get_transform();
    o->set_localPosition(Vector3{10, -4, 2});
    o->set_localRotation(VE::Quaternion::AngleAxis(30, Vector3{0, 0, 1}));
    o->set_localScale(Vector3{-2, 3, 0.5f});
    Ref<VE::GameObject> inner = WidgetTools::AddChild(outer);
    // A turn below an uneven scale skews the world matrix, which no position, rotation and scale
    // can express exactly. Local values worked out from a world placement would therefore drift
    // under this parent, while untouched identity values cannot.
    inner->get_transform()->set_localRotation(VE::Quaternion::AngleAxis(-45, Vector3{0, 1, 0}));
    inner->get_transform()->set_localScale(Vector3{100, 100, 1});
    for (const Ref<VE::GameObject>& parent : {outer, inner})
    {
        Ref<VE::Transform> p = parent->get_transform();
        Ref<VE::Transform> t = WidgetTools::AddChild(parent)->get_transform();
        EXPECT_EQ(t->get_parent().Raw(), p.Raw());
        const Vector3 local = t->get_localPosition(), scale = t->get_localScale();
        const VE::Quaternion rotation = t->get_localRotation();
        // Exact comparison is meant: the helper never computes these values, so there is no
        // rounding to allow for.
        EXPECT_EQ(local.x, 0.0f);
        EXPECT_EQ(local.y, 0.0f);
        EXPECT_EQ(local.z, 0.0f);
        EXPECT_EQ(scale.x, 1.0f);
        EXPECT_EQ(scale.y, 1.0f);
        EXPECT_EQ(scale.z, 1.0f);
        EXPECT_EQ(rotation.x, 0.0f);
        EXPECT_EQ(rotation.y, 0.0f);
        EXPECT_EQ(rotation.z, 0.0f);
        EXPECT_EQ(rotation.w, 1.0f);
        const Vector3 position = t->get_position(), expected = p->get_position();
        EXPECT_EQ(position.x, expected.x);
        EXPECT_EQ(position.y, expected.y);
        EXPECT_EQ(position.z, expected.z);
        const VE::Quaternion world = t->get_rotation(), parentWorld = p->get_rotation();
        EXPECT_EQ(world.x, parentWorld.x);
        EXPECT_EQ(world.y, parentWorld.y);
        EXPECT_EQ(world.z, parentWorld.z);
        EXPECT_EQ(world.w, parentWorld.w);
        // Only the lossy scale is compared with a tolerance (a few units in the last place);
        // position and rotation above must match exactly.
        const Vector3 lossy = t->get_lossyScale(), parentLossy = p->get_lossyScale();
        EXPECT_FLOAT_EQ(lossy.x, parentLossy.x);
        EXPECT_FLOAT_EQ(lossy.y, parentLossy.y);
        EXPECT_FLOAT_EQ(lossy.z, parentLossy.z);
    }
}

TEST_F(WidgetCreationTest, ANewWidgetGoesAboveTheWidgetsUnderTheObject)
{
    // The panel component itself is not counted as a widget: the search starts at -1 and returns
    // one more, hence 0.
    EXPECT_EQ(WidgetTools::CalculateNextDepth(m_Panel), 0);
    EXPECT_EQ(WidgetTools::AddWidget<UISprite>(m_Panel)->get_depth(), 0);
    // The depths end up as 0, 3 and 1, with the highest not the last one added. The expected 4
    // below thus proves a maximum: counting the widgets would give 3, and going one above the
    // newest would give 2.
    for (int32_t depth : {3, 1})
        WidgetTools::AddWidget<UISprite>(m_Panel)->set_depth(depth);
    // Changed after three widgets exist, so the next one has to read the layer at the time it is
    // made.
    m_Panel->set_layer(5);
    Ref<UISprite> sprite = WidgetTools::AddWidget<UISprite>(m_Panel);
    EXPECT_EQ(Name(sprite->get_gameObject()), "Sprite");
    EXPECT_EQ(sprite->get_depth(), 4);
    EXPECT_EQ(sprite->get_gameObject()->get_layer(), 5);
    const Vector3 scale = sprite->get_transform()->get_localScale();
    EXPECT_EQ(scale.x, 100.0f);
    EXPECT_EQ(scale.y, 100.0f);
    EXPECT_EQ(scale.z, 1.0f);
    // Inactive widgets do not count.
    sprite->get_gameObject()->SetActive(false);
    // The active depths are again 0, 3 and 1, which gives 4; counting the inactive widget at depth
    // 4 would give 5.
    EXPECT_EQ(WidgetTools::CalculateNextDepth(m_Panel), 4);
}

TEST_F(WidgetCreationTest, ASpriteIsSlicedOnlyWhenItsRecordHasABorder)
{
    // The last two rows reach the same branch of AddSprite by different ways: an atlas without the
    // named sprite, and no atlas at all. Both leave no record to read a border from, so the plain
    // class is used even for "framed".
    struct Case
    {
        const char* sprite;
        bool withAtlas;
        bool sliced;
    } cases[] = {{"plain", true, false}, {"framed", true, true}, {"unknown", true, false}, {"framed", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sprite);
        Ref<UISprite> sprite = WidgetTools::AddSprite(m_Panel, c.withAtlas ? m_Atlas : nullptr, S(c.sprite));
        ASSERT_TRUE(sprite);
        // The exact class is compared because AddSprite returns a UISprite reference in either
        // case, and a sliced sprite is a UISprite too.
        EXPECT_EQ(sprite->klass(), c.sliced ? objrt::ClassOf<UISlicedSprite>() : objrt::ClassOf<UISprite>());
        // The name is kept even when nothing was found under it.
        EXPECT_EQ(objrt::ToUtf8(sprite->get_spriteName()), c.sprite);
        EXPECT_EQ(sprite->get_atlas().Raw(), c.withAtlas ? m_Atlas.Raw() : nullptr);
    }
}

TEST_F(WidgetCreationTest, AWidgetColliderIsATriggerBoxAroundTheWidgetsInFrontOfThem)
{
    EXPECT_FALSE(WidgetTools::AddWidgetCollider(nullptr));
    Ref<VE::GameObject> button = Make("Button", m_Panel);
    Ref<UISprite> background = WidgetTools::AddWidget<UISprite>(button);
    background->get_transform()->set_localScale(Vector3{200, 80, 1});
    Ref<UISprite> icon = WidgetTools::AddWidget<UISprite>(button);
    // The icon spans x 190 to 230, overlapping the background's last 10 units, so the box must be
    // a union of both widgets and not a sum of widths (240).
    icon->get_transform()->set_localPosition(Vector3{190, 0, 0});
    icon->get_transform()->set_localScale(Vector3{40, 40, 1});
    Ref<VE::BoxCollider> box = WidgetTools::AddWidgetCollider(button);
    ASSERT_TRUE(box);
    EXPECT_EQ(button->get_collider().Raw(), box.Raw());
    // Widgets hang from their top left corner: x 0 to 230, y -80 to 0; two widgets
    // (depths 0 and 1) put the box at z -0.5.
    EXPECT_TRUE(box->get_enabled());
    EXPECT_EQ(box->get_size().x, 230.0f);
    EXPECT_EQ(box->get_size().y, 80.0f);
    EXPECT_EQ(box->get_size().z, 0.0f);
    EXPECT_EQ(box->get_center().x, 115.0f);
    EXPECT_EQ(box->get_center().y, -40.0f);
    EXPECT_EQ(box->get_center().z, -0.5f);
    // A second call resizes the same box.
    icon->get_gameObject()->SetActive(false);
    EXPECT_EQ(WidgetTools::AddWidgetCollider(button).Raw(), box.Raw());
    EXPECT_EQ(box->get_size().x, 200.0f);
    EXPECT_EQ(box->get_center().x, 100.0f);
    // Only the background at depth 0 is left active, so the offset falls to one step of 0.25.
    EXPECT_EQ(box->get_center().z, -0.25f);
    EXPECT_EQ(button->GetComponents<VE::Collider>()->Length(), 1);
}

TEST_F(WidgetCreationTest, AWidgetsColliderGivenItsCentreAndSizeSitsAtTheWidgetsDepthAsTheMeasuredOneDoes)
{
    EXPECT_FALSE(WidgetTools::AddWidgetCollider(nullptr, VE::Vector2{0, 0}, Vector3{1, 1, 1}));
    // Twin rows, each a widget on its own object under a placed holder: one measured and
    // then given the centre and size, one given them at once.
    Ref<VE::BoxCollider> boxes[2];
    for (int i = 0; i < 2; ++i)
    {
        Ref<VE::GameObject> holder = Make(i == 0 ? "Measured" : "Given", m_Panel);
        // The z of 4 must not show up in the result: the box's centre is in the row's own space,
        // so the holder's placement plays no part in it.
        holder->get_transform()->set_localPosition(Vector3{30, -20, 4});
        Ref<UISprite> row = WidgetTools::AddWidget<UISprite>(holder);
        row->get_transform()->set_localScale(Vector3{200, 80, 1});
        // Set before the collider is made, since the depth is read once, during that call.
        row->set_depth(6);
        Ref<VE::GameObject> go = row->get_gameObject();
        // A sphere there first gives way to the box (destroyed at the end of the frame).
        go->AddComponent<VE::SphereCollider>();
        // The first overload searches the object's whole tree for widgets, the second measures
        // just the one it is given. They agree here because the row is the only widget on or below
        // its object.
        boxes[i] = i == 0 ? WidgetTools::AddWidgetCollider(go)
                          : WidgetTools::AddWidgetCollider(row, VE::Vector2{12, -3}, Vector3{50, 7, 1});
        ASSERT_TRUE(boxes[i]);
        EXPECT_EQ(boxes[i]->get_gameObject().Raw(), go.Raw());
        if (i == 0)
        {
            // Only x and y are replaced; the measured z is kept, as that is the value under test.
            boxes[i]->set_center(Vector3{12, -3, boxes[i]->get_center().z});
            boxes[i]->set_size(Vector3{50, 7, 1});
        }
    }
    // Seven depths (0 to 6) in front of the widget: z -1.75.
    for (const Ref<VE::BoxCollider>& box : boxes)
    {
        EXPECT_EQ(box->get_center(), (Vector3{12, -3, -1.75f}));
        EXPECT_EQ(box->get_size(), (Vector3{50, 7, 1}));
        // Boxes alone are counted, as the sphere may still be attached until the frame ends.
        EXPECT_EQ(box->get_gameObject()->GetComponents<VE::BoxCollider>()->Length(), 1);
    }
    // The kit's shapes are the same box in the world.
    EXPECT_EQ(boxes[0]->get_bounds().get_center(), boxes[1]->get_bounds().get_center());
    EXPECT_EQ(boxes[0]->get_bounds().get_size(), boxes[1]->get_bounds().get_size());
}
}

// Attach points follow the sprite's definition: transforms created, moved,
// turned with a mirrored scale, deactivated only with the option; same-named
// transforms all moved; collider islands and attach-point records compared.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAttachPoint.h"

namespace sprites_test
{
using game::sk2dSprite;
using game::sk2dSpriteAttachPoint;
using game::sk2dSpriteDefinition;
using AP = game::sk2dSpriteDefinition::AttachPoint;
using VE::Vector3;

// Builds a two-sprite sheet and a holder object whose attach points follow one of its sprites.
class AttachPointTest : public SpriteFixture
{
protected:
    static Ref<AP> Point(const char* name, Vector3 p, float angle = 0)
    {
        Ref<AP> a = objrt::New<AP>();
        a->name = S(name);
        a->position = p;
        a->angle = angle;
        return a;
    }
    // Starts from a plain quad and stores the points in the order given, which is also the order
    // in which a first pass creates their transforms.
    static Ref<sk2dSpriteDefinition> WithPoints(const char* name, std::initializer_list<Ref<AP>> points)
    {
        Ref<sk2dSpriteDefinition> d = Quad(name);
        d->attachPoints = objrt::Array<Ref<AP>>::New(static_cast<int32_t>(points.size()));
        int32_t i = 0;
        for (const Ref<AP>& p : points)
            (*d->attachPoints)[i++] = p;
        return d;
    }
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // Sprite 0 has points A and B, sprite 1 only A, moved and turned by 30. Switching from 0
        // to 1 therefore leaves B unmatched.
        m_Sheet = Collection({WithPoints("ab", {Point("A", Vector3(1, 0, 0)), Point("B", Vector3(0, 1, 0))}),
                              WithPoints("a", {Point("A", Vector3(2, 3, 0), 30)})});
    }
    Ref<sk2dSpriteAttachPoint> Follow(bool deactivate, Ref<sk2dSprite>& sprite)
    {
        Ref<VE::GameObject> go = Make("Holder");
        // The holder stays inactive until sprite and option are set, so that activating it runs
        // the first pass with both in place and the list is filled on return.
        go->SetActive(false);
        sprite = sk2dSprite::AddComponent(go, m_Sheet, 0);
        Ref<sk2dSpriteAttachPoint> ap = go->AddComponent<sk2dSpriteAttachPoint>();
        ap->deactivateUnusedAttachPoints = deactivate;
        go->SetActive(true);
        return ap;
    }
    static Ref<VE::Transform> Entry(const Ref<sk2dSpriteAttachPoint>& ap, int32_t i)
    {
        return ap->attachPoints->get_Item(i);
    }
    Ref<game::sk2dSpriteCollectionData> m_Sheet = nullptr;
};

TEST_F(AttachPointTest, TransformsAreMadeForTheDefinitionAndUnusedOnesDeactivatedOnlyWithTheOption)
{
    for (bool deactivate : {true, false})
    {
        Ref<sk2dSprite> sprite = nullptr;
        Ref<sk2dSpriteAttachPoint> ap = Follow(deactivate, sprite);
        ASSERT_EQ(ap->attachPoints->get_Count(), 2);
        EXPECT_EQ(ToUtf8(Entry(ap, 0)->get_name()), "A");
        EXPECT_EQ(ToUtf8(Entry(ap, 1)->get_name()), "B");
        EXPECT_EQ(Entry(ap, 1)->get_parent().Get(), sprite->get_transform().Get());
        EXPECT_TRUE(Entry(ap, 1)->get_localPosition() == Vector3(0, 1, 0));

        // Only A exists in sprite 1. B keeps its list entry and its old position (0, 1, 0) in both
        // runs, and the option decides just whether it stays active.
        sprite->SetSprite(1);
        EXPECT_EQ(ap->attachPoints->get_Count(), 2);
        EXPECT_TRUE(Entry(ap, 0)->get_localPosition() == Vector3(2, 3, 0));
        EXPECT_EQ(Entry(ap, 1)->get_gameObject()->get_activeSelf(), !deactivate) << deactivate;
        EXPECT_TRUE(Entry(ap, 1)->get_localPosition() == Vector3(0, 1, 0));
        // B matches again. In the run with the option this has to switch it back on, in the other
        // it was never off.
        sprite->SetSprite(0);
        EXPECT_TRUE(Entry(ap, 1)->get_gameObject()->get_activeSelf());
    }
}

// Both components use the same static flags. The second one marks indices 0 and 1 without
// deactivating anything. If those marks outlived its pass, B at index 1 of the first component
// would count as used and stay active.
TEST_F(AttachPointTest, AnotherSpritesPassLeavesNoMatchesBehind)
{
    Ref<sk2dSprite> withOption = nullptr, without = nullptr;
    Ref<sk2dSpriteAttachPoint> y = Follow(true, withOption);
    Follow(false, without); // matches A and B of its own and keeps them
    withOption->SetSprite(1);
    EXPECT_FALSE(Entry(y, 1)->get_gameObject()->get_activeSelf());
}

TEST_F(AttachPointTest, AMirroredSpriteTurnsItsPointsTheOtherWay)
{
    // Expected values follow from point A of sprite 1, at (2, 3, 0) with angle 30: the position is
    // multiplied by the scale and the angle by the signs of x and y. The last case returns to
    // scale 1 to show that nothing builds up between passes.
    struct Case
    {
        Vector3 scale, position;
        float z;
    } cases[] = {
        {Vector3(-1, 1, 1), Vector3(-2, 3, 0), -30},
        {Vector3(-1, -1, 1), Vector3(-2, -3, 0), 30},
        {Vector3(1, 1, 1), Vector3(2, 3, 0), 30},
    };
    Ref<sk2dSprite> sprite = nullptr;
    Ref<sk2dSpriteAttachPoint> ap = Follow(false, sprite);
    sprite->SetSprite(1);
    for (const Case& k : cases)
    {
        sprite->set_scale(k.scale);
        // Called directly, so the check doesn't depend on whether a scale change raises the
        // sprite's event.
        ap->HandleSpriteChanged(sprite);
        Ref<VE::Transform> t = Entry(ap, 0);
        EXPECT_TRUE(t->get_localPosition() == k.position) << k.scale.x << "," << k.scale.y;
        EXPECT_TRUE(t->get_localScale() == k.scale);
        const float z = t->get_localEulerAngles().z;
        // Angles may be read back in the range 0 to 360, so 330 is folded to -30 before the
        // comparison.
        EXPECT_NEAR(z > 180 ? z - 360 : z, k.z, 1e-3f) << k.scale.x << "," << k.scale.y;
    }
}

TEST_F(AttachPointTest, EveryTransformOfThePointsNameIsMoved)
{
    Ref<sk2dSprite> sprite = nullptr;
    Ref<sk2dSpriteAttachPoint> ap = Follow(false, sprite);
    Ref<VE::GameObject> second = Make("A", sprite->get_gameObject());
    // The list is now A, B, A. The pass for sprite 1 must move indices 0 and 2 and, having found a
    // match, must not append a fourth entry.
    ap->attachPoints->Add(second->get_transform());
    sprite->SetSprite(1);
    EXPECT_EQ(ap->attachPoints->get_Count(), 3);
    EXPECT_TRUE(Entry(ap, 0)->get_localPosition() == Vector3(2, 3, 0));
    EXPECT_TRUE(second->get_transform()->get_localPosition() == Vector3(2, 3, 0));
}

TEST_F(AttachPointTest, IslandsAndPointsCompare)
{
    Ref<game::sk2dSpriteColliderIsland> island = objrt::New<game::sk2dSpriteColliderIsland>();
    island->points = objrt::Array<VE::Vector2>::New(2);
    // A new island is connected, so two points are too few until the flag is cleared.
    EXPECT_FALSE(island->IsValid());
    island->connected = false;
    EXPECT_TRUE(island->IsValid());
    Ref<game::sk2dSpriteColliderIsland> copy = objrt::New<game::sk2dSpriteColliderIsland>();
    copy->CopyFrom(island);
    // Separate arrays are what let the edit below change the copy alone.
    EXPECT_NE(copy->points.Get(), island->points.Get());
    EXPECT_TRUE(copy->CompareTo(island));
    (*copy->points)[1].x = 0.5f;
    EXPECT_FALSE(copy->CompareTo(island));

    Ref<AP> a = Point("p", Vector3(1, 2, 3), 10);
    // A position difference of 0.000001 is tolerated but 0.0001 is not, nor is 0.0001 in the
    // angle.
    EXPECT_TRUE(a->CompareTo(Point("p", Vector3(1, 2, 3.000001f), 10)));
    EXPECT_FALSE(a->CompareTo(Point("p", Vector3(1, 2, 3.0001f), 10)));
    EXPECT_FALSE(a->CompareTo(Point("p", Vector3(1, 2, 3), 10.0001f)));
    Ref<AP> b = objrt::New<AP>();
    b->CopyFrom(a);
    EXPECT_TRUE(b->CompareTo(a));

    Ref<game::AttachPointTestSprite> t = objrt::New<game::AttachPointTestSprite>();
    // The default is -1 because 0 is a usable sprite index, the one Follow starts with.
    EXPECT_EQ(t->spriteId, -1);
    t->attachPointName = S("p");
    t->spriteCollection = m_Sheet;
    Ref<game::AttachPointTestSprite> u = objrt::New<game::AttachPointTestSprite>();
    u->CopyFrom(t);
    EXPECT_TRUE(u->CompareTo(t));
    u->spriteId = 0;
    EXPECT_FALSE(u->CompareTo(t));
}
} // namespace sprites_test

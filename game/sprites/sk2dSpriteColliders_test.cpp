// The 2D colliders a sprite manages: a box sized by the signed scale with an
// absolute size, outlines that reuse their components (extra ones disabled, not
// destroyed), a box enabled again by the next update, and the one box of the
// definition's physics.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSprite.h"

#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"

namespace sprites_test
{
using game::sk2dCollider2DData;
using game::sk2dSprite;
using game::sk2dSpriteCollectionData;
using game::sk2dSpriteDefinition;
using VE::Vector2;
using VE::Vector3;
using CT = sk2dSpriteDefinition::ColliderType;

// The 2D physics classes join the program's classes before its first test starts
// the object model.
const bool kPhysics2DClasses = []
{
    // Runs while globals are initialised, hence before `main`. The returned value only gives the
    // constant something to be initialised with.
    AddClassRegistration(&RegisterPhysics2DClasses);
    return true;
}();

// Adds the 2D physics module and its settings object to the sprite fixture, new for each test.
class SpriteCollider2DTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // Stopping first means the test starts from a new module even if one was already running.
        StopPhysics2DModule();
        StartPhysics2DModule();
        m_Settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        m_Settings->PostLoad(0);
        SetManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        // The base goes first here, so whatever it tears down still finds the physics settings and
        // module. Only then is the slot emptied, the settings destroyed and the module stopped.
        SpriteFixture::TearDown();
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        StopPhysics2DModule();
    }
    static Ref<sk2dSpriteDefinition> Def2D(const char* name, CT type)
    {
        Ref<sk2dSpriteDefinition> d = Quad(name);
        d->physicsEngine = sk2dSpriteDefinition::PhysicsEngine::Physics2D;
        d->colliderType = type;
        // For a box these are centre (1, 1, 0) and half-size (2, 3, 0.5), so the full 2D size at
        // scale 1 is 4 by 6.
        d->colliderVertices = objrt::Array<Vector3>::New(2);
        (*d->colliderVertices)[0] = Vector3(1, 1, 0);
        (*d->colliderVertices)[1] = Vector3(2, 3, 0.5f);
        return d;
    }
    // Outline i is a triangle whose second corner lies at x = 1 + i, so each one can be recognised
    // by that point.
    static void Outlines(const Ref<sk2dSpriteDefinition>& d, int count)
    {
        d->polygonCollider2D = objrt::Array<Ref<sk2dCollider2DData>>::New(count);
        for (int i = 0; i < count; ++i)
        {
            Ref<sk2dCollider2DData> o = objrt::New<sk2dCollider2DData>();
            o->points = objrt::Array<Vector2>::New(3);
            (*o->points)[0] = Vector2(0, 0);
            (*o->points)[1] = Vector2(1.0f + i, 0);
            (*o->points)[2] = Vector2(0, 1);
            (*d->polygonCollider2D)[i] = o;
        }
    }
    // The cast is unchecked: N must be the native class that really stands behind the script
    // object.
    template <class N, class C> static N& Native(const Ref<C>& c)
    {
        return *static_cast<N*>(c->m_VantaRuntimeReferenceData.cachedPtr);
    }
    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(SpriteCollider2DTest, BoxesTakeTheAbsoluteScaledSizeAndComeBackEnabled)
{
    Ref<sk2dSpriteCollectionData> c = Collection({Def2D("box", CT::Box), Def2D("none", CT::None)});
    Ref<sk2dSprite> s = sk2dSprite::AddComponent(Make("Sprite"), c, 0);
    ASSERT_TRUE(s->boxCollider2D);
    // Mirroring in x moves the centre from 1 to -1, while the size stays positive: 2 × 2 × |-1| =
    // 4.
    s->set_scale(Vector3(-1, 1, 1));
    auto& box = Native<::BoxCollider2D>(s->boxCollider2D);
    EXPECT_EQ(box.GetSize().x, 4.0f);
    EXPECT_EQ(box.GetSize().y, 6.0f);
    EXPECT_EQ(box.GetCenter().x, -1.0f);
    EXPECT_FALSE(s->boxCollider); // no 3D box for a 2D sprite
    // Changing to a sprite without a collider only disables the box; changing back has to enable
    // that same component again.
    s->set_spriteId(1);
    EXPECT_FALSE(s->boxCollider2D->get_enabled());
    s->set_spriteId(0);
    EXPECT_TRUE(s->boxCollider2D->get_enabled());
}

// Starts with the larger definition, so the change to three outlines leaves two colliders over,
// which must stay in the list disabled.
TEST_F(SpriteCollider2DTest, OutlinesReuseTheirCollidersAndDisableTheRest)
{
    Ref<sk2dSpriteDefinition> five = Def2D("five", CT::Mesh);
    Outlines(five, 5);
    Ref<sk2dSpriteDefinition> three = Def2D("three", CT::Mesh);
    Outlines(three, 3);
    Ref<sk2dSprite> s = sk2dSprite::AddComponent(Make("Sprite"), Collection({five, three}), 0);
    ASSERT_EQ(s->polygonCollider2D->get_Count(), 5);
    Ref<VE::PolygonCollider2D> first = s->polygonCollider2D->get_Item(0);
    s->set_spriteId(1);
    ASSERT_EQ(s->polygonCollider2D->get_Count(), 5);
    EXPECT_EQ(s->polygonCollider2D->get_Item(0).Get(), first.Get());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s->polygonCollider2D->get_Item(i)->get_enabled(), i < 3) << i;
    // Counts the components on the object itself, disabled ones included: five means that none was
    // added or destroyed by the change.
    EXPECT_EQ(s->get_gameObject()->GetComponents<VE::PolygonCollider2D>()->Length(), 5);
    // Scaled outlines: the points follow the scale.
    s->set_scale(Vector3(2, 1, 1));
    // Outline 1 has its second corner at x = 2 before scaling, and each collider holds its outline
    // as a single path.
    const auto& paths = *Native<::PolygonCollider2D>(s->polygonCollider2D->get_Item(1)).GetPaths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0][1].x, 4.0f); // (1 + 1) × 2
}

TEST_F(SpriteCollider2DTest, ASimpleBoxIsTheOneOfTheDefinitionsPhysics)
{
    Ref<sk2dSpriteDefinition> flat = Def2D("flat", CT::Unset);
    Ref<VE::GameObject> go = Make("Sprite");
    // A 3D box is put on the object beforehand; for a definition with 2D physics the call must
    // remove it and leave a 2D box.
    go->AddComponent<VE::BoxCollider>();
    Ref<sk2dSprite> s = sk2dSprite::AddComponent(go, Collection({flat}), 0);
    s->CreateSimpleBoxCollider();
    EXPECT_FALSE(go->GetComponent<VE::BoxCollider>());
    EXPECT_TRUE(go->GetComponent<VE::BoxCollider2D>());
    // The sprite's own field must refer to the component on the object, as later updates work
    // through that field.
    EXPECT_EQ(s->boxCollider2D.Get(), go->GetComponent<VE::BoxCollider2D>().Get());
}
} // namespace sprites_test

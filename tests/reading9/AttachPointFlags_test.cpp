// The attach points' matched flags are one array shared by every attach-point component:
// 32 entries to start with, grown by a pass that needs more, and left clear after every
// pass, so one component's matches never keep another's unused transforms active.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAttachPoint.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using game::sk2dSprite;
using game::sk2dSpriteAttachPoint;
using game::sk2dSpriteDefinition;
using objrt::Ref;
using AP = game::sk2dSpriteDefinition::AttachPoint;
using sprites_test::S;
namespace VE = VantaEngine;

class AttachPointFlagsTest : public sprites_test::SpriteFixture
{
protected:
    static Ref<sk2dSpriteDefinition> WithPoints(const char* name, const std::vector<std::string>& points)
    {
        Ref<sk2dSpriteDefinition> d = Quad(name);
        d->attachPoints = objrt::Array<Ref<AP>>::New(static_cast<int32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
        {
            Ref<AP> a = objrt::New<AP>();
            a->name = S(points[i]);
            a->position = VE::Vector3(static_cast<float>(i), 0, 0);
            (*d->attachPoints)[static_cast<int32_t>(i)] = a;
        }
        return d;
    }
    Ref<sk2dSpriteAttachPoint> Follow(const Ref<game::sk2dSpriteCollectionData>& sheet, bool deactivate,
                                      Ref<sk2dSprite>& sprite)
    {
        Ref<VE::GameObject> go = Make("Holder");
        go->SetActive(false);
        sprite = sk2dSprite::AddComponent(go, sheet, 0);
        Ref<sk2dSpriteAttachPoint> ap = go->AddComponent<sk2dSpriteAttachPoint>();
        ap->deactivateUnusedAttachPoints = deactivate;
        go->SetActive(true);
        return ap;
    }
    static int32_t SetFlags()
    {
        const Ref<objrt::Array<objrt::Bool>>& flags = sk2dSpriteAttachPoint::S().attachPointUpdated;
        int32_t set = 0;
        for (int32_t i = 0; i < flags->Length(); ++i)
            set += (*flags)[i] ? 1 : 0;
        return set;
    }
};

TEST_F(AttachPointFlagsTest, TheSharedFlagsStartAt32AndAreClearAfterEveryPass)
{
    const objrt::FieldInfo* field = objrt::ClassOf<sk2dSpriteAttachPoint>()->FindField("attachPointUpdated");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsStatic());
    ASSERT_TRUE(static_cast<bool>(sk2dSpriteAttachPoint::S().attachPointUpdated));
    EXPECT_GE(sk2dSpriteAttachPoint::S().attachPointUpdated->Length(), 32);

    // Without the deactivation option a pass still leaves no flag set.
    Ref<game::sk2dSpriteCollectionData> sheet = Collection({WithPoints("ab", {"A", "B"}), WithPoints("b", {"B"})});
    Ref<sk2dSprite> sprite = nullptr;
    Ref<sk2dSpriteAttachPoint> keeper = Follow(sheet, false, sprite);
    ASSERT_EQ(keeper->attachPoints->get_Count(), 2);
    EXPECT_EQ(SetFlags(), 0);

    // 40 points: the array grows to cover them (never shrinking afterwards) and each
    // gets its transform.
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i)
        many.push_back("P" + std::to_string(i));
    Ref<game::sk2dSpriteCollectionData> big = Collection({WithPoints("many", many), WithPoints("one", {"P0"})});
    Ref<sk2dSprite> bigSprite = nullptr;
    Ref<sk2dSpriteAttachPoint> wide = Follow(big, true, bigSprite);
    ASSERT_EQ(wide->attachPoints->get_Count(), 40);
    EXPECT_GE(sk2dSpriteAttachPoint::S().attachPointUpdated->Length(), 40);
    EXPECT_EQ(SetFlags(), 0);
    bigSprite->SetSprite(1);
    EXPECT_TRUE(wide->attachPoints->get_Item(0)->get_gameObject()->get_activeSelf());
    for (int32_t i = 1; i < 40; ++i)
        EXPECT_FALSE(wide->attachPoints->get_Item(i)->get_gameObject()->get_activeSelf()) << i;
    EXPECT_GE(sk2dSpriteAttachPoint::S().attachPointUpdated->Length(), 40);
}

TEST_F(AttachPointFlagsTest, OneComponentsMatchesDoNotKeepAnothersUnusedTransformsActive)
{
    // The first component matches both of its entries without deactivating anything;
    // the second's entry 1 is unused in its next definition and must be deactivated.
    Ref<game::sk2dSpriteCollectionData> sheet = Collection({WithPoints("ab", {"A", "B"}), WithPoints("a", {"A"})});
    Ref<sk2dSprite> first = nullptr;
    Ref<sk2dSpriteAttachPoint> keeper = Follow(sheet, false, first);
    Ref<sk2dSprite> second = nullptr;
    Ref<sk2dSpriteAttachPoint> hider = Follow(sheet, true, second);
    ASSERT_EQ(hider->attachPoints->get_Count(), 2);

    first->SetSprite(0);
    second->SetSprite(1);
    EXPECT_TRUE(hider->attachPoints->get_Item(0)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(hider->attachPoints->get_Item(1)->get_gameObject()->get_activeSelf());
    // The keeper's unused B stays active: it does not deactivate.
    first->SetSprite(1);
    EXPECT_TRUE(keeper->attachPoints->get_Item(1)->get_gameObject()->get_activeSelf());
    second->SetSprite(0);
    EXPECT_TRUE(hider->attachPoints->get_Item(1)->get_gameObject()->get_activeSelf());
}
} // namespace

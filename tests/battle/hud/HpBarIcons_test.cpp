// The HP bar's status icons on the game bundle's prefab "HpBar": the kinds of a mask
// play one after another, each shown for its show animation's clip, then nothing stays; a
// kind removed while it waits is hidden and leaves the pass; an inactive bar plays nothing;
// the unit view's icon flows reach the icons. In a running player on the virtual clock.
#include "api/Animation.h"
#include "api/Resources.h"
#include "api/services/Time.h"
#include "game/battle/hud/BuffIcons.h"
#include "game/battle/hud/HpBarHandler.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "tests/battle/hud/HudTestSupport.h"

namespace hud_test
{
namespace
{
using game::HpBarHandler;

class HpBarIconsTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        UseBundlePrefabs({"hpbar"});
    }
    Ref<HpBarHandler> MakeBar()
    {
        Ref<VE::GameObject> prefab = VE::Resources::Load<VE::GameObject>(System::String::NewUtf8("HpBar"));
        EXPECT_TRUE(Alive(prefab));
        if (!Alive(prefab))
            return nullptr;
        Ref<VE::GameObject> bar = VE::Object::Instantiate(prefab).As<VE::GameObject>();
        Ref<HpBarHandler> handler = bar->GetComponent<HpBarHandler>();
        handler->init();
        return handler;
    }
    // The kinds of the icons shown now.
    static std::vector<int32_t> Shown(const Ref<HpBarHandler>& bar)
    {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < bar->m_buffIconList->get_Count(); ++i)
            if (bar->m_buffIconList->get_Item(i)->get_activeSelf())
                kinds.push_back(i + 1);
        return kinds;
    }
    // The game seconds until the shown icons change (at most `limit` frames; -1 when they
    // do not), and what shows then.
    float SecondsUntilChange(const Ref<HpBarHandler>& bar, std::vector<int32_t>* now, int limit = 400)
    {
        const std::vector<int32_t> before = Shown(bar);
        const float start = VE::Time::get_time();
        for (int i = 1; i <= limit; ++i)
        {
            Step(1);
            if (Shown(bar) != before)
            {
                *now = Shown(bar);
                return VE::Time::get_time() - start;
            }
        }
        *now = Shown(bar);
        return -1.0f;
    }
};

TEST_F(HpBarIconsTest, EachNewKindPlaysOnceInTurnForItsClipThenNoneStays)
{
    Ref<HpBarHandler> bar = MakeBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->m_buffIconList->get_Count(), 25);
    // Every icon carries its show animation, a clip of one second.
    for (int32_t i = 0; i < bar->m_buffIconList->get_Count(); ++i)
    {
        Ref<VE::Animation> animation = bar->m_buffIconList->get_Item(i)->GetComponent<VE::Animation>();
        ASSERT_TRUE(Alive(animation)) << i;
        ASSERT_TRUE(Alive(animation->get_clip())) << i;
        EXPECT_FLOAT_EQ(animation->get_clip()->get_length(), 1.0f);
    }
    // ATK_UP (1) and DEF_UP (2): waiting in the order of their kinds.
    bar->updateBuffIcons((1 << 1) | (1 << 2));
    EXPECT_EQ(bar->getCurrentMask(), (1 << 1) | (1 << 2));
    EXPECT_EQ(Shown(bar), (std::vector<int32_t>{1})) << "the pass starts with the first";
    std::vector<int32_t> now;
    EXPECT_NEAR(SecondsUntilChange(bar, &now), 1.0f, 0.1f) << "a second of the clip";
    EXPECT_EQ(now, (std::vector<int32_t>{2}));
    EXPECT_NEAR(SecondsUntilChange(bar, &now), 1.0f, 0.1f);
    EXPECT_TRUE(now.empty());
    Step(2);
    EXPECT_EQ(bar->getCurrentMask(), 0) << "after the pass nothing waits";
    // The same mask again plays both again.
    bar->updateBuffIcons((1 << 1) | (1 << 2));
    EXPECT_EQ(Shown(bar), (std::vector<int32_t>{1}));
}

TEST_F(HpBarIconsTest, AKindRemovedWhileItWaitsIsHiddenAndTheSameMaskRestartsThePass)
{
    Ref<HpBarHandler> bar = MakeBar();
    ASSERT_TRUE(bar);
    bar->updateBuffIcons((1 << 1) | (1 << 2) | (1 << 3));
    Step(5);
    EXPECT_EQ(Shown(bar), (std::vector<int32_t>{1}));
    // The first kind goes: its icon hides at once, the pass begins again with the next.
    bar->updateBuffIcons((1 << 2) | (1 << 3));
    EXPECT_EQ(bar->getCurrentMask(), (1 << 2) | (1 << 3));
    EXPECT_EQ(Shown(bar), (std::vector<int32_t>{2}));
    Step(5);
    // The waiting icons' own mask: nothing changes but the pass starts from the first.
    bar->updateBuffIcons((1 << 2) | (1 << 3));
    EXPECT_EQ(Shown(bar), (std::vector<int32_t>{2}));
    std::vector<int32_t> now;
    EXPECT_NEAR(SecondsUntilChange(bar, &now), 1.0f, 0.1f) << "a whole clip from the restart";
    EXPECT_EQ(now, (std::vector<int32_t>{3}));
    // Bits past the list and the sign bit have no icon.
    bar->updateBuffIcons(static_cast<int32_t>(0x80000000u) | (1 << 30));
    EXPECT_EQ(bar->getCurrentMask(), 0);
    EXPECT_TRUE(Shown(bar).empty());
}

TEST_F(HpBarIconsTest, AnInactiveBarKeepsTheKindsButPlaysNothingAndTheViewsFlowsReachIt)
{
    Ref<HpBarHandler> bar = MakeBar();
    ASSERT_TRUE(bar);
    bar->get_gameObject()->SetActive(false);
    bar->updateBuffIcons(2080);
    EXPECT_EQ(bar->getCurrentMask(), 2080) << "DODGE_UP and DODGE_DOWN wait";
    Step(5);
    EXPECT_TRUE(Shown(bar).empty());
    EXPECT_EQ(bar->getCurrentMask(), 2080);
    bar->get_gameObject()->SetActive(true);
    // The unit view's status flow: its kind (DEX_UP) joins the waiting ones and the pop-up plays.
    Ref<VE::GameObject> unit = Make("Unit");
    Ref<game::BattleUnitView> view = unit->AddComponent<game::BattleUnitView>();
    view->set_hpBar(bar->get_gameObject());
    Ref<Task> flow = Task::Create(Task::Host(view), Task::Enumerator(view->showIconFlow(4)), true);
    ASSERT_TRUE(flow);
    Step(1);
    EXPECT_EQ(bar->getCurrentMask(), 2080 | (1 << 4));
    EXPECT_EQ(bar->m_lastIconEffect, 4);
    EXPECT_EQ(Shown(bar), (std::vector<int32_t>{5})) << "the kinds play in the order they came";
    // The view's single-status update: only that kind waits.
    view->updateIcons(game::Icon_Type::DEF_UP);
    EXPECT_EQ(bar->getCurrentMask(), 1 << 2);
    EXPECT_EQ(Shown(bar), (std::vector<int32_t>{2}));
}
}
}

// The monster and may-drop rows and the wave banner: scales by boss count, the
// compaction, an index past the list, icons by loot kind, a banner without fade.
#include "game/base/D.h"
#include "game/battle/hud/WaveAnimationHandler.h"
#include "game/tween/HashTween.h"
#include "game/data/records/LootRecords.h"
#include "tests/dungeons/DungeonsTestSupport.h"

namespace
{
using namespace dungeons_test;

// Builds monster rows, drop rows and wave banners from bare objects and checks what their handlers
// do to scales, positions, names, icons and alpha. A row gets an inactive template item first,
// then its data, then CreateList; the results are read back from the row's m_createdItems. Banners
// run their animationFlow as a task while the fixture steps frames, and reset is called once the
// task has ended. The helpers below serve the monster row only, and the drop test wires its own.
class RowsTest : public PopupsFixture
{
protected:
    // Returns a row that is already created and compacted. The data array is positional: slot 0
    // holds the boxed boss count and slot 1 the id list, so swapping them would hand the row the
    // wrong types.
    Ref<game::BossUnitAppearListHandler> MonsterRow(int32_t bosses, std::vector<uint32_t> ids)
    {
        Ref<VE::GameObject> root = Make("Row");
        Ref<game::BossUnitAppearListHandler> row = root->AddComponent<game::BossUnitAppearListHandler>();
        Ref<VE::GameObject> item = Make("Item", root);
        Ref<game::BossUnitAppearItemHandler> handler = item->AddComponent<game::BossUnitAppearItemHandler>();
        handler->m_textureObj = Make("Portrait", item)->AddComponent<game::UITexture>();
        // Every expected scale derives from this 50: an item counted as a boss keeps 50, and any
        // other ends at 40, four fifths of it.
        handler->m_textureObj->get_transform()->set_localScale(VE::Vector3(50, 50, 1));
        item->SetActive(false);
        row->m_listItemTemplate = item;
        auto list = objrt::New<game::BossUnitAppearItemHandler::MobIds>();
        for (uint32_t id : ids)
            list->Add(id);
        auto data = game::ListRecycling::Data::New(2);
        (*data)[0] = objrt::Box(bosses);
        (*data)[1] = list;
        row->SetData(data);
        row->CreateList(static_cast<int32_t>(ids.size()), static_cast<int32_t>(ids.size()), game::ListType::Horizontal,
                        false);
        // CreateList is called without compaction following from the test's side, so the packed
        // gaps the tests measure are taken after this explicit call.
        row->CompactList();
        return row;
    }
    static Ref<game::BossUnitAppearItemHandler> Item(const Ref<game::BossUnitAppearListHandler>& row, int32_t i)
    {
        return row->m_createdItems->get_Item(i)->GetComponent<game::BossUnitAppearItemHandler>();
    }
    // Reads the portrait's scale, not the item's own, because the portrait is what shrinks. Only x
    // is compared.
    static float ScaleOf(const Ref<game::BossUnitAppearListHandler>& row, int32_t i)
    {
        return Item(row, i)->m_textureObj->get_transform()->get_localScale().x;
    }
    // A local position, so the tests compare differences between neighbours and not the row's
    // absolute origin.
    static float XOf(const Ref<game::BossUnitAppearListHandler>& row, int32_t i)
    {
        return row->m_createdItems->get_Item(i)->get_transform()->get_localPosition().x;
    }
};

TEST_F(RowsTest, BossesKeepTheirScaleOthersShrinkAndItemsPackByTheirWidths)
{
    // With no bosses all three portraits shrink to 40, and neighbours then lie 40 + 5 = 45 apart.
    Ref<game::BossUnitAppearListHandler> none = MonsterRow(0, {1, 2, 3});
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(ScaleOf(none, i), 40.0f) << i;
        EXPECT_FALSE(Item(none, i)->m_isBossUnit);
    }
    EXPECT_FLOAT_EQ(XOf(none, 1) - XOf(none, 0), 40.0f + 5.0f);
    EXPECT_FLOAT_EQ(XOf(none, 2) - XOf(none, 1), 40.0f + 5.0f);
    // Items are named by their index: the third item is "2" although its monster id is 3.
    EXPECT_EQ(objrt::ToUtf8(none->m_createdItems->get_Item(2)->get_name()), "2");

    Ref<game::BossUnitAppearListHandler> all = MonsterRow(3, {1, 2, 3});
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(ScaleOf(all, i), 50.0f) << i;
        EXPECT_TRUE(Item(all, i)->m_isBossUnit);
    }
    EXPECT_FLOAT_EQ(XOf(all, 1) - XOf(all, 0), 55.0f);

    // One boss and two ids give widths 50 and 40. The gap is 40 + 5 = 45, so it comes from the
    // second item; the first item's width would give 55.
    Ref<game::BossUnitAppearListHandler> mixed = MonsterRow(1, {9, 1});
    EXPECT_FLOAT_EQ(XOf(mixed, 1) - XOf(mixed, 0), 45.0f) << "the gap measured with the item placed";
}

TEST_F(RowsTest, ASingleMonsterStaysWhereTheListPutIt)
{
    Ref<game::BossUnitAppearListHandler> row = MonsterRow(0, {7});
    // MonsterRow has compacted the row once by now, so this checks that a further pass does not
    // shift a lone item.
    const float x = XOf(row, 0);
    row->CompactList();
    EXPECT_FLOAT_EQ(XOf(row, 0), x);
}

TEST_F(RowsTest, AnIndexPastTheListIsLoggedAndLeavesTheItem)
{
    Ref<game::BossUnitAppearListHandler> row = MonsterRow(0, {1, 2});
    const float scale = ScaleOf(row, 1);
    // The log switch is shared by the whole process, so its value is saved here and put back
    // before the expectations run.
    const bool enabled = ::D::S().s_enabled;
    ::D::S().s_enabled = true;
    vanta::test::LogCapture log;
    // For two ids the valid indices are 0 and 1. Index 2 is the first one past the end and -1 lies
    // before the start; each is logged once, which makes two messages.
    Item(row, 1)->UpdateItem(2);
    Item(row, 1)->UpdateItem(-1);
    ::D::S().s_enabled = enabled;
    EXPECT_EQ(Logged(log, "Monster IDs index out of bounds!"), 2);
    EXPECT_FLOAT_EQ(ScaleOf(row, 1), scale);
}

TEST_F(RowsTest, DropIconsByKindAndReusedItemsKeepTheirIcon)
{
    Ref<VE::GameObject> root = Make("Drops");
    Ref<game::MayDropListHandler> row = root->AddComponent<game::MayDropListHandler>();
    Ref<VE::GameObject> item = Make("Item", root);
    Ref<game::MayDropItem> handler = item->AddComponent<game::MayDropItem>();
    handler->m_textureObj = Make("Icon", item)->AddComponent<game::UITexture>();
    handler->m_shardIcon = Make("Shard", item);
    item->SetActive(false);
    row->m_listItemTemplate = item;
    auto loot = objrt::New<game::MayDropItem::Loot>();
    // Kinds 1 to 5 have an icon, while 0 and 6 fall just outside that range. They come last, so
    // items 0 to 4 show an icon and items 5 and 6 hide theirs. Item 2 holds kind 3, the one kind
    // with the shard badge.
    for (int32_t kind : {1, 2, 3, 4, 5, 0, 6})
    {
        Ref<game::MItemLoot> entry = objrt::New<game::MItemLoot>();
        entry->t = kind;
        entry->li = 100 + kind;
        loot->Add(entry);
    }
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = loot;
    row->SetData(data);
    row->CreateList(7, 7, game::ListType::Horizontal, false);
    Step(2);
    auto icon = [&](int32_t i) { return row->m_createdItems->get_Item(i)->GetComponent<game::MayDropItem>(); };
    for (int32_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        const bool shown = i < 5;
        EXPECT_EQ(icon(i)->m_textureObj->get_gameObject()->get_activeSelf(), shown);
        EXPECT_EQ(icon(i)->m_shardIcon->get_activeSelf(), i == 2) << "the shard badge on units only";
    }
    const VE::Color before = icon(3)->m_textureObj->get_color();
    // Item 3 was built for kind 4 and is now pointed at entry 0, of kind 1. Its name follows the
    // new index but its colour stays.
    icon(3)->UpdateItem(0);
    Step();
    EXPECT_EQ(objrt::ToUtf8(row->m_createdItems->get_Item(3)->get_name()), "0");
    EXPECT_EQ(icon(3)->m_textureObj->get_color(), before);
}

TEST_F(RowsTest, ABannerWithoutFadeEndsWithoutTouchingTheAlpha)
{
    Ref<VE::GameObject> root = Make("Banner");
    Ref<game::WaveAnimationHandler> banner = root->AddComponent<game::WaveAnimationHandler>();
    banner->set_waveLabel(Make("Label", root)->AddComponent<game::UILabel>());
    EXPECT_FLOAT_EQ(banner->m_punchTextDuration, 0.5f);
    EXPECT_FLOAT_EQ(banner->m_stayTime, 1.5f);
    banner->m_punchTextDuration = 0.0f;
    banner->m_stayTime = 0.0f;
    banner->m_fadeTime = 0.0f;
    // A value that is neither 0 nor 1 reveals any write to the alpha: a skipped fade leaves 0.75,
    // and only reset brings it to 1.
    banner->get_waveLabel()->set_alpha(0.75f);
    Ref<UlviBase::Task> task = UlviBase::Task::Create(banner->animationFlow(), true);
    Step(5);
    EXPECT_FALSE(task->get_Running());
    EXPECT_FLOAT_EQ(banner->get_waveLabel()->get_alpha(), 0.75f);
    banner->reset();
    EXPECT_FLOAT_EQ(banner->get_waveLabel()->get_alpha(), 1.0f);
}

// The banner's own object is punched, so reset brings it back whole for the next wave.
class WaveBannerScaleTest : public RowsTest
{
};

TEST_F(WaveBannerScaleTest, ThePunchActsOnTheBannerAndResetRestoresIt)
{
    // Adding the tween component by its type once makes its class known to the additions
    // by name that tweens make.
    Ref<VE::GameObject> probe = Make("TweenScript");
    probe->SetActive(false);
    probe->AddComponent<game::HashTween>();
    VE::Object::DestroyImmediate(probe);
    Ref<VE::GameObject> root = Make("Banner");
    Ref<game::WaveAnimationHandler> banner = root->AddComponent<game::WaveAnimationHandler>();
    Ref<VE::GameObject> label = Make("Label", root);
    banner->set_waveLabel(label->AddComponent<game::UILabel>());
    // The punch lasts 0.5 s and the fade 0.2 s with no stay between them, so the flow needs about
    // 0.7 s. The six steps below must land inside the punch, while the scale is away from 1.
    banner->m_punchTextDuration = 0.5f;
    banner->m_punchTextAmount = VE::Vector3(1.0f, 1.0f, 0.0f);
    banner->m_stayTime = 0.0f;
    banner->m_fadeTime = 0.2f;
    Ref<UlviBase::Task> task = UlviBase::Task::Create(banner->animationFlow(), true);
    Step(6);
    EXPECT_NE(root->get_transform()->get_localScale().x, 1.0f) << "the banner's object is punched";
    EXPECT_FLOAT_EQ(label->get_transform()->get_localScale().x, 1.0f) << "the label keeps its own scale";
    Step(120);
    EXPECT_FALSE(task->get_Running());
    banner->reset();
    EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().x, 1.0f);
}
}

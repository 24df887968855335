/*
 * Drives the summon result layer for the tests and reads back what it shows. A test builds items
 * and an optional shard map, opens the layer through the popup manager as the scene does, and then
 * steps frames at 60 a second. Handlers are taken from the top of the popup stack, so what a
 * helper answers depends on which popup is open at that moment. The readers look at single widgets
 * that stand for the whole panel or effect.
 */
#pragma once
// The summon reveal's tests: the summoning fixture with readers of the result layer,
// its cards and the card popup.
#include "game/data/records/PlayableUnitRecords.h"
#include "runtime/animation/Animator.h"
#include "game/screens/gacha/GachaChestItem.h"
#include "tests/summon/SummonTestSupport.h"

namespace summon_test
{
using game::GachaChestItem;
using game::GachaUnitDetailHandler;
using game::GachaUnitPopupHandler;

class ResultsFixture : public SummonFixture
{
protected:
    void SetUp() override
    {
        SummonFixture::SetUp();
        if (HasFatalFailure())
            return;
        Prefab("ShopUiPopupNew");
        // The loop's hooks were cleared with the player: a fresh manager installs its
        // stages again, so animators step with the frames.
        DestroyAnimatorManager();
        // The new manager must come after the old one is destroyed, as it is the creation that
        // installs the stages.
        CreateAnimatorManager();
    }
    using Items = GachaUnitDetailHandler::Items;
    using ShardMap = GachaUnitDetailHandler::ShardMap;

    // Values for an item's type field. They are the second number in the tuples that ItemsOf
    // takes, so {0, kGold, 500} is 500 gold with no id.
    static constexpr int kUnit = 1, kShard = 2, kItem = 3, kEquipment = 4, kGold = 5;

    static Ref<Items> ItemsOf(std::vector<std::tuple<int, int, int>> items)
    {
        Ref<Items> list = objrt::New<Items>();
        for (auto [id, type, quantity] : items)
        {
            Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
            item->i = id;
            item->t = type;
            item->q = quantity;
            list->Add(item);
        }
        return list;
    }
    static Ref<ShardMap> MapOf(std::vector<std::pair<uint32_t, int32_t>> entries)
    {
        Ref<ShardMap> map = objrt::New<ShardMap>();
        // Setting by key means a repeated id keeps its last count instead of failing.
        for (auto [id, count] : entries)
            map->set_Item(id, count);
        return map;
    }
    // Opens the result layer as the summoning scene does and answers its handler.
    Ref<GachaUnitDetailHandler> OpenResult(Ref<Items> items, Ref<ShardMap> map = nullptr,
                                           Ref<Gacha> gacha = MakeGacha(18, 1, 10, 9000, 0))
    {
        // A null map is replaced by an empty one, so a test without shards can leave it out.
        Popups()->ShowGachaUnitDetailLayer(GachaType::GachaTypeHonor, gacha, map ? map : objrt::New<ShardMap>(),
                                           items);
        // The count is checked first because there is nothing to peek at on an empty stack. The
        // answer is null then, and also when the top popup has no such handler.
        Ref<VE::GameObject> top = Popups()->m_popupStack->get_Count() ? Popups()->m_popupStack->Peek() : nullptr;
        return Alive(top) ? top->GetComponent<GachaUnitDetailHandler>() : nullptr;
    }
    // Answers null while the result layer itself is on top, so call it only once the card is known
    // to be open.
    Ref<GachaUnitPopupHandler> Card()
    {
        Ref<VE::GameObject> top = Popups()->m_popupStack->get_Count() ? Popups()->m_popupStack->Peek() : nullptr;
        return Alive(top) ? top->GetComponent<GachaUnitPopupHandler>() : nullptr;
    }
    static bool PanelEnabled(const Ref<GachaUnitDetailHandler>& h)
    {
        return h->m_okBtn->GetComponent<game::UIButton>()->get_isEnabled();
    }
    static float PanelAlpha(const Ref<GachaUnitDetailHandler>& h)
    {
        // The button's caption stands for the fade of the end panel: 0 is hidden, 1 is fully
        // shown.
        return h->m_okBtn->GetComponentInChildren<game::UILabel>()->get_alpha();
    }
    static float EffectAlpha(const Ref<VE::GameObject>& fx)
    {
        return fx->GetComponentInChildren<VE::SpriteRenderer>()->get_color().a;
    }
    void Own(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            Player()->AddUnit(id, true, false);
    }
    Ref<game::MPlayerUnitData> Record(uint32_t id)
    {
        return m_Manager.Target()->GetMetaObject(id, S("unit_data")).As<game::MPlayerUnitData>();
    }
    // Seconds of frames on the virtual clock.
    void Seconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }
};
}

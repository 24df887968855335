// A unit's battle state: HP and MP changes with their floors, caps and events,
// maximum HP following its statuses, the combat values the formulas read, the
// recovery shares from the game variables and initialisation.
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "objrt/reflection.h"
#include "game/battle/hud/HpBarHandler.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/widgets/UISlider.h"
#include "game/data/player/WaveData.h"
#include "game/ui/Extensions.h"

namespace game_test
{
// An attribute with a value of its own, whatever its base value and statuses.
class FixedValueAttribute : public game::PrimaryAttribute
{
    OBJRT_CLASS(FixedValueAttribute, game::PrimaryAttribute)

public:
    void ctor() { game::PrimaryAttribute::ctor(); }
    float getValue(objrt::Ref<game::DamageInfo>) override { return 42.5f; }
};
}

namespace
{
using namespace game;
using battle_units_test::MakeUnit;
using battle_units_test::Process;
using battle_units_test::Stats;
using objrt::Ref;

int g_HPEvents = 0;
int g_MPEvents = 0;

class BattleUnitDataTest : public battle_units_test::BattleUnitsFixture
{
protected:
    void SetUp() override
    {
        battle_units_test::BattleUnitsFixture::SetUp();
        g_HPEvents = 0;
        g_MPEvents = 0;
        objrt::AddHandler(BattleUnitData::S().OnHPChanged,
                          objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
                              ASSERT_EQ(args->Length(), 1);
                              EXPECT_TRUE((*args)[0].Is<BattleUnitData>());
                              ++g_HPEvents;
                          }));
        objrt::AddHandler(BattleUnitData::S().OnMPChanged,
                          objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) { ++g_MPEvents; }));
    }
    static Ref<OverTimeEffectData> MaxHPBuff(float value, int32_t turn)
    {
        return objrt::New<OverTimeEffectData>(Process(Skill_Type::PASSIVE), value, turn, true, false);
    }
};

TEST_F(BattleUnitDataTest, HPAndMPChangeWithinTheirBoundsAndRaiseOneEventEach)
{
    Ref<BattleUnitData> unit = MakeUnit(Stats{});
    const struct
    {
        const char* name;
        int32_t start;
        std::function<void(BattleUnitData&)> change;
        int32_t hp;
    } cases[] = {
        {"damage beyond HP", 100, [](BattleUnitData& u) { u.deductHP(150, false); }, 0},
        {"kept alive", 100, [](BattleUnitData& u) { u.deductHP(150, true); }, 1},
        {"exact HP kept alive", 100, [](BattleUnitData& u) { u.deductHP(100, true); }, 1},
        {"heal capped", 80, [](BattleUnitData& u) { u.increaseHP(50); }, 100},
        {"fraction 0", 50, [](BattleUnitData& u) { u.setHP(0.0f); }, 1},
        {"value 0", 50, [](BattleUnitData& u) { u.setHP(0); }, 0},
    };
    for (const auto& c : cases)
    {
        unit->m_HP = c.start;
        const int before = g_HPEvents;
        c.change(*unit);
        EXPECT_EQ(unit->get_HP(), c.hp) << c.name;
        EXPECT_EQ(unit->get_isKOed(), c.hp < 1) << c.name;
        EXPECT_EQ(g_HPEvents, before + 1) << c.name;
    }
    Ref<BattleUnitData> big = MakeUnit(Stats{.hp = 155});
    big->setHP(0.5f);
    EXPECT_EQ(big->get_HP(), 77);

    unit->setMP(20);
    unit->deductMP(30);
    EXPECT_EQ(unit->get_MP(), 0);
    unit->setMP(0.0f);
    EXPECT_EQ(unit->get_MP(), 1);
    unit->increaseMP(500);
    EXPECT_EQ(unit->get_MP(), 100);
    unit->resetMP();
    EXPECT_EQ(unit->get_MP(), 0);
    EXPECT_EQ(g_MPEvents, 5);

    // A maximum below 1 reads 1.
    Ref<BattleUnitData> tiny = MakeUnit(Stats{.hp = 0.4f});
    EXPECT_EQ(tiny->get_maxHp(), 1);
}

TEST_F(BattleUnitDataTest, MaximumHPStatusesRescaleHPWhenAddedAndRemovedButNotWhenTheyExpire)
{
    Ref<BattleUnitData> unit = MakeUnit(Stats{});
    unit->MaxHP->addStatus(MaxHPBuff(0.5f, 2));
    EXPECT_EQ(unit->get_maxHp(), 150);
    EXPECT_EQ(unit->get_HP(), 150);
    unit->MaxHP->removeAllTurnBaseStatus();
    EXPECT_EQ(unit->get_maxHp(), 100);
    EXPECT_EQ(unit->get_HP(), 100);

    unit->MaxHP->addStatus(MaxHPBuff(0.5f, 2));
    unit->MaxHP->updateTurn();
    unit->MaxHP->updateTurn();
    EXPECT_EQ(unit->m_HP, 150);
    EXPECT_EQ(unit->get_HP(), 100);
    EXPECT_EQ(unit->get_HPPercent(), 1.5f);

    unit->m_HP = 77;
    unit->OnMaxHpChanged(0.0f, 0.5f);
    EXPECT_EQ(unit->m_HP, 115);
    // A -100 % change leaves nothing to scale by: HP is kept.
    unit->m_HP = 40;
    unit->OnMaxHpChanged(-1.0f, 0.0f);
    EXPECT_EQ(unit->m_HP, 40);
}

// The maxima are the attributes' values floored, whatever the attributes' classes: the
// base value alone is read directly only for the declared classes without statuses.
TEST_F(BattleUnitDataTest, TheMaximaFollowTheAttributesValues)
{
    Ref<BattleUnitData> unit = MakeUnit(Stats{.hp = 100.7f, .mp = 100});
    EXPECT_EQ(unit->get_maxHp(), 100);
    EXPECT_EQ(unit->get_maxMP(), 100);
    unit->MaxMP->m_baseValue = 0.0f;
    EXPECT_EQ(unit->get_maxMP(), 1) << "below 1 reads 1";
    unit->MaxMP->m_baseValue = -0.0f;
    EXPECT_EQ(unit->get_maxMP(), 1);
    unit->MaxMP->m_baseValue = 3.0e9f;
    EXPECT_EQ(unit->get_maxMP(), INT32_MAX) << "beyond the int range its end";
    unit->MaxMP->addStatus(MaxHPBuff(4.0f, 2));
    unit->MaxMP->m_baseValue = 10.0f;
    EXPECT_EQ(unit->get_maxMP(), 50) << "a status counts";
    unit->MaxMP->removeAllStatus();
    EXPECT_EQ(unit->get_maxMP(), 10) << "an emptied list";
    Ref<game_test::FixedValueAttribute> fixed = objrt::New<game_test::FixedValueAttribute>();
    fixed->m_baseValue = 10.0f;
    unit->MaxMP = fixed;
    EXPECT_EQ(unit->get_maxMP(), 42) << "a subclass's own value";
}

TEST_F(BattleUnitDataTest, CombatValuesAreFlooredAndCappedWhereTheFormulasReadThem)
{
    Ref<BattleUnitData> unit = MakeUnit(Stats{.atk = 100, .dex = 10.9f, .critDamage = 50});
    for (int i = 0; i < 200; ++i)
    {
        const float attack = unit->getAtkWithRandom(nullptr);
        ASSERT_GE(attack, 80.0f);
        ASSERT_LE(attack, 120.0f);
    }
    EXPECT_EQ(unit->getAtk(), 100.0f);
    EXPECT_EQ(unit->getDex(nullptr), 10);
    EXPECT_EQ(unit->getCritcalDamage(nullptr), 1.0f);
    EXPECT_EQ(unit->get_criticalModifier(), 0.5f);
    EXPECT_EQ(unit->getDefDamageReduction(nullptr), 30.0f / 3.0f);
    Ref<BattleUnitData> negative = MakeUnit(Stats{.atk = -50});
    EXPECT_EQ(negative->getAtkWithRandom(nullptr), 0.0f);

    // Recovery's share: read from the game variables (16 is "0.035", 17 is "x").
    Ref<BattleUnitData> healer = MakeUnit(Stats{.mp = 100, .rec = 200});
    EXPECT_EQ(healer->m_MpHpGainPer10Rec, 0.035f);
    EXPECT_EQ(healer->m_ComboCooldownPer10Rec, 0.0f);
    healer->MPGainWhenHitted->m_baseValue = 0.005f;
    EXPECT_EQ(healer->getMPGainWhenHitted(nullptr), 1);
    healer->REC->m_baseValue = 0;
    EXPECT_EQ(healer->getMPGainWhenHitted(nullptr), 0);
    healer->REC->m_baseValue = 100;
    healer->m_ComboCooldownPer10Rec = 0.09f;
    EXPECT_EQ(healer->getComboCoolDownReduction(nullptr), 1.0f + (0.09f * 100.0f) / -1000.0f);
    EXPECT_EQ(healer->getHPdrainPerAttack(nullptr), 0);
}

TEST_F(BattleUnitDataTest, InitNeedsBaseDataAndTakesTheOwnersIdAndTheHPBar)
{
    Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Unit"));
    Ref<BattleUnitData> unit = object->AddComponent<BattleUnitData>();
    EXPECT_TRUE(record_test::Raises<System::ArgumentException>([&] { unit->init(objrt::New<UnitData>()); }));
    EXPECT_FALSE(unit->MaxHP);

    Ref<UnitData> definition = battle_units_test::Definition(Stats{});
    Ref<Unit> owner = objrt::New<Unit>(uint32_t{3901});
    owner->set_ID(42);
    definition->set_unit(owner);
    unit->init(definition);
    EXPECT_EQ(unit->get_UnitID(), 42);
    EXPECT_EQ(unit->DebuffResists->get_Count(), 11);
    EXPECT_EQ(unit->get_elementType(), ELEMENT_TYPE::FIRE);

    // The bar shows stored HP over maximum HP after each change.
    unit->MaxHP->initBaseValue();
    unit->initDynamicStates();
    Ref<BattleUnitView> view = object->AddComponent<BattleUnitView>();
    unit->deductHP(25, false);
    Ref<VantaEngine::GameObject> bar = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("HpBar"));
    Ref<HpBarHandler> handler = bar->AddComponent<HpBarHandler>();
    view->set_hpBar(bar);
    unit->deductHP(25, false);
    EXPECT_EQ(handler->m_fraction, 0.5f);
}

// Each raise hands its subscribers an array holding the unit that changed, also after
// a subscriber wrote into the array it was given or raised another unit's event.
TEST_F(BattleUnitDataTest, EveryRaiseCarriesTheUnitThatChanged)
{
    static std::vector<System::Object*> seen;
    static Ref<BattleUnitData> other;
    static bool nest = false;
    seen.clear();
    Ref<BattleUnitData> unit = MakeUnit(Stats{});
    other = MakeUnit(Stats{});
    Ref<UlviAction> recorder =
        objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
            seen.push_back((*args)[0].Raw());
            if (nest)
            {
                nest = false;
                other->setMP(3); // a raise of another unit from within a subscriber
            }
            (*args)[0] = nullptr; // a subscriber spoiling the array it was handed
        });
    objrt::AddHandler(BattleUnitData::S().OnHPChanged, recorder);
    objrt::AddHandler(BattleUnitData::S().OnMPChanged, recorder);
    unit->setHP(10);
    unit->setHP(20);
    other->setHP(30);
    nest = true;
    unit->setMP(5);
    unit->increaseMP(1);
    objrt::RemoveHandler(BattleUnitData::S().OnHPChanged, recorder);
    objrt::RemoveHandler(BattleUnitData::S().OnMPChanged, recorder);
    System::Object* const u = unit.Raw();
    System::Object* const o = other.Raw();
    EXPECT_EQ(seen, (std::vector<System::Object*>{u, u, o, u, o, u}));
    other = nullptr;
}
}

namespace
{
// Each HP change reaches the view and bar the unit has at that moment, however they
// came and went since the last one: a view or a handler added after a change that
// found none, a bar swapped on the view, a handler or view destroyed, a slider added
// to the bar after the bar was first updated.
TEST_F(BattleUnitDataTest, EachHPChangeReachesTheViewAndBarTheUnitHasThen)
{
    namespace VE = VantaEngine;
    Ref<BattleUnitData> unit = MakeUnit(Stats{});
    Ref<VE::GameObject> object = unit->get_gameObject();
    const int32_t full = unit->get_maxHp();
    const int events = g_HPEvents;
    unit->setHP(full / 2); // no view yet

    Ref<BattleUnitView> view = object->AddComponent<BattleUnitView>();
    Ref<VE::GameObject> bar = objrt::New<VE::GameObject>(System::String::NewUtf8("HpBar"));
    view->set_hpBar(bar);
    unit->setHP(full / 2); // a bar without a handler
    Ref<HpBarHandler> first = bar->AddComponent<HpBarHandler>();
    unit->setHP(full / 4);
    EXPECT_EQ(first->m_fraction, static_cast<float>(full / 4) / static_cast<float>(full));

    // The bar's slider, added after the bar's first update, then replaced.
    Ref<UISlider> slider = bar->AddComponent<UISlider>();
    unit->setHP(full / 2);
    EXPECT_EQ(slider->get_sliderValue(), static_cast<float>(full / 2) / static_cast<float>(full));
    VE::Object::DestroyImmediate(slider);
    Ref<UISlider> other = bar->AddComponent<UISlider>();
    unit->setHP(full);
    EXPECT_EQ(other->get_sliderValue(), 1.0f);

    // Another bar on the same view.
    Ref<VE::GameObject> second = objrt::New<VE::GameObject>(System::String::NewUtf8("HpBar2"));
    Ref<HpBarHandler> secondHandler = second->AddComponent<HpBarHandler>();
    view->set_hpBar(second);
    unit->setHP(full / 4);
    EXPECT_EQ(secondHandler->m_fraction, static_cast<float>(full / 4) / static_cast<float>(full));
    EXPECT_EQ(first->m_fraction, 1.0f);

    // The handler destroyed, then a new one.
    VE::Object::DestroyImmediate(secondHandler);
    unit->setHP(full / 2);
    Ref<HpBarHandler> third = second->AddComponent<HpBarHandler>();
    unit->setHP(full);
    EXPECT_EQ(third->m_fraction, 1.0f);

    // The view destroyed: no bar is updated any more.
    VE::Object::DestroyImmediate(view);
    unit->setHP(full / 4);
    EXPECT_EQ(third->m_fraction, 1.0f);
    EXPECT_EQ(g_HPEvents - events, 9);
}
}

OBJRT_REGISTER(game_test::FixedValueAttribute, "GameTests", "FixedValueAttribute")
{
    c.Ctor(&game_test::FixedValueAttribute::ctor);
    c.Method("getValue", &game_test::FixedValueAttribute::getValue, objrt::attrs::Public | objrt::attrs::Virtual);
}

namespace
{
using namespace game;
using objrt::Ref;

class DeclaredUnitFieldsTest : public battle_units_test::BattleUnitsFixture
{
};

// The fields a unit's battle state declares and nothing reads are there all the
// same, registered by name, with the values a new component starts with.
TEST_F(DeclaredUnitFieldsTest, UnreadFieldsAreRegisteredWithTheirStartValues)
{
    for (const char* name : {"m_currentHP", "m_baseRecoverMultiplier", "m_baseCriticalModifier",
                             "m_baseHPRecoverModifier", "m_baseMPRecvoerModifier", "ElementDamageReductions",
                             "m_battleManager"})
        EXPECT_NE(objrt::reflection::FindFieldInHierarchy(BattleUnitData::StaticClass(), name), nullptr) << name;
    Ref<BattleUnitData> unit = battle_units_test::MakeUnit(battle_units_test::Stats{});
    EXPECT_EQ(unit->m_currentHP, 0);
    EXPECT_EQ(unit->m_baseRecoverMultiplier, 0.0001f);
    EXPECT_EQ(unit->m_baseCriticalModifier, 1.5f);
    EXPECT_EQ(unit->m_baseHPRecoverModifier, 100.0f);
    EXPECT_EQ(unit->m_baseMPRecvoerModifier, 100.0f);
    EXPECT_FALSE(unit->ElementDamageReductions);
    EXPECT_FALSE(unit->m_battleManager);
}
}

// Members the game's classes declare beside what their steps use: each registered with
// the object runtime under its own name (a prefab or a script reaches it by that name),
// the accessors that answer them, and the defaults and constants they start from.
#include "game/battle/control/PVEUnitHandler.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/battle/hud/EffectPosition.h"
#include "game/battle/hud/HpBarHandler.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/screens/battle/ManageItemEquipSlot.h"
#include "game/screens/battle/PartyFriendLayerHandler.h"
#include "game/screens/units/UIUnitSkillItem.h"
#include "game/screens/village/ItemQtyPopupLayerHandler.h"
#include "game/sprites/SpriteTestSupport.h"
#include "game/ui/lists/DynamicListHandler.h"
#include "game/ui/lists/ItemSlot.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"
#include "objrt/class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

// One expected registration: the class to start looking from, the sort of member, and the name to
// look up. The first test fills a table of these and hands each row to Declares.
struct Member
{
    // Must be non-null before a failure message is built, because that message reads the class's
    // name.
    objrt::ClassInfo* klass;
    enum Kind
    {
        // A field held by each instance. Field and StaticField go through the same name lookup and
        // are told apart only by IsStatic.
        Field,
        StaticField,
        Property
    } kind;
    // Borrowed text: the rows point at string literals, which outlive the table.
    const char* name;
};

// The class and its bases: a property or field may be declared on a base.
bool Declares(const objrt::ClassInfo* k, const Member& m)
{
    // Walks from the class itself up through its parents, so the nearest declaration is met first.
    // A null class skips the loop and answers false.
    for (; k != nullptr; k = k->parent)
    {
        // A property missing here is not yet a failure; the walk goes on to the parent.
        if (m.kind == Member::Property && k->FindProperty(m.name) != nullptr)
            return true;
        // The first field found under the name settles the answer, even when it is the wrong sort.
        // A row asking for StaticField that meets an instance field gets false at once, and no
        // base is consulted after it.
        if (m.kind != Member::Property)
            if (const objrt::FieldInfo* f = k->FindField(m.name))
                return f->IsStatic() == (m.kind == Member::StaticField);
    }
    // Reached only when neither the class nor a base has a property or field of that name, as
    // asked.
    return false;
}

// Adds nothing to the sprite fixture; it gives these tests their suite name and access to helpers
// such as Make.
class DeclaredMembersTest : public sprites_test::SpriteFixture
{
};

// Looks each name up as text at run time, so renaming a member on one side still compiles and
// shows up here as a failing row.
TEST_F(DeclaredMembersTest, EachMemberIsRegisteredUnderItsOwnName)
{
    using M = Member;
    // Names must match the registration letter for letter. A property is listed by its bare name,
    // while its accessors add a prefix: "getSlotButton" is read through get_getSlotButton.
    const std::vector<Member> members = {
        {objrt::ClassOf<game::PlayerAvatarPushButtonHandler>(), M::Field, "m_isUnderCooldown"},
        {objrt::ClassOf<game::PlayerAvatarPushButtonHandler>(), M::Field, "m_resetCoolDown"},
        {objrt::ClassOf<game::PlayerAvatarPushButtonHandler>(), M::Field, "m_mainTask"},
        {objrt::ClassOf<game::PlayerAvatarPushButtonHandler>(), M::Field, "m_isBattleEnd"},
        {objrt::ClassOf<game::HpBarHandler>(), M::Field, "m_buffIconSize"},
        {objrt::ClassOf<game::HpBarHandler>(), M::Field, "m_buffIconStartPos"},
        {objrt::ClassOf<game::HpBarHandler>(), M::Field, "m_buffIconXInterval"},
        {objrt::ClassOf<game::HpBarHandler>(), M::Field, "m_buffIconYInterval"},
        {objrt::ClassOf<game::HpBarHandler>(), M::Field, "m_maxBuffIconPerRow"},
        {objrt::ClassOf<game::HpBarHandler>(), M::Field, "m_buffIconPrefab"},
        {objrt::ClassOf<game::HpBarHandler>(), M::Field, "m_silenceIconDefaultPos"},
        {objrt::ClassOf<game::HpBarHandler>(), M::Field, "m_silenceIconAlterPos"},
        {objrt::ClassOf<game::HpBarHandler>(), M::Field, "m_currentMask"},
        {objrt::ClassOf<game::EffectPosition>(), M::Field, "m_effectRelativePosition"},
        {objrt::ClassOf<game::EffectPosition>(), M::Property, "effectRelativePosType"},
        {objrt::ClassOf<game::PartyFriendLayerHandler>(), M::Field, "m_friendUIType"},
        {objrt::ClassOf<game::ManageItemEquipSlot>(), M::Field, "m_button"},
        {objrt::ClassOf<game::ManageItemEquipSlot>(), M::Field, "m_defaultEquipLabel"},
        {objrt::ClassOf<game::ManageItemEquipSlot>(), M::Property, "getSlotButton"},
        {objrt::ClassOf<game::ManageItemEquipSlot>(), M::Property, "ItemSlot"},
        {objrt::ClassOf<game::UIUnitSkillItem>(), M::Field, "m_skillListHandler"},
        {objrt::ClassOf<game::UIUnitSkillItem>(), M::Field, "m_SkillTypeIcon"},
        {objrt::ClassOf<game::UIUnitSkillItem>(), M::Field, "m_CoinObj"},
        {objrt::ClassOf<game::UIUnitSkillItem>(), M::Field, "m_expandedList"},
        {objrt::ClassOf<game::ItemQtyPopupLayerHandler>(), M::Property, "labelName"},
        {objrt::ClassOf<game::ItemQtyPopupLayerHandler>(), M::Property, "labelDesc"},
        {objrt::ClassOf<game::ItemQtyPopupLayerHandler>(), M::Property, "valueTotalCount"},
        {objrt::ClassOf<game::ItemQtyPopupLayerHandler>(), M::Property, "valueCount"},
        {objrt::ClassOf<game::ItemQtyPopupLayerHandler>(), M::Property, "getConfirmBtnObj"},
        {objrt::ClassOf<game::ItemQtyPopupLayerHandler>(), M::Property, "qtySlider"},
        {objrt::ClassOf<game::ItemQtyPopupLayerHandler>(), M::Property, "iconTexture"},
        {objrt::ClassOf<game::PVEUnitHandler>(), M::Field, "m_mobTestPrefabsWave1"},
        {objrt::ClassOf<game::PVEUnitHandler>(), M::Field, "m_mobTestPrefabsWave2"},
        {objrt::ClassOf<game::PVEUnitHandler>(), M::Field, "m_mobTestPrefabsWave3"},
        {objrt::ClassOf<game::sk2dSpriteAttachPoint>(), M::StaticField, "attachPointUpdated"},
        {objrt::ClassOf<game::DynamicListItemImpl>(), M::StaticField, "GetDataFromControlLayer"},
        {objrt::ClassOf<game::GamePlayer>(), M::Property, "Zones"},
    };
    for (const Member& m : members)
    {
        // A null class ends the test here. Going on would make Declares return false, and the
        // message below would then read a name through the null pointer.
        ASSERT_NE(m.klass, nullptr) << m.name;
        // A missing member is reported and the loop continues, so one run lists every failing row
        // by class and member name.
        EXPECT_TRUE(Declares(m.klass, m)) << m.klass->name << "." << m.name;
    }
    // The old spelling of the effect's place is gone, so a prefab cannot set both.
    EXPECT_EQ(objrt::ClassOf<game::EffectPosition>()->FindField("m_effectRelativePosType"), nullptr);
}

// Checks types as well as names: a field's registered type must be the very ClassInfo that ClassOf
// returns, compared by pointer, so a lookalike type with the same name would not pass.
TEST_F(DeclaredMembersTest, TheTypesTheMembersDeclareAreRegistered)
{
    // The helper choice records the kind of battle as its own enumeration.
    const objrt::ClassInfo* kind = objrt::ClassOf<game::QuestEventType>();
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->isEnum);
    // Stops the test unless there are exactly two values, which keeps the indexing below in range.
    // Order is checked too: index 0 is QuestType with value 0, index 1 is VortexEvent with value
    // 1.
    ASSERT_EQ(kind->enumValues.size(), 2u);
    EXPECT_EQ(kind->enumValues[0].name, "QuestType");
    EXPECT_EQ(kind->enumValues[0].value, 0);
    EXPECT_EQ(kind->enumValues[1].name, "VortexEvent");
    EXPECT_EQ(kind->enumValues[1].value, 1);
    const objrt::FieldInfo* uiType = objrt::ClassOf<game::PartyFriendLayerHandler>()->FindField("m_friendUIType");
    ASSERT_NE(uiType, nullptr);
    EXPECT_EQ(uiType->type.klass, kind);

    const objrt::ClassInfo* delegate = objrt::ClassOf<game::ControlLayerDelegate>();
    ASSERT_NE(delegate, nullptr);
    EXPECT_TRUE(delegate->isDelegate);
    EXPECT_EQ(std::string(delegate->name), "ControlLayerDelegate");
    const objrt::FieldInfo* data = objrt::ClassOf<game::DynamicListItemImpl>()->FindField("GetDataFromControlLayer");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->type.klass, delegate);

    // A component with no fields: it is added, started and updated, and changes nothing.
    const objrt::ClassInfo* rush = objrt::ClassOf<game::DefaultTriggeredSkillTask>();
    ASSERT_NE(rush, nullptr);
    EXPECT_TRUE(rush->fields.empty());
    Ref<VE::GameObject> go = Make("Rush");
    Ref<game::DefaultTriggeredSkillTask> task = go->AddComponent<game::DefaultTriggeredSkillTask>();
    ASSERT_TRUE(static_cast<bool>(task));
    // Start and Update are called directly, so the check does not depend on a frame running.
    task->Start();
    task->Update();
    // The object must still hold the same component instance after both calls, hence the
    // comparison of raw pointers.
    EXPECT_EQ(go->GetComponent<game::DefaultTriggeredSkillTask>().Get(), task.Get());
}

// Each accessor is paired with its backing field: where the test calls a setter it mostly reads
// the field directly, and where it fills the field it reads through the getter.
TEST_F(DeclaredMembersTest, TheAccessorsAnswerTheirMembersAndTheDefaultsAreTheDeclaredOnes)
{
    // An effect sits at the waist unless its prefab says otherwise.
    Ref<VE::GameObject> go = Make("Effects");
    Ref<game::EffectPosition> effect = go->AddComponent<game::EffectPosition>();
    // Read before anything is assigned, so this is the value a freshly added component starts
    // with.
    EXPECT_EQ(effect->get_effectRelativePosType(), game::Unit_Relate_Pos_Type::WAIST);
    effect->set_effectRelativePosType(game::Unit_Relate_Pos_Type::FEET);
    // The property and its field have different names: effectRelativePosType is stored in
    // m_effectRelativePosition.
    EXPECT_EQ(effect->m_effectRelativePosition, game::Unit_Relate_Pos_Type::FEET);

    Ref<game::ManageItemEquipSlot> slot = go->AddComponent<game::ManageItemEquipSlot>();
    Ref<game::UIButton> button = go->AddComponent<game::UIButton>();
    slot->m_button = button;
    EXPECT_EQ(slot->get_getSlotButton().Get(), button.Get());
    Ref<game::ItemSlot> other = objrt::New<game::ItemSlot>();
    // Here both halves of the property are used together, so the check is that the getter returns
    // the same object the setter was given.
    slot->set_ItemSlot(other);
    EXPECT_EQ(slot->get_ItemSlot().Get(), other.Get());

    Ref<game::ItemQtyPopupLayerHandler> qty = go->AddComponent<game::ItemQtyPopupLayerHandler>();
    Ref<game::UILabel> label = Make("Label", go)->AddComponent<game::UILabel>();
    qty->set_labelName(label);
    qty->set_labelDesc(label);
    qty->set_valueTotalCount(label);
    qty->set_valueCount(label);
    EXPECT_EQ(qty->m_labelName.Get(), label.Get());
    EXPECT_EQ(qty->m_labelDesc.Get(), label.Get());
    EXPECT_EQ(qty->m_valueTotalCount.Get(), label.Get());
    EXPECT_EQ(qty->m_valueCount.Get(), label.Get());
    // From here the direction varies: the confirm button and the icon are put in their fields and
    // read through getters, while the slider is set through its property and read from its field.
    qty->m_confirmButtonObj = go;
    EXPECT_EQ(qty->get_getConfirmBtnObj().Get(), go.Get());
    Ref<game::UISlider> slider = Make("Slider", go)->AddComponent<game::UISlider>();
    qty->set_qtySlider(slider);
    EXPECT_EQ(qty->m_qtySlider.Get(), slider.Get());
    Ref<game::UITexture> texture = Make("Icon", go)->AddComponent<game::UITexture>();
    qty->m_textureIcon = texture;
    EXPECT_EQ(qty->get_iconTexture().Get(), texture.Get());

    // The zones map itself, not a copy.
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    // Compares addresses, so a getter that built an equal map on each call would fail.
    EXPECT_EQ(player->get_Zones().Get(), player->zones.Get());

    // The promotion colours by rank, from the unit's constants.
    Ref<game::Unit> unit = objrt::New<game::Unit>();
    // The rows sit at the edges of the colour bands: 2 and 3 are green, 4 and 6 blue, 7 and 10
    // purple. Rank 0 shares orange with rank 11, so orange is not only the top colour.
    const std::vector<std::pair<int32_t, const char*>> ranks = {
        {0, game::Unit::PROMOTION_RANK_COLOR_ORANGE}, {1, game::Unit::PROMOTION_RANK_COLOR_WHITE},
        {2, game::Unit::PROMOTION_RANK_COLOR_GREEN},  {3, game::Unit::PROMOTION_RANK_COLOR_GREEN},
        {4, game::Unit::PROMOTION_RANK_COLOR_BLUE},   {6, game::Unit::PROMOTION_RANK_COLOR_BLUE},
        {7, game::Unit::PROMOTION_RANK_COLOR_PURPLE}, {10, game::Unit::PROMOTION_RANK_COLOR_PURPLE},
        {11, game::Unit::PROMOTION_RANK_COLOR_ORANGE}};
    for (const auto& [rank, colour] : ranks)
    {
        // One unit is reused for all rows, so the colour must follow the current rank and not one
        // remembered from an earlier call.
        unit->rank = rank;
        EXPECT_EQ(objrt::ToUtf8(unit->GetPromoRankColor()), colour) << rank;
    }
    // The loop compares against the constants themselves and would follow a change to them; these
    // lines pin the actual text. STREQ is needed because the constants are C strings, and plain
    // equality would compare addresses.
    EXPECT_STREQ(game::Unit::PROMOTION_RANK_COLOR_WHITE, "[FFFFFF]");
    EXPECT_STREQ(game::Unit::PROMOTION_RANK_COLOR_GREEN, "[55FF00]");
    EXPECT_STREQ(game::Unit::PROMOTION_RANK_COLOR_BLUE, "[00AAFF]");
    EXPECT_STREQ(game::Unit::PROMOTION_RANK_COLOR_PURPLE, "[EC19FF]");
    EXPECT_STREQ(game::Unit::PROMOTION_RANK_COLOR_ORANGE, "[FF9500]");
}

// The lookup goes by class: a request for a class already in the list returns that entry, and any
// other request grows the list by one.
TEST_F(DeclaredMembersTest, AStatusProcessFindsTheDebuffOfAClassOrAppendsOne)
{
    using Debuffs = game::StatusFxProcess::Debuffs;
    Ref<Debuffs> list = objrt::New<Debuffs>();
    // The list is empty, so this call has to create the debuff and append it, taking the count
    // from 0 to 1.
    Ref<game::Debuff> slow = game::StatusFxProcess::getDebuff<game::SlowDebuff>(list);
    ASSERT_TRUE(slow.Is<game::SlowDebuff>());
    ASSERT_EQ(list->get_Count(), 1);
    // Asking again must return the same object, not a second SlowDebuff.
    EXPECT_EQ(game::StatusFxProcess::getDebuff<game::SlowDebuff>(list).Get(), slow.Get());
    // The slow entry does not match this class, so a new one is appended after it: slow stays at
    // index 0 and stun lands at index 1.
    Ref<game::Debuff> stun = game::StatusFxProcess::getDebuff<game::StunDebuff>(list);
    EXPECT_TRUE(stun.Is<game::StunDebuff>());
    ASSERT_EQ(list->get_Count(), 2);
    EXPECT_EQ(list->get_Item(0).Get(), slow.Get());
    EXPECT_EQ(list->get_Item(1).Get(), stun.Get());
    // With two entries present, the search still finds the earlier one and the count stays at 2.
    EXPECT_EQ(game::StatusFxProcess::getDebuff<game::SlowDebuff>(list).Get(), slow.Get());
    EXPECT_EQ(list->get_Count(), 2);
}

// The number of constructors a class registers with the given parameter count.
int CtorsWith(const objrt::ClassInfo* k, size_t params)
{
    // Counts instead of stopping at the first match, so a constructor registered twice gives 2 and
    // fails a check for exactly one.
    int n = 0;
    for (const objrt::MethodInfo* m : k->methods)
        n += m->name == ".ctor" && m->params.size() == params ? 1 : 0;
    return n;
}

// The one-argument constructor sets itemId and leaves the amount at zero, so the caller has to
// fill the stack afterwards.
TEST_F(DeclaredMembersTest, ItemStacksAreMadeEmptyOrForAMasterId)
{
    Ref<game::ConsumableItem> potion = objrt::New<game::ConsumableItem>(uint32_t{7});
    EXPECT_EQ(potion->itemId, 7u);
    EXPECT_EQ(potion->amount, 0);
    // The stack's own _id is separate from itemId: passing 7 sets itemId to 7 and leaves _id at 0.
    EXPECT_EQ(potion->_id, 0u);
    // A consumable answers with "Item" as its file name, not with a name of its own class.
    EXPECT_EQ(objrt::ToUtf8(potion->GetFileName()), "Item");
    EXPECT_EQ(objrt::New<game::ConsumableItem>()->itemId, 0u);
    EXPECT_EQ(objrt::New<game::Item>(uint32_t{12})->itemId, 12u);
    Ref<game::EvolutionItem> evo = objrt::New<game::EvolutionItem>(uint32_t{301});
    EXPECT_EQ(evo->itemId, 301u);
    EXPECT_EQ(evo->amount, 0);

    const objrt::ClassInfo* consumable = objrt::ClassOf<game::ConsumableItem>();
    ASSERT_NE(consumable, nullptr);
    // Item must be the direct parent; a class inserted between the two would fail here.
    EXPECT_EQ(consumable->parent, objrt::ClassOf<game::Item>());
    // The consumable registers no fields of its own, though itemId and amount are usable on it.
    EXPECT_TRUE(consumable->fields.empty());
    for (const objrt::ClassInfo* k :
         std::vector<const objrt::ClassInfo*>{consumable, objrt::ClassOf<game::Item>(),
                                              objrt::ClassOf<game::EvolutionItem>(), objrt::ClassOf<game::Equipment>()})
    {
        // Exactly one constructor of each shape is expected: one without parameters and one with a
        // single parameter. Only the parameter count is compared, not its type.
        EXPECT_EQ(CtorsWith(k, 0), 1) << k->name;
        EXPECT_EQ(CtorsWith(k, 1), 1) << k->name;
    }
}
} // namespace

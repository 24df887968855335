// Small operations and members of the game's records and services, on a running player with
// a local player state against the development server on 127.0.0.1: dropped-item records,
// the value ranges' generic base, the image utilities' callback types, the tutorial zone's
// dungeon ids, the popup service's kept objects, the VIP diamond order, the held amount of an
// evolution material, the skill text's splitter and web requests opened by the toolkit.
#include "api/services/WWW.h"
#include "api/services/WWWForm.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/formulas/SkillDataParser.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/plugins/ImageService.h"
#include "game/screens/popups/MaterialsLocationPopupHandler.h"
#include "game/screens/popups/ShopNewConfirmPopup.h"
#include "game/screens/village/VillageUIHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/class.h"
#include "objrt/delegate.h"
#include "tests/popups/PopupsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace popups_test;

// Fixture for tests that need both a running player and a server to talk to. The server start
// comes after the popup fixture's own setup, and Base() reads the port through m_Server, so it
// belongs in test bodies rather than in anything that runs before SetUp has finished.
class SmallOperationsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
    }
    std::string Base() { return "http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/"; }
    // Linear search by exact name through the fields listed on the class itself; parents are not
    // walked. A missing name gives null, so the result has to be asserted before it is
    // dereferenced.
    static const objrt::FieldInfo* Field(const objrt::ClassInfo* klass, const std::string& name)
    {
        for (const objrt::FieldInfo* f : klass->fields)
            if (f->name == name)
                return f;
        return nullptr;
    }
};

TEST_F(SmallOperationsTest, ADroppedItemsRecordCountsItsObjectsAndKeepsItsKind)
{
    // The total follows the object list: 0 on a fresh record, 2 after two additions. The id and
    // the kind are plain stored values that do not enter into it.
    Ref<game::DroppedItems> drops = objrt::New<game::DroppedItems>();
    EXPECT_EQ(drops->GetTotal(), 0);
    drops->get_list()->Add(Make("Coin"));
    drops->get_list()->Add(Make("Gem"));
    EXPECT_EQ(drops->GetTotal(), 2);
    drops->set_ItemID(4801);
    drops->set_ItemType(game::DropType::DROP_EVOMATERIAL);
    EXPECT_EQ(drops->get_ItemID(), 4801);
    EXPECT_EQ(drops->get_ItemType(), game::DropType::DROP_EVOMATERIAL);
    static_assert(std::is_same_v<decltype(game::DroppedItems::m_itemType), game::DropType>);
    static_assert(std::is_same_v<decltype(game::DroppedItems::m_itemID), int32_t>);
    // The assertions above fix the declared C++ types at compile time. The registered type is
    // separate data, which could disagree with the declaration and still compile, so it is looked
    // up at run time.
    const objrt::FieldInfo* kind = Field(objrt::ClassOf<game::DroppedItems>(), "m_itemType");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->type.klass, objrt::ClassOf<game::DropType>()) << "registered with the enumeration's type";
}

TEST_F(SmallOperationsTest, RangesShareOneGenericBaseForIntsFloatsAndReferences)
{
    // The int and float ranges are subclasses of an instantiated base, hence the step to the
    // parent. ObjectRange is itself an instantiation and is taken directly.
    const objrt::ClassInfo* ints = objrt::ClassOf<game::IntRange>()->parent;
    const objrt::ClassInfo* floats = objrt::ClassOf<game::FloatRange>()->parent;
    const objrt::ClassInfo* refs = objrt::ClassOf<game::ObjectRange>();
    const objrt::ClassInfo* definition = objrt::ClassOf<game::RangeDefinition>();
    for (const objrt::ClassInfo* k : {ints, floats, refs})
    {
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(k->isGenericInst) << k->name;
        EXPECT_EQ(k->genericDef, definition) << k->name;
        // The maximum first, then the minimum.
        ASSERT_EQ(k->fields.size(), 2u) << k->name;
        EXPECT_EQ(k->fields[0]->name, "m_max");
        EXPECT_EQ(k->fields[1]->name, "m_min");
    }
    // Sharing one definition does not make them one class: the int and the float instantiation
    // have separate class records.
    EXPECT_NE(ints, floats);
    // The constructor takes the minimum first although the maximum is the first field, so 3, 5
    // must come out as m_min 3 and m_max 5 and not swapped.
    Ref<game::IntRange> dice = objrt::New<game::IntRange>(3, 5);
    EXPECT_EQ(dice->m_min, 3);
    EXPECT_EQ(dice->m_max, 5);
    // The maximum is exclusive: a range of 3 to 5 yields 3 or 4. One draw would prove little; if 5
    // were equally likely, fifty draws would miss it with a chance of about (2/3)^50, roughly two
    // in a billion.
    for (int i = 0; i < 50; ++i)
    {
        const int32_t v = dice->getRandom();
        EXPECT_TRUE(v == 3 || v == 4) << v;
    }
    // References are compared by raw pointer, so the pair must hold these very objects. A range
    // built without arguments has an empty minimum.
    Ref<System::Object> low = objrt::New<System::Object>(), high = objrt::New<System::Object>();
    Ref<game::ObjectRange> pair = objrt::New<game::ObjectRange>(low, high);
    EXPECT_EQ(pair->m_min.Raw(), low.Raw());
    EXPECT_EQ(pair->m_max.Raw(), high.Raw());
    EXPECT_FALSE(objrt::New<game::ObjectRange>()->m_min);
}

TEST_F(SmallOperationsTest, TheImageUtilitiesCallbacksTakeOneText)
{
    // Both lambdas capture this list by reference. It is declared before the delegates and so
    // outlives them, and its order shows that the handlers ran one after the other, inside Invoke.
    std::vector<std::string> heard;
    Ref<PXImageUtilEventHandler> saved = objrt::NewDelegate<PXImageUtilEventHandler>(
        [&](Ref<String> path) { heard.push_back("saved " + objrt::ToUtf8(path)); });
    Ref<PXImageUtilErrorEventHandler> failed = objrt::NewDelegate<PXImageUtilErrorEventHandler>(
        [&](Ref<String> error) { heard.push_back("failed " + objrt::ToUtf8(error)); });
    saved->Invoke(S("/data/shot.png"));
    failed->Invoke(S("no space"));
    EXPECT_EQ(heard, (std::vector<std::string>{"saved /data/shot.png", "failed no space"}));
    EXPECT_EQ(objrt::ClassOf<PXImageUtilEventHandler>()->name, "PXImageUtilEventHandler");
    EXPECT_EQ(objrt::ClassOf<PXImageUtilErrorEventHandler>()->name, "PXImageUtilErrorEventHandler");
}

TEST_F(SmallOperationsTest, TheTutorialZonesFifteenDungeonsAreNumberedFrom10001)
{
    using T = game::TutorialService;
    const uint32_t ids[] = {T::OLDHARTH_1_DUNGEON_ID,  T::OLDHARTH_2_DUNGEON_ID,  T::OLDHARTH_3_DUNGEON_ID,
                            T::OLDHARTH_4_DUNGEON_ID,  T::OLDHARTH_5_DUNGEON_ID,  T::OLDHARTH_6_DUNGEON_ID,
                            T::OLDHARTH_7_DUNGEON_ID,  T::OLDHARTH_8_DUNGEON_ID,  T::OLDHARTH_9_DUNGEON_ID,
                            T::OLDHARTH_10_DUNGEON_ID, T::OLDHARTH_11_DUNGEON_ID, T::OLDHARTH_12_DUNGEON_ID,
                            T::OLDHARTH_13_DUNGEON_ID, T::OLDHARTH_14_DUNGEON_ID, T::OLDHARTH_15_DUNGEON_ID};
    // Entry n - 1 must be 10000 + n, from 10001 for the first to 10015 for the last, so a gap, a
    // repeat or two swapped ids fails with its number.
    for (uint32_t n = 1; n <= 15; ++n)
        EXPECT_EQ(ids[n - 1], 10000 + n) << n;
}

TEST_F(SmallOperationsTest, ThePopupServiceKeepsItsUnusedObjectsInOrder)
{
    const objrt::ClassInfo* klass = objrt::ClassOf<PopupService>();
    std::vector<std::string> names;
    for (const objrt::FieldInfo* f : klass->fields)
        names.push_back(f->name);
    // Position of a field in registration order; a name that is absent gives names.size(), one
    // past the last index.
    auto at = [&](const char* name) {
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const char* kept[] = {"m_hackObject", "m_wowWidget", "m_sliderMenuObject", "m_headerLayerPanelStartPos",
                          "m_AchievementPopupObject"};
    // Presence is checked before order because an absent name counts as last: without this loop, a
    // missing m_AchievementPopupObject would still pass the final comparison below.
    for (const char* name : kept)
        EXPECT_LT(at(name), static_cast<int>(names.size())) << name;
    // Relative order is what counts here; other fields may stand between these.
    EXPECT_LT(at("m_hackObject"), at("m_wowWidget"));
    EXPECT_LT(at("m_wowWidget"), at("m_sliderMenuObject"));
    EXPECT_LT(at("m_sliderMenuObject"), at("m_headerLayerPanelStartPos"));
    EXPECT_LT(at("m_headerLayerPanelStartPos"), at("m_AchievementPopupObject"));
    Ref<PopupService> popups = Popups();
    EXPECT_EQ(popups->m_headerLayerPanelStartPos, VE::Vector3(0, 0, 0));
    EXPECT_FALSE(popups->m_hackObject);
    EXPECT_FALSE(popups->m_AchievementPopupObject);
}

TEST_F(SmallOperationsTest, VipRanksOrderByRequiredDiamondsEqualOnesAfter)
{
    // Sets the required diamonds and nothing else, since that is the value being ordered by.
    auto vip = [](int32_t rd) {
        Ref<game::MVIPData> v = objrt::New<game::MVIPData>();
        v->rd = rd;
        return v;
    };
    Ref<game::SortVIPDataDiamond> order = objrt::New<game::SortVIPDataDiamond>();
    struct Case
    {
        int32_t lhs, rhs, expected;
    };
    // Fewer diamonds come first: 100 against 500 gives -1 and the reverse gives 1. Equal amounts
    // also give 1, so 300 against 300 does not answer 0 and a caller cannot recognise equality
    // from the result.
    for (const Case& c : {Case{100, 500, -1}, Case{500, 100, 1}, Case{300, 300, 1}, Case{0, 1, -1}})
        EXPECT_EQ(order->Compare(vip(c.lhs), vip(c.rhs)), c.expected) << c.lhs << " vs " << c.rhs;
}

TEST_F(SmallOperationsTest, TheHeldAmountOfAnEvolutionMaterial)
{
    Ref<game::MaterialsLocationPopupHandler> popup =
        Make("MaterialsLocation")->AddComponent<game::MaterialsLocationPopupHandler>();
    // Builds a new object for every query, so a match can come from the id and not from the
    // object's identity.
    auto material = [](uint32_t id) {
        Ref<game::MEvolutionMaterial> m = objrt::New<game::MEvolutionMaterial>();
        m->_id = id;
        return m;
    };
    // The local player may have no inventory yet or one that already holds items; both cases must
    // start the test with nothing held.
    if (Player()->evolve_item_inventory)
        Player()->evolve_item_inventory->Clear();
    EXPECT_EQ(popup->GetCurrentItemAmount(material(1001)), 0) << "an empty inventory";
    Player()->AddEvolutionItem(1001, 7);
    EXPECT_EQ(popup->GetCurrentItemAmount(material(1001)), 7);
    EXPECT_EQ(popup->GetCurrentItemAmount(material(1002)), 0) << "a material not held";
    // Adding a material already held raises its amount instead of replacing it: 7 + 5 = 12.
    Player()->AddEvolutionItem(1001, 5);
    EXPECT_EQ(popup->GetCurrentItemAmount(material(1001)), 12);
    // No material at all counts as none held.
    EXPECT_EQ(popup->GetCurrentItemAmount(nullptr), 0);
}

TEST_F(SmallOperationsTest, SkillTextsSplitAtEverySemicolonKeepingEmptyParts)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> parts;
    };
    // A text with n semicolons gives n + 1 parts, so ";x;" has three and the empty text has one
    // empty part, not zero parts. The accented case has two-byte characters, which must survive
    // the conversion to the runtime's string and back.
    const Case cases[] = {
        {"a;b;c", {"a", "b", "c"}}, {"a;;b", {"a", "", "b"}}, {";x;", {"", "x", ""}},
        {"", {""}},                 {"no split", {"no split"}}, {"\xC3\xA9t\xC3\xA9;hiver", {"\xC3\xA9t\xC3\xA9", "hiver"}},
    };
    for (const Case& c : cases)
    {
        Ref<objrt::Array<Ref<String>>> parts = game::SkillDataParser::SplitString(S(c.text));
        std::vector<std::string> got;
        for (int32_t i = 0; i < parts->Length(); ++i)
            got.push_back(objrt::ToUtf8((*parts)[i]));
        EXPECT_EQ(got, c.parts) << c.text;
    }
}

TEST_F(SmallOperationsTest, TheToolkitOpensWebRequestsWithOrWithoutAForm)
{
    // Each request below uses a path of its own, so the server's list can tell which of the three
    // arrived.
    Ref<VE::WWW> get = game::WidgetTools::OpenURL(S(Base() + "toolkit/plain/"));
    ASSERT_TRUE(get);
    EXPECT_EQ(objrt::ToUtf8(get->get_url()), Base() + "toolkit/plain/");
    ASSERT_TRUE(StepUntil([&] { return get->get_isDone(); }));
    // A null form is the one-argument form.
    Ref<VE::WWW> same = game::WidgetTools::OpenURL(S(Base() + "toolkit/same/"), nullptr);
    ASSERT_TRUE(same);
    ASSERT_TRUE(StepUntil([&] { return same->get_isDone(); }));
    Ref<VE::WWWForm> form = objrt::New<VE::WWWForm>();
    // One field is enough to make the form non-empty; what is checked afterwards is that the
    // request finishes and arrives, not what its body held.
    form->AddField(S("key"), S("value"));
    Ref<VE::WWW> post = game::WidgetTools::OpenURL(S(Base() + "toolkit/form/"), form);
    ASSERT_TRUE(post);
    ASSERT_TRUE(StepUntil([&] { return post->get_isDone(); }));
    // Read after all three requests have reported done, otherwise a late one could be missing. The
    // recorded paths carry neither the host nor a leading slash.
    const std::vector<std::string> paths = Paths();
    for (const char* path : {"toolkit/plain/", "toolkit/same/", "toolkit/form/"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path << " reached the server";
    get->Dispose();
    same->Dispose();
    post->Dispose();
}
}

// The debug tools' test levels in a running player: the unit tester's grid from the
// master data and its one animation sequence at a time, the particle tester's one flare
// at a time and its group switch, and the social login test's button.
#include "api/GUILayoutUtility.h"
#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "game/base/Json.h"
#include "game/base/Task.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/WaveData.h"
#include "game/debug/FacebookTest.h"
#include "game/debug/ParticleTester.h"
#include "game/debug/UnitTester.h"
#include "game/tests/MasterDataTestSupport.h"
#include "objrt/coro.h"
#include "runtime/player/InputEvent.h"
#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/Font.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "tests/support/TempDir.h"
#include "tests/popups/PopupsTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

#include <string>
#include <vector>

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// On the popups' fixture, so that the engine classes every test of the program needs are
// entered before the first test starts the object model.
class DebugTestersTest : public popups_test::PopupsFixture
{
protected:
    void SetUp() override
    {
        // The default skin's font measures the GUI's rows.
        AddClassRegistration(&RegisterTextClasses);
        popups_test::PopupsFixture::SetUp();
        RegisterSystemInfoBindings();
        // The GUI dispatch, so that the testers' OnGUI runs in the frames' GUI events,
        // with the default skin of the built-in resources.
        InstallGUIServices();
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Builtin / "vanta default resources"));
        InitializeBuiltinResources();
    }
    static void UnitStats(const std::string& records)
    {
        Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        manager->PopulateTable(String::NewUtf8("unit_stats"),
                               UlviBase::Json::Deserialize(std::string_view("{\"data\": {" + records + "}, \"key\": \"1\"}"))
                                   .As<UlviBase::Dict>());
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        m_Loader() = objrt::Handle<UlviBase::GameLoader>(loader);
        UlviBase::GameLoader::set_Instance(loader);
        loader->set_MetaDataManager(manager);
    }
    vanta::test::TempDir m_Builtin;
    static objrt::Handle<UlviBase::GameLoader>& m_Loader()
    {
        static objrt::Handle<UlviBase::GameLoader> loader;
        return loader;
    }
    void TearDown() override
    {
        UlviBase::GameLoader::set_Instance(nullptr);
        m_Loader().Reset();
        CleanupGUIServices();
        TextGeneratorCache::FlushAll();
        for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
            if (material)
                DestroyObjectNow(material);
        CleanupGUIStyles();
        assets_test::UnloadBuiltinResources();
        popups_test::PopupsFixture::TearDown();
    }
    static objrt::Coro Forever()
    {
        for (;;)
            co_yield nullptr;
    }
    // A press and a release at a point of the screen (top-left origin), a frame each.
    void Click(VE::Vector2 at)
    {
        for (int type : {InputEvent::kMouseDown, InputEvent::kMouseUp})
        {
            InputEvent event;
            event.type = type;
            event.mousePositionX = at.x;
            event.mousePositionY = at.y;
            GetInputEventQueue().Post(event);
            Frames(1);
        }
    }
    // The tester's laid-out GUI: its row of group toggles, then a space, then the list.
    static Ref<VE::GUILayoutGroup> GuiTree(const Ref<game::ParticleTester>& tester)
    {
        Ref<VE::GUILayoutUtility::LayoutCache> cache = nullptr;
        if (!VE::GUILayoutUtility::S().storedLayouts->TryGetValue(tester->GetInstanceID(), cache) || !cache)
            return nullptr;
        return cache->topLevel;
    }
    // The centre of entry `index` of the tree's group `group` (0 the toggles, 2 the list).
    static VE::Vector2 GuiEntry(const Ref<game::ParticleTester>& tester, int group, int index)
    {
        Ref<VE::GUILayoutGroup> top = GuiTree(tester);
        if (!top || top->entries->get_Count() <= group)
            return VE::Vector2(-1.0f, -1.0f);
        auto row = top->entries->get_Item(group).Cast<VE::GUILayoutGroup>();
        if (!row || row->entries->get_Count() <= index)
            return VE::Vector2(-1.0f, -1.0f);
        VE::Vector2 at = row->entries->get_Item(index)->rect.get_center();
        // The list's rows are placed in the scroll view's own space.
        if (group == 2)
            at = VE::Vector2(at.x + row->rect.m_XMin - tester->scrollPosition.x,
                             at.y + row->rect.m_YMin - tester->scrollPosition.y);
        return at;
    }
};

TEST_F(DebugTestersTest, TheUnitGridTakesTheTablesRecordsOfTheIds1To545)
{
    // Ids above 545 never appear.
    UnitStats(R"("5001181": {"_id": 5001181}, "546": {"_id": 546}, "545": {"_id": 545}, "2": {"_id": 2},
                 "1": {"_id": 1})");
    Ref<game::UnitTester::Units> units = game::UnitTester::UnitsOfMasterData();
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < units->get_Count(); ++i)
        ids.push_back(units->get_Item(i)->unit_id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 545}));

    std::string many;
    for (int i = 1; i <= 600; ++i)
        many += (i > 1 ? ", \"" : "\"") + std::to_string(i) + "\": {\"_id\": " + std::to_string(i) + "}";
    UnitStats(many);
    units = game::UnitTester::UnitsOfMasterData();
    ASSERT_EQ(units->get_Count(), game::UnitTester::kMaxUnits);
    EXPECT_EQ(units->get_Item(544)->unit_id, 545u);
}

TEST_F(DebugTestersTest, ChoosingAnotherUnitKillsTheRunningSequenceAndTheSameOneKeepsIt)
{
    UnitStats(R"("1": {"_id": 1})");
    Ref<game::UnitTester> tester = Make("UnitTester")->AddComponent<game::UnitTester>();
    Frames(2);
    Ref<VE::GameObject> first = Make("Row0"), second = Make("Row1");
    Ref<VE::GameObject> highlight = Make("ImgHighlight");
    highlight->get_transform()->set_parent(first->get_transform());
    highlight->SetActive(false);
    tester->ProcessUnitClicked(first);
    EXPECT_TRUE(highlight->get_activeSelf());

    Ref<UlviBase::Task> running = objrt::New<UlviBase::Task>(Ref<VE::RiziBehaviour>(tester), Forever(), true);
    tester->m_animTask = running;
    Frames(2);
    ASSERT_TRUE(running->get_Running());
    tester->ProcessUnitClicked(first);
    Frames(2);
    EXPECT_TRUE(running->get_Running()) << "the chosen unit again changes nothing";
    EXPECT_EQ(tester->m_animTask, running);
    tester->ProcessUnitClicked(second);
    Frames(2);
    EXPECT_FALSE(running->get_Running());
    EXPECT_FALSE(tester->m_animTask);
    EXPECT_FALSE(highlight->get_activeSelf());

    // A hold while the grid is dragged only keeps the unit and its index.
    Ref<game::Unit> unit = objrt::New<game::Unit>(1u);
    tester->OnDragStarted();
    auto args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = first;
    (*args)[1] = unit;
    (*args)[3] = objrt::Box(int32_t(7));
    tester->OnUnitHoldEvent(args);
    EXPECT_EQ(tester->m_currentUnit, unit);
    EXPECT_EQ(tester->m_currentUnitIndex, 7);
    EXPECT_EQ(tester->m_currUnit, second) << "no row is selected while dragging";
    tester->OnUnitDetailButtonClicked();
    EXPECT_FALSE(tester->m_animTask) << "no unit shown: no sequence";
}

TEST_F(DebugTestersTest, OneFlareAtATimeAndAGroupSwitchTurnsEveryEffectOff)
{
    Ref<game::ParticleTester> tester = Make("ParticleTester")->AddComponent<game::ParticleTester>();
    ASSERT_EQ(tester->flareSystems->get_Count(), 0) << "no folder: an empty group and no error";
    objrt::RootedVector<Ref<VE::GameObject>> effects;
    for (const char* name : {"A", "B"})
    {
        Ref<game::FlareSystem> system = objrt::New<game::FlareSystem>();
        system->name = String::NewUtf8(name);
        system->particleObject = Make(name);
        system->particleObject->SetActive(false);
        tester->flareSystems->Add(system);
        effects.push_back(system->particleObject);
    }
    for (auto [group, on] : {std::pair{game::SystemType::Explosions, false}, std::pair{game::SystemType::Flares, true},
                             std::pair{game::SystemType::Flames, false}})
        tester->ApplyGroupToggle(group, on);
    EXPECT_EQ(tester->systemType, game::SystemType::Flares);
    tester->ApplyToggle(tester->flareSystems, 0, true);
    tester->ApplyToggle(tester->flareSystems, 1, true);
    EXPECT_FALSE(tester->flareSystems->get_Item(0)->toggleFlag) << "switching B on clears A's toggle";
    // The next GUI event: A's toggle reads off and differs from its saved state.
    tester->ApplyToggle(tester->flareSystems, 0, tester->flareSystems->get_Item(0)->toggleFlag);
    EXPECT_FALSE(effects[0]->get_activeSelf());
    EXPECT_TRUE(effects[1]->get_activeSelf());

    // Several groups reading on in one event: the last wins; the switch turns B off.
    for (auto [group, on] : {std::pair{game::SystemType::Explosions, true}, std::pair{game::SystemType::Flares, false},
                             std::pair{game::SystemType::Flames, true}})
        tester->ApplyGroupToggle(group, on);
    EXPECT_EQ(tester->systemType, game::SystemType::Flames);
    EXPECT_TRUE(tester->flmBool);
    EXPECT_FALSE(tester->expBool);
    Frames(1);
    EXPECT_FALSE(effects[1]->get_activeSelf());
    EXPECT_FALSE(tester->flareSystems->get_Item(1)->toggleFlag);
}

// The tester driven by clicks on its laid-out GUI rows: the group toggles, the flare
// toggles and the explosion buttons, each explosion living ten seconds from its press.
TEST_F(DebugTestersTest, ClicksOnTheGuiRowsSwitchEffectsAndFireTenSecondExplosions)
{
    Ref<game::ParticleTester> tester = Make("ParticleTester")->AddComponent<game::ParticleTester>();
    objrt::RootedVector<Ref<VE::GameObject>> effects;
    for (const char* name : {"A", "B"})
    {
        Ref<game::FlareSystem> system = objrt::New<game::FlareSystem>();
        system->name = String::NewUtf8(name);
        system->particleObject = Make(name);
        system->particleObject->SetActive(false);
        tester->flareSystems->Add(system);
        effects.push_back(system->particleObject);
    }
    Ref<VE::GameObject> boom = Make("Boom");
    tester->particleSystems = game::ParticleTester::Objects::New(1);
    (*tester->particleSystems)[0] = boom;
    auto explosions = [] {
        int count = 0;
        auto all = VE::Resources::FindObjectsOfTypeAll<VE::GameObject>();
        for (int32_t i = 0; all && i < all->Length(); ++i)
            count += VE::Object::op_Implicit((*all)[i]) && objrt::ToUtf8((*all)[i]->get_name()) == "Boom(Clone)";
        return count;
    };
    Frames(1);
    ASSERT_TRUE(GuiTree(tester)) << "the tester's GUI was laid out";

    Click(GuiEntry(tester, 0, 1));
    EXPECT_EQ(tester->systemType, game::SystemType::Flares);
    EXPECT_TRUE(tester->flrBool);
    Frames(1);
    Click(GuiEntry(tester, 2, 0));
    EXPECT_TRUE(effects[0]->get_activeSelf()) << "flare A switched on";
    Click(GuiEntry(tester, 2, 1));
    Frames(1);
    EXPECT_FALSE(effects[0]->get_activeSelf()) << "switching B on turns A off at the next GUI event";
    EXPECT_TRUE(effects[1]->get_activeSelf());
    Click(GuiEntry(tester, 2, 1));
    EXPECT_FALSE(effects[1]->get_activeSelf()) << "B's own toggle switches it off";

    // Clicking the chosen group's toggle again does not switch the group off.
    Click(GuiEntry(tester, 0, 1));
    EXPECT_EQ(tester->systemType, game::SystemType::Flares);
    Click(GuiEntry(tester, 0, 0));
    EXPECT_EQ(tester->systemType, game::SystemType::Explosions);
    EXPECT_FALSE(tester->flrBool);
    Frames(1);
    EXPECT_EQ(explosions(), 0);
    Click(GuiEntry(tester, 2, 0));
    EXPECT_EQ(explosions(), 1);
    Frames(60);
    Click(GuiEntry(tester, 2, 0));
    EXPECT_EQ(explosions(), 2) << "a second press, a second instance";
    // The first lives ten seconds from its press (two frames and one second ago).
    Frames(600 - 60 - 2 - 6);
    EXPECT_EQ(explosions(), 2);
    Frames(12);
    EXPECT_EQ(explosions(), 1) << "the first gone ten seconds after its press";
    Frames(60);
    EXPECT_EQ(explosions(), 0);
    EXPECT_TRUE(VE::Object::op_Implicit(boom)) << "the prefab itself stays";
}

TEST_F(DebugTestersTest, TheLoginButtonKeepsItsShareOfTheReferenceScreen)
{
    struct Case
    {
        float width, height, x, y, w, h;
    };
    for (const Case& c : {Case{960, 640, 400, 270, 160, 100}, Case{1920, 1280, 800, 540, 320, 200}})
    {
        const VE::Rect rect = game::FacebookTest::LoginButtonRect(c.width, c.height);
        EXPECT_FLOAT_EQ(rect.get_x(), c.x);
        EXPECT_FLOAT_EQ(rect.get_y(), c.y);
        EXPECT_FLOAT_EQ(rect.get_width(), c.w);
        EXPECT_FLOAT_EQ(rect.get_height(), c.h);
    }
}
}

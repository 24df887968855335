// The unit detail lesson on the real unit screen, run by a host checkpoint of the
// test's own (the tutorial registers none that builds it): the unit, the enhance
// button until the level cap, the evolution, the equipment and the closing story,
// with the waits, the leader's prepared unit and the dead ends.
#include "game/data/player/GamePlayer.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/party/UnitSelectLayerHandler.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UIUnitEnhanceSuccess.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/UnitDetailSeqState.h"
#include "game/ui/Extensions.h"
#include "game/ui/ProjectCollisionBox.h"
#include "Classes/Vanta/ShellBindings.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

namespace unitdetail_test
{
// A checkpoint that hosts the lesson as its sequence 0 and counts its own ends.
class DetailHostCP : public game::TutorialCPstate
{
    OBJRT_CLASS(DetailHostCP, game::TutorialCPstate)

public:
    int32_t m_ends;
    void ctor(int32_t id, objrt::Ref<game::InstFSMManager> fsm)
    {
        m_ends = 0;
        game::TutorialCPstate::ctor(id, fsm);
    }
    void defineSequence() override
    {
        NewSequenceMachine();
        AddSeq<game::UnitDetailSeqState>(0);
        AddSeq<game::TutorialSeqState>(1);
    }
    void EndState() override { ++m_ends; }
};
}

OBJRT_REGISTER(unitdetail_test::DetailHostCP, "", "DetailHostCP")
{
    using T = unitdetail_test::DetailHostCP;
    c.Ctor<void(int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_ends", &T::m_ends);
    c.Method("defineSequence", &T::defineSequence, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("EndState", &T::EndState, objrt::attrs::Public | objrt::attrs::Virtual);
}

namespace
{
using namespace unitupgrade_test;
using game::TutorialService;
using game::UnitDetailSeqState;
using unitdetail_test::DetailHostCP;
using Action = UnitDetailSeqState::ActionID;

void RaiseEvent(const Ref<UlviAction>& event)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0));
}

int32_t ListenerCount(const Ref<UlviAction>& event)
{
    return event ? event->GetInvocationList()->Length() : 0;
}

class UnitDetailLessonTest : public UnitUpgradeFixture
{
protected:
    void SetUp() override
    {
        UnitUpgradeFixture::SetUp();
        RegisterShellDisplayAndTouchBindings();
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/tutorialarrowlayer", "uilayers/tutorialarrowboxlayer",
                          "uilayers/storytellinglayer", "uilayers/uiequip", "persistent/uiequiptooltip"});
        TutorialService::InitTutorialCheckpoint();
        // The highest star count 5, so units below it can still evolve.
        Ref<UlviBase::Dict> variables =
            game_test::MasterDataFixture("game_variables", VANTA_DEVSERVER_SEEDS "/masterdata");
        variables->get_Item(S("data")).As<UlviBase::Dict>()->set_Item(
            S("53"), UlviBase::Json::Deserialize(std::string_view(R"({"_id": 53, "v": "5"})")));
        m_Manager.Target()->PopulateTable(S("game_variables"), variables);
    }
    Ref<TutorialService> Service() { return UlviBase::Service::Get<TutorialService>(); }
    // The host as the tutorial's current checkpoint (kHostCheckpoint), or on a
    // machine of its own while the tutorial stays at its idle checkpoint.
    Ref<DetailHostCP> Host(bool current)
    {
        Ref<game::InstFSMManager> machine = current ? Service()->m_tutorialFSM : objrt::New<game::InstFSMManager>();
        Ref<DetailHostCP> host = objrt::New<DetailHostCP>(UnitDetailSeqState::kHostCheckpoint, machine);
        machine->AddState(host);
        if (current)
            machine->ChangeState(UnitDetailSeqState::kHostCheckpoint);
        return host;
    }
    static Ref<UnitDetailSeqState> Lesson(const Ref<DetailHostCP>& host)
    {
        return host->m_tutorialSeqFSM->GetState(0).As<UnitDetailSeqState>();
    }
    void Lead(const Ref<Unit>& unit)
    {
        if (!Player()->curr_leader_unit)
            Player()->curr_leader_unit = objrt::New<game::GamePlayer::UIntList>();
        Player()->curr_leader_unit->Clear();
        Player()->curr_leader_unit->Add(unit ? unit->get_ID() : 0u);
        Player()->curr_formation_id = 0;
    }
    int32_t Arrows()
    {
        auto list = Popups()->get_GetTutorialArrowList();
        return list ? list->get_Count() : 0;
    }
    // The object the last arrow points at.
    Ref<VE::GameObject> Pointed()
    {
        auto list = Popups()->get_GetTutorialArrowList();
        if (!list || list->get_Count() == 0)
            return nullptr;
        Ref<game::TutorialArrowLayerHandler> arrow =
            list->get_Item(list->get_Count() - 1)->GetComponentInChildren<game::TutorialArrowLayerHandler>();
        return Alive(arrow) ? arrow->m_target : nullptr;
    }
    Ref<UIUnitDragListItem> CardOf(const Ref<Unit>& unit)
    {
        for (int32_t i = 0; i < m_Grid->m_createdItems->get_Count(); ++i)
            if (CardAt(m_Grid, i)->GetUnitData() == unit)
                return CardAt(m_Grid, i);
        return nullptr;
    }
    static int32_t Id(const Ref<UnitDetailSeqState>& lesson) { return lesson->get_getCurrentActionID(); }
    static int32_t Of(Action id) { return static_cast<int32_t>(id); }
    void Tap() { RaiseEvent(game::ProjectCollisionBox::S().OnClicked); }
    void StoryEnd() { RaiseEvent(game::StoryTellingHandler::S().OnStoryTellingIsFin); }
};

TEST_F(UnitDetailLessonTest, TheLessonLeadsAUnitThroughEnhanceEvolutionAndEquipmentToItsEnd)
{
    for (bool current : {true, false})
    {
        SCOPED_TRACE(current ? "host current" : "host on its own machine");
        Player()->units = objrt::New<game::GamePlayer::RecordMap<Unit>>();
        Player()->equipment_inventory = nullptr;
        Ref<Unit> maxed = Own(3907, true, ExpOfLevel(5)); // base rarity 5: nothing to evolve
        Ref<Unit> pupil = Own(3901, true, ExpOfLevel(5));
        pupil->equipments = objrt::New<Unit::Equipments>();
        Lead(maxed);
        Ref<UIUnitSquad> hub = Hub();
        Step(90);
        Ref<DetailHostCP> host = Host(current);
        host->ChangeSeq(0);
        Ref<UnitDetailSeqState> lesson = Lesson(host);
        ASSERT_TRUE(lesson);
        EXPECT_EQ(Player()->GetSetting(S("tutorial-sub-step")), 0);
        // The first unit that can still evolve gets the arrow.
        EXPECT_EQ(Id(lesson), Of(Action::IndicateDetailButton));
        ASSERT_TRUE(CardOf(pupil));
        EXPECT_EQ(Pointed(), CardOf(pupil)->get_gameObject());
        // The passed tap selects the unit; the arrow moves to the enhance button.
        hub->OnUnitClicked(CardOf(pupil)->get_gameObject());
        Tap();
        EXPECT_EQ(Id(lesson), Of(Action::indicateEnhanceButton));
        EXPECT_EQ(Pointed(), hub->GetEnhanceButton());
        EXPECT_EQ(lesson->m_currentSelectedUnit, pupil);
        // Below the cap each tap keeps the arrow, the box and the tap listener.
        Tap();
        EXPECT_EQ(Id(lesson), Of(Action::indicateEnhanceButton));
        EXPECT_EQ(Arrows(), 1);
        EXPECT_EQ(ListenerCount(game::ProjectCollisionBox::S().OnClicked), 1);
        // The tap that reaches the cap brings the evolution story.
        pupil->exp = ExpOfLevel(pupil->get_MaxLevel() + 1);
        ASSERT_EQ(pupil->GetCurrentLevel(), pupil->getMetaUnitData()->get_MaxLevel());
        Tap();
        EXPECT_EQ(Id(lesson), Of(Action::ExplainEvolveUnit));
        EXPECT_EQ(Arrows(), 0);
        EXPECT_EQ(ListenerCount(game::ProjectCollisionBox::S().OnClicked), 0);
        // What the evolution lacks is given before the promote arrow.
        StoryEnd();
        EXPECT_EQ(Id(lesson), Of(Action::IndicateEvolveButton));
        EXPECT_EQ(Pointed(), hub->GetPromoteButton());
        const int32_t need = hub->CheckUnitPromoteRequirements();
        EXPECT_NE(need, static_cast<int32_t>(game::promoteCondition::failLevel));
        EXPECT_NE(need, static_cast<int32_t>(game::promoteCondition::failMat));
        // The promote tap waits for the evolution animation's end.
        Tap();
        EXPECT_EQ(Id(lesson), Of(Action::IndicateEvolveButton));
        EXPECT_EQ(ListenerCount(UIUnitSquad::S().OnEvolveUnitComplete), 1);
        RaiseEvent(UIUnitSquad::S().OnEvolveUnitComplete);
        EXPECT_EQ(ListenerCount(UIUnitSquad::S().OnEvolveUnitComplete), 0);
        EXPECT_FALSE(ColliderOn(hub->GetEnhanceButton()));
        EXPECT_EQ(Id(lesson), Of(Action::ExplainEquipItem));
        // Without a weapon for the unit every weapon of the master data is given.
        StoryEnd();
        EXPECT_EQ(Id(lesson), Of(Action::indicateGearButton));
        EXPECT_TRUE(Player()->GetEquipmentFromInventory(4901));
        EXPECT_FALSE(Player()->GetEquipmentFromInventory(4902));
        EXPECT_EQ(Pointed(), hub->GetWeaponEquipButton());
        // The weapon tap opens the equip screen; its first piece's equip button follows.
        Tap();
        Step(3);
        EXPECT_EQ(Id(lesson), Of(Action::indicateGearButton));
        Popups()->ShowEquipPopup(game::EquipmentType::Weapon, pupil);
        ASSERT_TRUE(StepUntil([&] { return Id(lesson) == Of(Action::IndicateEquipItem); }, 30))
            << Id(lesson) << " " << Alive(VE::Object::FindObjectOfType<game::UIEquip>());
        Ref<game::UIEquip> equip = VE::Object::FindObjectOfType<game::UIEquip>();
        ASSERT_TRUE(Alive(equip));
        // The popup's cards equip on a tap on the card itself.
        Ref<game::UIEquipmentDragListItem> first = (*equip->GetComponentsInChildren<game::UIEquipmentDragListItem>())[0];
        EXPECT_EQ(Pointed(), Alive(first->get_getEquipButton()) ? first->get_getEquipButton() : first->get_gameObject());
        Tap();
        EXPECT_EQ(Id(lesson), Of(Action::ExplainIndicateUnitEnhanceFinish));
        EXPECT_EQ(host->m_ends, 0);
        StoryEnd();
        // Only while the host is the tutorial's current checkpoint does the end complete it.
        EXPECT_EQ(host->m_ends, current ? 1 : 0);
        EXPECT_EQ(Arrows(), 0);
        EXPECT_EQ(ListenerCount(game::StoryTellingHandler::S().OnStoryTellingIsFin), 0);
        // Leaving the lesson closes its steps: a late tap finds none.
        host->ChangeSeq(1);
        EXPECT_EQ(Id(lesson), Of(Action::DoNothing));
        lesson->onActionFin(NoArgs());
        EXPECT_EQ(Id(lesson), Of(Action::DoNothing));
        if (current)
            Service()->m_tutorialFSM->ChangeState(30);
        Popups()->CloseAllPopups();
        VE::Object::DestroyImmediate(hub->get_gameObject());
        Step(2);
    }
}

TEST_F(UnitDetailLessonTest, AUnitAtItsCapGoesFromTheListStraightToThePromoteButton)
{
    Ref<Unit> pupil = Own(3901, true, 0);
    pupil->exp = ExpOfLevel(pupil->get_MaxLevel() + 1);
    Lead(pupil);
    Ref<UIUnitSquad> hub = Hub();
    Step(90);
    Ref<DetailHostCP> host = Host(false);
    host->ChangeSeq(0);
    Ref<UnitDetailSeqState> lesson = Lesson(host);
    hub->OnUnitClicked(CardOf(pupil)->get_gameObject());
    Tap();
    EXPECT_EQ(Id(lesson), Of(Action::IndicateEvolveButton));
    EXPECT_EQ(Arrows(), 1);
    EXPECT_EQ(Pointed(), hub->GetPromoteButton());
    EXPECT_EQ(ListenerCount(game::ProjectCollisionBox::S().OnClicked), 1);
}

TEST_F(UnitDetailLessonTest, TheLessonWaitsForTheUnitScreenAndStopsWhereNothingCanBeTaught)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> kinds; // units owned
        bool leader;
        const char* message; // the error popup's message, none when null
        int32_t arrows;
        int32_t action;
    };
    const Case cases[] = {
        {"every unit at its top rarity", {3907, 3912}, true, "All units is already max evolved, cannot enhance unit", 0,
         -1},
        {"no leader", {3901}, false, "No leader unit assigned, please assign it in party first!", 1, -1},
        {"a leader of element 7 prepares nothing", {3909, 3901}, true, nullptr, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player()->units = objrt::New<game::GamePlayer::RecordMap<Unit>>();
        objrt::RootedVector<Ref<Unit>> units;
        for (uint32_t kind : c.kinds)
            units.push_back(Own(kind, true, ExpOfLevel(5)));
        Lead(c.leader ? units[0] : nullptr);
        Ref<DetailHostCP> host = Host(false);
        host->ChangeSeq(0);
        Ref<UnitDetailSeqState> lesson = Lesson(host);
        // Nothing is shown until the unit screen exists.
        Step(3);
        EXPECT_EQ(Arrows(), 0);
        EXPECT_EQ(Id(lesson), -1);
        Ref<UIUnitSquad> hub = Hub();
        ASSERT_TRUE(StepUntil([&] { return !InfoTitles().empty() || Id(lesson) == 0; }, 120));
        EXPECT_EQ(Id(lesson), c.action);
        EXPECT_EQ(Arrows(), c.arrows);
        bool shown = false;
        auto stack = Popups()->m_popupStack->ToArray();
        for (int32_t i = 0; i < stack->Length(); ++i)
        {
            std::vector<std::string> texts = InfoTexts((*stack)[i]);
            shown |= c.message && texts.size() > 1 && texts[0] == "Error" && texts[1] == c.message;
        }
        EXPECT_EQ(shown, c.message != nullptr);
        EXPECT_EQ(ListenerCount(game::ProjectCollisionBox::S().OnClicked), c.action == 0 ? 1 : 0);
        // Units kept at their level: none of these is the leader's prepared unit.
        for (const Ref<Unit>& unit : units)
            EXPECT_EQ(unit->GetCurrentLevel(), 5);
        host->ChangeSeq(1);
        Popups()->CloseAllPopups();
        Popups()->DestroyTutorialArrowLayer(true);
        VE::Object::DestroyImmediate(hub->get_gameObject());
        Step(2);
    }
}

TEST_F(UnitDetailLessonTest, AFireLeaderPreparesUnitFortyUnequippedAtLevelOneAndReportsItSelected)
{
    // A unit kind with the master record id 40, as the fire leader's prepared unit.
    Ref<UlviBase::Dict> units = game_test::MasterDataFixture("unit_data", VANTA_DEVSERVER_SEEDS "/masterdata");
    Ref<UlviBase::Dict> data = units->get_Item(S("data")).As<UlviBase::Dict>();
    Ref<UlviBase::Dict> forty = UlviBase::Json::Deserialize(
                                    std::string_view(objrt::ToUtf8(UlviBase::Json::Serialize(data->get_Item(S("3901"))))))
                                    .As<UlviBase::Dict>();
    forty->set_Item(S("_id"), UlviBase::Json::Deserialize(std::string_view("40")));
    data->set_Item(S("40"), forty);
    m_Manager.Target()->PopulateTable(S("unit_data"), units);
    // Its master unit record, the lesson's way to the element and the id.
    Ref<UlviBase::Dict> masters = game_test::MasterDataFixture("unit_stats", VANTA_DEVSERVER_SEEDS "/masterdata");
    Ref<UlviBase::Dict> masterData = masters->get_Item(S("data")).As<UlviBase::Dict>();
    Ref<UlviBase::Dict> masterForty =
        UlviBase::Json::Deserialize(std::string_view(objrt::ToUtf8(UlviBase::Json::Serialize(masterData->get_Item(S("3901"))))))
            .As<UlviBase::Dict>();
    masterForty->set_Item(S("_id"), UlviBase::Json::Deserialize(std::string_view("40")));
    masterData->set_Item(S("40"), masterForty);
    m_Manager.Target()->PopulateTable(S("unit_stats"), masters);
    EquipmentRows({{4901, 1, ""}});
    Ref<Unit> leader = Own(3901, true, ExpOfLevel(5)); // fire
    Ref<Unit> prepared = Own(40, true, ExpOfLevel(9));
    prepared->equipments = objrt::New<Unit::Equipments>();
    Player()->AddEquipment(4901, 1);
    ASSERT_TRUE(prepared->AddEquipment(4901, 1));
    auto held = [&] {
        Ref<game::Equipment> stock = Player()->GetEquipmentFromInventory(4901);
        return stock ? stock->amount : 0;
    };
    const int32_t heldBefore = held();
    Lead(leader);
    Ref<UIUnitSquad> hub = Hub();
    Step(90);
    objrt::RootedVector<Ref<System::Object>> reported;
    Ref<UlviAction> probe = objrt::NewDelegate<UlviAction>([&](Args args) {
        for (int32_t i = 0; args && i < args->Length(); ++i)
            reported.push_back((*args)[i]);
    });
    objrt::AddHandler(UIUnitDragListItem::S().OnUnitSelected, probe);
    Ref<DetailHostCP> host = Host(false);
    host->ChangeSeq(0);
    objrt::RemoveHandler(UIUnitDragListItem::S().OnUnitSelected, probe);
    Ref<UnitDetailSeqState> lesson = Lesson(host);
    EXPECT_EQ(Id(lesson), 0);
    EXPECT_FALSE(prepared->GetWeapon());
    EXPECT_EQ(held(), heldBefore + 1) << "the weapon is back among the equipment";
    // Back to level 1: no experience.
    EXPECT_EQ(prepared->exp, 0);
    EXPECT_EQ(prepared->GetCurrentLevel(), 1);
    EXPECT_EQ(leader->GetCurrentLevel(), 5);
    Ref<UIUnitDragListItem> card = CardOf(prepared);
    ASSERT_TRUE(card);
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_EQ(reported[0], Ref<System::Object>(card->get_gameObject()));
    EXPECT_EQ(reported[1], Ref<System::Object>(prepared));
    EXPECT_EQ(objrt::Unbox<bool>(reported[2]), card->IsInSquad());
    EXPECT_EQ(objrt::Unbox<int32_t>(reported[3]), card->m_currentIndex);
    // The report is the list's own selection: the screen shows the prepared unit.
    EXPECT_EQ(hub->get_getCurrentUnit(), prepared);
}

TEST_F(UnitDetailLessonTest, TheEquipScreenWaitAnswersOnlyAScreenMadeAfterItBegan)
{
    int fired = 0;
    Ref<UlviAction> action = objrt::NewDelegate<UlviAction>([&](Args) { ++fired; });
    auto equipScreen = [] { return Make("Equip")->AddComponent<game::UIEquip>(); };
    // A screen that exists at the start ends the wait: no later screen answers it.
    Ref<game::UIEquip> before = equipScreen();
    Service()->StartCoroutine(UnitDetailSeqState::GetSelectedType<game::UIEquip>(action));
    Step(3);
    VE::Object::DestroyImmediate(before->get_gameObject());
    Step(2);
    Ref<game::UIEquip> again = equipScreen();
    Step(3);
    EXPECT_EQ(fired, 0);
    VE::Object::DestroyImmediate(again->get_gameObject());
    Step(2);
    // Started without one, the wait runs its action once, in the frame that finds one.
    Service()->StartCoroutine(UnitDetailSeqState::GetSelectedType<game::UIEquip>(action));
    Step(3);
    EXPECT_EQ(fired, 0);
    Ref<game::UIEquip> later = equipScreen();
    Step(1);
    EXPECT_EQ(fired, 1);
    Step(5);
    EXPECT_EQ(fired, 1);
    VE::Object::DestroyImmediate(later->get_gameObject());
    Step(2);
}
}

namespace
{
// The four steps no action of the lesson reaches, each run directly: the two arrow steps
// wait for their screen and then point at its button with the instruction box; the two
// box steps point at nothing and wait for a tap on a highlighted box.
TEST_F(UnitDetailLessonTest, TheUnreachedStepsPointAtTheirButtonsOrWaitForABox)
{
    Ref<DetailHostCP> host = Host(false);
    // Entered without the unit screen: its first step waits for the screen.
    host->ChangeSeq(0);
    Ref<UnitDetailSeqState> lesson = Lesson(host);
    // The unit selection layer's confirm button, once the layer exists.
    lesson->doIndicateConfirmBtn();
    EXPECT_EQ(Arrows(), 0);
    Ref<VE::GameObject> selectRoot = Make("UnitSelect");
    Ref<game::UnitSelectLayerHandler> select = selectRoot->AddComponent<game::UnitSelectLayerHandler>();
    select->m_btnConfirm = Make("Confirm", selectRoot);
    ASSERT_TRUE(StepUntil([&] { return Arrows() == 1; }, 120));
    EXPECT_EQ(Pointed(), select->m_btnConfirm);
    EXPECT_EQ(Id(lesson), Of(Action::indicateConfirmBtn));
    Popups()->DestroyTutorialArrowLayer(true);
    // The enhancement success layer's skip button.
    lesson->doIndicateEnhanceSkipButton();
    Ref<VE::GameObject> successRoot = Make("EnhanceSuccess");
    Ref<game::UIUnitEnhanceSuccess> success = successRoot->AddComponent<game::UIUnitEnhanceSuccess>();
    success->m_btnSkip = Make("Skip", successRoot);
    ASSERT_TRUE(StepUntil([&] { return Arrows() == 1; }, 120));
    EXPECT_EQ(Pointed(), success->m_btnSkip);
    EXPECT_EQ(Id(lesson), Of(Action::indicateEnhanceSkipButton));
    Popups()->DestroyTutorialArrowLayer(true);
    objrt::RemoveHandler(game::ProjectCollisionBox::S().OnClicked, lesson->m_onActionFin);
    // The box steps: no arrow, the tap handler once.
    struct Case
    {
        void (UnitDetailSeqState::*step)();
        Action action;
    };
    for (const Case& c : {Case{&UnitDetailSeqState::DoIndicateFuseBtn, Action::IndicateFuseBtn},
                          Case{&UnitDetailSeqState::doIndicateEvolveConfirmButton, Action::IndicateEvolveConfrim}})
    {
        (lesson.Get()->*c.step)();
        EXPECT_EQ(Arrows(), 0);
        EXPECT_EQ(Id(lesson), Of(c.action));
        EXPECT_EQ(ListenerCount(game::ProjectCollisionBox::S().OnClicked), 1);
        objrt::RemoveHandler(game::ProjectCollisionBox::S().OnClicked, lesson->m_onActionFin);
    }
}

// The step no action leads to that points at the navigation bar's home button.
class UnitDetailHomeStepTest : public UnitDetailLessonTest
{
};

TEST_F(UnitDetailHomeStepTest, TheHomeButtonStepPointsAtTheBarsHomeButtonAndItsTapEndsTheLesson)
{
    Ref<DetailHostCP> host = Host(true);
    host->ChangeSeq(0);
    Ref<UnitDetailSeqState> lesson = Lesson(host);
    Ref<VE::GameObject> bar = Make("Navigation");
    Ref<game::NavigationLayerHandler> navigation = bar->AddComponent<game::NavigationLayerHandler>();
    navigation->m_campBtnObj = Make("Home", bar);
    lesson->doIndicateHomeButton();
    EXPECT_EQ(Arrows(), 1);
    EXPECT_EQ(Pointed(), navigation->m_campBtnObj);
    EXPECT_EQ(Id(lesson), Of(Action::IndicateHomeButton));
    EXPECT_EQ(ListenerCount(game::ProjectCollisionBox::S().OnClicked), 1);
    Tap();
    EXPECT_EQ(Arrows(), 0);
    EXPECT_EQ(ListenerCount(game::ProjectCollisionBox::S().OnClicked), 0);
    EXPECT_EQ(host->m_ends, 1);
}
}

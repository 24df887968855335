// The village's resource collection lesson on a village checkpoint entered by hand (no
// checkpoint id leads there): the story, then the arrow only at the buildings with
// something to collect, in the order farm, forest, mine, river, then the checkpoint's
// next sequence; the village screen waited for when it is not there yet.
#include "game/screens/village/VillageUIHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/OpeningCheckpoints.h"
#include "game/tutorial/sequences/ResourceCollectionSeqState.h"
#include "game/ui/Extensions.h"
#include "game/ui/ProjectCollisionBox.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::ResourceBuildingHandler;
using game::ResourceCollectionSeqState;
using game::TutorialService;
using game::VillageCPState;

void Raise(const Ref<UlviAction>& event)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0));
}

int32_t Handlers(const Ref<UlviAction>& event)
{
    return event ? event->GetInvocationList()->Length() : 0;
}

class VillageLessonTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        TutorialService::InitTutorialCheckpoint();
    }
    // The village checkpoint under `id` made the current checkpoint, its lesson entered.
    Ref<VillageCPState> Enter(int32_t id)
    {
        Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>();
        Ref<VillageCPState> cp = objrt::New<VillageCPState>(id, service->m_tutorialFSM);
        service->m_tutorialFSM->AddState(cp);
        service->m_tutorialFSM->ChangeState(id);
        cp->ChangeSeq(0);
        return cp;
    }
    // The village screen with its four resource buildings, `full` telling which have
    // something to collect (farm, forest, mine, river).
    Ref<game::VillageUIHandler> Village(const std::array<bool, 4>& full)
    {
        Ref<VE::GameObject> root = Make("Village");
        Ref<game::VillageUIHandler> village = root->AddComponent<game::VillageUIHandler>();
        Ref<VE::GameObject>* slots[] = {&village->m_farm, &village->m_forest, &village->m_mine, &village->m_river};
        const char* names[] = {"Farm", "Forest", "Mine", "River"};
        for (int i = 0; i < 4; ++i)
        {
            *slots[i] = Make(names[i], root);
            (*slots[i])->AddComponent<ResourceBuildingHandler>()->m_isTappable = full[i];
        }
        return village;
    }
    static Ref<ResourceCollectionSeqState> Lesson(const Ref<VillageCPState>& cp)
    {
        return cp->get_getCurSeq().As<ResourceCollectionSeqState>();
    }
};

TEST_F(VillageLessonTest, TheArrowGoesOnlyToBuildingsWithSomethingToCollect)
{
    struct Case
    {
        std::array<bool, 4> full;
        std::vector<int32_t> pointed; // the action ids the arrow stands on, in order
    };
    const Case cases[] = {{{false, false, true, false}, {3}},
                          {{false, false, false, false}, {}},
                          {{true, true, true, true}, {1, 2, 3, 4}},
                          {{true, false, false, true}, {1, 4}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.full));
        Ref<game::VillageUIHandler> village = Village(c.full);
        Ref<VillageCPState> cp = Enter(43);
        Ref<ResourceCollectionSeqState> lesson = Lesson(cp);
        ASSERT_TRUE(lesson);
        EXPECT_EQ(lesson->get_getCurrentActionID(), 0) << "the story first";
        EXPECT_EQ(Handlers(game::StoryTellingHandler::S().OnStoryTellingIsFin), 1);
        Raise(game::StoryTellingHandler::S().OnStoryTellingIsFin);
        EXPECT_EQ(Handlers(game::StoryTellingHandler::S().OnStoryTellingIsFin), 0);
        for (int32_t id : c.pointed)
        {
            ASSERT_EQ(cp->CurrentSeqId(), 0);
            EXPECT_EQ(lesson->get_getCurrentActionID(), id);
            EXPECT_EQ(Handlers(game::ProjectCollisionBox::S().OnClicked), 1) << "the arrow waits for the tap";
            Raise(game::ProjectCollisionBox::S().OnClicked);
        }
        EXPECT_EQ(Handlers(game::ProjectCollisionBox::S().OnClicked), 0);
        EXPECT_EQ(cp->CurrentSeqId(), 1) << "handed to the next sequence";
        EXPECT_EQ(lesson->get_getCurrentActionID(), 5);
        VE::Object::DestroyImmediate(village->get_gameObject());
    }
}

TEST_F(VillageLessonTest, TheLessonWaitsForTheVillageAndActsOnlyUnderTheVillageCheckpoint)
{
    // Another checkpoint: no story, no action.
    Ref<VillageCPState> other = Enter(44);
    ASSERT_TRUE(Lesson(other));
    EXPECT_EQ(Handlers(game::StoryTellingHandler::S().OnStoryTellingIsFin), 0);
    EXPECT_EQ(Lesson(other)->get_getPrevActionID(), Lesson(other)->get_getCurrentActionID()) << "no action set";

    Ref<VillageCPState> cp = Enter(43);
    Ref<ResourceCollectionSeqState> lesson = Lesson(cp);
    Raise(game::StoryTellingHandler::S().OnStoryTellingIsFin);
    Step(5);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 0) << "no village screen yet";
    Village({false, true, false, false});
    Step(2);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 2) << "the forest, once the village is there";
    EXPECT_EQ(Handlers(game::ProjectCollisionBox::S().OnClicked), 1);
    Raise(game::ProjectCollisionBox::S().OnClicked);
    EXPECT_EQ(cp->CurrentSeqId(), 1);
}
}

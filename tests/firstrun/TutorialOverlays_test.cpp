// The tutorial's black layer: its two lines' texts, the creature's line hidden until
// its animation, each line punching to 1.5 times its size over the animation's second
// and settling back. The guide's text box: its place by side and its mirrored layout,
// the typing of its pages with the next and skip buttons. The instruction box: its
// text's first page, the placeholder for a missing text, a new text in the same box.
#include "game/tutorial/BlackTutorialLayerHandler.h"
#include "game/tutorial/GuideTellingHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialBoxHandler.h"
#include "objrt/delegate.h"
#include "game/tween/HashTween.h"
#include "runtime/scripting/RiziScript.h"
#include "game/widgets/UILabel.h"
#include "tests/popups/PopupsTestSupport.h"

#include <algorithm>

namespace
{
using namespace popups_test;
using game::BlackTutorialLayerHandler;

// The fixture wires each overlay by hand under an inactive root, then the tests drive it by clicks
// and by counted frames. Sixty frames make a second here, so a delay of 0.05 takes three frames
// per character. The guide and the story report their end through a delegate in their shared S()
// state, which is why the tests count endings there and TearDown resets it.
class TutorialOverlaysTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A fatal failure inside StartServer returns from that function alone, so it has to be
        // checked here before the setup goes on without a server.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        // The tween's script is looked up by class name and created when none is found, so a
        // second test in the same run does not add another.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
    }
    void TearDown() override
    {
        // The delegates stored here capture a counter on the test's stack. Resetting both states
        // keeps a later test from calling into a counter that is gone.
        game::GuideTellingHandler::S() = {};
        game::StoryTellingHandler::S() = {};
        PopupsFixture::TearDown();
    }
    Ref<game::GuideTellingHandler> Guide()
    {
        Ref<VE::GameObject> root = Make("GuideTellingLayer");
        // Fields are filled while the root is inactive, so the handler wakes with its parts in
        // place and takes its starting layout from them.
        root->SetActive(false);
        Ref<game::GuideTellingHandler> guide = root->AddComponent<game::GuideTellingHandler>();
        guide->m_objRoot = Make("Root", root);
        guide->m_objAvatar = Make("Avatar", guide->m_objRoot);
        // The x and z angles are not zero on purpose of the mirror check: a turn that reset the
        // whole rotation instead of y alone would lose the 10.
        guide->m_objAvatar->get_transform()->set_localEulerAngles(VE::Vector3(10, 180, 5));
        guide->m_objAvatar->get_transform()->set_localPosition(VE::Vector3(0, -20, 0));
        guide->m_objTextBox = Make("TextBox", guide->m_objRoot);
        guide->m_objTextBox->get_transform()->set_localPosition(VE::Vector3(350, -40, 0));
        guide->m_objTitleContainer = Make("Title", guide->m_objRoot);
        guide->m_objTitleContainer->get_transform()->set_localPosition(VE::Vector3(200, 45, 3));
        guide->m_labelTitle = Make("TitleLabel", guide->m_objTitleContainer)->AddComponent<game::UILabel>();
        guide->m_labelContent = Make("Content", guide->m_objTextBox)->AddComponent<game::UILabel>();
        root->SetActive(true);
        return guide;
    }
    // The story overlay as its prefab carries it: both avatars, the labels, the skip button.
    Ref<game::StoryTellingHandler> Story()
    {
        Ref<VE::GameObject> root = Make("StoryTellingLayer");
        root->SetActive(false);
        Ref<game::StoryTellingHandler> story = root->AddComponent<game::StoryTellingHandler>();
        story->m_objectRoot = Make("Content", root);
        story->m_leftAvatar = Make("LeftAvatar", story->m_objectRoot);
        story->m_rightAvatar = Make("RightAvatar", story->m_objectRoot);
        story->m_skipBtn = Make("Skip", story->m_objectRoot);
        story->m_labelTitle = Make("Title", story->m_objectRoot)->AddComponent<game::UILabel>();
        story->m_labelContent = Make("Text", story->m_objectRoot)->AddComponent<game::UILabel>();
        // At three frames per character a page types slowly enough for the tests to catch it half
        // done.
        story->m_delayPerChar = 0.05f;
        root->SetActive(true);
        return story;
    }
    Ref<BlackTutorialLayerHandler> Layer()
    {
        Ref<VE::GameObject> root = Make("BlackTutorialLayer");
        root->SetActive(false);
        Ref<BlackTutorialLayerHandler> layer = root->AddComponent<BlackTutorialLayerHandler>();
        layer->m_wakeupTextObject = Make("Wakeup", root);
        layer->m_wakeupTextObject->AddComponent<game::UILabel>();
        layer->m_snerpoTextObject = Make("Snerpo", root);
        layer->m_snerpoTextObject->AddComponent<game::UILabel>();
        // Twenty is the resting size of both lines, and the size a punch has to come back to.
        layer->m_snerpoTextObject->get_transform()->set_localScale(VE::Vector3(20, 20, 1));
        layer->m_wakeupTextObject->get_transform()->set_localScale(VE::Vector3(20, 20, 1));
        root->SetActive(true);
        return layer;
    }
    // The largest x scale of the line over the frames, and its scale after them.
    std::pair<float, float> Punch(const Ref<VE::GameObject>& line, int frames)
    {
        // The peak is sampled once per frame, so it can miss the exact top of the punch; callers
        // compare it with a loose bound.
        float most = 0;
        for (int i = 0; i < frames; ++i)
        {
            Step();
            most = std::max(most, line->get_transform()->get_localScale().x);
        }
        return {most, line->get_transform()->get_localScale().x};
    }
};

TEST_F(TutorialOverlaysTest, TheBlackLayersLinesPunchOneAfterTheOther)
{
    Ref<BlackTutorialLayerHandler> layer = Layer();
    EXPECT_EQ(layer->m_animationDuration, 1.0f);
    // Both texts are already there once the layer is awake, before InitBlackPopup starts any
    // animation.
    EXPECT_EQ(Text(layer->m_wakeupTextObject->GetComponent<game::UILabel>()), "Wake up, hero...");
    EXPECT_EQ(Text(layer->m_snerpoTextObject->GetComponent<game::UILabel>()), "Snerpo: Finally! You are awake!");
    layer->InitBlackPopup();
    EXPECT_EQ(layer->m_inits, 1);
    EXPECT_FALSE(layer->m_snerpoTextObject->get_activeSelf()) << "the creature's line waits";
    // Ninety frames are a second and a half, so the one second animation is over and the last
    // scale is the settled one.
    auto [most, after] = Punch(layer->m_wakeupTextObject, 90);
    // A punch to 1.5 times 20 would reach 30, so 20.5 is a low bar that merely proves the line
    // moved.
    EXPECT_GT(most, 20.5f) << "punched";
    EXPECT_NEAR(after, 20.0f, 0.01f) << "settled after the second";
    // The second line must not have been scaled along with the first while it was hidden.
    EXPECT_EQ(layer->m_snerpoTextObject->get_transform()->get_localScale().x, 20.0f);
    layer->HideWakeupText();
    layer->DoSnerpoTextAnimation();
    EXPECT_FALSE(layer->m_wakeupTextObject->get_activeSelf());
    EXPECT_TRUE(layer->m_snerpoTextObject->get_activeSelf());
    // The two variables are reused for the second line, which has to punch and settle just as the
    // first did.
    std::tie(most, after) = Punch(layer->m_snerpoTextObject, 90);
    EXPECT_GT(most, 20.5f);
    EXPECT_NEAR(after, 20.0f, 0.01f);
    layer->HideSnerpoText();
    EXPECT_FALSE(layer->m_snerpoTextObject->get_activeSelf());
}
}

namespace
{
using Side = game::UIAnchor::Side;

VE::Vector3 Local(const Ref<VE::GameObject>& go)
{
    return go->get_transform()->get_localPosition();
}

TEST_F(TutorialOverlaysTest, TheGuideBoxSitsBySideAndMirrorsForARightHandGuide)
{
    // The table follows a grid: x is 150 on the left, -300 in the middle and -650 on the right,
    // while y is 100 at the bottom, 0 in the middle and -150 at the top. The last two rows are
    // values that match none of the sides, and they put the box at 0, 0.
    const std::tuple<Side, float, float> places[] = {
        {Side::BottomLeft, 150, 100}, {Side::Left, 150, 0},     {Side::TopLeft, 150, -150},
        {Side::Top, -300, -150},      {Side::TopRight, -650, -150}, {Side::Right, -650, 0},
        {Side::BottomRight, -650, 100}, {Side::Bottom, -300, 100}, {Side::Center, -300, 0},
        {static_cast<Side>(9), 0, 0},   {static_cast<Side>(-1), 0, 0}};
    Ref<game::GuideTellingHandler> guide = Guide();
    for (const auto& [side, x, y] : places)
    {
        // One guide goes through all rows, so a place has to be set outright and not added to the
        // one before. The row with 9 comes after x -300 and must still give 0.
        guide->SetRootPanelPos(side);
        EXPECT_EQ(Local(guide->m_objRoot).x, x) << static_cast<int>(side);
        EXPECT_EQ(Local(guide->m_objRoot).y, y) << static_cast<int>(side);
    }
    // Asking for the left layout changes nothing, since the parts already stand that way.
    guide->SetPanelDirection(true);
    EXPECT_EQ(Local(guide->m_objTextBox).x, 350.0f) << "the prefab faces left";
    guide->InitUiWithTextKey(S("GUIDE_TITLE"), S("GUIDE_TEXT"), Side::TopRight, false);
    EXPECT_EQ(Local(guide->m_objRoot).x, -650.0f);
    EXPECT_EQ(Local(guide->m_objRoot).y, -150.0f);
    // The mirrored title has its x turned from 200 to -200 and keeps its y of 45. The avatar goes
    // from 0 to 470 and the text box from 350 to 120.
    EXPECT_EQ(Local(guide->m_objTitleContainer).x, -200.0f);
    EXPECT_EQ(Local(guide->m_objTitleContainer).y, 45.0f);
    EXPECT_EQ(Local(guide->m_objAvatar).x, 470.0f);
    EXPECT_EQ(Local(guide->m_objAvatar).y, -20.0f);
    // The avatar turns from 180 to 0 about y and keeps its 10 about x. The angles are compared
    // with a tolerance because they are computed back from a rotation.
    EXPECT_NEAR(guide->m_objAvatar->get_transform()->get_localEulerAngles().y, 0.0f, 1e-3f);
    EXPECT_NEAR(guide->m_objAvatar->get_transform()->get_localEulerAngles().x, 10.0f, 1e-3f);
    EXPECT_EQ(Local(guide->m_objTextBox).x, 120.0f);
    EXPECT_FALSE(guide->m_isLeft);
}

// A tap has two meanings, and the test walks through both: while a page types it completes the
// page, and on a complete page it goes on. Two pages therefore take four taps to the end.
TEST_F(TutorialOverlaysTest, TheGuideTypesItsPagesTheNextButtonShowsAndGoesOnAndSkipEnds)
{
    int finished = 0;
    game::GuideTellingHandler::S().OnStoryTellingIsFin =
        objrt::NewDelegate<UlviAction>([&finished](Ref<objrt::Array<Ref<System::Object>>>) { ++finished; });
    Ref<game::GuideTellingHandler> guide = Guide();
    guide->m_delayPerChar = 0.05f;
    const std::string first(60, 'a');
    // The 81 characters exceed the guide's limit of 70, so the cut falls at the blank: 60 letters,
    // then a page of 21 that begins with the blank.
    const std::string text = first + " " + std::string(20, 'b');  // 81 characters: two pages
    guide->StartCoroutine(Ref<System::Collections::IEnumerator>(guide->ProcessTextCoroutine(S(text))));
    // The pages are there before any frame has passed, because a started coroutine runs at once up
    // to its first wait.
    ASSERT_EQ(guide->m_animatedContentLists->get_Count(), 2);
    // Ten frames at three per character give a handful of letters, far from the 60 of the page.
    Step(10);
    const size_t typed = Text(guide->m_labelContent).size();
    EXPECT_GT(typed, 1u);
    EXPECT_LT(typed, first.size()) << "still typing";
    guide->OnNextDialogClicked();
    Step(2);
    EXPECT_EQ(Text(guide->m_labelContent), first) << "the whole page at once";
    Step(30);
    EXPECT_EQ(Text(guide->m_labelContent), first) << "the page waits for a tap";
    guide->OnNextDialogClicked();
    Step(2);
    EXPECT_LT(Text(guide->m_labelContent).size(), 20u) << "the next page types from its start";
    EXPECT_EQ(finished, 0);
    // This tap completes the second page and the next one leaves it, which ends the guide.
    guide->OnNextDialogClicked();
    Step(2);
    guide->OnNextDialogClicked();
    Step(3);
    EXPECT_EQ(finished, 1) << "after the last page";
    // Skipping ends a new text at once, and only once.
    Ref<game::GuideTellingHandler> skipped = Guide();
    // The new guide reports to the same delegate, so the counter goes on from 1. Two clicks on
    // skip may raise it to 2 and no further.
    skipped->InitUiWithTextKey(S("GUIDE_TITLE"), S("GUIDE_TEXT"), Side::Left, true);
    Step(2);
    skipped->OnSkipClicked();
    skipped->OnSkipClicked();
    EXPECT_EQ(finished, 2);
}
}

namespace
{
TEST_F(TutorialOverlaysTest, TheInstructionBoxShowsItsFirstPageUntilItGetsAnotherText)
{
    Ref<VE::GameObject> root = Make("TutorialArrowBoxLayer");
    Ref<game::TutorialBoxHandler> box = root->AddComponent<game::TutorialBoxHandler>();
    box->m_labelContent = Make("Content", root)->AddComponent<game::UILabel>();
    EXPECT_TRUE(box->m_instantShowText);
    // A null key must not leave the label empty or stop the box; it shows the placeholder text.
    box->InitTutorialBox(nullptr);
    Step(2);
    EXPECT_EQ(Text(box->m_labelContent), "Enum has no text");
    box->InitTutorialBox(S("ENTER_NAME_TEXT"));
    // Half a second is long enough to show that the text stays and does not close or go on by
    // itself.
    Step(30);
    EXPECT_EQ(Text(box->m_labelContent), "Enter your name") << "shown whole at once and kept";
    EXPECT_EQ(objrt::ToUtf8(box->m_enumKey), "ENTER_NAME_TEXT");
}
}

namespace
{
// The line holds a location, a number, a speaker and a side but no words, so the handler has to
// find the spoken text itself. The side is stored as a plain integer.
Ref<game::MStoryTellingData> Line(uint32_t location, int32_t number, const char* speaker, game::NPCPosition side)
{
    Ref<game::MStoryTellingData> line = objrt::New<game::MStoryTellingData>();
    line->dl = location;
    line->di = number;
    line->dn = System::String::NewUtf8(speaker);
    line->dp = static_cast<int32_t>(side);
    return line;
}
}

TEST_F(TutorialOverlaysTest, TheStoryTypesItsPagesTapsCompleteAndGoOnAndTheLastPageEndsItOnce)
{
    int finished = 0;
    game::StoryTellingHandler::S().OnStoryTellingIsFin =
        objrt::NewDelegate<UlviAction>([&finished](Ref<objrt::Array<Ref<System::Object>>>) { ++finished; });
    Ref<game::StoryTellingHandler> story = Story();
    const std::string first(160, 'a');
    // The story's limit is 170, so the 181 characters split at the blank into 160 letters and a
    // page of 21.
    const std::string text = first + " " + std::string(20, 'b');  // 181 characters: two pages
    story->StartCoroutine(Ref<System::Collections::IEnumerator>(story->ProcessTextCoroutine(S(text))));
    ASSERT_EQ(story->m_animatedContentLists->get_Count(), 2);
    Step(10);
    const size_t typed = Text(story->m_labelContent).size();
    EXPECT_GT(typed, 1u);
    EXPECT_LT(typed, first.size()) << "still typing";
    story->OnNextDialogClicked();
    // Four frames are needed here where the guide needs two: the three frames of the current
    // character's delay run out before the tap shows.
    Step(4);
    EXPECT_EQ(Text(story->m_labelContent), first) << "the whole page once the character's delay has passed";
    Step(30);
    EXPECT_EQ(Text(story->m_labelContent), first) << "the page waits for a tap";
    story->OnNextDialogClicked();
    Step(2);
    EXPECT_LT(Text(story->m_labelContent).size(), 20u) << "the next page types from its start";
    story->OnNextDialogClicked();
    Step(4); // the character's delay, then the whole page
    // A complete last page is not yet the end; the story waits for one more tap.
    EXPECT_EQ(finished, 0);
    story->OnNextDialogClicked();
    Step(3);
    EXPECT_EQ(finished, 1) << "after the last page";
    // Completing a story that has already ended must not report a second time, or whoever listens
    // would go on twice.
    story->CompleteTutorial();
    EXPECT_EQ(finished, 1) << "once";
}

// The story waits each character's delay whole: a tap during it takes effect once it has
// passed, and only then does the page show whole.
class StoryCharacterDelayTest : public TutorialOverlaysTest
{
};

TEST_F(StoryCharacterDelayTest, ATapDuringACharactersDelayShowsThePageOnceTheDelayHasPassed)
{
    Ref<game::StoryTellingHandler> story = Story();
    story->m_delayPerChar = 0.5f; // 30 frames
    const std::string page = "Hello there";
    story->StartCoroutine(Ref<System::Collections::IEnumerator>(story->ProcessTextCoroutine(S(page))));
    // The first letter appears before its delay, so "H" is already there after two frames.
    Step(2);
    ASSERT_EQ(Text(story->m_labelContent), "H");
    story->OnNextDialogClicked();
    Step(2);
    EXPECT_EQ(Text(story->m_labelContent), "H") << "the delay is waited whole";
    // This makes 24 frames since the start, still short of the 30 the delay takes.
    Step(20);
    EXPECT_EQ(Text(story->m_labelContent), "H");
    // Now 34 frames have passed, so the delay is over and the tap takes effect.
    Step(10);
    EXPECT_EQ(Text(story->m_labelContent), page) << "the whole page after the delay";
    EXPECT_TRUE(story->m_instantShowText);
}

TEST_F(TutorialOverlaysTest, AStageDialogueSpeaksLineByLineOnEachSpeakersSideAndSkipEndsItTheSameWay)
{
    int finished = 0;
    game::StoryTellingHandler::S().OnStoryTellingIsFin =
        objrt::NewDelegate<UlviAction>([&finished](Ref<objrt::Array<Ref<System::Object>>>) { ++finished; });
    // The name is set before the dialogue opens, so that it is there when the line's {0} is filled
    // in.
    Player()->name = S("Bob");
    Ref<game::StoryTellingHandler> story = Story();
    auto lines = objrt::New<game::StoryTellingHandler::Dialogue>();
    lines->Add(Line(1601, 1, "Elder", game::NPCPosition::Left));
    lines->Add(Line(1601, 2, "Scout", game::NPCPosition::Right));
    story->InitStageDialogueUI(lines);
    // The tap completes the first line, so the label can be searched for the name without waiting
    // for the typing.
    story->OnNextDialogClicked();
    Step(3);
    EXPECT_EQ(Text(story->m_labelTitle), "Elder");
    EXPECT_NE(Text(story->m_labelContent).find("Bob"), std::string::npos) << "the player's name for {0}";
    EXPECT_TRUE(story->m_leftAvatar->get_activeSelf());
    EXPECT_FALSE(story->m_rightAvatar->get_activeSelf());
    // The first line is complete, so a single tap brings up the second speaker, and the avatars
    // change sides with it.
    story->OnNextDialogClicked();
    Step(3);
    EXPECT_EQ(Text(story->m_labelTitle), "Scout");
    EXPECT_TRUE(story->m_rightAvatar->get_activeSelf());
    EXPECT_FALSE(story->m_leftAvatar->get_activeSelf());
    EXPECT_EQ(finished, 0);
    // Skipping in the second line raises the same end event as tapping through to the last page.
    story->OnSkipClicked();
    EXPECT_EQ(finished, 1);
    // An empty dialogue ends at once.
    Ref<game::StoryTellingHandler> empty = Story();
    // The list is empty, not null. With no line to show the story must end without a tap, which
    // brings the shared counter from 1 to 2.
    empty->InitStageDialogueUI(objrt::New<game::StoryTellingHandler::Dialogue>());
    Step(2);
    EXPECT_EQ(finished, 2);
}

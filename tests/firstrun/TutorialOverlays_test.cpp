// The tutorial's black layer: its two lines' texts, the creature's line hidden until
// its animation, each line punching to 1.5 times its size over the animation's second
// and settling back.
#include "game/tutorial/BlackTutorialLayerHandler.h"
#include "game/tween/HashTween.h"
#include "runtime/scripting/RiziScript.h"
#include "game/widgets/UILabel.h"
#include "tests/popups/PopupsTestSupport.h"

#include <algorithm>

namespace
{
using namespace popups_test;
using game::BlackTutorialLayerHandler;

class TutorialOverlaysTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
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
        layer->m_snerpoTextObject->get_transform()->set_localScale(VE::Vector3(20, 20, 1));
        layer->m_wakeupTextObject->get_transform()->set_localScale(VE::Vector3(20, 20, 1));
        root->SetActive(true);
        return layer;
    }
    // The largest x scale of the line over the frames, and its scale after them.
    std::pair<float, float> Punch(const Ref<VE::GameObject>& line, int frames)
    {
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
    EXPECT_EQ(Text(layer->m_wakeupTextObject->GetComponent<game::UILabel>()), "Wake up, hero...");
    EXPECT_EQ(Text(layer->m_snerpoTextObject->GetComponent<game::UILabel>()), "Snerpo: Finally! You are awake!");
    layer->InitBlackPopup();
    EXPECT_EQ(layer->m_inits, 1);
    EXPECT_FALSE(layer->m_snerpoTextObject->get_activeSelf()) << "the creature's line waits";
    auto [most, after] = Punch(layer->m_wakeupTextObject, 90);
    EXPECT_GT(most, 20.5f) << "punched";
    EXPECT_NEAR(after, 20.0f, 0.01f) << "settled after the second";
    EXPECT_EQ(layer->m_snerpoTextObject->get_transform()->get_localScale().x, 20.0f);
    layer->HideWakeupText();
    layer->DoSnerpoTextAnimation();
    EXPECT_FALSE(layer->m_wakeupTextObject->get_activeSelf());
    EXPECT_TRUE(layer->m_snerpoTextObject->get_activeSelf());
    std::tie(most, after) = Punch(layer->m_snerpoTextObject, 90);
    EXPECT_GT(most, 20.5f);
    EXPECT_NEAR(after, 20.0f, 0.01f);
    layer->HideSnerpoText();
    EXPECT_FALSE(layer->m_snerpoTextObject->get_activeSelf());
}
}

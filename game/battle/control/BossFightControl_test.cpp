// The boss fight's cover: black over the whole view, faded out a second after the
// scene starts; once gone it no longer costs a full-screen blend a frame.
#include "game/battle/control/BossFightControl.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace widgets_test;
using game::UIPanel;
using VE::Vector3;

// The engine classes the widgets need, entered before the object model starts: the
// program's first test starts it, whichever suite that is.
const bool kEngineClasses = (AddClassRegistration(&RegisterGraphicsClasses),
                             AddClassRegistration(&RegisterShaderClasses), AddClassRegistration(&RegisterRenderClasses),
                             true);

class BossFightCoverTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_PanelObject = Make("Panel");
        m_Panel = m_PanelObject->AddComponent<UIPanel>();
        m_CoverObject = Make("Cover", m_PanelObject);
        m_CoverObject->get_transform()->set_localScale(Vector3(1200, 700, 1));
        m_Cover = m_CoverObject->AddComponent<game::UITexture>();
        m_Cover->set_mainTexture(objrt::New<VE::Texture2D>(16, 16));
    }

    Ref<VE::GameObject> m_PanelObject, m_CoverObject;
    Ref<UIPanel> m_Panel;
    Ref<game::UITexture> m_Cover;
};

TEST_F(BossFightCoverTest, AFadedOutCoverLeavesItsPanelUntilItFadesInAgain)
{
    Frames(1);
    ASSERT_EQ(m_Panel->get_drawCalls()->size(), 1);
    Ref<game::BossFightFadeHandler> fader = m_CoverObject->AddComponent<game::BossFightFadeHandler>();
    fader->m_fadeTime = 0.5f;
    fader->m_targetWidget = m_Cover.As<game::UIWidget>();

    // The second's wait, then half a second of fading: the cover is still drawn, fainter.
    Frames(75);
    EXPECT_TRUE(m_Cover->get_enabled());
    EXPECT_GT(m_Cover->get_alpha(), 0.0f);
    EXPECT_LT(m_Cover->get_alpha(), 1.0f);
    EXPECT_EQ(m_Panel->get_drawCalls()->size(), 1);

    // Faded out: the widget is switched off and its draw call goes.
    Frames(40);
    EXPECT_EQ(m_Cover->get_alpha(), 0.0f);
    EXPECT_FALSE(m_Cover->get_enabled());
    Frames(1);
    EXPECT_EQ(m_Panel->get_drawCalls()->size(), 0);

    // Fading in brings it back from the first frame.
    fader->StartCoroutine(Ref<System::Collections::IEnumerator>(fader->fadeInFlow(0.5f)));
    EXPECT_TRUE(m_Cover->get_enabled());
    Frames(1);
    EXPECT_EQ(m_Panel->get_drawCalls()->size(), 1);
    Frames(40);
    EXPECT_EQ(m_Cover->get_alpha(), 1.0f);
    EXPECT_TRUE(m_Cover->get_enabled());
    EXPECT_EQ(m_Panel->get_drawCalls()->size(), 1);
}
}

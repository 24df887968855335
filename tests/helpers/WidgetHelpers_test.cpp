// Widget helpers of the general extensions on the toolkit's widgets: button colours
// and states, a button object switched whole, sprites, shared texture materials, the
// horizontal flip, and the frame-rate label with its colours.
#include "api/Physics.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/SmallComponents.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <string>

namespace widgets_test
{
namespace
{
using game::UIButton;
using game::UISprite;
using VantaExtensions::GeneralExtensions;
using VE::Color;
using VE::Vector3;

// The fixture gives a test its own panel, and the widgets under test hang below it. MakeButton
// returns a button that has already run one frame, so a test can read its colours and state at
// once.
class WidgetHelpersTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        D::S().s_enabled = true;
        m_Panel = Make("Panel");
        m_Panel->AddComponent<game::UIPanel>();
    }
    // Builds a collider and a button on one object and the coloured sprite on a child named
    // Background. The optional out parameter hands back that sprite for tests that need the image
    // as well as the button.
    Ref<UIButton> MakeButton(Ref<UISprite>* target = nullptr)
    {
        Ref<VE::GameObject> go = Make("Button", m_Panel);
        go->AddComponent<VE::BoxCollider>();
        Ref<VE::GameObject> background = Make("Background", go);
        Ref<UISprite> sprite = background->AddComponent<UISprite>();
        sprite->set_spriteName(Str("start"));
        Ref<UIButton> button = go->AddComponent<UIButton>();
        // The target is set before the frame runs, so the button's first update already finds the
        // sprite whose colour it drives.
        button->tweenTarget = background;
        Frames(1);
        if (target)
            *target = sprite;
        return button;
    }
    // Compares channel by channel with float tolerance, so a failure names the channel that
    // differs. It is reported at the line in here and not at the caller's.
    static void ExpectColor(Color actual, Color expected)
    {
        EXPECT_FLOAT_EQ(actual.r, expected.r);
        EXPECT_FLOAT_EQ(actual.g, expected.g);
        EXPECT_FLOAT_EQ(actual.b, expected.b);
        EXPECT_FLOAT_EQ(actual.a, expected.a);
    }
    Ref<VE::GameObject> m_Panel;
};

TEST_F(WidgetHelpersTest, ButtonColoursChangeOnlyWhenAskedAndUnsetOnesReadGreyWhenOff)
{
    Ref<UISprite> target;
    Ref<UIButton> button = MakeButton(&target);
    Color before = button->get_defaultColor();
    // The second flag decides whether colours are touched. While it is false, the all-zero colours
    // passed here must not reach the button.
    GeneralExtensions::SetButtonToggle(button, false, false, Color(0, 0, 0, 0), Color(0, 0, 0, 0));
    ExpectColor(button->get_defaultColor(), before);

    // Now the colours are applied. With the first flag off and both colours zero, the default and
    // the hover colour come out as half grey at full alpha, not as invisible black.
    GeneralExtensions::SetButtonToggle(button, false, true, Color(0, 0, 0, 0), Color(0, 0, 0, 0));
    ExpectColor(button->get_defaultColor(), Color(0.5f, 0.5f, 0.5f, 1));
    ExpectColor(button->hover, Color(0.5f, 0.5f, 0.5f, 1));
    // The toggle changes looks only: its first flag was false in both calls, yet the button still
    // takes input.
    EXPECT_TRUE(button->get_isEnabled());

    // The enabling variant does switch the button off. Its colour flag is false, so red and green
    // are ignored and the grey from the toggle stays.
    GeneralExtensions::SetButtonEnable(button, false, false, Color(1, 0, 0, 1), Color(0, 1, 0, 1));
    EXPECT_FALSE(button->get_isEnabled());
    ExpectColor(button->get_defaultColor(), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(WidgetHelpersTest, AButtonObjectSwitchesItsColliderImageAndSprite)
{
    // Without an image button: the sprite keeps its name and turns white.
    Ref<VE::GameObject> plain = Make("Plain", m_Panel);
    Ref<VE::BoxCollider> collider = plain->AddComponent<VE::BoxCollider>();
    Ref<UISprite> sprite = Make("Sprite", plain)->AddComponent<UISprite>();
    sprite->set_spriteName(Str("idle"));
    sprite->set_color(Color(0.2f, 0.2f, 0.2f, 1));
    GeneralExtensions::SetButtonEnable(plain, true, Str(""), true);
    EXPECT_EQ(U8(sprite->get_spriteName()), "idle");
    ExpectColor(sprite->get_color(), Color(1, 1, 1, 1));

    // With one: disabled shows the pressed sprite greyed out, enabled the normal one.
    Ref<game::UIImageButton> image = plain->AddComponent<game::UIImageButton>();
    // Both names differ from "idle", so the checks below can tell a switched sprite from an
    // untouched one.
    image->normalSprite = Str("normal");
    image->pressedSprite = Str("pressed");
    // One call has to reach three components: the collider and the image button are disabled, and
    // the child's sprite changes its name and colour.
    GeneralExtensions::SetButtonEnable(plain, false, Str(""), true);
    EXPECT_FALSE(collider->get_enabled());
    EXPECT_FALSE(image->get_enabled());
    EXPECT_EQ(U8(sprite->get_spriteName()), "pressed");
    ExpectColor(sprite->get_color(), Color(0.5f, 0.5f, 0.5f, 1));
    // Enabling again has to undo both visible changes, the name and the grey, or a button switched
    // off once would keep looking pressed.
    GeneralExtensions::SetButtonEnable(plain, true, Str(""), true);
    EXPECT_EQ(U8(sprite->get_spriteName()), "normal");
    ExpectColor(sprite->get_color(), Color(1, 1, 1, 1));
    // A null object must be accepted quietly. There is nothing to compare, so returning normally
    // is the whole check.
    GeneralExtensions::SetButtonEnable(Ref<VE::GameObject>(nullptr), true, Str(""), true);
}

TEST_F(WidgetHelpersTest, SpritesTexturesAndFlips)
{
    Ref<UISprite> sprite = Make("Sprite", m_Panel)->AddComponent<UISprite>();
    sprite->set_depth(4);
    // A depth of 0 means "leave the depth alone": the sprite keeps its 4 and takes the new name.
    // The 7 passed further down is applied.
    GeneralExtensions::SetSprite(sprite, Str("icon"), false, 0);
    EXPECT_EQ(U8(sprite->get_spriteName()), "icon");
    EXPECT_EQ(sprite->get_depth(), 4);
    GeneralExtensions::SetSprite(sprite, Str("icon"), false, 7);
    EXPECT_EQ(sprite->get_depth(), 7);

    sprite->get_transform()->set_localScale(Vector3(30, 20, 1));
    // A flip negates the x scale, so 30 becomes -30 and a second flip brings back 30. The y scale
    // must stay at 20 throughout.
    GeneralExtensions::FlipWidget(sprite);
    EXPECT_FLOAT_EQ(sprite->get_transform()->get_localScale().x, -30);
    GeneralExtensions::FlipWidget(sprite);
    EXPECT_FLOAT_EQ(sprite->get_transform()->get_localScale().x, 30);
    EXPECT_FLOAT_EQ(sprite->get_transform()->get_localScale().y, 20);

    // Two texture widgets showing one texture draw through one material.
    Ref<VE::Texture2D> picture = objrt::New<VE::Texture2D>(4, 4);
    Ref<game::UITexture> a = Make("A", m_Panel)->AddComponent<game::UITexture>();
    Ref<game::UITexture> b = Make("B", m_Panel)->AddComponent<game::UITexture>();
    GeneralExtensions::SetTexture(a, picture, false);
    GeneralExtensions::SetTexture(b, picture, false);
    // Fatal on purpose, since the lines below read through this material.
    ASSERT_TRUE(a->get_material());
    EXPECT_EQ(a->get_material().Get(), b->get_material().Get());
    EXPECT_EQ(a->get_material()->get_mainTexture().Get(), picture.Get());
    // Clearing b must move it off the shared material. If the texture were cleared on the material
    // itself, a would lose its picture too, and the two pointers would still be equal.
    GeneralExtensions::SetTexture(b, nullptr, false);
    EXPECT_NE(a->get_material().Get(), b->get_material().Get());
}

TEST_F(WidgetHelpersTest, TheFrameRateLabelIsColouredByTheRate)
{
    struct Case
    {
        // How many display refreshes one frame lasts. The expected texts are 60 divided by it: 60
        // / 2 = 30.00, 60 / 5 = 12.00 and 60 / 7 = 8.57.
        uint64_t refreshes;
        const char* text;
        Color color;
    } cases[] = {{2, "30.00 FPS", Color::get_green()}, {5, "12.00 FPS", Color::get_yellow()},
                 {7, "8.57 FPS", Color::get_red()}};
    for (const Case& c : cases)
    {
        // A new display object for every case, destroyed at the end of the round, keeps frames
        // counted at one rate out of the next measurement.
        Ref<VE::GameObject> display = Make("FrameRate", m_Panel);
        Ref<game::UILabel> label = Make("Label", display)->AddComponent<game::UILabel>();
        Ref<game::FrameRate> rate = display->AddComponent<game::FrameRate>();
        rate->m_frameRate = label;
        for (int i = 0; i < 3; ++i)
            Frames(1, c.refreshes);
        // Stops as soon as the text matches. A rate that never gets there gives up after 60 more
        // frames, and the expectation below then prints the text it reached.
        for (int i = 0; i < 60 && U8(label->get_text()) != c.text; ++i)
            Frames(1, c.refreshes);
        EXPECT_EQ(U8(label->get_text()), c.text);
        ExpectColor(label->get_color(), c.color);
        VE::Object::DestroyImmediate(display);
    }
}

// A widget's panel and cached transform that the engine has destroyed count as gone:
// a depth change marks no destroyed panel, and the transform is fetched again.
class WidgetDestroyedReferencesTest : public WidgetHelpersTest
{
};

TEST_F(WidgetDestroyedReferencesTest, ADestroyedPanelOrTransformCountsAsNone)
{
    Ref<VE::GameObject> picture = Make("Picture", m_Panel);
    Ref<game::UITexture> sprite = picture->AddComponent<game::UITexture>();
    Ref<VE::Shader> shader = VE::Shader::Find(Str("Unlit/Transparent Colored"));
    ASSERT_TRUE(shader);
    sprite->set_material(objrt::New<VE::Material>(shader));
    Frames(1);
    ASSERT_TRUE(sprite->get_material()) << "the depth change has a material to mark";
    // A separate object is destroyed, so the picture itself stays alive while it holds references
    // to a dead panel and a dead transform.
    Ref<VE::GameObject> gone = Make("Gone");
    Ref<game::UIPanel> panel = gone->AddComponent<game::UIPanel>();
    Ref<VE::Transform> other = gone->get_transform();
    VE::Object::DestroyImmediate(gone);
    // Raw() looks at the wrapper pointer, while the boolean test asks whether the engine object is
    // alive. Both must hold here, or the test would exercise a plain null instead of a destroyed
    // reference.
    ASSERT_NE(panel.Raw(), nullptr) << "the wrapper stays";
    ASSERT_FALSE(panel) << "its engine object is gone";
    // Cleared after the destruction, so a true value at the end can only come from the depth
    // change below.
    panel->mDepthChanged = false;
    sprite->set_panel(panel);
    // Adding one makes it a real change of depth whatever the current value is.
    sprite->set_depth(sprite->get_depth() + 1);
    EXPECT_FALSE(panel->mDepthChanged);

    // Plants the dead transform in the cache. The getter must notice that it is gone and return
    // the picture's own transform.
    sprite->mTrans = other;
    EXPECT_EQ(sprite->get_cachedTransform().Raw(), sprite->get_transform().Raw());
}
}
}

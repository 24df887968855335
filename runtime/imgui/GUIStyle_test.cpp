// GUI styles on the recording device with the built-in resources: the look chosen for a
// control's state, pixel snapping and vertical culling, half alpha while disabled, the
// image and text placement, clipping of the content, measuring, the fonts a style falls
// back to, and the button and toggle over sequences of events.
#include "runtime/imgui/GUIStyle.h"

#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/imgui/GUIClip.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextLayout.h"
#include "runtime/text/TextTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace text_test;

// The recorded vertex bytes are copied straight into this struct, so its member order and size
// must match what the style's drawing writes. A mismatch shifts the fields without any error.
struct Vertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

class GUIStyleTest : public ::testing::Test
{
protected:
    // The order matters: the resource file must be installed before the built-in resources are
    // initialized, and BeginEvent comes last because it writes into the dispatcher's state. A
    // failed ASSERT returns from here and skips the rest of the set-up.
    void SetUp() override
    {
        // The recording device keeps every program variant as the null renderer does.
        scene.device.SetRendererForTests(kGfxRendererAny);
        scene.device.combinersAnswer.object = &m_Combiners;
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        CleanupGUIDispatcher();
        InitGUIDispatcher();
        // Materials, fonts and the skin are held between calls, so anything an earlier test left
        // behind is forgotten before this one looks them up.
        CleanupGUIStyles();
        BeginEvent(InputEvent::kRepaint, 0, 0);
    }
    void TearDown() override
    {
        // Teardown runs from users to resources: cached layouts first, then materials and the clip
        // texture, and the built-in resources last. The getters return null when the shader cannot
        // be had, as after a test that unloads the resources itself, hence the checks.
        TextGeneratorCache::FlushAll();
        for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
            if (material)
                DestroyObjectNow(material);
        if (Texture2D* clip = GetGUIClipTexture())
            DestroyObjectNow(clip);
        ForgetGUIClipTexture();
        // This only drops the held pointers and destroys nothing, so it has to follow the loop
        // that destroys the materials. Before it, the getters would no longer hand back the
        // materials the test drew with.
        CleanupGUIStyles();
        CleanupGUIDispatcher();
        assets_test::UnloadBuiltinResources();
    }

    IMGUIState& State() { return GetIMGUIState(); }
    // The state's event of that type at the mouse, seen through a visible clip of
    // (0, 0, 200, 100).
    void BeginEvent(int type, float x, float y, uint16_t key = 0)
    {
        // A reference, so the assignments below change the state's own event. Starting from a
        // default event keeps fields of the previous step from leaking into this one.
        InputEvent& event = State().CurrentEvent();
        event = InputEvent();
        event.type = type;
        event.mousePositionX = x;
        event.mousePositionY = y;
        // The key goes into both the character and the key code, so a control sees it whichever of
        // the two it reads.
        event.character = key;
        event.keyCode = key;
        State().clip.BeginOnGUI(event);
        // The clip stays pushed on return, because the test's draws and hit tests run inside it.
        // Its origin is (0, 0), so clip coordinates equal screen coordinates in all expected
        // numbers below.
        State().clip.Push(event, Rectf(0, 0, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    }
    Texture2D* NewTexture(int width, int height)
    {
        Texture2D* texture = scene.Make<Texture2D>();
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
        EXPECT_TRUE(texture->InitTexture(width, height, 4, 0, 1));
        return texture;
    }
    // A style with a 4 × 4 normal background and the static font.
    GUIStyle BoxStyle()
    {
        GUIStyle style;
        // The style stores only the instance id, and the id is resolved on every use. Each call
        // makes a new texture.
        style.m_Normal.m_Background.instanceID = NewTexture(4, 4)->GetInstanceID();
        style.m_Font.instanceID = Font16()->GetInstanceID();
        return style;
    }
    // Made on first use and then shared within one test, so changing a field of the font affects
    // every style here that refers to it.
    Font* Font16()
    {
        if (!m_Font)
            m_Font = scene.MakeStaticFont();
        return m_Font;
    }
    GUIContent Text(const char* text)
    {
        GUIContent content;
        content.m_Text = UTF16String(std::string(text));
        return content;
    }
    gfx_test::RecordingDynamicVBO& VBO()
    {
        // An unchecked downcast that relies on the scene's device being the recording one.
        return static_cast<gfx_test::RecordingDynamicVBO&>(scene.device.GetDynamicVBO());
    }
    // Reads back one recorded draw, numbered from the last time the record was cleared. A missing
    // index makes at() throw, which fails the test. The bytes are copied instead of cast because a
    // byte buffer promises no alignment for Vertex.
    std::vector<Vertex> Drawn(size_t index)
    {
        const auto& chunk = VBO().drawn.at(index);
        std::vector<Vertex> out(chunk.vertices.size() / sizeof(Vertex));
        std::memcpy(out.data(), chunk.vertices.data(), out.size() * sizeof(Vertex));
        return out;
    }

    TextScene scene; // before the temp folder: the objects go first
    vanta::test::TempDir m_Dir;
    Font* m_Font = nullptr;
    int m_Combiners = 0;
};

// The returned look is identified by its address. Comparing contents would not do, because several
// looks of a style share the same background texture here.
TEST_F(GUIStyleTest, TheLookFollowsTheControlStateAndItsBackgrounds)
{
    Texture2D* texture = NewTexture(4, 4);
    const InstanceID bg = texture->GetInstanceID();
    struct Case
    {
        // The Bg flags say which looks get a background, the next five are the control's state.
        // The normal look has a background in each case.
        const char* name;
        bool hoverBg, focusedBg, activeBg, onNormalBg;
        bool enabled, isHover, isActive, on, focus;
        const char* expected;
    };
    const Case cases[] = {
        {"hover without background", false, false, false, false, true, true, false, false, false, "normal"},
        {"hover with background", true, false, false, false, true, true, false, false, false, "hover"},
        {"focus falls back to hover", true, false, false, false, true, false, false, false, true, "hover"},
        {"focus with its own look", true, true, false, false, true, false, false, false, true, "focused"},
        {"active needs the hover", true, false, true, false, true, false, true, false, false, "normal"},
        {"active and hovered", true, false, true, false, true, true, true, false, false, "active"},
        {"disabled draws normal", true, true, true, false, false, true, true, false, true, "normal"},
        {"disabled on draws on-normal", true, true, true, true, false, true, true, true, true, "onNormal"},
        {"on without an on-normal background", false, false, false, false, true, false, false, true, false,
         "normal"},
    };
    for (const Case& c : cases)
    {
        GUIStyle style;
        style.m_Normal.m_Background.instanceID = bg;
        // Both arrays follow the order of has: hover, focused, active, on-normal. A flag sets the
        // off look and its on counterpart together. The last off entry is null because the normal
        // look already has its background.
        GUIStyleState* on[4] = {&style.m_OnHover, &style.m_OnFocused, &style.m_OnActive, &style.m_OnNormal};
        GUIStyleState* off[4] = {&style.m_Hover, &style.m_Focused, &style.m_Active, nullptr};
        const bool has[4] = {c.hoverBg, c.focusedBg, c.activeBg, c.onNormalBg};
        for (int i = 0; i < 4; ++i)
        {
            if (has[i] && off[i])
                off[i]->m_Background.instanceID = bg;
            if (has[i])
                on[i]->m_Background.instanceID = bg;
        }
        State().enabled = c.enabled ? 1 : 0;
        const GUIStyleState* look = &style.GetStateForDrawing(State(), c.isHover, c.isActive, c.on, c.focus);
        const std::pair<const GUIStyleState*, const char*> names[] = {
            {&style.m_Normal, "normal"},     {&style.m_Hover, "hover"},     {&style.m_Focused, "focused"},
            {&style.m_Active, "active"},     {&style.m_OnNormal, "onNormal"}, {&style.m_OnHover, "onHover"},
            {&style.m_OnFocused, "onFocused"}, {&style.m_OnActive, "onActive"}};
        // Stays "?" when the result is none of the style's eight looks, so the failure message
        // shows that too.
        std::string got = "?";
        for (const auto& [state, name] : names)
            if (state == look)
                got = name;
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // A background that no longer exists counts as none.
    GUIStyle style;
    // The hover look keeps a non-zero id whose texture is destroyed below. Testing the id against
    // 0 would still pick hover, so the expected normal look shows that the id must resolve to a
    // live texture.
    style.m_Normal.m_Background.instanceID = bg;
    style.m_Hover.m_Background.instanceID = NewTexture(2, 2)->GetInstanceID();
    Texture2D* gone = static_cast<Texture2D*>(Object::FindByInstanceID(style.m_Hover.m_Background.instanceID));
    DestroyObjectNow(gone);
    State().enabled = 1;
    EXPECT_EQ(&style.GetStateForDrawing(State(), true, false, false, false), &style.m_Normal);
}

TEST_F(GUIStyleTest, RectanglesSnapToPixelsAndOnlyVerticalCullingSkips)
{
    GUIStyle style = BoxStyle();
    const GUIContent empty;
    // The edges are rounded, not the size: x runs from 10.4 to 30.6 and becomes 10 to 31, y runs
    // from 10.6 to 30.8 and becomes 11 to 31. Rounding the width of 20.2 to 20 would end at 30
    // instead.
    style.Draw(State(), Rectf(10.4f, 10.6f, 20.2f, 20.2f), empty, false, false, false, false);
    ASSERT_EQ(VBO().drawn.size(), 1u);
    std::vector<Vertex> quad = Drawn(0);
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_EQ(quad[0].position, Vector3f(10, 31, 0)); // (x0, y1)
    EXPECT_EQ(quad[3].position, Vector3f(31, 11, 0)); // (x1, y0)
    EXPECT_EQ(quad[0].color, ColorRGBA32(255, 255, 255, 255));

    struct Case
    {
        Rectf rect;
        bool drawn;
    };
    // The visible clip is 200 by 100. The second rectangle ends at -40 + 20 = -20, above the clip,
    // while the fourth spans 95 to 115 and still overlaps it. The last two hold a NaN and an
    // infinity and must draw nothing.
    const Case cases[] = {
        {Rectf(10, 101, 20, 20), false},  // below the visible clip
        {Rectf(10, -40, 20, 20), false},  // above it
        {Rectf(300, 10, 20, 20), true},   // right of it: still drawn
        {Rectf(10, 95, 20, 20), true},    // overlapping its bottom
        {Rectf(std::numeric_limits<float>::quiet_NaN(), 10, 20, 20), false},
        {Rectf(10, 10, std::numeric_limits<float>::infinity(), 20), false},
    };
    for (const Case& c : cases)
    {
        // Without this the count would include the draws of earlier cases.
        VBO().drawn.clear();
        style.Draw(State(), c.rect, empty, false, false, false, false);
        EXPECT_EQ(VBO().drawn.size(), c.drawn ? 1u : 0u) << c.rect.x << ", " << c.rect.y;
    }
}

TEST_F(GUIStyleTest, OverflowAndFixedSizesShapeTheBackgroundAndDisabledHalvesAlpha)
{
    GUIStyle style = BoxStyle();
    // Left, right, top, bottom. The fixed width of 50 replaces the 20 passed in before the
    // overflow is added: x runs from 10 - 2 = 8 to 10 + 50 + 3 = 63, y from 10 - 4 = 6 to 10 + 20
    // + 5 = 35.
    style.m_Overflow = {2, 3, 4, 5};
    style.m_FixedWidth = 50;
    State().backgroundColor = ColorRGBAf(1, 0.5f, 1, 1);
    State().enabled = 0;
    style.Draw(State(), Rectf(10, 10, 20, 20), GUIContent(), false, false, false, false);
    ASSERT_EQ(VBO().drawn.size(), 1u);
    const std::vector<Vertex> quad = Drawn(0);
    EXPECT_EQ(quad[0].position, Vector3f(8, 35, 0));
    EXPECT_EQ(quad[3].position, Vector3f(63, 6, 0));
    // The white vertex takes the background colour, so green 0.5 becomes 128. The alpha of 1 is
    // halved for the disabled state and also rounds to 128.
    EXPECT_EQ(quad[0].color, ColorRGBA32(255, 128, 255, 128));
}

TEST_F(GUIStyleTest, ContentRectanglesPlaceImageAndText)
{
    // ImageLeft: 64² image and a 50 × 20 text in 100 × 40 scale the image to 40 × 40 and
    // put the text one pixel after it.
    GUIContentRects r = CalcContentRects(Rectf(5, 7, 100, 40), 64, 64, 50, 20, kImageLeft, kMiddleLeft, Vector2f(0, 0));
    // The height limits the scale: 40 / 64 = 0.625, and 64 * 0.625 = 40 on both sides.
    EXPECT_EQ(r.imageRect, Rectf(5, 7, 40, 40));
    // The text starts at 5 + 40 + 1 = 46 and is centred vertically at 7 + (40 - 20) / 2 = 17. The
    // content width checked next is 40 + 50 = 90, so the one-pixel gap is not part of it.
    EXPECT_EQ(r.textRect, Rectf(5 + 41, 17, 50, 20));
    EXPECT_EQ(r.contentWidth, 90.0f);
    EXPECT_EQ(r.contentHeight, 40.0f);
    // ImageAbove centres both in the content's width; never scaled up.
    r = CalcContentRects(Rectf(0, 0, 200, 200), 20, 10, 50, 16, kImageAbove, kUpperLeft, Vector2f(3, 4));
    // The content is as wide as its wider part, the text with 50, so the image moves in by (50 -
    // 20) / 2 = 15. The offset (3, 4) shifts both, which puts the text at y = 4 + 10 = 14.
    EXPECT_EQ(r.imageRect, Rectf(3 + 15, 4, 20, 10));
    EXPECT_EQ(r.textRect, Rectf(3, 14, 50, 16));
    // ImageOnly with no room left: a zero image; TextOnly ignores the image.
    r = CalcContentRects(Rectf(0, 0, 100, 0), 64, 64, 0, 0, kImageOnly, kMiddleCenter, Vector2f(0, 0));
    EXPECT_EQ(r.imageRect.width, 0.0f);
    r = CalcContentRects(Rectf(0, 0, 100, 40), 64, 64, 30, 10, kTextOnly, kLowerRight, Vector2f(0, 0));
    EXPECT_EQ(r.imageRect, Rectf(0, 0, 0, 0));
    // Lower right: 100 - 30 = 70 and 40 - 10 = 30.
    EXPECT_EQ(r.textRect, Rectf(70, 30, 30, 10));
    // An unknown image position places nothing; an anchor past 8 aligns upper left.
    r = CalcContentRects(Rectf(0, 0, 100, 40), 64, 64, 30, 10, 7, 12, Vector2f(0, 0));
    EXPECT_EQ(r.contentWidth, 0.0f);
    EXPECT_EQ(r.textRect.width, 0.0f);
}

TEST_F(GUIStyleTest, ContentDrawsTextThenImageAndClipsToThePaddedRectangle)
{
    GUIStyle style = BoxStyle();
    GUIContent content = Text("ab");
    content.m_Image = NewTexture(8, 8)->GetInstanceID();
    style.Draw(State(), Rectf(10, 10, 100, 40), content, false, false, false, false);
    // Background, text (two characters: 12 vertices), image.
    ASSERT_EQ(VBO().drawn.size(), 3u);
    // The record keeps the order of drawing: index 0 is the background, 1 the text, 2 the image.
    // The background and the image are quads of 4 vertices, the text takes 6 per character.
    EXPECT_EQ(Drawn(0).size(), 4u);
    EXPECT_EQ(Drawn(1).size(), 12u);
    const std::vector<Vertex> image = Drawn(2);
    ASSERT_EQ(image.size(), 4u);
    // Upper left, not scaled, centred on the 16-pixel line: (x0, y1) = (10, 10 + 4 + 8).
    EXPECT_EQ(image[0].position, Vector3f(10, 22, 0));

    // Clip: wider than the padded rectangle, and that rectangle moved out of the visible
    // clip by the content offset: nothing of the content is drawn.
    style.m_TextClipping = kTextClip;
    // The padded rectangle is only 12 - 4 - 4 = 4 wide, too narrow for the content. The offset
    // then moves it down by 200, past the visible clip's height of 100. The background ignores the
    // offset and is still drawn.
    style.m_Padding = {4, 4, 2, 2};
    style.m_ContentOffset = Vector2f(0, 200);
    VBO().drawn.clear();
    style.Draw(State(), Rectf(10, 10, 12, 40), content, false, false, false, false);
    EXPECT_EQ(VBO().drawn.size(), 1u) << "the background only";
    // Overflow draws the text however far it sticks out (the image has no room left).
    style.m_TextClipping = kTextOverflow;
    VBO().drawn.clear();
    style.Draw(State(), Rectf(10, 10, 12, 40), content, false, false, false, false);
    // The background and the text. The vertical culling that skips a whole control looks at its
    // rectangle, not at the text moved out by the offset.
    EXPECT_EQ(VBO().drawn.size(), 2u);
}

TEST_F(GUIStyleTest, LabelsDrawOnRepaintOnly)
{
    GUIStyle style = BoxStyle();
    // The mouse is inside the label, so a control that reacts to presses would take this event.
    // The type must remain kMouseDown, not kUsed, so that controls behind the label still get it.
    BeginEvent(InputEvent::kMouseDown, 15, 15);
    GUI::DoLabel(State(), Rectf(10, 10, 20, 20), Text("ab"), style);
    EXPECT_TRUE(VBO().drawn.empty());
    EXPECT_EQ(State().CurrentEvent().type, InputEvent::kMouseDown);
    BeginEvent(InputEvent::kRepaint, 15, 15);
    GUI::DoLabel(State(), Rectf(10, 10, 20, 20), Text("ab"), style);
    EXPECT_EQ(VBO().drawn.size(), 2u);
}

TEST_F(GUIStyleTest, MeasuringUsesTheLayoutPaddingAndFixedSizes)
{
    // Set before anything is measured, so each line height below is 20.
    Font16()->m_LineSpacing = 20.0f;
    GUIStyle style;
    style.m_Font.instanceID = Font16()->GetInstanceID();
    style.m_Padding = {4, 4, 2, 2};
    // Padding alone gives the width, 4 + 4 = 8. The height is one line plus padding, 20 + 2 + 2 =
    // 24.
    EXPECT_EQ(style.CalcSize(State(), GUIContent()), Vector2f(8, 24)) << "an empty content is one line high";
    EXPECT_EQ(style.GetLineHeight(), 20.0f);

    const GUIContent text = Text("aaaaaaaaaaaaaaaaaaaa"); // 20 characters of 10 pixels
    const Vector2f measured = style.CalcSize(State(), text);
    EXPECT_EQ(measured.x, 200.0f + 8.0f);
    style.m_FixedWidth = 100;
    const Vector2f fixedWidth = style.CalcSize(State(), text);
    // A fixed width is the final size: 100, not 100 plus the padding of 8. The height keeps its
    // one-line value because word wrap is off.
    EXPECT_EQ(fixedWidth.x, 100.0f);
    EXPECT_EQ(fixedWidth.y, measured.y);
    style.m_FixedHeight = 30;
    EXPECT_EQ(style.CalcSize(State(), text), Vector2f(100, 30));
    // Zero means not fixed, so the measurements that follow depend on the content again.
    style.m_FixedWidth = style.m_FixedHeight = 0;

    float minWidth = 0, maxWidth = 0;
    style.m_WordWrap = true;
    style.CalcMinMaxWidth(text, minWidth, maxWidth);
    // The text has no space to break at, yet with word wrap the minimum drops to 32 + 8 = 40
    // instead of the full 208.
    EXPECT_EQ(minWidth, 32.0f + 8.0f);
    EXPECT_EQ(maxWidth, 200.0f + 8.0f);
    style.m_WordWrap = false;
    style.CalcMinMaxWidth(text, minWidth, maxWidth);
    // Without word wrap the text cannot get narrower, so minimum and maximum are both 200 + 8 =
    // 208.
    EXPECT_EQ(minWidth, 200.0f + 8.0f);
    EXPECT_EQ(maxWidth, 200.0f + 8.0f);

    // ImageAbove: the image's height plus the text's, whatever the width.
    GUIContent withImage = Text("a");
    withImage.m_Image = NewTexture(64, 64)->GetInstanceID();
    style.m_ImagePosition = kImageAbove;
    // Subtracting the vertical padding of 2 + 2 leaves the text alone, one line of 20.
    const float textHeight = style.CalcHeight(State(), Text("a"), 500) - 4.0f;
    EXPECT_EQ(textHeight, 20.0f);
    // Both widths give 64 + 20 + 4 = 88. Even at 10, narrower than the 64-pixel image, the image
    // counts with its full height.
    for (float width : {10.0f, 500.0f})
        EXPECT_EQ(style.CalcHeight(State(), withImage, width), 64.0f + 20.0f + 4.0f) << width;
    style.m_FixedHeight = 7;
    // The fixed height wins over the 88 pixels of content and has no padding added.
    EXPECT_EQ(style.CalcHeight(State(), withImage, 100), 7.0f);
}

TEST_F(GUIStyleTest, StylesWithoutAFontUseTheDefaultFontThenTheBuiltInOne)
{
    Font* builtin = static_cast<Font*>(GetBuiltinResourceStore().GetResource(Font::kClassID, "Arial.ttf"));
    ASSERT_NE(builtin, nullptr);
    GUIStyle style;
    EXPECT_EQ(style.GetCurrentFont(), builtin);
    // A separate font from Font16, so the pointer comparisons tell the default font and the
    // style's own font apart.
    Font* chosen = scene.MakeStaticFont();
    GUIStyle::SetDefaultFont(chosen);
    EXPECT_EQ(style.GetCurrentFont(), chosen);
    style.m_Font.instanceID = Font16()->GetInstanceID();
    EXPECT_EQ(style.GetCurrentFont(), Font16());
    // The id resolves to a live object of another class, so finding an object is not enough: its
    // type has to be checked before it is used as a font.
    style.m_Font.instanceID = NewTexture(2, 2)->GetInstanceID(); // not a font: ignored
    EXPECT_EQ(style.GetCurrentFont(), chosen);
    style.m_Font.instanceID = 0;
    // The default font is still set when it is destroyed. The next lookup must notice this and go
    // on to the built-in font, not return a dangling pointer.
    DestroyObjectNow(chosen);
    EXPECT_EQ(style.GetCurrentFont(), builtin) << "the default font was destroyed";
    GUIStyle::SetDefaultFont(nullptr);
    EXPECT_EQ(GUIStyle::GetDefaultFont(), builtin);
    // The default skin's behaviour is looked up once and held.
    vanta::test::LogCapture log;
    Object* skin = GetDefaultGUISkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetClassID(), 114);
    EXPECT_EQ(GetDefaultGUISkin(), skin);
    EXPECT_TRUE(log.Texts(kLogError).empty());
}

TEST_F(GUIStyleTest, WithoutTheBuiltInFontTheStyleSaysSoEachTime)
{
    // Both calls are needed: unloading removes the font, and the clean-up makes the style forget
    // the one it may still hold.
    assets_test::UnloadBuiltinResources();
    CleanupGUIStyles();
    vanta::test::LogCapture log;
    GUIStyle style;
    EXPECT_EQ(style.GetCurrentFont(), nullptr);
    EXPECT_EQ(style.GetCurrentFont(), nullptr);
    // Two lookups, two messages: a failed lookup is not remembered, so the font is found again
    // once the resources are back.
    EXPECT_EQ(log.CountMessages("Couldn't load default font or font material!"), 2);
}

// One control over a sequence of events: each step is an event at a point, and what the
// control answered.
struct Step
{
    int type;
    float x, y;
    // The control's return value for this very event, not for the whole sequence.
    bool expected;
    uint16_t key = 0;
};

class GUIControlTest : public GUIStyleTest
{
protected:
    // Runs the steps through DoButton (toggle: DoToggle from `false`), each event in its
    // own pass over one id list; the keyboard control is the control when `focused`.
    std::vector<bool> Run(const std::vector<Step>& steps, bool toggle, bool focused = false, bool enabled = true)
    {
        // One answer per step. The style and the rectangle, x 10 to 60 and y 10 to 30, stay the
        // same for the whole run.
        std::vector<bool> answers;
        GUIStyle style = BoxStyle();
        const Rectf rect(10, 10, 50, 20);
        // DoButton takes its id internally and never returns it, so the test can only read it from
        // the list after a pass. DoToggle gets its id from the caller and needs no such pass.
        if (focused && !toggle)
        {
            // A layout pass gives the button its id first.
            BeginEvent(InputEvent::kLayout, 0, 0);
            State().BeginOnGUI(m_List);
            GUI::DoButton(State(), rect, Text("ab"), style);
            State().EndOnGUI();
        }
        for (const Step& step : steps)
        {
            BeginEvent(step.type, step.x, step.y, step.key);
            State().BeginOnGUI(m_List);
            State().enabled = enabled ? 1 : 0;
            // Asking with the same arguments over the same list in each pass keeps the id stable,
            // so that a press in one step and a release in the next belong to the same control.
            const int id = toggle ? State().GetControlIDWithRect(7, kFocusKeyboard, rect) : 0;
            if (focused)
                State().keyboardControl = toggle ? id : m_List.entries.at(0).id;
            // The toggle's value is false in each step and is not carried over, so an answer of
            // true means it flipped. That lets buttons and toggles share one table of expected
            // answers.
            answers.push_back(toggle ? GUI::DoToggle(State(), rect, id, false, Text("ab"), style)
                                     : GUI::DoButton(State(), rect, Text("ab"), style));
            State().EndOnGUI();
        }
        return answers;
    }
    // Kept between passes and between calls of Run within a test, since ids must survive from one
    // event to the next.
    GUIIDList m_List;
};

TEST_F(GUIControlTest, ButtonsAndTogglesAnswerTrueOnlyForAPressThatEndsInside)
{
    using E = InputEvent;
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool changed;
    };
    // Points with x at 15 or 20 are inside the control, those at 120 or 150 outside. Dragging out
    // does not cancel a press, only the place of the release counts, and a release without a press
    // of its own does nothing.
    const std::vector<Case> cases = {
        {"in, in", {{E::kMouseDown, 15, 15, false}, {E::kMouseUp, 20, 20, true}}, true},
        {"in, out", {{E::kMouseDown, 15, 15, false}, {E::kMouseUp, 120, 20, false}}, false},
        {"out and back in",
         {{E::kMouseDown, 15, 15, false}, {E::kMouseDrag, 120, 20, false}, {E::kMouseUp, 20, 20, true}},
         true},
        {"begun elsewhere", {{E::kMouseDown, 150, 15, false}, {E::kMouseUp, 20, 20, false}}, false},
        {"space without focus", {{E::kKeyDown, 0, 0, false, 32}}, false},
    };
    for (bool toggle : {false, true})
        for (const Case& c : cases)
        {
            std::vector<bool> expected;
            for (const Step& s : c.steps)
                expected.push_back(s.expected);
            // The cases share one state, so a flag left by the previous case would hide a missing
            // or extra change.
            State().changed = 0;
            EXPECT_EQ(Run(c.steps, toggle), expected) << c.name << (toggle ? " (toggle)" : " (button)");
            EXPECT_EQ(State().changed != 0, c.changed) << c.name;
            // The mouse must be free after each sequence, also after a release outside, or the
            // next case would start with a control still holding it.
            EXPECT_EQ(State().global->hotControl, 0) << c.name;
        }
    for (bool toggle : {false, true})
    {
        State().changed = 0;
        // The key event sits at (0, 0), outside the control: the keyboard path depends on the
        // focus, not on the mouse position. It answers on key down and marks the event as used.
        EXPECT_EQ(Run({{E::kKeyDown, 0, 0, true, 32}}, toggle, true), std::vector<bool>{true});
        EXPECT_EQ(State().CurrentEvent().type, E::kUsed);
        EXPECT_TRUE(State().changed);
        EXPECT_EQ(Run({{E::kKeyDown, 0, 0, false, 33}}, toggle, true), std::vector<bool>{false}) << "another key";
    }
}

TEST_F(GUIControlTest, ADisabledControlOnlyDraws)
{
    using E = InputEvent;
    for (bool toggle : {false, true})
    {
        VBO().drawn.clear();
        // A press and a release inside, then a repaint. Only the repaint draws, so two draws are
        // expected for the three events.
        EXPECT_EQ(Run({{E::kMouseDown, 15, 15, false}, {E::kMouseUp, 20, 20, false}, {E::kRepaint, 15, 15, false}},
                      toggle, false, false),
                  (std::vector<bool>{false, false, false}));
        EXPECT_EQ(State().global->hotControl, 0);
        ASSERT_EQ(VBO().drawn.size(), 2u) << "background and text";
        // The full alpha of 255 halved and rounded.
        EXPECT_EQ(Drawn(0)[0].color.a, 128) << "half alpha";
    }
}

TEST_F(GUIControlTest, AButtonDrawsItsHoverAndActiveLooksFromTheHotControl)
{
    GUIStyle style = BoxStyle();
    style.m_Hover.m_Background.instanceID = NewTexture(8, 8)->GetInstanceID();
    style.m_Hover.m_TextColor = {1, 0, 0, 1};
    const Rectf rect(10, 10, 50, 20);
    BeginEvent(InputEvent::kRepaint, 15, 15);
    // Cleared first, so the 1 expected below can only come from the button drawing under the
    // mouse.
    State().mouseUsed = 0;
    GUI::DoButton(State(), rect, Text("ab"), style);
    EXPECT_EQ(State().mouseUsed, 1);
    ASSERT_EQ(VBO().drawn.size(), 2u);
    EXPECT_EQ(Drawn(1)[0].color, ColorRGBA32(255, 0, 0, 255)) << "the hover look's text colour";
    // Another control holds the mouse: no hover.
    State().global->hotControl = 12345;
    VBO().drawn.clear();
    GUI::DoButton(State(), rect, Text("ab"), style);
    ASSERT_EQ(VBO().drawn.size(), 2u);
    EXPECT_EQ(Drawn(1)[0].color, ColorRGBA32(0, 0, 0, 255));
    // The hot control lives in the shared global state, so it is released again before the fixture
    // is torn down.
    State().global->hotControl = 0;
}
} // namespace

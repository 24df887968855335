// The popup list built on a click: its rows and separators, where it opens, the
// selection's notifications, the two sprite names an atlas may lack, and the fade
// after which the update manager destroys it.
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UIPopupList.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/UpdateManager.h"
#include "runtime/render/CameraRegistry.h"

#include "api/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace widgets_test
{
using game::UILabel;
using game::UIPopupList;
using game::UISprite;
using VE::Vector3;

// Counts OnSelectionChange calls made on the game object it sits on, so a test can tell how often
// the list notified its event receiver, apart from the onSelectionChange delegate. The list is
// handed only the game object, never this type, so the method has to be known to the runtime by
// name, which the registration at the end takes care of.
class SelectionProbe : public VE::RiziBehaviour
{
    // The two arguments repeat the class and the base it derives from; keep them in step with the
    // declaration.
    OBJRT_CLASS(SelectionProbe, VE::RiziBehaviour)

public:
    // Nothing here assigns a first value, ctor() included, so the test's expected counts of 1 and
    // then 2 rest on the runtime handing out objects already zeroed.
    int32_t count;
    // An ordinary member function, not a C++ constructor: the base part is set up only because it
    // is called explicitly here.
    void ctor() { VE::RiziBehaviour::ctor(); }
    // The announced string is ignored; what was selected is checked through the list's own label
    // and getter instead.
    void OnSelectionChange(Ref<System::String>) { ++count; }
};


// Every field a built list's rows, separators, background and highlight end with, one
// line an object (floats exact, in hexadecimal): what building the list leaves behind,
// however it gets there.
std::string Hex(float v)
{
    // Big enough for any float printed this way: the longest finite form, such as
    // -0x1.fffffep+127, takes 16 characters and a terminator.
    char buf[32];
    // Hexadecimal digits give the value without rounding, so two texts match only when the floats
    // do, down to the sign of zero: -0x0p+0 and 0x0p+0 are equal as floats but differ here, and
    // one expected text relies on it. For example 100 prints as 0x1.9p+6 (1.5625 times 64) and -20
    // as -0x1.4p+4.
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}
std::string Hex(const Vector3& v)
{
    // No spaces around the commas: the overloads' output is compared character by character with
    // the stored texts.
    return Hex(v.x) + "," + Hex(v.y) + "," + Hex(v.z);
}
std::string Hex(const VE::Vector2& v)
{
    return Hex(v.x) + "," + Hex(v.y);
}
std::string Hex(const VE::Color& c)
{
    // Alpha comes last, so a fade shows in the fourth number only: 0x0p+0 when a row has just been
    // built, 0x1.6aab68p-3 (about 0.177) one frame later.
    return Hex(c.r) + "," + Hex(c.g) + "," + Hex(c.b) + "," + Hex(c.a);
}
std::string Hex(const VE::Rect& r)
{
    // Left, top or bottom edge as stored, then width and height rather than the far corner: the
    // atlas's "hl" rectangle reads 32, 0, 32, 32.
    return Hex(r.m_XMin) + "," + Hex(r.m_YMin) + "," + Hex(r.m_Width) + "," + Hex(r.m_Height);
}
std::string Hex(const VE::Quaternion& q)
{
    // A widget that is not turned reads 0,0,0,1, as each one does in the expected texts.
    return Hex(q.x) + "," + Hex(q.y) + "," + Hex(q.z) + "," + Hex(q.w);
}

// Writes the list's own position and then one line for each direct child, in child order, adding a
// section for each component the child has. A missing component adds nothing, so its absence is
// checked too: rows cut short have no " box" and lists that are not animated have no " fade to".
// The order and spacing of the pieces are part of the expected texts, so a change here means
// changing them all.
std::string Describe(const Ref<VE::GameObject>& list, const Ref<VE::Material>& atlasMaterial,
                     const Ref<game::UIPanel>& panel)
{
    std::string out;
    Ref<VE::Transform> lt = list->get_transform();
    out += "list " + Hex(lt->get_localPosition()) + "\n";
    // Only direct children are visited; the list keeps its background, highlight, rows and
    // separators side by side at this level.
    for (int32_t i = 0; i < lt->get_childCount(); ++i)
    {
        Ref<VE::GameObject> go = lt->GetChild(i)->get_gameObject();
        Ref<VE::Transform> t = go->get_transform();
        out += U8(go->get_name()) + " layer " + std::to_string(go->get_layer()) + " active " +
               std::to_string(go->get_activeSelf()) + " at " + Hex(t->get_localPosition()) + " turn " +
               Hex(t->get_localRotation()) + " scale " + Hex(t->get_localScale());
        // Looks the component up by the widget base type, which finds labels, plain sprites and
        // sliced sprites alike; the casts further down then pick the sections that fit.
        Ref<game::UIWidget> w = go->GetComponent<game::UIWidget>();
        if (w)
        {
            // The changed flag is what tells the two moments apart for most widgets: 1 straight
            // after the click, 0 once a frame has run. The panel is compared by identity and
            // written as 1 or 0, because a pointer value would differ from run to run. Without an
            // atlas material the sprites read "panel 0" while the labels still read "panel 1".
            out += " depth " + std::to_string(w->get_depth()) + " pivot " +
                   std::to_string(static_cast<int>(w->get_pivot())) + " colour " + Hex(w->get_color()) +
                   " changed " + std::to_string(static_cast<bool>(w->mChanged)) + " panel " +
                   std::to_string(w->mPanel.Raw() == panel.Raw());
        }
        if (Ref<UILabel> l = w.As<UILabel>())
        {
            // The size is in units of the label's scale: "One" measures 1.5 and "Three" 2.5, half
            // a unit a letter, so "One" at scale 20 is 30 wide. A label whose text was never
            // processed prints '<null>' here, which differs from the '' it shows after a frame.
            // The qualified get_material call goes to the base version whatever a label overrides,
            // and only its presence is noted, since labels draw with the font's material and not
            // the atlas's.
            out += " text '" + U8(l->get_text()) + "' effect " + std::to_string(static_cast<int>(l->get_effectStyle())) +
                   " " + Hex(l->get_effectColor()) + " " + Hex(l->get_effectDistance()) + " size " +
                   Hex(l->mSize) + " last scale " + Hex(l->mLastScale) + " processed '" + U8(l->mProcessedText) +
                   "' material " + std::to_string(l->UIWidget::get_material().Raw() != nullptr);
        }
        if (Ref<UISprite> sp = w.As<UISprite>())
        {
            // The name asked for and the sprite found are printed separately, because they part
            // company when the atlas has no such entry: "sprite 'nothing' ... found '-'". The null
            // check on mSprite covers that case. The material is compared with the one the caller
            // passes in, so it reads 0 when the atlas has lost its own.
            out += " sprite '" + U8(sp->mSpriteName) + "' set " + std::to_string(static_cast<bool>(sp->mSpriteSet)) +
                   " found '" + (sp->mSprite ? U8(sp->mSprite->name) : std::string("-")) + "' outer " +
                   Hex(sp->mOuter) + " uv " + Hex(sp->mOuterUV) + " material " +
                   std::to_string(sp->UIWidget::get_material().Raw() == atlasMaterial.Raw());
        }
        // A sliced sprite also passes the sprite cast above, so its line carries both sections.
        // Its last scale lags behind the transform: the plain background has scale 200 by 48 at
        // once, but still reads 100 by 100 here until a frame has run.
        if (Ref<game::UISlicedSprite> ss = w.As<game::UISlicedSprite>())
            out += " inner " + Hex(ss->mInner) + " " + Hex(ss->mInnerUV) + " sliced scale " + Hex(ss->mScale);
        // The box is given both in the row's own units and in the world, which checks the row's
        // scale and place as well. For the plain first row, 9.2 by 1.2 at scale 20 is 184 by 24,
        // and its centre lies at -20 (the list) + 21 (the row) - 10 (half a unit down) = -9.
        if (Ref<VE::BoxCollider> box = go->GetComponent<VE::BoxCollider>())
            out += " box " + Hex(box->get_center()) + " " + Hex(box->get_size()) + " world " +
                   Hex(box->get_bounds().get_center()) + " " + Hex(box->get_bounds().get_size()) + " on " + std::to_string(box->get_enabled());
        // One letter for each callback that is set, or a dash, then the item's text that the row
        // carries as its parameter.
        if (Ref<game::UIEventListener> e = go->GetComponent<game::UIEventListener>())
            out += std::string(" listener ") + (e->onHover ? "h" : "-") + (e->onPress ? "p" : "-") + " '" +
                   U8(e->parameter.As<System::String>()) + "'";
        // Only the target is written; the colour's current value is already in the widget's
        // section. Separators have no such part even in an animated list: they stand at full alpha
        // from the start.
        if (Ref<game::TweenColor> tc = go->GetComponent<game::TweenColor>())
            out += " fade to " + Hex(tc->to);
        // Shows both ends, since the start is shared and the target is not: animated rows all set
        // out from one height, -66 when the list opens above and 0 when it opens below, and part
        // from there.
        if (Ref<game::TweenPosition> tp = go->GetComponent<game::TweenPosition>())
            out += " move " + Hex(tp->from) + " to " + Hex(tp->to);
        out += "\n";
    }
    // Each object's line ends with a newline, the last one too, which is why the expected texts
    // close on a line of their own.
    return out;
}

// Builds the scene each test clicks on: an atlas of three sprites, a root with a panel, and under
// it a control 200 by 40 that carries a sprite and the popup list with the items One, Two and
// Three. A test sets its options, runs a frame so that the new components have started, and then
// calls OnClick directly instead of simulating a touch.
class UIPopupListTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // Read before the next line replaces it, so that TearDown can put back what was there.
        m_SavedWindow = GetWindowRect();
        // A fixed size makes the screen arithmetic repeatable: with the camera of the mid-screen
        // test, whose orthographic size is 640, the 1280 pixels of height match 1280 world units,
        // one to one.
        SetCameraWindowRect(Rectf(0, 0, 720, 1280));
        Ref<VE::Material> mat = MakeMaterial("Atlas");
        // The background has borders of 4 (left) and 6 (bottom); the highlight's inner
        // rectangle starts 2 right and 3 down of its outer one.
        m_Atlas = MakeAtlas(Make("Atlas"), mat,
                            {{"bg", VE::Rect(0, 0, 32, 32), VE::Rect(4, 6, 24, 20)},
                             {"hl", VE::Rect(32, 0, 32, 32), VE::Rect(34, 3, 28, 26)},
                             {"sep", VE::Rect(64, 0, 8, 8), VE::Rect(64, 0, 8, 8)}});
        m_Root = Make("Root");
        m_Root->AddComponent<game::UIPanel>();
        m_Control = Make("Control", m_Root);
        // The scale is the sprite's size here. With the centre pivot set below, the control
        // reaches from (-100, -20) to (100, 20), which is where the expected list positions come
        // from. The list hangs under the root and not under the control, so this scale does not
        // stretch it.
        m_Control->get_transform()->set_localScale(Vector3(200, 40, 1));
        Ref<UISprite> face = m_Control->AddComponent<game::UISlicedSprite>();
        face->set_atlas(m_Atlas);
        face->set_spriteName(Str("bg"));
        face->set_pivot(game::UIWidget::Pivot::Center);
        m_List = m_Control->AddComponent<UIPopupList>();
        m_List->atlas = m_Atlas;
        // The font gets a material of its own, so the labels keep a material when a case takes the
        // atlas's away.
        m_List->font = MakeFont(MakeMaterial("FontMat"));
        m_List->backgroundSprite = Str("bg");
        m_List->highlightSprite = Str("hl");
        m_List->seperatorSprite = Str("sep");
        // The order matters: rows are built in it, and the first item is the one the tests expect
        // to be selected when they set none.
        for (const char* item : {"One", "Two", "Three"})
            m_List->items->Add(Str(item));
    }
    void TearDown() override
    {
        // The base tears the scene down first, while the window still has the size the scene was
        // built for; the old size comes back last.
        WidgetFixture::TearDown();
        SetCameraWindowRect(m_SavedWindow);
    }
    // Looks the open list up by its name among the root's children and returns null when there is
    // none, so tests can also use it to check that nothing was built. The name must match the one
    // the popup list gives its object.
    Ref<VE::GameObject> DropDown()
    {
        Ref<VE::Transform> t = m_Root->get_transform()->Find(Str("Drop-down List"));
        return t ? t->get_gameObject() : nullptr;
    }
    // Collects the list's labels in child order, so index i is the row of item i. A list that was
    // cut short gives fewer entries, and a row may be there without its text, so check the size
    // before indexing.
    objrt::RootedVector<Ref<UILabel>> Labels(const Ref<VE::GameObject>& list)
    {
        objrt::RootedVector<Ref<UILabel>> out;
        Ref<objrt::Array<Ref<UILabel>>> labels = list->GetComponentsInChildren<UILabel>();
        for (int32_t i = 0; i < labels->Length(); ++i)
            out.push_back((*labels)[i]);
        return out;
    }

    // The window's rectangle from before the test, held only between SetUp and TearDown.
    Rectf m_SavedWindow;
    // Kept as a member because the table-driven test removes and restores this atlas's material
    // between cases.
    Ref<game::UIAtlas> m_Atlas;
    Ref<VE::GameObject> m_Root, m_Control;
    // The component under test; it sits on m_Control next to the control's own sprite.
    Ref<UIPopupList> m_List;
};

TEST_F(UIPopupListTest, ThreeRowsTwoSeparatorsAndBoxesAcrossTheList)
{
    // Without the animation the rows stand at their final places when OnClick returns, so the
    // positions can be read without running frames.
    m_List->isAnimated = false;
    Frames(1);
    m_List->OnClick();
    // An assertion that ends the test, as is the next one: everything below reads through the list
    // and would have nothing to read.
    ASSERT_TRUE(m_List->get_isOpen());
    Ref<VE::GameObject> list = DropDown();
    ASSERT_TRUE(list);
    // Opened below: at the control's bottom-left corner.
    EXPECT_EQ(list->get_transform()->get_localPosition(), Vector3(-100, -20, 0));
    objrt::RootedVector<Ref<UILabel>> labels = Labels(list);
    ASSERT_EQ(labels.size(), 3u);
    // Rows at y + 25 for y = -4, -4 - 24, -4 - 48; 3 units towards the camera.
    const float ys[] = {21.0f, -3.0f, -27.0f};
    for (int i = 0; i < 3; ++i)
    {
        const Vector3 p = labels[i]->get_transform()->get_localPosition();
        EXPECT_EQ(p, Vector3(8, ys[i], -3)) << i;
        Ref<VE::BoxCollider> box = labels[i]->get_collider().As<VE::BoxCollider>();
        ASSERT_TRUE(box);
        // The box is measured in the label's own scale of 20. Its 24 units are the row's pitch,
        // text height 20 plus padding 4, so neighbouring boxes meet without a gap.
        EXPECT_FLOAT_EQ(box->get_size().y, 24.0f / 20.0f);
    }
    EXPECT_EQ(U8(labels[2]->get_text()), "Three");
    // The separators above the second and third rows only.
    std::vector<float> separators;
    Ref<objrt::Array<Ref<UISprite>>> sprites = list->GetComponentsInChildren<UISprite>();
    for (int32_t i = 0; i < sprites->Length(); ++i)
        if (U8((*sprites)[i]->get_spriteName()) == "sep")
            separators.push_back((*sprites)[i]->get_transform()->get_localPosition().y);
    // Both lie 15 above the row they belong to: -3 + 15 = 12 and -27 + 15 = -12.
    EXPECT_EQ(separators, (std::vector<float>{12.0f, -12.0f}));
    // Each row and separator lies above everything added before it, one depth apart
    // and above the background and highlight: a row, then the next row and the
    // separator above it.
    std::vector<int32_t> depths;
    for (int32_t i = 0; i < sprites->Length(); ++i)
        if (U8((*sprites)[i]->get_spriteName()) == "sep")
            depths.push_back((*sprites)[i]->get_depth());
    ASSERT_EQ(depths.size(), 2u);
    int32_t under = -1;
    // Finds the highest depth among the sprites that are not separators, meaning the background
    // and the highlight. The search covers the list alone, so the control's own sprite does not
    // count.
    for (int32_t i = 0; i < sprites->Length(); ++i)
        if (U8((*sprites)[i]->get_spriteName()) != "sep")
            under = std::max(under, (*sprites)[i]->get_depth());
    // With the background at 1 and the highlight at 2, under is 2: the rows get 3, 4 and 6 and the
    // separators 5 and 7. The second row takes its depth before the separator above it does, which
    // is why the steps are not even.
    EXPECT_EQ(labels[0]->get_depth(), under + 1);
    EXPECT_EQ(labels[1]->get_depth(), under + 2);
    EXPECT_EQ(labels[2]->get_depth(), under + 4);
    EXPECT_EQ(depths, (std::vector<int32_t>{under + 3, under + 5}));
    // The highlight sits on the selected (first) row.
    EXPECT_EQ(U8(m_List->get_selection()), "One");
    // Compared by identity, not by text, so it must be the very label of the first row.
    EXPECT_EQ(m_List->mHighlightedLabel.Get(), labels[0].Get());
    // A second click closes the list at once (not animated).
    m_List->OnClick();
    EXPECT_FALSE(m_List->get_isOpen());
}

TEST_F(UIPopupListTest, AutoAtMidScreenOpensBelowAndAboveMeetsTheControlsTop)
{
    Ref<VE::GameObject> camObject = Make("Camera");
    // Set back along z so that the control at z 0 lies in front of the camera; with an
    // orthographic view the distance does not change any size.
    camObject->get_transform()->set_position(Vector3(0, 0, -500));
    Ref<VE::Camera> cam = camObject->AddComponent<VE::Camera>();
    cam->set_orthographic(true);
    // Half the height of the view, so it spans 1280 units, the same as the window's pixels.
    cam->set_orthographicSize(640.0f);
    // Only found for its layer: it takes no touches here.
    camObject->AddComponent<game::UICamera>()->set_enabled(false);
    m_List->isAnimated = false;
    Frames(1);
    m_List->OnClick();
    // The control's centre is exactly at half the screen's height here, and the tie goes to
    // opening below.
    EXPECT_EQ(DropDown()->get_transform()->get_localPosition(), Vector3(-100, -20, 0));
    m_List->OnClick();
    Frames(1);
    // A little below the middle of the screen, Auto opens above: the list's bottom
    // edge (its height is 0 down to y, plus the background's bottom border) meets the
    // control's top.
    m_Control->get_transform()->set_localPosition(Vector3(0, -10, 0));
    // At y -10 the control stands at (640 - 10) / 1280 = 0.492 of the screen's height, just under
    // the half, which is enough to turn the list round.
    m_List->OnClick();
    const Vector3 p = DropDown()->get_transform()->get_localPosition();
    EXPECT_EQ(p.x, -100.0f);
    // The control's top is now at -10 + 20 = 10. Only the direction is checked here; the exact
    // height is held to account by the comparison at the end.
    EXPECT_GT(p.y, 10.0f);
    m_List->OnClick();
    Frames(1);
    m_List->position = UIPopupList::Position::Above;
    // Above the middle, where Auto would open below, so the list can only open upwards because of
    // the position set by hand.
    m_Control->get_transform()->set_localPosition(Vector3(0, 10, 0));
    m_List->OnClick();
    // The control moved up by 20, from -10 to 10, and the list must follow by just that: Auto's
    // choice and the explicit Above place it by the same rule.
    EXPECT_EQ(DropDown()->get_transform()->get_localPosition(), p + Vector3(0, 20, 0));
}

TEST_F(UIPopupListTest, APresetIsAnnouncedOnceAtStartAndAnEqualSelectionNotAtAll)
{
    Ref<SelectionProbe> probe = m_Control->AddComponent<SelectionProbe>();
    // The receiver is the control itself, since that is where the probe was added.
    m_List->eventReceiver = m_Control;
    int delegates = 0;
    m_List->onSelectionChange =
        objrt::NewDelegate<UIPopupList::OnSelectionChange>([&](Ref<System::String>) { ++delegates; });
    m_List->textLabel = Make("Shown", m_Root)->AddComponent<UILabel>();
    // Written to the field directly, because set_selection would announce it at once; this way the
    // announcement is left to the component's start.
    m_List->mSelectedItem = Str("Two");
    // The second frame is there to show that the announcement is not repeated.
    Frames(2);
    EXPECT_EQ(delegates, 1);
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(U8(m_List->textLabel->get_text()), "Two");
    m_List->set_selection(Str("Two"));
    EXPECT_EQ(delegates, 1);
    m_List->set_selection(Str("Three"));
    EXPECT_EQ(delegates, 2);
    // Also covers the equal selection above: had it been sent to the receiver, this would read 3.
    EXPECT_EQ(probe->count, 2);
}

TEST_F(UIPopupListTest, AMissingHighlightOrSeparatorLeavesAPartialListTheNextClickCloses)
{
    m_List->isAnimated = false;
    m_List->highlightSprite = Str("nothing");
    Frames(1);
    m_List->OnClick();
    // The list counts as open although building stopped at the highlight, before any row was made.
    // That is what lets the next click close the partial list instead of building a second one.
    EXPECT_TRUE(m_List->get_isOpen());
    EXPECT_TRUE(Labels(DropDown()).empty());
    m_List->OnClick();
    EXPECT_FALSE(m_List->get_isOpen());
    Frames(1);
    m_List->highlightSprite = Str("hl");
    // The highlight is valid again, so building now gets as far as the first separator, the one
    // above the second row.
    m_List->seperatorSprite = Str("nothing");
    m_List->OnClick();
    EXPECT_TRUE(m_List->get_isOpen());
    objrt::RootedVector<Ref<UILabel>> labels = Labels(DropDown());
    // The second row's label is created before its separator is looked up, so it exists, but its
    // text would only have been set afterwards. The third row is never reached.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(U8(labels[0]->get_text()), "One");
    EXPECT_EQ(U8(labels[1]->get_text()), "");
    // Boxes are added once all the rows are made, because they span the finished list; a list cut
    // short therefore has none, not even on its complete first row.
    EXPECT_FALSE(labels[0]->get_collider());
    m_List->OnClick();
    EXPECT_FALSE(m_List->get_isOpen());
    // A list of more items than it builds rows for is refused like an empty one.
    for (int i = 0; i < UIPopupList::kMaxItems; ++i)
        m_List->items->Add(Str("x"));
    m_List->OnClick();
    EXPECT_FALSE(m_List->get_isOpen());
    // No frame has run since the last close, so this also shows that a list closed without
    // animation leaves the root's children at once. The separator is still missing at this point,
    // and a partial list would have counted as open, so the refusal comes before anything is
    // built.
    EXPECT_FALSE(DropDown());
}

// What a click builds, field by field, for lists of each kind: plain, animated with
// scaled text and padding opened above, the selection further down, and lists cut short
// by a missing separator or highlight; then after the frame that starts the new widgets.
TEST_F(UIPopupListTest, ABuiltListsWidgetsEndWithTheirPlacesSizesAndLooks)
{
    // One list to build and the two texts it must produce. All cases run on the same popup list,
    // so each has to give every option; nothing goes back to a default between them.
    struct Case
    {
        // Printed with a failed comparison, to tell which case it came from.
        const char* name;
        bool animated;
        // Multiplies the text's size: 1.5 turns 20 into 30, and with a vertical padding of 5 the
        // rows then stand 35 apart, at 20, -15 and -50.
        float textScale;
        VE::Vector2 padding;
        UIPopupList::Position position;
        // A name the atlas lacks, "nothing" in these cases, stops the building at that point; the
        // same goes for the separator.
        const char* highlight;
        const char* separator;
        // Decides where the highlight ends: 13 above the selected row, so 34 for "One" at 21 in
        // the plain case and -37 for "Three" at -50 in the scaled one. In the case without a
        // separator it is "Two", the row that is left unfinished, and the highlight stays at the
        // origin with its initial scale.
        const char* selected;
        // Takes the atlas's material away for this case only. The list is still built in full, but
        // its sprites end with empty rectangles and no panel.
        bool withoutMaterial;
        // What Describe gives straight after the click, before any frame.
        const char* built;
        // What it gives for the same list one frame later: changed flags mostly cleared, sliced
        // sprites caught up with their scale, and animated rows a little on their way.
        const char* afterFrame;
    };
    // The texts are compared whole, so the line breaks inside the raw strings count. To check a
    // number by hand, multiply the hexadecimal fraction by the power of two: 0x1.5p+4 is 1.3125
    // times 16 = 21, the plain first row's height. In the two animated cases that are cut short or
    // lack a material the same rules hold; the one without a highlight has no fades, because
    // building stops before they are added.
    const Case cases[] = {
        {"plain", false, 1.0f, VE::Vector2(4, 4), UIPopupList::Position::Auto, "hl", "sep", "One", false,
         R"(list -0x1.9p+6,-0x1.4p+4,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x1.8p+2,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+7,0x1.8p+5,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 sprite 'bg' set 1 found 'bg' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1p+2,0x1.8p+2,0x1.8p+4,0x1.4p+4 0x1p-6,0x1.98p-1,0x1.8p-4,0x1.4p-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0
SlicedSprite layer 0 active 1 at -0x1.dp+4,0x1.1p+5,-0x1p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9cp+7,0x1.cp+5,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 changed 1 panel 1 sprite 'hl' set 1 found 'hl' outer 0x1p+5,0x0p+0,0x1p+5,0x1p+5 uv 0x1p-3,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1.1p+5,0x1.8p+1,0x1.cp+4,0x1.ap+4 0x1.1p-3,0x1.8cp-1,0x1.cp-4,0x1.ap-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0
Label layer 0 active 1 at 0x1p+3,0x1.5p+4,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 3 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 text 'One' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'One' material 1 box 0x1.266666p+2,-0x1p-1,-0x1p+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.2p+3,-0x1p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'One'
Label layer 0 active 1 at 0x1p+3,-0x1.8p+1,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 4 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 text 'Two' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'Two' material 1 box 0x1.266666p+2,-0x1p-1,-0x1.4p+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.08p+5,-0x1.1p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'Two'
Sprite layer 0 active 1 at 0x1.4p+2,0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 5 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 sprite 'sep' set 1 found 'sep' outer 0x1p+6,0x0p+0,0x1p+3,0x1p+3 uv 0x1p-2,0x1.ep-1,0x1p-5,0x1p-4 material 1
Label layer 0 active 1 at 0x1p+3,-0x1.bp+4,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 6 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 text 'Three' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.4p+1,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'Three' material 1 box 0x1.266666p+2,-0x1p-1,-0x1.cp+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.c8p+5,-0x1.3p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'Three'
Sprite layer 0 active 1 at 0x1.4p+2,-0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 7 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 sprite 'sep' set 1 found 'sep' outer 0x1p+6,0x0p+0,0x1p+3,0x1p+3 uv 0x1p-2,0x1.ep-1,0x1p-5,0x1p-4 material 1
)",
         R"(list -0x1.9p+6,-0x1.4p+4,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x1.8p+2,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+7,0x1.8p+5,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 sprite 'bg' set 1 found 'bg' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1p+2,0x1.8p+2,0x1.8p+4,0x1.4p+4 0x1p-6,0x1.98p-1,0x1.8p-4,0x1.4p-3 sliced scale 0x1.9p+7,0x1.8p+5,0x1p+0
SlicedSprite layer 0 active 1 at -0x1.dp+4,0x1.1p+5,-0x1p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9cp+7,0x1.cp+5,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 changed 0 panel 1 sprite 'hl' set 1 found 'hl' outer 0x1p+5,0x0p+0,0x1p+5,0x1p+5 uv 0x1p-3,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1.1p+5,0x1.8p+1,0x1.cp+4,0x1.ap+4 0x1.1p-3,0x1.8cp-1,0x1.cp-4,0x1.ap-3 sliced scale 0x1.9cp+7,0x1.cp+5,0x1p+0
Label layer 0 active 1 at 0x1p+3,0x1.5p+4,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 3 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 text 'One' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'One' material 1 box 0x1.266666p+2,-0x1p-1,-0x1p+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.2p+3,-0x1p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'One'
Label layer 0 active 1 at 0x1p+3,-0x1.8p+1,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 4 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 text 'Two' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'Two' material 1 box 0x1.266666p+2,-0x1p-1,-0x1.4p+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.08p+5,-0x1.1p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'Two'
Sprite layer 0 active 1 at 0x1.4p+2,0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 5 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 sprite 'sep' set 1 found 'sep' outer 0x1p+6,0x0p+0,0x1p+3,0x1p+3 uv 0x1p-2,0x1.ep-1,0x1p-5,0x1p-4 material 1
Label layer 0 active 1 at 0x1p+3,-0x1.bp+4,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 6 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 text 'Three' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.4p+1,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'Three' material 1 box 0x1.266666p+2,-0x1p-1,-0x1.cp+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.c8p+5,-0x1.3p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'Three'
Sprite layer 0 active 1 at 0x1.4p+2,-0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 7 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 sprite 'sep' set 1 found 'sep' outer 0x1p+6,0x0p+0,0x1p+3,0x1p+3 uv 0x1p-2,0x1.ep-1,0x1p-5,0x1p-4 material 1
)"},
        {"animated, scaled, above", true, 1.5f, VE::Vector2(3, 5), UIPopupList::Position::Above, "hl", "sep", "Three", false,
         R"(list -0x1.9p+6,0x1.b8p+6,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,-0x1.1p+5,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+7,0x1.5p+5,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x0p+0 changed 1 panel 1 sprite 'bg' set 1 found 'bg' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1p+2,0x1.8p+2,0x1.8p+4,0x1.4p+4 0x1p-6,0x1.98p-1,0x1.8p-4,0x1.4p-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0 fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x0p+0,-0x1.1p+5,0x0p+0 to 0x0p+0,0x1.8p+2,0x0p+0
SlicedSprite layer 0 active 1 at -0x1.ep+4,-0x1.08p+6,-0x1p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9cp+7,0x1.08p+6,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x0p+0 changed 1 panel 1 sprite 'hl' set 1 found 'hl' outer 0x1p+5,0x0p+0,0x1p+5,0x1p+5 uv 0x1p-3,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1.1p+5,0x1.8p+1,0x1.cp+4,0x1.ap+4 0x1.1p-3,0x1.8cp-1,0x1.cp-4,0x1.ap-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0 fade to 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 move -0x1.ep+4,-0x1.08p+6,-0x1p+1 to -0x1.ep+4,-0x1.28p+5,-0x1p+1
Label layer 0 active 1 at 0x1.cp+2,-0x1.08p+6,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.ep+4,0x1.ep+4,0x1.8p+0 depth 3 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x0p+0 changed 1 panel 1 text 'One' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.ep+4,0x1.ep+4,0x1.8p+0 processed 'One' material 1 box 0x1.8cccccp+1,-0x1p-1,-0x1p+0 0x1.8cccccp+2,0x1.2aaaaap+0,0x1p+0 world 0x0p+0,0x1.dp+4,-0x1.2p+2 0x1.74p+7,0x1.18p+5,0x1.8p+0 on 1 listener hp 'One' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1.cp+2,-0x1.08p+6,-0x1.8p+1 to 0x1.cp+2,0x1.4p+4,-0x1.8p+1
Label layer 0 active 1 at 0x1.cp+2,-0x1.08p+6,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.ep+4,0x1.ep+4,0x1.8p+0 depth 4 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x0p+0 changed 1 panel 1 text 'Two' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.ep+4,0x1.ep+4,0x1.8p+0 processed 'Two' material 1 box 0x1.8cccccp+1,-0x1p-1,-0x1.4p+0 0x1.8cccccp+2,0x1.2aaaaap+0,0x1p+0 world 0x0p+0,0x1.dp+4,-0x1.38p+2 0x1.74p+7,0x1.18p+5,0x1.8p+0 on 1 listener hp 'Two' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1.cp+2,-0x1.08p+6,-0x1.8p+1 to 0x1.cp+2,-0x1.ep+3,-0x1.8p+1
Sprite layer 0 active 1 at 0x1.4p+2,0x0p+0,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 5 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 sprite 'sep' set 1 found 'sep' outer 0x1p+6,0x0p+0,0x1p+3,0x1p+3 uv 0x1p-2,0x1.ep-1,0x1p-5,0x1p-4 material 1
Label layer 0 active 1 at 0x1.cp+2,-0x1.08p+6,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.ep+4,0x1.ep+4,0x1.8p+0 depth 6 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x0p+0 changed 1 panel 1 text 'Three' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.4p+1,0x1p+0,0x0p+0 last scale 0x1.ep+4,0x1.ep+4,0x1.8p+0 processed 'Three' material 1 box 0x1.8cccccp+1,-0x1p-1,-0x1.cp+0 0x1.8cccccp+2,0x1.2aaaaap+0,0x1p+0 world 0x0p+0,0x1.dp+4,-0x1.68p+2 0x1.74p+7,0x1.18p+5,0x1.8p+0 on 1 listener hp 'Three' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1.cp+2,-0x1.08p+6,-0x1.8p+1 to 0x1.cp+2,-0x1.9p+5,-0x1.8p+1
Sprite layer 0 active 1 at 0x1.4p+2,-0x1.18p+5,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 7 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 sprite 'sep' set 1 found 'sep' outer 0x1p+6,0x0p+0,0x1p+3,0x1p+3 uv 0x1p-2,0x1.ep-1,0x1p-5,0x1p-4 material 1
)",
         R"(list -0x1.9p+6,0x1.b8p+6,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,-0x1.aeaa7p+4,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+7,0x1.88aac8p+5,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1.6aab68p-3 changed 0 panel 1 sprite 'bg' set 1 found 'bg' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1p+2,0x1.8p+2,0x1.8p+4,0x1.4p+4 0x1p-6,0x1.98p-1,0x1.8p-4,0x1.4p-3 sliced scale 0x1.9p+7,0x1.88aac8p+5,0x1p+0 fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x0p+0,-0x1.1p+5,0x0p+0 to 0x0p+0,0x1.8p+2,0x0p+0
SlicedSprite layer 0 active 1 at -0x1.ep+4,-0x1.e6ea96p+5,-0x1p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9cp+7,0x1.08p+6,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1.6aab68p-3 changed 0 panel 1 sprite 'hl' set 1 found 'hl' outer 0x1p+5,0x0p+0,0x1p+5,0x1p+5 uv 0x1p-3,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1.1p+5,0x1.8p+1,0x1.cp+4,0x1.ap+4 0x1.1p-3,0x1.8cp-1,0x1.cp-4,0x1.ap-3 sliced scale 0x1.9cp+7,0x1.08p+6,0x1p+0 fade to 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 move -0x1.ep+4,-0x1.08p+6,-0x1p+1 to -0x1.ep+4,-0x1.28p+5,-0x1p+1
Label layer 0 active 1 at 0x1.cp+2,-0x1.962a6cp+5,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.ep+4,0x1.ep+4,0x1p+0 depth 3 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1.6aab68p-3 changed 1 panel 1 text 'One' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.ep+4,0x1.ep+4,0x1p+0 processed 'One' material 1 box 0x1.8cccccp+1,-0x1p-1,-0x1p+0 0x1.8cccccp+2,0x1.2aaaaap+0,0x1p+0 world 0x0p+0,0x1.61d594p+5,-0x1p+2 0x1.74p+7,0x1.18p+5,0x1p+0 on 1 listener hp 'One' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1.cp+2,-0x1.08p+6,-0x1.8p+1 to 0x1.cp+2,0x1.4p+4,-0x1.8p+1
Label layer 0 active 1 at 0x1.cp+2,-0x1.c7bfdcp+5,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.ep+4,0x1.ep+4,0x1p+0 depth 4 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1.6aab68p-3 changed 1 panel 1 text 'Two' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.ep+4,0x1.ep+4,0x1p+0 processed 'Two' material 1 box 0x1.8cccccp+1,-0x1p-1,-0x1.4p+0 0x1.8cccccp+2,0x1.2aaaaap+0,0x1p+0 world 0x0p+0,0x1.304024p+5,-0x1.1p+2 0x1.74p+7,0x1.18p+5,0x1p+0 on 1 listener hp 'Two' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1.cp+2,-0x1.08p+6,-0x1.8p+1 to 0x1.cp+2,-0x1.ep+3,-0x1.8p+1
Sprite layer 0 active 1 at 0x1.4p+2,0x0p+0,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 5 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 sprite 'sep' set 1 found 'sep' outer 0x1p+6,0x0p+0,0x1p+3,0x1p+3 uv 0x1p-2,0x1.ep-1,0x1p-5,0x1p-4 material 1
Label layer 0 active 1 at 0x1.cp+2,-0x1.f9554ap+5,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.ep+4,0x1.ep+4,0x1p+0 depth 6 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1.6aab68p-3 changed 1 panel 1 text 'Three' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.4p+1,0x1p+0,0x0p+0 last scale 0x1.ep+4,0x1.ep+4,0x1p+0 processed 'Three' material 1 box 0x1.8cccccp+1,-0x1p-1,-0x1.cp+0 0x1.8cccccp+2,0x1.2aaaaap+0,0x1p+0 world 0x0p+0,0x1.fd557p+4,-0x1.3p+2 0x1.74p+7,0x1.18p+5,0x1p+0 on 1 listener hp 'Three' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1.cp+2,-0x1.08p+6,-0x1.8p+1 to 0x1.cp+2,-0x1.9p+5,-0x1.8p+1
Sprite layer 0 active 1 at 0x1.4p+2,-0x1.18p+5,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 7 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 sprite 'sep' set 1 found 'sep' outer 0x1p+6,0x0p+0,0x1p+3,0x1p+3 uv 0x1p-2,0x1.ep-1,0x1p-5,0x1p-4 material 1
)"},
        {"no separator", false, 1.0f, VE::Vector2(4, 4), UIPopupList::Position::Below, "hl", "nothing", "Two", false,
         R"(list -0x1.9p+6,-0x1.4p+4,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x1.8p+2,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 sprite 'bg' set 1 found 'bg' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1p+2,0x1.8p+2,0x1.8p+4,0x1.4p+4 0x1p-6,0x1.98p-1,0x1.8p-4,0x1.4p-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x0p+0,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 changed 1 panel 1 sprite 'hl' set 1 found 'hl' outer 0x1p+5,0x0p+0,0x1p+5,0x1p+5 uv 0x1p-3,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1.1p+5,0x1.8p+1,0x1.cp+4,0x1.ap+4 0x1.1p-3,0x1.8cp-1,0x1.cp-4,0x1.ap-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0
Label layer 0 active 1 at 0x1p+3,0x1.5p+4,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 3 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 text 'One' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'One' material 1 listener hp 'One'
Label layer 0 active 1 at 0x0p+0,0x0p+0,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 4 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 text '' effect 0 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+0,0x1p+0 size 0x0p+0,0x0p+0,0x0p+0 last scale 0x1p+0,0x1p+0,0x1p+0 processed '<null>' material 1
Sprite layer 0 active 1 at 0x1.4p+2,0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 5 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 sprite 'nothing' set 1 found '-' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1
)",
         R"(list -0x1.9p+6,-0x1.4p+4,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x1.8p+2,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 sprite 'bg' set 1 found 'bg' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1p+2,0x1.8p+2,0x1.8p+4,0x1.4p+4 0x1p-6,0x1.98p-1,0x1.8p-4,0x1.4p-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x0p+0,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 changed 0 panel 1 sprite 'hl' set 1 found 'hl' outer 0x1p+5,0x0p+0,0x1p+5,0x1p+5 uv 0x1p-3,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1.1p+5,0x1.8p+1,0x1.cp+4,0x1.ap+4 0x1.1p-3,0x1.8cp-1,0x1.cp-4,0x1.ap-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0
Label layer 0 active 1 at 0x1p+3,0x1.5p+4,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 3 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 text 'One' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'One' material 1 listener hp 'One'
Label layer 0 active 1 at 0x0p+0,0x0p+0,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 4 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 text '' effect 0 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+0,0x1p+0 size 0x1p+0,0x1p+0,0x0p+0 last scale 0x1.9p+6,0x1.9p+6,0x1p+0 processed '' material 1
Sprite layer 0 active 1 at 0x1.4p+2,0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 5 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 sprite 'nothing' set 1 found '-' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1
)"},
        {"no highlight", true, 1.0f, VE::Vector2(4, 4), UIPopupList::Position::Auto, "nothing", "sep", "One", false,
         R"(list -0x1.9p+6,-0x1.4p+4,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x1.8p+2,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 1 sprite 'bg' set 1 found 'bg' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1p+2,0x1.8p+2,0x1.8p+4,0x1.4p+4 0x1p-6,0x1.98p-1,0x1.8p-4,0x1.4p-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0
Sprite layer 0 active 1 at 0x0p+0,0x0p+0,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 changed 1 panel 1 sprite 'nothing' set 1 found '-' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1
)",
         R"(list -0x1.9p+6,-0x1.4p+4,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x1.8p+2,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 0 panel 1 sprite 'bg' set 1 found 'bg' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1 inner 0x1p+2,0x1.8p+2,0x1.8p+4,0x1.4p+4 0x1p-6,0x1.98p-1,0x1.8p-4,0x1.4p-3 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0
Sprite layer 0 active 1 at 0x0p+0,0x0p+0,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+6,0x1.9p+6,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 changed 0 panel 1 sprite 'nothing' set 1 found '-' outer 0x0p+0,0x0p+0,0x1p+5,0x1p+5 uv 0x0p+0,0x1.8p-1,0x1p-3,0x1p-2 material 1
)"},
        {"an atlas without a material", true, 1.0f, VE::Vector2(4, 4), UIPopupList::Position::Auto, "hl", "sep", "Two", true,
         R"(list -0x1.9p+6,-0x1.4p+4,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x1.8p+2,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+7,0x1p+5,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x0p+0 changed 1 panel 0 sprite 'bg' set 1 found '-' outer 0x0p+0,0x0p+0,0x0p+0,0x0p+0 uv 0x0p+0,0x0p+0,0x0p+0,0x0p+0 material 0 inner 0x0p+0,0x0p+0,0x0p+0,0x0p+0 0x0p+0,0x0p+0,0x0p+0,0x0p+0 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0 fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0
SlicedSprite layer 0 active 1 at -0x1.dp+4,0x0p+0,-0x1p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9cp+7,0x1.cp+5,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x0p+0 changed 1 panel 0 sprite 'hl' set 1 found 'hl' outer 0x0p+0,0x0p+0,0x0p+0,0x0p+0 uv 0x0p+0,0x0p+0,0x0p+0,0x0p+0 material 0 inner 0x0p+0,0x0p+0,0x0p+0,0x0p+0 0x0p+0,0x0p+0,0x0p+0,0x0p+0 sliced scale 0x1.9p+6,0x1.9p+6,0x1p+0 fade to 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 move -0x1.dp+4,0x0p+0,-0x1p+1 to -0x1.dp+4,0x1.4p+3,-0x1p+1
Label layer 0 active 1 at 0x1p+3,0x0p+0,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 3 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x0p+0 changed 1 panel 1 text 'One' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'One' material 1 box 0x1.266666p+2,-0x1p-1,-0x1p+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.ep+4,-0x1p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'One' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1p+3,0x0p+0,-0x1.8p+1 to 0x1p+3,0x1.5p+4,-0x1.8p+1
Label layer 0 active 1 at 0x1p+3,0x0p+0,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 4 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x0p+0 changed 1 panel 1 text 'Two' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'Two' material 1 box 0x1.266666p+2,-0x1p-1,-0x1.4p+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.ep+4,-0x1.1p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'Two' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1p+3,0x0p+0,-0x1.8p+1 to 0x1p+3,-0x1.8p+1,-0x1.8p+1
Sprite layer 0 active 1 at 0x1.4p+2,0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 5 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 0 sprite 'sep' set 1 found 'sep' outer 0x0p+0,0x0p+0,0x0p+0,0x0p+0 uv 0x0p+0,0x0p+0,0x0p+0,0x0p+0 material 0
Label layer 0 active 1 at 0x1p+3,0x0p+0,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 6 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x0p+0 changed 1 panel 1 text 'Three' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.4p+1,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'Three' material 1 box 0x1.266666p+2,-0x1p-1,-0x1.cp+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.ep+4,-0x1.3p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'Three' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1p+3,0x0p+0,-0x1.8p+1 to 0x1p+3,-0x1.bp+4,-0x1.8p+1
Sprite layer 0 active 1 at 0x1.4p+2,-0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 7 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 0 sprite 'sep' set 1 found 'sep' outer 0x0p+0,0x0p+0,0x0p+0,0x0p+0 uv 0x0p+0,0x0p+0,0x0p+0,0x0p+0 material 0
)",
         R"(list -0x1.9p+6,-0x1.4p+4,0x0p+0
SlicedSprite layer 0 active 1 at 0x0p+0,0x1.8p+2,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9p+7,0x1.16aab6p+5,0x1p+0 depth 1 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1.6aab68p-3 changed 1 panel 0 sprite 'bg' set 1 found '-' outer 0x0p+0,0x0p+0,0x0p+0,0x0p+0 uv 0x0p+0,0x0p+0,0x0p+0,0x0p+0 material 0 inner 0x0p+0,0x0p+0,0x0p+0,0x0p+0 0x0p+0,0x0p+0,0x0p+0,0x0p+0 sliced scale 0x1.9p+7,0x1p+5,0x1p+0 fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0
SlicedSprite layer 0 active 1 at -0x1.dp+4,0x1.c55642p+0,-0x1p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.9cp+7,0x1.cp+5,0x1p+0 depth 2 pivot 0 colour 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1.6aab68p-3 changed 1 panel 0 sprite 'hl' set 1 found '-' outer 0x0p+0,0x0p+0,0x0p+0,0x0p+0 uv 0x0p+0,0x0p+0,0x0p+0,0x0p+0 material 0 inner 0x0p+0,0x0p+0,0x0p+0,0x0p+0 0x0p+0,0x0p+0,0x0p+0,0x0p+0 sliced scale 0x1.9cp+7,0x1.cp+5,0x1p+0 fade to 0x1.313132p-1,0x1p+0,0x1.99999ap-3,0x1p+0 move -0x1.dp+4,0x0p+0,-0x1p+1 to -0x1.dp+4,0x1.4p+3,-0x1p+1
Label layer 0 active 1 at 0x1p+3,0x1p+2,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 3 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1.6aab68p-3 changed 0 panel 1 text 'One' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'One' material 1 box 0x1.266666p+2,-0x1p-1,-0x1p+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.ap+4,-0x1p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'One' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1p+3,0x0p+0,-0x1.8p+1 to 0x1p+3,0x1.5p+4,-0x1.8p+1
Label layer 0 active 1 at 0x1p+3,-0x0p+0,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 4 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1.6aab68p-3 changed 0 panel 1 text 'Two' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.8p+0,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'Two' material 1 box 0x1.266666p+2,-0x1p-1,-0x1.4p+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.ep+4,-0x1.1p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'Two' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1p+3,0x0p+0,-0x1.8p+1 to 0x1p+3,-0x1.8p+1,-0x1.8p+1
Sprite layer 0 active 1 at 0x1.4p+2,0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 5 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 0 sprite 'sep' set 1 found '-' outer 0x0p+0,0x0p+0,0x0p+0,0x0p+0 uv 0x0p+0,0x0p+0,0x0p+0,0x0p+0 material 0
Label layer 0 active 1 at 0x1p+3,-0x1p+2,-0x1.8p+1 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.4p+4,0x1.4p+4,0x1p+0 depth 6 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1.6aab68p-3 changed 0 panel 1 text 'Three' effect 1 0x0p+0,0x0p+0,0x0p+0,0x1p+0 0x1p+1,0x1p+1 size 0x1.4p+1,0x1p+0,0x0p+0 last scale 0x1.4p+4,0x1.4p+4,0x1p+0 processed 'Three' material 1 box 0x1.266666p+2,-0x1p-1,-0x1.cp+0 0x1.266666p+3,0x1.333334p+0,0x1p+0 world 0x0p+0,-0x1.1p+5,-0x1.3p+2 0x1.7p+7,0x1.8p+4,0x1p+0 on 1 listener hp 'Three' fade to 0x1p+0,0x1p+0,0x1p+0,0x1p+0 move 0x1p+3,0x0p+0,-0x1.8p+1 to 0x1p+3,-0x1.bp+4,-0x1.8p+1
Sprite layer 0 active 1 at 0x1.4p+2,-0x1.8p+3,0x0p+0 turn 0x0p+0,0x0p+0,0x0p+0,0x1p+0 scale 0x1.eap+8,0x1p+2,0x1p+0 depth 7 pivot 0 colour 0x1p+0,0x1p+0,0x1p+0,0x1p+0 changed 1 panel 0 sprite 'sep' set 1 found '-' outer 0x0p+0,0x0p+0,0x0p+0,0x0p+0 uv 0x0p+0,0x0p+0,0x0p+0,0x0p+0 material 0
)"},
    };
    // Fetched before the loop, since a case may clear the atlas's own reference: this copy is what
    // later cases get back and what Describe compares with.
    Ref<VE::Material> atlasMaterial = m_Atlas->get_spriteMaterial();
    Ref<game::UIPanel> panel = m_Root->GetComponent<game::UIPanel>();
    for (const Case& c : cases)
    {
        // Also undoes the false that the previous case set in order to close its list.
        m_List->isAnimated = c.animated;
        m_List->textScale = c.textScale;
        m_List->padding = c.padding;
        m_List->position = c.position;
        m_List->highlightSprite = Str(c.highlight);
        m_List->seperatorSprite = Str(c.separator);
        // Set through the field, so no case announces a selection or depends on the one before.
        m_List->mSelectedItem = Str(c.selected);
        m_Atlas->material = c.withoutMaterial ? nullptr : atlasMaterial;
        // Lets the widgets already in the scene run a frame with the new settings before the
        // click, so that the description taken next shows only what the click did.
        Frames(1);
        m_List->OnClick();
        // Ends the whole test, not just this case, as there would be no list to describe; the
        // comparisons below only record a failure and let the remaining cases run.
        ASSERT_TRUE(m_List->get_isOpen()) << c.name;
        Ref<VE::GameObject> list = DropDown();
        // Must come before the next frame, which starts the new widgets and changes what is read.
        const std::string built = Describe(list, atlasMaterial, panel);
        Frames(1);
        const std::string afterFrame = Describe(list, atlasMaterial, panel);
        EXPECT_EQ(built, c.built) << c.name;
        EXPECT_EQ(afterFrame, c.afterFrame) << c.name;
        // An animated close would leave the list fading for a while under the name DropDown looks
        // for, so the animation is switched off to have it gone before the next case.
        m_List->isAnimated = false;
        // Closes the list by taking the selection away from the control, a different way in than
        // the second click used elsewhere.
        m_List->OnSelect(false);
        EXPECT_FALSE(m_List->get_isOpen()) << c.name;
        Frames(1);
    }
}

TEST_F(UIPopupListTest, EveryRowCallsTheListBackThroughTheSameTwoDelegatesWithItself)
{
    m_List->isAnimated = false;
    Frames(1);
    m_List->OnClick();
    objrt::RootedVector<Ref<UILabel>> labels = Labels(DropDown());
    ASSERT_EQ(labels.size(), 3u);
    // The first row's listener is the reference for the others. In the first pass of the loop it
    // is compared with itself; rows two and three are the ones that prove the sharing.
    Ref<game::UIEventListener> first = labels[0]->get_gameObject()->GetComponent<game::UIEventListener>();
    for (int i = 0; i < 3; ++i)
    {
        Ref<game::UIEventListener> e = labels[i]->get_gameObject()->GetComponent<game::UIEventListener>();
        ASSERT_TRUE(e);
        // Raw pointers, so this checks for the same delegate object and not merely for two that
        // behave alike. Since all rows share it, the call can only tell them apart by the object
        // it is given.
        EXPECT_EQ(e->onHover.Raw(), first->onHover.Raw()) << i;
        EXPECT_EQ(e->onPress.Raw(), first->onPress.Raw()) << i;
        // The row hovered is highlighted, the row pressed chosen: each call names its row.
        e->OnHover(true);
        EXPECT_EQ(m_List->mHighlightedLabel.Get(), labels[i].Get()) << i;
        // A press chooses the row but leaves the list open, which the loop needs in order to go on
        // to the next row.
        e->OnPress(true);
        EXPECT_EQ(U8(m_List->get_selection()), U8(labels[i]->get_text())) << i;
    }
    // Had a press closed the list, this click would have opened it again and the check below would
    // fail.
    m_List->OnClick();
    EXPECT_FALSE(m_List->get_isOpen());
}

TEST_F(UIPopupListTest, TheClosedListFadesAndTheUpdateManagerDestroysItAfterItsDelay)
{
    Frames(1);
    m_List->OnClick();
    Ref<VE::GameObject> list = DropDown();
    ASSERT_TRUE(list);
    // Leaves the list open for 12 frames, 0.2 s, before it is closed; the animation is left at the
    // component's own setting here, which is to animate.
    Frames(12);
    m_List->OnSelect(false);
    // The list counts as closed as soon as the fade begins, although its object is still alive.
    EXPECT_FALSE(m_List->get_isOpen());
    // The delayed destruction is handed to this manager, so an instance must exist by now; the
    // frames below are what make it act.
    ASSERT_TRUE(game::UpdateManager::S().mInst);
    // Its colliders are off at once; it lives for 0.15 s of real time (9 frames).
    Ref<objrt::Array<Ref<VE::Collider>>> cols = list->GetComponentsInChildren<VE::Collider>();
    // Guards the index on the next line, and shows that the search also returns colliders that are
    // switched off.
    ASSERT_GT(cols->Length(), 0);
    EXPECT_FALSE((*cols)[0]->get_enabled());
    // At 60 frames a second this is 0.1 s, still short of the delay; the six frames after it make
    // 0.2 s, past it. Both checks keep three frames' distance from the ninth, so a frame more or
    // less does not upset them.
    Frames(6);
    // Asks whether the engine object is alive. The reference itself stays set after the
    // destruction, so testing it for null would not show the difference.
    EXPECT_TRUE(VE::Object::op_Implicit(list));
    Frames(6);
    EXPECT_FALSE(VE::Object::op_Implicit(list));
}
}

using namespace objrt::attrs;

// Stands outside the namespace, hence the full name. It describes to the runtime what C++ alone
// does not expose: the probe's names, its field, its constructor function and its message.
OBJRT_REGISTER(widgets_test::SelectionProbe, "WidgetsTests", "SelectionProbe")
{
    using T = widgets_test::SelectionProbe;
    c.Field("count", &T::count, Public);
    // The language never calls ctor() by itself, so the runtime has to be told about it.
    c.Ctor(&T::ctor);
    // The string is the name the list's notification arrives under. Renaming only the C++ method
    // does no harm, but a different string here would leave the probe's count at 0 and fail the
    // preset test.
    c.Method("OnSelectionChange", &T::OnSelectionChange, Public);
}

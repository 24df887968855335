// Selectables in a running loop: the selection states that touches through the event
// system produce and the colours they show, interaction gated by the control's flag and
// the canvas groups above it, and the directional search and explicit links of navigation.
#include "runtime/render/Mesh.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/ui/CanvasBatchMesh.h"
#include "runtime/ui/CanvasGroup.h"
#include "tests/ui_controls/UIControlsTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

namespace ui_test
{
namespace
{
using VE::UI::Navigation;
using VE::UI::Selectable;
using State = Selectable::SelectionState;

const VE::Color kSelectableWhite{1, 1, 1, 1};
const VE::Color kHighlighted{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
const VE::Color kSelectablePressed{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
const VE::Color kDisabled{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};

class SelectableTest : public UIControlsTest
{
protected:
    // A canvas group with these stored flags, as loading leaves them, then told to the subtree.
    ::CanvasGroup* Group(::GameObject* gameObject, bool interactable, bool ignoreParentGroups)
    {
        ::CanvasGroup* group = AddNative<::CanvasGroup>(gameObject);
        DynamicArray<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToMemory(*group, bytes, 0);
        bytes[bytes.Size() - 4] = interactable;
        bytes[bytes.Size() - 2] = ignoreParentGroups;
        ReadObjectFromMemory(*group, bytes, 0);
        group->NotifyChanged();
        return group;
    }
    Ref<Selectable> Nav(const char* name, float x, float y, Navigation::Mode mode = Navigation::Mode::Automatic)
    {
        Ref<Selectable> sel = Control<Selectable>(name, x, y, 20, 20);
        Navigation nav = Navigation::get_defaultNavigation();
        nav.m_Mode = mode;
        sel->set_navigation(nav);
        return sel;
    }
};

TEST_F(SelectableTest, TouchesWalkTheStatesAndTheTargetGraphicFadesToEachColour)
{
    Ref<Selectable> sel = Control<Selectable>("sel");
    Frame();
    ASSERT_TRUE(sel->get_targetGraphic());
    EXPECT_TRUE(ColorNear(Shown(sel->get_targetGraphic()), kSelectableWhite)) << "shown at once on enable";
    EXPECT_EQ(Selectable::get_allSelectables()->get_Count(), 1);

    // Down: entered, pressed and selected.
    Down(0, 0);
    Frame();
    EXPECT_TRUE(sel->get_isPointerInside());
    EXPECT_TRUE(sel->get_isPointerDown());
    EXPECT_TRUE(sel->get_hasSelection());
    EXPECT_EQ(sel->get_currentSelectionState(), State::Pressed);
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), sel->get_gameObject());
    // The fade takes 0.1 seconds of unscaled time, so a stopped clock does not hold it.
    VE::Time::set_timeScale(0.0f);
    Frame(7);
    EXPECT_TRUE(ColorNear(Shown(sel->get_targetGraphic()), kSelectablePressed));

    // Up inside, then the touch's exit: still highlighted, as it is still selected.
    Up(0, 0);
    Frame();
    EXPECT_FALSE(sel->get_isPointerInside());
    EXPECT_EQ(sel->get_currentSelectionState(), State::Highlighted);
    Frame(7);
    EXPECT_TRUE(ColorNear(Shown(sel->get_targetGraphic()), kHighlighted));

    // Deselected after the exit: normal.
    m_System->SetSelectedGameObject(nullptr);
    EXPECT_EQ(sel->get_currentSelectionState(), State::Normal);
    Frame(7);
    EXPECT_TRUE(ColorNear(Shown(sel->get_targetGraphic()), kSelectableWhite));

    // Disabled: white again at once.
    sel->set_enabled(false);
    EXPECT_TRUE(ColorNear(Shown(sel->get_targetGraphic()), kSelectableWhite));
    EXPECT_EQ(Selectable::get_allSelectables()->get_Count(), 0);
}

TEST_F(SelectableTest, ANonInteractableControlShowsTheDisabledColourTimesTheMultiplierAndIsNotSelected)
{
    Ref<Selectable> sel = Control<Selectable>("sel");
    VE::UI::ColorBlock colors = sel->get_colors();
    colors.m_FadeDuration = 0.0f;
    sel->set_colors(colors);
    sel->set_interactable(false);
    Frame();
    EXPECT_TRUE(ColorNear(Shown(sel->get_targetGraphic()), kDisabled));
    Down(0, 0);
    Frame();
    EXPECT_TRUE(sel->get_isPointerDown());
    EXPECT_FALSE(sel->get_hasSelection());
    EXPECT_FALSE(m_System->get_currentSelectedGameObject());
    EXPECT_TRUE(ColorNear(Shown(sel->get_targetGraphic()), kDisabled));
    Up(0, 0);
    Frame();

    // A multiplier of 2 doubles all four channels, alpha included.
    colors.m_ColorMultiplier = 2.0f;
    sel->set_colors(colors);
    EXPECT_TRUE(ColorNear(Shown(sel->get_targetGraphic()), kDisabled * 2.0f));
    sel->set_interactable(true);
    EXPECT_TRUE(ColorNear(Shown(sel->get_targetGraphic()), VE::Color{2, 2, 2, 2}));
}

TEST_F(SelectableTest, CanvasGroupsAboveGateInteractionUnlessALevelIgnoresItsParents)
{
    ::GameObject* outer = UI("outer", m_Canvas, 640, 960);
    ::GameObject* middle = UI("middle", outer, 640, 960);
    Ref<Selectable> sel = Control<Selectable>("sel", 0, 0, 100, 100, middle);
    Frame();
    EXPECT_TRUE(sel->IsInteractable());

    // Two levels up.
    Group(outer, false, false);
    EXPECT_FALSE(sel->IsInteractable());
    Down(0, 0);
    Frame();
    EXPECT_FALSE(m_System->get_currentSelectedGameObject()) << "not selected by a press";
    Up(0, 0);
    Frame();

    // A group between that ignores its parents shields the control.
    Group(middle, true, true);
    EXPECT_TRUE(sel->IsInteractable());
}

TEST_F(SelectableTest, NavigationFindsTheBestCandidateAheadAndFollowsExplicitLinks)
{
    Ref<Selectable> origin = Nav("origin", 0, 0);
    Ref<Selectable> far = Nav("far", 200, 0);
    Ref<Selectable> nearer = Nav("near", 100, 0);
    Ref<Selectable> side = Nav("side", 0, 150);
    Nav("unreachable", -100, 0, Navigation::Mode::None);
    Frame();
    EXPECT_EQ(origin->FindSelectableOnRight(), nearer) << "nearer wins";
    EXPECT_EQ(origin->FindSelectableOnUp(), side);
    EXPECT_FALSE(origin->FindSelectableOnLeft()) << "mode None is never a target";
    EXPECT_FALSE(side->FindSelectableOnUp()) << "nothing ahead";
    EXPECT_EQ(nearer->FindSelectableOnRight(), far);

    // Two candidates straight ahead at 1 and 2 units score 1 and 0.5.
    EXPECT_EQ(origin->FindSelectable(VE::Vector3{1, 0, 0}), nearer);

    // Vertical mode enables only up and down; Explicit only its links.
    Navigation nav = Navigation::get_defaultNavigation();
    nav.m_Mode = Navigation::Mode::Vertical;
    origin->set_navigation(nav);
    EXPECT_FALSE(origin->FindSelectableOnRight());
    EXPECT_EQ(origin->FindSelectableOnUp(), side);
    nav.m_Mode = Navigation::Mode::Explicit;
    nav.m_SelectOnLeft = far;
    origin->set_navigation(nav);
    EXPECT_FALSE(origin->FindSelectableOnRight());
    EXPECT_FALSE(origin->FindSelectableOnUp());
    EXPECT_EQ(origin->FindSelectableOnLeft(), far);

    // A move event selects the target through the event system; None changes nothing.
    Ref<ES::AxisEventData> move = objrt::New<ES::AxisEventData>(m_System);
    move->set_moveDir(ES::MoveDirection::Left);
    origin->OnMove(move);
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), far->get_gameObject());
    move->set_moveDir(ES::MoveDirection::None);
    far->OnMove(move);
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), far->get_gameObject());

    // A destroyed link is ignored.
    DestroyObjectImmediate(Native(far));
    move->set_moveDir(ES::MoveDirection::Left);
    origin->OnMove(move);
    EXPECT_FALSE(m_System->get_currentSelectedGameObject());
}

// Stored colours may hold NaN: the tint reaches the canvas renderer as it is, and the
// canvas's batch shows such a channel as 0 beside the finite ones, clamped.
TEST_F(SelectableTest, ANaNTintChannelDrawsAsZeroInTheCanvasBatch)
{
    Ref<Selectable> sel = Control<Selectable>("nan");
    VE::UI::ColorBlock colors = sel->get_colors();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    colors.m_NormalColor = VE::Color{nan, 0.5f, 2.0f, nan};
    colors.m_FadeDuration = 0;
    sel->set_colors(colors);
    Frame(2);
    EXPECT_TRUE(std::isnan(Shown(sel->get_targetGraphic()).r));

    auto* canvas = static_cast<::Canvas*>(m_Canvas->FindComponentOfExactClass(::Canvas::kClassID));
    ASSERT_NE(canvas, nullptr);
    canvas->PrepareBatches();
    CanvasBatchTable& table = canvas->GetBatchTable();
    ASSERT_TRUE(table.count(0));
    Mesh& mesh = *table[0].mesh;
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    std::vector<ColorRGBAf> shown(4);
    mesh.GetColors(shown.data());
    for (const ColorRGBAf& c : shown)
    {
        EXPECT_EQ(c.r, 0.0f);
        EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6f);
        EXPECT_EQ(c.b, 1.0f);
        EXPECT_EQ(c.a, 0.0f);
    }
}

TEST_F(SelectableTest, SelectWithoutACurrentEventSystemDoesNothing)
{
    Ref<Selectable> sel = Control<Selectable>("sel");
    Frame();
    sel->Select();
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), sel->get_gameObject());
    m_System->SetSelectedGameObject(nullptr);
    ES::EventSystem::set_current(nullptr);
    sel->Select();
    EXPECT_FALSE(sel->get_hasSelection());
}
} // namespace
} // namespace ui_test

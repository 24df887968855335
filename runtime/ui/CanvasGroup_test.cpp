#include "runtime/ui/CanvasGroup.h"

#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/render/culling/OcclusionPortal.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/ui/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The listeners answer a registered component class without messages of its own: the
// mesh filter's id (33) would hand them its handlers, which take them for mesh filters.
constexpr int kListenerClass = OcclusionPortal::kClassID;

std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

void Record(Object* receiver, int, MessageData&)
{
    GameObject* gameObject = static_cast<Component*>(receiver)->GetGameObjectPtr();
    Heard().push_back(gameObject ? gameObject->GetName() : "");
}

class CanvasGroupTest : public canvas_test::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        objects_test::RebuildMessageRegistry(
            [] { RegisterMessageHandler(kListenerClass, kOnCanvasGroupChanged, &Record, 0); });
        Heard().clear();
    }

    GameObject* Node(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = NewObject(name, Vector3f(0, 0, 0));
        gameObject->AddComponentInternal(objects_test::RecordingComponent::Create(kListenerClass, name));
        if (parent)
            gameObject->GetTransformComponent()->SetParent(parent->GetTransformComponent());
        return gameObject;
    }

    // A group with these stored settings, as loading would leave it (then checked).
    static CanvasGroup* Group(GameObject& gameObject, float alpha, bool ignoreParents = false, bool enabled = true)
    {
        CanvasGroup* group = Add<CanvasGroup>(gameObject);
        DynamicArray<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToMemory(*group, bytes, 0);
        // The tail: alpha, interactable, blocks raycasts, ignore parent groups, padding.
        uint8_t* tail = bytes.begin() + bytes.Size() - 8;
        std::memcpy(tail, &alpha, sizeof(alpha));
        tail[6] = ignoreParents ? 1 : 0;
        ReadObjectFromMemory(*group, bytes, 0);
        group->CheckConsistency();
        if (!enabled)
            group->SetEnabled(false);
        return group;
    }
};
}

TEST_F(CanvasGroupTest, StoredFormAndTheAlphaClamp)
{
    GameObject* holder = Node("holder");
    CanvasGroup* group = Add<CanvasGroup>(*holder);
    DynamicArray<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToMemory(*group, bytes, 0);
    const uint8_t expected[8] = {0x00, 0x00, 0x80, 0x3F, 1, 1, 0, 0};
    ASSERT_GE(bytes.Size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.begin() + bytes.Size() - 8, expected, 8), 0);

    const struct
    {
        float stored, checked;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(Group(*Node("g"), c.stored)->GetAlpha(), c.checked) << c.stored;
}

TEST_F(CanvasGroupTest, GroupAlphaMultipliesEnabledGroupsUpToTheStop)
{
    // canvas (0.5) > panel (0.5) > element: the renderer's walk stops at the canvas.
    GameObject* canvas = Node("canvas");
    GameObject* panel = Node("panel", canvas);
    GameObject* element = Node("element", panel);
    Group(*canvas, 0.5f);
    Group(*panel, 0.5f);
    canvas->Activate();
    Transform* canvasTransform = canvas->GetTransformComponent();
    float rendererWalk = GetGroupAlpha(element->GetTransformComponent(), canvasTransform, 1.0f);
    float canvasWalk = GetGroupAlpha(canvasTransform, nullptr, 1.0f);
    EXPECT_FLOAT_EQ(rendererWalk, 0.5f);
    EXPECT_FLOAT_EQ(canvasWalk, 0.5f);
    EXPECT_FLOAT_EQ(rendererWalk * canvasWalk, 0.25f);

    // A disabled group contributes nothing; an enabled one on an inactive object still does.
    GameObject* off = Node("off", element);
    Group(*off, 0.1f, false, false);
    GameObject* inactive = Node("inactive", off);
    Group(*inactive, 0.5f);
    inactive->SetActive(0);
    EXPECT_FLOAT_EQ(GetGroupAlpha(inactive->GetTransformComponent(), canvasTransform, 1.0f), 0.25f);

    // Ignoring parent groups ends the walk and drops the start value (a parent canvas's alpha).
    GameObject* nested = Node("nested", element);
    GameObject* ignoring = Node("ignoring", element);
    nested->GetTransformComponent()->SetParent(ignoring->GetTransformComponent());
    Group(*ignoring, 0.8f, true);
    EXPECT_FLOAT_EQ(GetGroupAlpha(nested->GetTransformComponent(), canvasTransform, 0.5f), 0.8f);
    EXPECT_FLOAT_EQ(GetGroupAlpha(nested->GetTransformComponent(), ignoring->GetTransformComponent(), 0.5f), 0.5f);
}

TEST_F(CanvasGroupTest, ChangesAreAnnouncedToTheSubtreeWhileActive)
{
    GameObject* root = Node("root");
    root->Activate();
    GameObject* child = Node("child");
    Node("grandchild", child);
    CanvasGroup* group = Group(*child, 1.0f);
    child->Activate();
    Heard().clear();

    // Moving the group's subtree to a new parent announces it through the subtree.
    child->GetTransformComponent()->SetParent(root->GetTransformComponent());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"child", "grandchild"}));

    // Disabling announces; an inactive group announces nothing.
    Heard().clear();
    group->SetEnabled(false);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"child", "grandchild"}));
    Heard().clear();
    child->SetActive(0);
    group->NotifyChanged();
    EXPECT_TRUE(Heard().empty());
}

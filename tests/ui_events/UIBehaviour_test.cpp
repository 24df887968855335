// The UI behaviour base in a running player loop: the engine's UI messages reach the
// overrides of a derived component by name, and the two queries follow the
// component's and its game object's state.
#include "api/Textures.h"
#include "api/ui/eventsystems/UIBehaviour.h"
#include "runtime/objects/MessageRegistry.h"
#include "tests/ui_events/UIEventsTestSupport.h"

namespace ui_test
{
class MessageProbe : public VE::EventSystems::UIBehaviour
{
    OBJRT_CLASS(MessageProbe, VE::EventSystems::UIBehaviour)

public:
    void ctor() { UIBehaviour::ctor(); }
    void OnCanvasHierarchyChanged() override { Seen().push_back("OnCanvasHierarchyChanged"); }
    void OnCanvasGroupChanged() override { Seen().push_back("OnCanvasGroupChanged"); }
    void OnRectTransformDimensionsChange() override { Seen().push_back("OnRectTransformDimensionsChange"); }
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::MessageProbe, "UITests", "MessageProbe")
{
    c.Ctor(&ui_test::MessageProbe::ctor);
}

namespace ui_test
{
namespace
{
class UIBehaviourTest : public UIEventsTest
{
};

TEST_F(UIBehaviourTest, TheCanvasMessagesReachTheOverridesByName)
{
    ::GameObject* holder = NewObject("holder");
    Add<MessageProbe>(holder);
    for (ComponentMessage* message :
         {&kOnCanvasHierarchyChanged, &kOnCanvasGroupChanged, &kOnRectTransformDimensionsChange})
    {
        MessageData none;
        holder->BroadcastToComponents(*message, none);
    }
    EXPECT_EQ(Seen(), (std::vector<std::string>{"OnCanvasHierarchyChanged", "OnCanvasGroupChanged",
                                                "OnRectTransformDimensionsChange"}));
}

TEST_F(UIBehaviourTest, IsActiveNeedsAnEnabledComponentOnAnActiveObjectAndIsDestroyedFollowsTheEngineObject)
{
    ::GameObject* holder = NewObject("holder");
    Ref<MessageProbe> probe = Add<MessageProbe>(holder);
    EXPECT_TRUE(probe->IsActive());
    probe->set_enabled(false);
    EXPECT_FALSE(probe->IsActive());
    probe->set_enabled(true);
    Script(holder)->SetActive(false);
    EXPECT_FALSE(probe->IsActive());
    EXPECT_FALSE(probe->IsDestroyed());
    VE::Object::DestroyImmediate(probe);
    EXPECT_TRUE(probe->IsDestroyed());
}

// This program does not build textures: a script's new texture is a placeholder,
// refused with the managed error instead of being written into as a texture.
TEST_F(UIBehaviourTest, ATextureWhereTexturesAreNotBuiltIsRefused)
{
    EXPECT_THROW(objrt::New<VE::Texture2D>(4, 4), objrt::ManagedException);
    EXPECT_THROW(objrt::New<VE::Texture2D>(8, 8), objrt::ManagedException);
}
} // namespace
} // namespace ui_test

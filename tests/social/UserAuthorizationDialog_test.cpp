// The user authorization dialog in the shell's GUI scene: the GUI dispatcher makes it
// for a pending request, its Start places the window (and refuses on a screen smaller
// than the window), its buttons' answers reach the engine, and the first GUI event
// after the answer removes it.
#include "api/GUILayoutEntries.h"
#include "api/GUILayoutUtility.h"
#include "api/UserAuthorizationDialog.h"
#include "runtime/player/InputEvent.h"
#include "objrt/icalls.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/UserAuthorization.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/imgui/GUIShellSceneTestSupport.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using VantaEngine::UserAuthorizationDialog;

std::vector<std::string> g_Replies;

// The engine's answer, recorded on its way.
void RecordReply(bool reply, bool remember)
{
    g_Replies.push_back(std::string(reply ? "true" : "false") + (remember ? " remember" : ""));
    GetUserAuthorizationState().ReplyToRequest(reply, remember);
}

class UserAuthorizationDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The built-in resources hold the dialog's script (row 11999) and its icon.
        AddClassRegistration(&RegisterGraphicsClasses);
        // The window's text is measured with the built-in font.
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterTextClasses);
        m_Shell.Start(false);
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        GetUserAuthorizationState() = UserAuthorizationState();
        objrt::icalls::Add("VantaEngine.Application::ReplyToUserAuthorizationRequest", &RecordReply);
        g_Replies.clear();
        m_Registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll"});
        m_Registry->PostLoad(0);
        Object* script = GetBuiltinResourceStore().GetResource(RiziScript::kClassID, "UserAuthorizationDialog");
        ASSERT_NE(script, nullptr);
        // Listed by the script registry, as a build's global managers list it.
        m_Registry->EditScripts().insert(PPtr<RiziScriptReference>::FromInstanceID(script->GetInstanceID()));
        ASSERT_EQ(FindRiziScriptByClassName("UserAuthorizationDialog"), script);
    }
    void TearDown() override
    {
        if (Object* holder = Object::FindByInstanceID(m_Holder))
            DestroyObjectImmediate(holder);
        if (Object* dialog = Object::FindByInstanceID(GetUserAuthorizationState().GetDialogInstanceID()))
            DestroyObjectImmediate(dialog);
        GetUserAuthorizationState() = UserAuthorizationState();
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        assets_test::UnloadBuiltinResources();
        m_Shell.Stop();
    }

    // A request, then frames (each with its repaint, a GUI event) until the dialog started.
    UserAuthorizationDialog* Show(int width, int height)
    {
        gui_test::GUIShellScene::SetScreen(width, height);
        EXPECT_TRUE(GetUserAuthorizationState().RegisterRequest(kUserAuthorizationWebCam, nullptr));
        for (int i = 0; i < 3; ++i)
            Frame();
        return Dialog();
    }
    // The dialog on a game object of its own, started by the next frame.
    UserAuthorizationDialog* StartOnItsOwn(int width, int height)
    {
        gui_test::GUIShellScene::SetScreen(width, height);
        GameObject* holder = objects_test::NewGameObjectWithTransform("dialog");
        m_Holder = holder->GetInstanceID();
        holder->Activate();
        std::string error;
        auto* added = static_cast<RiziBehaviour*>(AddComponentWithRequirements(
            *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(UserAuthorizationDialog::StaticClass()),
            &error));
        EXPECT_NE(added, nullptr) << error;
        Frame();
        return added ? static_cast<UserAuthorizationDialog*>(added->GetInstance()) : nullptr;
    }
    static UserAuthorizationDialog* Dialog()
    {
        auto* dialog = dynamic_cast<GameObject*>(
            Object::FindByInstanceID(GetUserAuthorizationState().GetDialogInstanceID()));
        if (!dialog)
            return nullptr;
        auto* behaviour = static_cast<RiziBehaviour*>(dialog->FindComponentOfExactClass(kClassRiziBehaviour));
        return behaviour ? static_cast<UserAuthorizationDialog*>(behaviour->GetInstance()) : nullptr;
    }
    void Frame()
    {
        m_Shell.Player().Frame(1);
        GetGUIDispatcher().Repaint();
    }

    vanta::test::TempDir m_Dir;
    gui_test::GUIShellScene m_Shell;
    RiziManager* m_Registry = nullptr;
    InstanceID m_Holder = 0;
};

TEST_F(UserAuthorizationDialogTest, StartCentresTheWindowOrRefusesOnASmallScreen)
{
    const struct
    {
        int width, height;
        float x, y;
        bool refused;
    } cases[] = {{1024, 768, 320, 307, false}, {385, 155, 0, 0, false}, {384, 768, 0, 307, true},
                 {1024, 154, 320, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        vanta::test::LogCapture log;
        UserAuthorizationDialog* dialog = StartOnItsOwn(c.width, c.height);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->warningIcon);
        EXPECT_EQ(objrt::ToUtf8(dialog->warningIcon->get_name()), "WarningSign.psd");
        EXPECT_EQ(dialog->warningIcon->get_width(), 8);
        EXPECT_EQ(dialog->windowRect.m_XMin, c.x);
        EXPECT_EQ(dialog->windowRect.m_YMin, c.y);
        EXPECT_EQ(dialog->windowRect.m_Width, 385.0f);
        EXPECT_EQ(dialog->windowRect.m_Height, 155.0f);
        int errors = 0;
        for (const auto& message : log.Messages())
            errors += message.text.rfind("Screen is to small to display authorization dialog. Authorization denied.", 0) == 0;
        EXPECT_EQ(errors, c.refused ? 1 : 0);
        EXPECT_EQ(g_Replies, c.refused ? std::vector<std::string>{"false"} : std::vector<std::string>{});
        DestroyObjectImmediate(Object::FindByInstanceID(m_Holder));
        m_Holder = 0;
        g_Replies.clear();
    }
}

TEST_F(UserAuthorizationDialogTest, EachButtonAnswersAndTheNextEventRemovesTheDialog)
{
    const struct
    {
        void (UserAuthorizationDialog::*press)();
        const char* reply;
    } cases[] = {{&UserAuthorizationDialog::AlwaysAllowForThisSite, "true remember"},
                 {&UserAuthorizationDialog::Allow, "true"},
                 {&UserAuthorizationDialog::Deny, "false"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reply);
        UserAuthorizationDialog* dialog = Show(1024, 768);
        ASSERT_NE(dialog, nullptr);
        const InstanceID holder = GetUserAuthorizationState().GetDialogInstanceID();
        auto* object = dynamic_cast<GameObject*>(Object::FindByInstanceID(holder));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetHideFlags(), 1);
        EXPECT_EQ(GetUserAuthorizationState().GetPendingMask(), kUserAuthorizationWebCam);
        (dialog->*c.press)();
        EXPECT_EQ(g_Replies, std::vector<std::string>{c.reply});
        EXPECT_EQ(GetUserAuthorizationState().GetPendingMask(), 0);
        // The dialog stays until the next GUI event.
        EXPECT_NE(Object::FindByInstanceID(holder), nullptr);
        Frame();
        EXPECT_EQ(Object::FindByInstanceID(holder), nullptr);
        EXPECT_EQ(GetUserAuthorizationState().GetDialogInstanceID(), 0);
        g_Replies.clear();
    }
}

// A press and a release at a point of the screen, one frame each.
InputEvent Mouse(int type, float x, float y)
{
    InputEvent event;
    event.type = type;
    event.mousePositionX = x;
    event.mousePositionY = y;
    return event;
}

TEST_F(UserAuthorizationDialogTest, TappingTheDrawnButtonsAnswersTheRequest)
{
    const char* replies[] = {"false", "true remember", "true"};
    for (int button = 0; button < 3; ++button)
    {
        SCOPED_TRACE(replies[button]);
        UserAuthorizationDialog* dialog = Show(1024, 768);
        ASSERT_NE(dialog, nullptr);
        // The window keeps its place; its laid-out root holds the message row and, after
        // a flexible space, the row of the three buttons (with a flexible space and a
        // 5-pixel space between them).
        EXPECT_EQ(dialog->windowRect.m_XMin, 320.0f);
        EXPECT_EQ(dialog->windowRect.m_YMin, 307.0f);
        objrt::Ref<VantaEngine::GUILayoutUtility::LayoutCache> cache = nullptr;
        ASSERT_TRUE(VantaEngine::GUILayoutUtility::S().storedWindows->TryGetValue(0, cache));
        objrt::Ref<VantaEngine::GUILayoutGroup> root = cache->topLevel;
        ASSERT_EQ(root->entries->get_Count(), 5);
        auto row = root->entries->get_Item(3).Cast<VantaEngine::GUILayoutGroup>();
        ASSERT_TRUE(row);
        ASSERT_EQ(row->entries->get_Count(), 5);
        const VantaEngine::Rect deny = row->entries->get_Item(0)->rect;
        const VantaEngine::Rect always = row->entries->get_Item(2)->rect;
        const VantaEngine::Rect allow = row->entries->get_Item(4)->rect;
        EXPECT_LT(deny.get_xMax(), always.m_XMin) << "Deny at the left, the others at the right";
        EXPECT_NEAR(allow.m_XMin - always.get_xMax(), 5.0f, 4.0f) << "with 5 pixels (and margins) between";
        EXPECT_LE(allow.get_xMax(), 385.0f);
        const VantaEngine::Rect hit = button == 0 ? deny : button == 1 ? always : allow;
        const float x = dialog->windowRect.m_XMin + hit.get_center().x;
        const float y = dialog->windowRect.m_YMin + hit.get_center().y;
        const InstanceID holder = GetUserAuthorizationState().GetDialogInstanceID();
        GetInputEventQueue().Post(Mouse(InputEvent::kMouseDown, x, y));
        Frame();
        GetInputEventQueue().Post(Mouse(InputEvent::kMouseUp, x, y));
        Frame();
        EXPECT_EQ(g_Replies, std::vector<std::string>{replies[button]});
        Frame();
        EXPECT_EQ(Object::FindByInstanceID(holder), nullptr) << "removed by the next GUI event";
        g_Replies.clear();
    }
}
} // namespace

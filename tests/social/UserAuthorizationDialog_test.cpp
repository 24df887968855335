// The user authorization dialog in the shell's GUI scene: the GUI dispatcher makes it
// for a pending request, its Start places the window (and refuses on a screen smaller
// than the window), its buttons' answers reach the engine, and the first GUI event
// after the answer removes it. On OpenGL ES 2 and 3 over EGL, the window is drawn where
// it was placed.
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
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/imgui/GUIClip.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/render/GUITexture.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using VantaEngine::UserAuthorizationDialog;

// Shared by the whole process and not part of the fixture, so SetUp empties it and each loop that
// checks it clears it before the next case. Leftover entries would break the exact comparisons.
std::vector<std::string> g_Replies;

// The engine's answer, recorded on its way.
void RecordReply(bool reply, bool remember)
{
    // The two flags become one word or two: reply true with remember true gives "true remember",
    // reply false with remember false gives "false".
    g_Replies.push_back(std::string(reply ? "true" : "false") + (remember ? " remember" : ""));
    // The answer is passed on as well as recorded. The tests expect the pending mask to drop to
    // zero after a press, which recording alone would not bring about.
    GetUserAuthorizationState().ReplyToRequest(reply, remember);
}

// Brings up a shell with the built-in resources and a script registry. A test gets its dialog in
// one of two ways: Show goes through a pending request and the dispatcher, while StartOnItsOwn
// attaches the behaviour directly, so no request or dispatcher takes part.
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
        // The authorization state is reached through a global accessor and outlives a test, so it
        // is reset here and again in TearDown. A request or dialog ID left by one test would
        // otherwise show up in the next.
        GetUserAuthorizationState() = UserAuthorizationState();
        // The dialog answers through this internal call. Putting RecordReply behind it lets the
        // tests see the flags the dialog really sent.
        objrt::icalls::Add("VantaEngine.Application::ReplyToUserAuthorizationRequest", &RecordReply);
        g_Replies.clear();
        // TearDown finds the registry through GetRiziManagerPtr and not through this pointer,
        // because the demo test destroys this one and loads another in its place.
        m_Registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll"});
        m_Registry->PostLoad(0);
        Object* script = GetBuiltinResourceStore().GetResource(RiziScript::kClassID, "UserAuthorizationDialog");
        ASSERT_NE(script, nullptr);
        // Listed by the script registry, as a build's global managers list it.
        m_Registry->EditScripts().insert(PPtr<RiziScriptReference>::FromInstanceID(script->GetInstanceID()));
        // Checks the lookup by class name before a test depends on it, so a registry problem fails
        // here and not later as a missing dialog.
        ASSERT_EQ(FindRiziScriptByClassName("UserAuthorizationDialog"), script);
    }
    void TearDown() override
    {
        // Both objects are looked up by ID because the test may already have destroyed them. An ID
        // whose object is gone gives null and is skipped, where a kept pointer would dangle.
        if (Object* holder = Object::FindByInstanceID(m_Holder))
            DestroyObjectImmediate(holder);
        if (Object* dialog = Object::FindByInstanceID(GetUserAuthorizationState().GetDialogInstanceID()))
            DestroyObjectImmediate(dialog);
        GetUserAuthorizationState() = UserAuthorizationState();
        // The scripts are gathered into a list first and destroyed afterwards, so the search is
        // finished before any object goes away.
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        assets_test::UnloadBuiltinResources();
        m_Shell.Stop();
    }

    // A request, then frames (each with its repaint, a GUI event) until the dialog has started.
    UserAuthorizationDialog* Show(int width, int height)
    {
        // The size is set before the request because Start computes the window's place from the
        // screen when it runs.
        gui_test::GUIShellScene::SetScreen(width, height);
        EXPECT_TRUE(GetUserAuthorizationState().RegisterRequest(kUserAuthorizationWebCam, nullptr));
        // Runs at most three frames and stops as soon as the behaviour has started, so a dialog
        // that never starts fails the expectation below and does not hang the test.
        for (int i = 0; i < 3 && !Started(); ++i)
            Frame();
        EXPECT_TRUE(Started());
        // Can be null when no dialog was made, since the expectation above does not stop the test.
        // Callers assert on the result before using it.
        return Dialog();
    }
    // The dialog on a game object of its own, started by the next frame.
    UserAuthorizationDialog* StartOnItsOwn(int width, int height)
    {
        gui_test::GUIShellScene::SetScreen(width, height);
        GameObject* holder = objects_test::NewGameObjectWithTransform("dialog");
        // Kept as an ID so that TearDown can destroy the holder even when a test stops early.
        m_Holder = holder->GetInstanceID();
        holder->Activate();
        std::string error;
        // The component is added by its scripting class, which is why the static class pointer is
        // cast. On failure the result is null and the error text goes into the message below.
        auto* added = static_cast<RiziBehaviour*>(AddComponentWithRequirements(
            *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(UserAuthorizationDialog::StaticClass()),
            &error));
        EXPECT_NE(added, nullptr) << error;
        Frame();
        // The engine's behaviour component and the scripted dialog are two objects. GetInstance
        // leads from the first to the second, whose fields the tests read.
        return added ? static_cast<UserAuthorizationDialog*>(added->GetInstance()) : nullptr;
    }
    static RiziBehaviour* DialogBehaviour()
    {
        // Follows the ID in the authorization state to the game object. The cast gives null both
        // when no object has that ID and when it is not a game object, so this can be called
        // before a dialog exists.
        auto* dialog = dynamic_cast<GameObject*>(
            Object::FindByInstanceID(GetUserAuthorizationState().GetDialogInstanceID()));
        return dialog ? static_cast<RiziBehaviour*>(dialog->FindComponentOfExactClass(kClassRiziBehaviour)) : nullptr;
    }
    static bool Started()
    {
        RiziBehaviour* behaviour = DialogBehaviour();
        // False while no dialog has been made as well as while its Start is still to come, which
        // lets Show use it as its loop condition.
        return behaviour && behaviour->DidStart();
    }
    static UserAuthorizationDialog* Dialog()
    {
        RiziBehaviour* behaviour = DialogBehaviour();
        return behaviour ? static_cast<UserAuthorizationDialog*>(behaviour->GetInstance()) : nullptr;
    }
    // One player frame: its render step repaints the GUI.
    void Frame() { m_Shell.Player().Frame(1); }

    // Declared before the shell and so destroyed after it. The folder with the built-in resource
    // file outlives the shell that uses it.
    vanta::test::TempDir m_Dir;
    gui_test::GUIShellScene m_Shell;
    RiziManager* m_Registry = nullptr;
    InstanceID m_Holder = 0;
};

// The expected places come from halving as whole numbers: 1024 / 2 - 385 / 2 is 512 - 192 = 320,
// and 768 / 2 - 155 / 2 is 384 - 77 = 307. The cases sit on the limit: 385 x 155 just fits at 0,
// 0, while one pixel less in either direction is refused. The place is computed in the refused
// cases too.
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
        // Made anew for each case, so the error count below covers this case alone.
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
        // Searching backwards from position 0 can match only at the start, so a message counts
        // when it begins with this text, whatever follows it.
        int errors = 0;
        for (const auto& message : log.Messages())
            errors += message.text.rfind("Screen is to small to display authorization dialog. Authorization denied.", 0) == 0;
        EXPECT_EQ(errors, c.refused ? 1 : 0);
        // A refusal sends the same answer as Deny, false without remember. A window that fits
        // sends no answer of its own accord.
        EXPECT_EQ(g_Replies, c.refused ? std::vector<std::string>{"false"} : std::vector<std::string>{});
        DestroyObjectImmediate(Object::FindByInstanceID(m_Holder));
        // Cleared together with the holder, so TearDown does not look for an object this case has
        // already destroyed.
        m_Holder = 0;
        g_Replies.clear();
    }
}

// Calls the methods behind the buttons directly, without any mouse input, to check the answer and
// the removal apart from layout and hit testing.
TEST_F(UserAuthorizationDialogTest, EachButtonAnswersAndTheNextEventRemovesTheDialog)
{
    const struct
    {
        // A pointer to member lets one loop body run all three answers.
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
        // Taken before the press because the state's own copy returns to zero once the dialog is
        // removed, and the checks below still need to look the object up.
        const InstanceID holder = GetUserAuthorizationState().GetDialogInstanceID();
        auto* object = dynamic_cast<GameObject*>(Object::FindByInstanceID(holder));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetHideFlags(), 1);
        EXPECT_EQ(GetUserAuthorizationState().GetPendingMask(), kUserAuthorizationWebCam);
        (dialog->*c.press)();
        EXPECT_EQ(g_Replies, std::vector<std::string>{c.reply});
        // The request is settled at once, during the press. Only the removal of the object waits.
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
    // Only the type and the position are set, the other fields keep their defaults. The position
    // is in the same screen coordinates as the dialog's window rectangle.
    InputEvent event;
    event.type = type;
    event.mousePositionX = x;
    event.mousePositionY = y;
    return event;
}

// Covers the full way from a mouse event to the answer, with the points to tap read from the
// layout the GUI has stored and not written down as numbers.
TEST_F(UserAuthorizationDialogTest, TappingTheDrawnButtonsAnswersTheRequest)
{
    // In the order of the buttons from left to right, so the loop index picks both the expected
    // answer here and the rectangle to tap below.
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
        // The layout of the window is stored under window ID 0. It exists by now because Show has
        // run frames with GUI events.
        objrt::Ref<VantaEngine::GUILayoutUtility::LayoutCache> cache = nullptr;
        ASSERT_TRUE(VantaEngine::GUILayoutUtility::S().storedWindows->TryGetValue(0, cache));
        objrt::Ref<VantaEngine::GUILayoutGroup> root = cache->topLevel;
        ASSERT_EQ(root->entries->get_Count(), 5);
        auto row = root->entries->get_Item(3).Cast<VantaEngine::GUILayoutGroup>();
        ASSERT_TRUE(row);
        ASSERT_EQ(row->entries->get_Count(), 5);
        // Items 0, 2 and 4 are the buttons, items 1 and 3 the spaces between them.
        const VantaEngine::Rect deny = row->entries->get_Item(0)->rect;
        const VantaEngine::Rect always = row->entries->get_Item(2)->rect;
        const VantaEngine::Rect allow = row->entries->get_Item(4)->rect;
        EXPECT_LT(deny.get_xMax(), always.m_XMin) << "Deny at the left, the others at the right";
        // The tolerance of 4 accepts a gap from 1 to 9 pixels, since margins may shift it.
        EXPECT_NEAR(allow.m_XMin - always.get_xMax(), 5.0f, 4.0f) << "with 5 pixels (and margins) between";
        EXPECT_LE(allow.get_xMax(), 385.0f);
        const VantaEngine::Rect hit = button == 0 ? deny : button == 1 ? always : allow;
        // Layout rectangles are relative to the window, mouse positions to the screen, so the
        // window's origin is added. A button centred at 40, 130 in the window would be tapped at
        // 360, 437.
        const float x = dialog->windowRect.m_XMin + hit.get_center().x;
        const float y = dialog->windowRect.m_YMin + hit.get_center().y;
        const InstanceID holder = GetUserAuthorizationState().GetDialogInstanceID();
        // Press and release go in separate frames, and the answer is checked only after the
        // release.
        GetInputEventQueue().Post(Mouse(InputEvent::kMouseDown, x, y));
        Frame();
        GetInputEventQueue().Post(Mouse(InputEvent::kMouseUp, x, y));
        Frame();
        EXPECT_EQ(g_Replies, std::vector<std::string>{replies[button]});
        // One more frame supplies a GUI event after the answer, which is what removes the dialog.
        Frame();
        EXPECT_EQ(Object::FindByInstanceID(holder), nullptr) << "removed by the next GUI event";
        g_Replies.clear();
    }
}

// The demo level's script registry lists the dialog's script from the built-in file, so
// the dialog can be made in the player: its entry resolves without a warning.
TEST_F(UserAuthorizationDialogTest, TheDemoRegistryFindsTheDialogsBuiltInScript)
{
    std::ifstream source(VANTA_CONTENT_SOURCE_DIR "/demo/mainData.txt");
    ASSERT_TRUE(source.good());
    std::stringstream text;
    text << source.rdbuf();
    // The demo's data is kept as text. It is parsed and written as a serialized file into the
    // temporary folder, then loaded as a stream under the name mainData.
    serialized::SerializedFileWriter writer;
    std::string error;
    ASSERT_TRUE(serialized::ParseContentText(text.str(), writer, error)) << error;
    const std::string path = m_Dir / "mainData";
    ASSERT_TRUE(writer.WriteToFile(path));
    ASSERT_TRUE(GetPersistentManager().LoadStreamFromFile("mainData", path));
    // The fixture's registry goes first so that the loaded one becomes the registry
    // GetRiziManagerPtr returns, as checked below. The member is cleared because its object is
    // gone.
    DestroyObjectNow(m_Registry);
    m_Registry = nullptr;
    {
        // Limited to this block, so only messages from loading the registry and finding the script
        // count as failures.
        vanta::test::LogCapture log;
        // Object 6 of the demo's main data: the script registry.
        Object* loaded = GetPersistentManager().LoadObject(GetPersistentManager().InstanceIDForPathAndLocalID("mainData", 6));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded, GetRiziManagerPtr());
        RiziScript* script = FindRiziScriptByClassName("UserAuthorizationDialog");
        ASSERT_NE(script, nullptr);
        // The same object, not merely one of the same name: the demo's entry has to lead to the
        // script in the built-in resources.
        EXPECT_EQ(script, GetBuiltinResourceStore().GetResource(RiziScript::kClassID, "UserAuthorizationDialog"));
        EXPECT_EQ(script->GetNamespace(), "VantaEngine");
        EXPECT_EQ(script->GetAssemblyName(), "VantaEngine.dll");
        for (const auto& message : log.Messages())
            ADD_FAILURE() << message.text;
    }
    GetPersistentManager().UnloadStream("mainData");
}

// The dialog's frames drawn by a real OpenGL ES device (the test parameter: 2 or 3) into
// a back buffer of the screen's size, handed to the device as the shell hands it its own.
class UserAuthorizationDialogOnGles : public UserAuthorizationDialogTest, public ::testing::WithParamInterface<int>
{
protected:
    // Leaves a black border on every side of the 385 x 155 window: 64 pixels at the left, 63 at
    // the right, 51 at the top and 50 at the bottom. The drawing test needs it to see whether
    // anything spills over.
    static constexpr int kWidth = 512, kHeight = 256;
    using Pixel = std::array<int, 4>;

    void SetUp() override
    {
        UserAuthorizationDialogTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here before going on.
        if (HasFatalFailure())
            return;
        m_Context = std::make_unique<vanta::test::HeadlessGLES>(GetParam());
        ASSERT_TRUE(m_Context->Start()) << "no OpenGL ES " << GetParam() << " context through EGL";
        // These are global and would otherwise keep describing this device in later tests, so
        // TearDown puts the copies back.
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCreators = GetGpuProgramCreators();
        m_Previous = CurrentGfxDevicePtr();
        if (GetParam() == 2)
            ResetRenderSurfacesGLES();
        {
            // Holds back what device creation logs. Those messages are not checked.
            vanta::test::LogCapture quiet;
            m_Device.reset(CreateRealGfxDevice(GetParam() == 2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30));
        }
        ASSERT_NE(m_Device, nullptr);
        GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from these tests
        SetCurrentGfxDevice(m_Device.get());
        if (GetParam() == 2)
            CreateBackBufferES2();
        else
        {
            m_Back3.width = kWidth;
            m_Back3.height = kHeight;
            m_Back3.Create();
            m_Framebuffer = m_Back3.framebuffer;
        }
        InitBuiltinTextures();
        // Styles and the clip texture are cached globally. Dropping them makes the GUI set them up
        // again with this device current.
        CleanupGUIStyles();
        ForgetGUIClipTexture();
    }
    void TearDown() override
    {
        // Null when SetUp stopped before creating a device. There is then no device state to
        // release or restore.
        if (m_Device)
        {
            // What holds device programs, textures and buffers goes while the device lives.
            if (Object* dialog = Object::FindByInstanceID(GetUserAuthorizationState().GetDialogInstanceID()))
                DestroyObjectImmediate(dialog);
            TextGeneratorCache::FlushAll();
            for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
                if (material)
                    DestroyObjectNow(material);
            // The texture is destroyed before the GUI forgets it, because the pointer to it is
            // obtained from the GUI.
            if (Texture2D* clip = GetGUIClipTexture())
                DestroyObjectNow(clip);
            ForgetGUIClipTexture();
            CleanupGUIStyles();
            ForgetGUITextureMaterial();
            CleanupBuiltinTextures();
            // The base TearDown unloads these too, but only after the device is gone.
            assets_test::UnloadBuiltinResources();
            if (GetParam() == 2)
                DestroyBackBufferES2();
            else
                m_Back3.Destroy();
            // The former device becomes current before this one is deleted, so the current device
            // never points to a deleted object.
            SetCurrentGfxDevice(m_Previous);
            m_Device.reset();
            if (GetParam() == 2)
                ResetRenderSurfacesGLES();
            else
                DataBufferPoolGLES30::DestroyPool();
            GetGraphicsCapsGLES() = m_SavedGlesCaps;
            GetGraphicsCaps() = m_SavedCaps;
            GetGpuProgramCreators() = m_SavedCreators;
            PublishGlesExtFunctions(nullptr);
        }
        // Stopped after the device has been destroyed, since releasing GL objects needs a living
        // context.
        if (m_Context)
            m_Context->Stop();
        UserAuthorizationDialogTest::TearDown();
    }

    // Black over the whole back buffer, then one repaint of the GUI.
    void RepaintOnBlack()
    {
        const float black[4] = {0, 0, 0, 1};
        m_Device->SetViewport(0, 0, kWidth, kHeight);
        m_Device->Clear(kClearAll, black, 1.0f, 0);
        // Goes straight to the dispatcher instead of running a player frame, so what is read back
        // is the cleared buffer plus this one GUI repaint.
        GetGUIDispatcher().Repaint();
        // A GL error flag stays set until it is read, so this can also catch an error raised by an
        // earlier call.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The back buffer pixel under a GUI point (top-left origin).
    Pixel AtGUI(int x, int y) const
    {
        // glReadPixels reads from the bound framebuffer, and drawing may have left another one
        // bound.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        uint8_t rgba[4] = {};
        // GL counts rows from the bottom, the GUI from the top. With a height of 256, GUI row 0 is
        // GL row 255 and row 51 is row 204.
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // Allows 3 levels per channel for rounding and ignores alpha.
    static bool IsBlack(const Pixel& p) { return p[0] <= 3 && p[1] <= 3 && p[2] <= 3; }

    std::unique_ptr<vanta::test::HeadlessGLES> m_Context;
    GraphicsCapsGLES m_SavedGlesCaps;
    GraphicsCaps m_SavedCaps;
    GpuProgramCreators m_SavedCreators;
    GfxDevice* m_Previous = nullptr;
    // Declared after the context, so it would be destroyed before it even without TearDown's
    // explicit reset.
    std::unique_ptr<GfxDevice> m_Device;
    GLuint m_Framebuffer = 0;

private:
    void CreateBackBufferES2()
    {
        glGenRenderbuffers(1, &m_Color2);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Color2);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glGenRenderbuffers(1, &m_Depth2);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Depth2);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kWidth, kHeight);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color2);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth2);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The surfaces wrap the renderbuffers made above. Registering the pair with m_Framebuffer
        // ties the device's back buffer to the framebuffer that AtGUI reads.
        m_BackColor2 = CreateColorRenderSurfaceGLES(nullptr, 0, m_Color2, kWidth, kHeight, true, 1, true);
        m_BackDepth2 = CreateDepthRenderSurfaceGLES(nullptr, 0, m_Depth2, kWidth, kHeight, false, 1, true);
        RegisterSurfaceFramebufferGLES(m_BackColor2, m_BackDepth2, m_Framebuffer);
        SetBackBufferSurfacesGLES(m_BackColor2, m_BackDepth2);
    }
    void DestroyBackBufferES2()
    {
        DestroyRenderSurfaceGLES(m_BackColor2);
        DestroyRenderSurfaceGLES(m_BackDepth2);
        m_BackColor2 = m_BackDepth2 = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Color2);
        glDeleteRenderbuffers(1, &m_Depth2);
    }

    gles3_test::ShellBackBuffer m_Back3;
    GLuint m_Color2 = 0, m_Depth2 = 0;
    RenderSurfaceBase* m_BackColor2 = nullptr;
    RenderSurfaceBase* m_BackDepth2 = nullptr;
};

TEST_P(UserAuthorizationDialogOnGles, TheWindowIsDrawnWhereItIsPlaced)
{
    // Spans the whole test, so any message logged while the dialog is made, started or drawn fails
    // it at the end.
    vanta::test::LogCapture log;
    UserAuthorizationDialog* dialog = Show(kWidth, kHeight);
    ASSERT_NE(dialog, nullptr);
    // In the middle of the screen: (512 / 2 - 385 / 2, 256 / 2 - 155 / 2).
    ASSERT_EQ(dialog->windowRect.m_XMin, 64.0f);
    ASSERT_EQ(dialog->windowRect.m_YMin, 51.0f);
    RepaintOnBlack();

    // The right and bottom bounds are exclusive: x1 is 449 and y1 is 206. The last covered pixel
    // is 448, 205, and x1 and y1 themselves are the first column and row outside.
    const int x0 = 64, y0 = 51, x1 = 64 + 385, y1 = 51 + 155;
    // Nothing outside the window: the screen's corners and a line of pixels just past
    // each edge.
    int outside = 0;
    for (int x = 0; x < kWidth; ++x)
        outside += !IsBlack(AtGUI(x, y0 - 1)) + !IsBlack(AtGUI(x, y1));
    for (int y = 0; y < kHeight; ++y)
        outside += !IsBlack(AtGUI(x0 - 1, y)) + !IsBlack(AtGUI(x1, y));
    for (const auto& [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        outside += !IsBlack(AtGUI(x, y));
    EXPECT_EQ(outside, 0);
    // The window's background covers its rectangle up to its edges: its corners carry
    // the lighter rim of the skin's window texture (70, 70, 110) and its body that colour.
    int uncovered = 0;
    // Visits all 385 * 155 = 59675 pixels, so even a one-pixel gap in the background is found.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            uncovered += IsBlack(AtGUI(x, y));
    EXPECT_EQ(uncovered, 0);
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1 - 1, y0}, {x0, y1 - 1}, {x1 - 1, y1 - 1}})
    {
        const Pixel p = AtGUI(x, y);
        EXPECT_TRUE(std::abs(p[0] - 110) <= 3 && std::abs(p[1] - 110) <= 3 && std::abs(p[2] - 150) <= 3)
            << x << ", " << y << ": " << p[0] << " " << p[1] << " " << p[2];
    }
    // The amber warning icon (215, 150, 20) lies in the window's left half.
    int amber = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const Pixel p = AtGUI(x, y);
            // An amber pixel left of x = 64 + 192 = 256 adds one, and one further right takes away
            // a thousand, so a few stray pixels on the right are enough to fail the check below.
            amber += std::abs(p[0] - 215) <= 12 && std::abs(p[1] - 150) <= 12 && p[2] <= 40 ? (x < x0 + 192 ? 1 : -1000) : 0;
        }
    EXPECT_GT(amber, 10);
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;
}

// Runs the suite once for each version, with test names ending in GLES2 and GLES3.
INSTANTIATE_TEST_SUITE_P(Devices, UserAuthorizationDialogOnGles, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "GLES" + std::to_string(info.param); });
} // namespace

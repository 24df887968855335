// The internal calls of GUI styles, looks, contents and windows as script stubs call
// them: a test script content class stands in for VantaEngine.GUIContent, the script
// GUIStyle owns its native style, and a window function runs through the bridge's call
// of GUI.CallWindowDelegate.
#include "api/GUI.h"
#include "api/GUIStyle.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "objrt/object.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/imgui/GUIWindows.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGenerator.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gui_style_scripts
{
// The fields the engine reads of a script content.
class Content : public System::Object
{
    OBJRT_CLASS(Content, System::Object)

public:
    // Any of the three may stay null: the window test passes a content with none of them set, and
    // the width test sets only the text.
    objrt::Ref<System::String> m_Text;
    objrt::Ref<System::Object> m_Image;
    objrt::Ref<System::String> m_Tooltip;
};

// A script object owning a native record through its first field, as the script
// TextGenerator does.
class Owner : public System::Object
{
    OBJRT_CLASS(Owner, System::Object)

public:
    // Null until the Init call stores a record here. The calls raise NullReferenceException while
    // it is null, and Dispose sets it back to null.
    void* m_Ptr;
};

// Window functions record the ids they were called with.
std::vector<int>& Called()
{
    // A function-local static outlives each test, so SetUp has to clear it or ids from an earlier
    // test would show up in the next.
    static std::vector<int> s_Called;
    return s_Called;
}
// A free function has no receiver to write to, which is why the ids go to shared storage instead
// of a fixture member.
void RecordWindow(int32_t id)
{
    Called().push_back(id);
}
} // namespace gui_style_scripts

OBJRT_REGISTER(gui_style_scripts::Owner, "GUIStyleTests", "Owner")
{
    c.Field("m_Ptr", &gui_style_scripts::Owner::m_Ptr);
}

OBJRT_REGISTER(gui_style_scripts::Content, "GUIStyleTests", "Content")
{
    c.Field("m_Text", &gui_style_scripts::Content::m_Text);
    c.Field("m_Image", &gui_style_scripts::Content::m_Image);
    c.Field("m_Tooltip", &gui_style_scripts::Content::m_Tooltip);
}

namespace
{
using gui_style_scripts::Called;
using gui_style_scripts::Content;
using gui_style_scripts::Owner;

// Brings up the player, the script registry and the GUI services, in that order, and takes them
// down in reverse. Objects a test makes come last and so go first, while the services and the
// registry still exist.
class GUIStyleScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterTextClasses);
        m_Player = std::make_unique<player_test::PlayerFixture>();
        // This object isn't added to m_Objects: it has to outlive the objects made by a test, so
        // TearDown destroys it separately, after the GUI services.
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll"});
        m_Registry->PostLoad(0);
        InstallGUIServices();
        Called().clear();
    }
    void TearDown() override
    {
        // Newest first, so an object made later is gone before the ones it may refer to.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectNow(*it);
        CleanupGUIServices();
        // The registry is looked up again through its global accessor, so nothing is destroyed
        // twice if it has already gone.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }
    // Produces a native object, resets it and records it for TearDown. The fixture owns the
    // result, so a test must not destroy it itself. Reset runs before the caller gets the object,
    // so field values a test sets afterwards are kept.
    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        m_Objects.push_back(object);
        return object;
    }
    // Runs the call and returns the class name of the managed exception it raised, without the
    // namespace, or an empty string if it returned normally. Comparing with a name therefore fails
    // both when nothing is raised and when the wrong type is. Other C++ exceptions pass through to
    // the test framework.
    template <class Call>
    static std::string Raised(Call call)
    {
        try
        {
            call();
        }
        catch (const objrt::ManagedException& exception)
        {
            return ScriptingClassGetName(ScriptingObjectGetClass(exception.Object()));
        }
        return "";
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    std::vector<Object*> m_Objects;
};

TEST_F(GUIStyleScriptsTest, AScriptStyleReachesItsLooksOffsetsAndFields)
{
    // Each static is initialised when the test body first reaches it, after SetUp has run. The
    // signature is written out by hand and has to agree with the call's native side.
    static auto statePtr = OBJRT_ICALL(void*(System::Object*, int32_t), "VantaEngine.GUIStyle::GetStyleStatePtr");
    static auto offsetPtr = OBJRT_ICALL(void*(System::Object*, int32_t), "VantaEngine.GUIStyle::GetRectOffsetPtr");
    static auto getWrap = OBJRT_ICALL(bool(System::Object*), "VantaEngine.GUIStyle::get_wordWrap");
    static auto setStretch = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.GUIStyle::set_stretchWidth");
    static auto setBackground =
        OBJRT_ICALL(void(System::Object*, System::Object*), "VantaEngine.GUIStyleState::SetBackgroundInternal");
    static auto getBackground =
        OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.GUIStyleState::GetBackgroundInternal");
    static auto getFont = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.GUIStyle::GetFontInternal");

    objrt::Ref<VantaEngine::GUIStyle> style = objrt::New<VantaEngine::GUIStyle>();
    // The reference aliases the record behind m_Ptr, so a value written through a script call can
    // be read here directly.
    GUIStyle& native = *static_cast<GUIStyle*>(style->m_Ptr);
    EXPECT_TRUE(native.m_RichText);
    EXPECT_TRUE(native.m_StretchWidth);
    // Looks are picked by index: 1 is hover and 7 is the focused look of the on state. 7 is the
    // last valid index, so 8 raises below.
    EXPECT_EQ(statePtr(style.Get(), 1), &native.m_Hover);
    EXPECT_EQ(statePtr(style.Get(), 7), &native.m_OnFocused);
    EXPECT_EQ(offsetPtr(style.Get(), 2), &native.m_Padding);
    EXPECT_EQ(Raised([&] { statePtr(style.Get(), 8); }), "IndexOutOfRangeException");
    EXPECT_FALSE(getWrap(style.Get()));
    // The field starts out true, as checked above, so reading false afterwards proves that the
    // setter reached the record.
    setStretch(style.Get(), false);
    EXPECT_FALSE(native.m_StretchWidth);

    // A look borrowed from the style (its m_Ptr the look's address) keeps a texture.
    objrt::Ref<VantaEngine::GUIStyle> look = objrt::New<VantaEngine::GUIStyle>();
    look->Cleanup(); // its own record freed as the finaliser would
    // This address lies inside the style's own record, so the look must never free it, and the
    // style has to stay alive while the look is used.
    look->m_Ptr = &native.m_Normal;
    Texture2D* texture = Make<Texture2D>();
    auto* wrapper = reinterpret_cast<System::Object*>(GetScriptingWrapper(texture));
    setBackground(look.Get(), wrapper);
    // The look stores the texture's instance ID rather than a pointer; the getter turns it back
    // into the same wrapper object.
    EXPECT_EQ(native.m_Normal.m_Background.instanceID, texture->GetInstanceID());
    EXPECT_EQ(getBackground(look.Get()), wrapper);
    setBackground(look.Get(), nullptr);
    EXPECT_EQ(getBackground(look.Get()), nullptr);
    // Clearing the borrowed address keeps a later cleanup of the look from freeing part of the
    // style. It also sets up the null record for the last check.
    look->m_Ptr = nullptr;
    EXPECT_EQ(getFont(style.Get()), nullptr);
    // A style without its record says so.
    EXPECT_EQ(Raised([&] { getBackground(look.Get()); }), "NullReferenceException");
}

TEST_F(GUIStyleScriptsTest, ContentsAreReadFromTheScriptObjectAndANullOneWarns)
{
    static auto calcMinMax = OBJRT_ICALL(void(void*, System::Object*, float*, float*),
                                         "VantaEngine.GUIStyle::Internal_CalcMinMaxWidth");
    static auto calcSize =
        OBJRT_ICALL(void(void*, System::Object*, Vector2f*), "VantaEngine.GUIStyle::Internal_CalcSize");

    Font* font = Make<Font>();
    font->m_FontSize = 16;
    font->m_LineSpacing = 20;
    for (unsigned c = 'a'; c <= 'z'; ++c)
        font->AddCharacterEntry(Rectf(0, 0, 0.01f, 0.01f), Rectf(0, 0, 10, -16), 10, c, false, 0, 0);
    objrt::Ref<VantaEngine::GUIStyle> style = objrt::New<VantaEngine::GUIStyle>();
    GUIStyle& native = *static_cast<GUIStyle*>(style->m_Ptr);
    // The style refers to its font by instance ID, so the font must exist while the style is
    // measured.
    native.m_Font.instanceID = font->GetInstanceID();
    native.m_Padding = {4, 4, 2, 2};

    objrt::Ref<Content> content = objrt::New<Content>();
    content->m_Text = System::String::NewUtf8("abc");
    float minWidth = 0, maxWidth = 0;
    calcMinMax(&native, content.Get(), &minWidth, &maxWidth);
    // Three letters advance 10 each, giving 30, and the left and right padding add 4 + 4.
    EXPECT_EQ(maxWidth, 30.0f + 8.0f);

    vanta::test::LogCapture log;
    Vector2f size(0, 0);
    calcSize(&native, nullptr, &size);
    // With no text the width is the padding alone, 4 + 4 = 8. The height is one line of 20 plus 2
    // + 2.
    EXPECT_EQ(size, Vector2f(8, 24)) << "an empty content: one line";
    EXPECT_EQ(log.CountMessages("GUIContent is null. Use GUIContent.none."), 1);
}

TEST_F(GUIStyleScriptsTest, AWindowFunctionRunsThroughTheBridgeWithItsId)
{
    static auto doWindow = OBJRT_ICALL(void(int32_t, Rectf*, System::Object*, System::Object*, System::Object*,
                                            System::Object*, bool, Rectf*),
                                       "VantaEngine.GUI::INTERNAL_CALL_DoWindow");
    static auto getRect = OBJRT_ICALL(Rectf(int32_t), "VantaEngine.GUILayoutUtility::Internal_GetWindowRect");

    // Outside a GUI pass the call is refused before the function runs.
    auto function = objrt::NewDelegate<VantaEngine::GUI::WindowFunction>(&gui_style_scripts::RecordWindow);
    EXPECT_EQ(Raised([&] { VantaEngine::GUI::CallWindowDelegate(function, 3, nullptr, 0, 1, 1, nullptr); }),
              "ArgumentException");
    EXPECT_TRUE(Called().empty());

    // Declared during a layout event, the window runs when the windows' layout ends.
    Called().clear();
    IMGUIState& state = GetIMGUIState();
    // The master event is made current before its type is set, since the layout event below is
    // written into the current event.
    VantaEngine::Event::Internal_MakeMasterEventCurrent();
    state.CurrentEvent().type = InputEvent::kLayout;
    BeginWindows(state, true, true);
    Rectf rect(10, 20, 30, 40), out;
    // The window's layout root takes the window's style.
    objrt::Ref<VantaEngine::GUIStyle> style = objrt::New<VantaEngine::GUIStyle>();
    // The temporary reference keeps the content alive until this call has returned.
    doWindow(7, &rect, function.Get(), objrt::New<Content>().Get(), style.Get(), nullptr, false, &out);
    EXPECT_EQ(out, rect);
    EXPECT_EQ(getRect(7), rect);
    // Ending the layout is what calls the function, once, with id 7.
    EndWindows(state, true);
    EXPECT_EQ(Called(), std::vector<int>{7});
    ReleaseWindowScriptReferences(state.windows);
    // These event statics are shared by the whole process, so they are put back to null for the
    // tests that follow.
    VantaEngine::Event::S().s_Current = nullptr;
    VantaEngine::Event::S().s_MasterEvent = nullptr;
    VantaEngine::Event::Internal_SetNativeEvent(nullptr);
}
TEST_F(GUIStyleScriptsTest, ATextGeneratorIsPopulatedThroughItsCallsAndDisposedOnce)
{
    static auto init = OBJRT_ICALL(void(System::Object*), "VantaEngine.TextGenerator::Init");
    static auto dispose = OBJRT_ICALL(void(System::Object*), "VantaEngine.TextGenerator::Dispose_cpp");
    static auto populate = OBJRT_ICALL(
        bool(System::Object*, System::String*, System::Object*, ColorRGBAf*, int32_t, float, float, int32_t, bool,
             bool, int32_t, int32_t, int32_t, int32_t, bool, int32_t, float, float, float, float, bool),
        "VantaEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp");
    static auto characterCount = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.TextGenerator::get_characterCount");
    static auto vertexCount = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.TextGenerator::get_vertexCount");
    static auto bestFit =
        OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.TextGenerator::get_fontSizeUsedForBestFit");
    static auto extents = OBJRT_ICALL(Rectf(System::Object*), "VantaEngine.TextGenerator::get_rectExtents");

    Font* font = Make<Font>();
    font->m_FontSize = 16;
    font->m_LineSpacing = 16;
    for (unsigned c = 'a'; c <= 'z'; ++c)
        font->AddCharacterEntry(Rectf(0, 0, 0.01f, 0.01f), Rectf(0, 0, 10, -16), 10, c, false, 0, 0);
    auto* fontWrapper = reinterpret_cast<System::Object*>(GetScriptingWrapper(font));

    // Before Init there is no record, so even reading a count raises.
    objrt::Ref<Owner> generator = objrt::New<Owner>();
    EXPECT_EQ(Raised([&] { characterCount(generator.Get()); }), "NullReferenceException");
    init(generator.Get());
    ColorRGBAf white(1, 1, 1, 1);
    EXPECT_TRUE(populate(generator.Get(), System::String::NewUtf8("ab").Get(), fontWrapper, &white, 20, 1.5f, 1, 0,
                         true, false, 0, 0, 0, 0, false, 0, 100, 50, 0, 1, false));
    // The size of 20 is multiplied by the scale of 1.5, giving 30.
    EXPECT_EQ(bestFit(generator.Get()), 30);
    // Two letters plus one closing entry make 3 characters, and at four vertices each that gives
    // 12.
    EXPECT_EQ(characterCount(generator.Get()), 3);
    EXPECT_EQ(vertexCount(generator.Get()), 12);
    // The extents are scaled too: a width of 100 times 1.5 is 150.
    EXPECT_NEAR(extents(generator.Get()).width, 150.0f, 0.01f);
    // Without a font nothing is valid, and the counts read 0.
    EXPECT_FALSE(populate(generator.Get(), nullptr, nullptr, &white, 20, 1, 1, 0, true, false, 0, 0, 0, 0, false, 0,
                          100, 50, 0, 1, false));
    // The earlier 3 must not linger after a failed populate.
    EXPECT_EQ(characterCount(generator.Get()), 0);
    // A dispose frees the record once: a second finds none.
    dispose(generator.Get());
    EXPECT_EQ(generator->m_Ptr, nullptr);
    // Disposing without a record is harmless, whereas reading a count without one raises.
    dispose(generator.Get());
    EXPECT_EQ(Raised([&] { vertexCount(generator.Get()); }), "NullReferenceException");
}
} // namespace

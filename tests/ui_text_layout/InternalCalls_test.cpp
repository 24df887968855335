// The internal calls of the GUI, the GUI elements, fonts and the text generator: every
// name the script API lists for their thirteen classes is registered once and resolves,
// and the calls with logic of their own do it through their script classes (the offset
// arithmetic, the missing record, a style's own offsets and states, the reference
// resolvers).
#include "api/GUIStyle.h"
#include "api/TextGenerator.h"
#include "objrt/exceptions.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "tests/ui_text_layout/UITextLayoutTestSupport.h"

#include <fstream>
#include <map>
#include <regex>

namespace ui_test
{
namespace
{
template <class F> std::string RaisedMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const objrt::Thrown<System::Exception>& e)
    {
        return e.Object()->_message ? objrt::ToUtf8(e.Object()->_message) : std::string();
    }
    return "<none>";
}

class InternalCallsTest : public UITextLayoutTest
{
};

TEST_F(InternalCallsTest, EveryCallOfTheThirteenClassesIsRegisteredOnceAndResolves)
{
    const std::regex area("VantaEngine\\.(GUIElement|GUITexture|GUIText|Font|TextGenerator|GUILayer|GUI|"
                          "GUILayoutUtility|GUIUtility|GUIClip|GUIStyleState|RectOffset|GUIStyle)::.+");
    std::map<std::string, int> registered;
    for (const std::string& name : GetRegisteredInternalCallNames())
        ++registered[name.substr(0, name.find('('))];
    std::ifstream list(VANTA_ICALL_NAMES);
    ASSERT_TRUE(list.good());
    std::string line;
    int listed = 0;
    while (std::getline(list, line))
    {
        if (!std::regex_match(line, area))
            continue;
        ++listed;
        EXPECT_EQ(registered[line], 1) << line;
        EXPECT_NE(ResolveInternalCall(line.c_str()), nullptr) << line;
    }
    EXPECT_EQ(listed, 109);
}

TEST_F(InternalCallsTest, AnOffsetAddsAndRemovesItsSidesAndACallWithoutARecordRaisesGetRef)
{
    Ref<VE::RectOffset> offset = objrt::New<VE::RectOffset>(1, 2, 3, 4);
    EXPECT_EQ(offset->get_horizontal(), 3);
    EXPECT_EQ(offset->get_vertical(), 7);
    const VE::Rect added = offset->Add(VE::Rect(10.0f, 10.0f, 100.0f, 50.0f));
    const VE::Rect removed = offset->Remove(VE::Rect(10.0f, 10.0f, 100.0f, 50.0f));
    const float expectAdded[] = {9.0f, 7.0f, 103.0f, 57.0f}, expectRemoved[] = {11.0f, 13.0f, 97.0f, 43.0f};
    const float gotAdded[] = {added.get_x(), added.get_y(), added.get_width(), added.get_height()};
    const float gotRemoved[] = {removed.get_x(), removed.get_y(), removed.get_width(), removed.get_height()};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(gotAdded[i], expectAdded[i]) << i;
        EXPECT_FLOAT_EQ(gotRemoved[i], expectRemoved[i]) << i;
    }
    EXPECT_EQ(objrt::New<VE::RectOffset>()->get_left(), 0);

    // A record freed: every call raises "GetRef" and changes nothing.
    offset->Cleanup();
    EXPECT_EQ(RaisedMessage([&] { offset->get_left(); }), "GetRef");
    EXPECT_EQ(RaisedMessage([&] { offset->set_top(5); }), "GetRef");
    EXPECT_EQ(RaisedMessage([&] { offset->Add(VE::Rect(0.0f, 0.0f, 1.0f, 1.0f)); }), "GetRef");
    offset->Cleanup(); // nothing left to free
    Ref<VE::TextGenerator> generator = objrt::New<VE::TextGenerator>();
    generator->Dispose_cpp();
    generator->m_Ptr = nullptr;
    EXPECT_EQ(RaisedMessage([&] { generator->get_vertexCount(); }), "GetRef");
}

TEST_F(InternalCallsTest, CleaningUpAStylesOwnOffsetOrStateFreesNothingOfTheStyle)
{
    Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
    Ref<VE::RectOffset> margin = style->get_margin();
    margin->set_left(6);
    Ref<VE::GUIStyleState> normal = style->get_normal();
    // The views point inside the style's record: cleaning them up lets go of the view
    // and frees nothing; new views of the same record read it whole.
    margin->Cleanup();
    normal->Cleanup();
    EXPECT_EQ(RaisedMessage([&] { margin->get_left(); }), "GetRef");
    Ref<VE::RectOffset> again = objrt::New<VE::RectOffset>(style, style->GetRectOffsetPtr(1));
    EXPECT_EQ(again->get_left(), 6);
    again->set_right(2);
    EXPECT_EQ(again->get_horizontal(), 8);
    objrt::New<VE::GUIStyleState>(style, style->GetStyleStatePtr(0))->set_textColor(VE::Color{1.0f, 0.0f, 0.0f, 1.0f});
    style->set_name(System::String::NewUtf8("intact"));
    EXPECT_EQ(objrt::ToUtf8(style->get_name()), "intact");
}

TEST_F(InternalCallsTest, TheReferenceResolversGiveNoneForZeroAndTheLiveObjectOtherwise)
{
    EXPECT_EQ(ResolveFontPPtr(0), nullptr);
    EXPECT_EQ(ResolveTexture2DPPtr(0), nullptr);
    ::Font* font = BitmapFont(16);
    EXPECT_EQ(ResolveFontPPtr(font->GetInstanceID()), font);
    Texture2D* texture = MakeNative<Texture2D>();
    EXPECT_EQ(ResolveTexture2DPPtr(texture->GetInstanceID()), texture);
    // An id that is neither live nor loadable, or an object of another class, is none.
    EXPECT_EQ(ResolveFontPPtr(0x7ffffff0), nullptr);
    EXPECT_EQ(ResolveFontPPtr(texture->GetInstanceID()), nullptr);
    EXPECT_EQ(ResolveTexture2DPPtr(font->GetInstanceID()), nullptr);
}
} // namespace
} // namespace ui_test

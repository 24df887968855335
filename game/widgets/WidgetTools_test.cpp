// The toolkit's helpers on real objects in a running player: hierarchy paths,
// search up the hierarchy, cameras by layer, destruction that detaches at once,
// whole-file saves and the on-screen log.
#include "game/widgets/WidgetTools.h"

#include "api/services/Application.h"
#include "api/services/PlayerPrefs.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace widgets_test
{
using game::WidgetDebug;
using game::WidgetTools;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// Runs the widget helpers against live game objects, so that parenting, activation and frame-end
// destruction behave as they do in play. Each test builds its own small tree with Make, calls
// static helpers on WidgetTools, and reads the effect back from the objects, the data folder, the
// preferences or the log's line list. Some effects are checked before any frame has run and others
// after Frames(1), so the place of that call is part of what is tested. Folder, log and
// preferences outlive a single call, which is why the tests count files and lines exactly and
// delete the preference key they use.
class WidgetToolsTest : public game_test::GameFixture
{
protected:
    // A null parent leaves the new object at the top of the scene, which the path and search tests
    // rely on for their roots.
    static Ref<VE::GameObject> Make(const char* name, const Ref<VE::GameObject>& parent = nullptr)
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(String::NewUtf8(name));
        if (parent)
            go->get_transform()->set_parent(parent->get_transform());
        return go;
    }
    static std::string Persistent(const std::string& name)
    {
        return objrt::ToUtf8(VE::Application::get_persistentDataPath()) + "/" + name;
    }
};

TEST_F(WidgetToolsTest, HierarchyPathsAndSearchUpwards)
{
    Ref<VE::GameObject> a = Make("A");
    Ref<VE::GameObject> b = Make("B", a);
    Ref<VE::GameObject> c = Make("C", b);
    // The quotes are part of the returned text, and names run from the root down to the object
    // itself.
    EXPECT_EQ(objrt::ToUtf8(WidgetTools::GetHierarchy(c)), "\"A/B/C\"");
    EXPECT_EQ(objrt::ToUtf8(WidgetTools::GetHierarchy(a)), "\"A\"");

    Ref<VE::Camera> top = a->AddComponent<VE::Camera>();
    Ref<VE::Camera> middle = b->AddComponent<VE::Camera>();
    // C has no camera, so the search climbs to B and stops there; the camera on A is farther up
    // and must not win.
    EXPECT_EQ(WidgetTools::FindInParents<VE::Camera>(c).Get(), middle.Get());
    // The search starts at the object itself, not at its parent.
    EXPECT_EQ(WidgetTools::FindInParents<VE::Camera>(b).Get(), middle.Get());
    EXPECT_EQ(WidgetTools::FindInParents<VE::Camera>(a).Get(), top.Get());
    EXPECT_FALSE(WidgetTools::FindInParents<VE::Camera>(nullptr));
    // A climb that passes the root without a match ends in a null reference, the same answer as a
    // null start.
    EXPECT_FALSE(WidgetTools::FindInParents<VE::Camera>(Make("Alone")));

    // The first active camera that draws the layer.
    top->set_cullingMask(1 << 5);
    // The mask is 32 + 256 = 288, so layer 5 is drawn by both cameras, layer 8 by this one alone
    // and layer 9 by neither.
    middle->set_cullingMask(1 << 5 | 1 << 8);
    EXPECT_EQ(WidgetTools::FindCameraForLayer(8).Get(), middle.Get());
    Ref<VE::Camera> five = WidgetTools::FindCameraForLayer(5);
    // Both cameras qualify for layer 5, so the test accepts either and fixes no order between
    // them.
    EXPECT_TRUE(five.Get() == top.Get() || five.Get() == middle.Get());
    EXPECT_FALSE(WidgetTools::FindCameraForLayer(9));
    // Switching B off takes its camera out of the layer search and makes C inactive through its
    // parent, although C's own flag is never changed.
    b->SetActive(false);
    EXPECT_FALSE(WidgetTools::FindCameraForLayer(8));
    EXPECT_FALSE(WidgetTools::GetActive(c));
    EXPECT_TRUE(WidgetTools::GetActive(a));
    EXPECT_FALSE(WidgetTools::GetActive(nullptr));
}

TEST_F(WidgetToolsTest, DestroyDetachesAtOnceAndRemovesAtTheFrameEnd)
{
    Ref<VE::GameObject> parent = Make("Parent");
    Ref<VE::GameObject> child = Make("Child", parent);
    WidgetTools::Destroy(child);
    // The parent link is gone before the frame ends, so code walking the parent's children in the
    // same frame no longer meets the child.
    EXPECT_FALSE(child->get_transform()->get_parent());
    EXPECT_TRUE(VE::Object::op_Implicit(child));
    Frames(1);
    // The reference is still held here; the conversion reports whether the engine object behind it
    // is alive, so it turns false once the frame has ended.
    EXPECT_FALSE(VE::Object::op_Implicit(child));
    EXPECT_TRUE(VE::Object::op_Implicit(parent));
    WidgetTools::Destroy(nullptr);
    WidgetTools::DestroyImmediate(nullptr);
}

TEST_F(WidgetToolsTest, SaveWritesWholeFilesAndReportsFailures)
{
    EXPECT_TRUE(WidgetTools::get_fileAccess());
    // Save does not create folders, as the missing folder case below shows, so the data folder
    // must exist first.
    objrt::io::CreateDirectory(VE::Application::get_persistentDataPath());
    Ref<objrt::Array<uint8_t>> bytes = objrt::Array<uint8_t>::New(3);
    bytes->Data()[0] = 'a';
    bytes->Data()[1] = 'b';
    bytes->Data()[2] = 'c';
    ASSERT_TRUE(WidgetTools::Save(String::NewUtf8("state.bin"), bytes));
    Ref<objrt::Array<uint8_t>> read = WidgetTools::Load(String::NewUtf8("state.bin"));
    ASSERT_TRUE(read);
    // The array has no terminating zero, so the length of 3 is passed explicitly.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read->Data()), 3), "abc");
    // Overwritten whole; no temporary file is left beside it.
    bytes = objrt::Array<uint8_t>::New(1);
    bytes->Data()[0] = 'z';
    ASSERT_TRUE(WidgetTools::Save(String::NewUtf8("state.bin"), bytes));
    // One byte replaces three; a length of 3 here would mean the old tail had survived.
    EXPECT_EQ(WidgetTools::Load(String::NewUtf8("state.bin"))->Length(), 1);
    Ref<objrt::Array<Ref<String>>> files = objrt::io::GetFiles(VE::Application::get_persistentDataPath());
    // The count covers the whole folder, so a leftover temporary file would make it 2.
    EXPECT_EQ(files->Length(), 1);

    // Null bytes mean delete: the file is gone afterwards, and deleting it a second time still
    // counts as success.
    EXPECT_TRUE(WidgetTools::Save(String::NewUtf8("state.bin"), nullptr));
    EXPECT_FALSE(WidgetTools::Load(String::NewUtf8("state.bin")));
    EXPECT_TRUE(WidgetTools::Save(String::NewUtf8("state.bin"), nullptr));

    // A folder that does not exist: false, and the reason on the on-screen log.
    EXPECT_FALSE(WidgetTools::Save(String::NewUtf8("missing/state.bin"), bytes));
    // Exactly one line also shows that the successful saves and deletions above logged nothing.
    ASSERT_EQ(WidgetDebug::S().mLines->get_Count(), 1);
    EXPECT_FALSE(objrt::ToUtf8(WidgetDebug::S().mLines->get_Item(0)).empty());
}

TEST_F(WidgetToolsTest, DebugLogKeepsTheLast21LinesOnOneHost)
{
    for (int i = 0; i < 30; ++i)
        WidgetDebug::Log(String::NewUtf8("line " + std::to_string(i)));
    Ref<WidgetDebug::Lines> lines = WidgetDebug::S().mLines;
    ASSERT_EQ(lines->get_Count(), 21);
    EXPECT_EQ(objrt::ToUtf8(lines->get_Item(0)), "line 9");
    EXPECT_EQ(objrt::ToUtf8(lines->get_Item(20)), "line 29");
    Ref<VE::GameObject> host = VE::GameObject::Find(String::NewUtf8("_Widget Debug"));
    ASSERT_TRUE(VE::Object::op_Implicit(host));
    EXPECT_EQ(host.Get(), WidgetDebug::S().mInstance->get_gameObject().Get());
    // Thirty calls share one component; a host made per call would show up here.
    EXPECT_EQ(VE::Object::FindObjectsOfType<WidgetDebug>()->Length(), 1);
}
}

namespace widgets_test
{
class WidgetSoundTest : public game_test::GameFixture
{
};

TEST_F(WidgetSoundTest, TheVolumeIsKeptInThePreferencesAndASliderSetsIt)
{
    // Without a stored value the getter must fall back to full volume, so the key is cleared
    // before the first read.
    VantaEngine::PlayerPrefs::DeleteKey(System::String::NewUtf8("Sound"));
    EXPECT_EQ(game::WidgetTools::get_soundVolume(), 1.0f);
    game::WidgetTools::set_soundVolume(0.5f);
    // The fallback of 7 differs from the expected value, so a key that was never written cannot
    // pass.
    EXPECT_EQ(VantaEngine::PlayerPrefs::GetFloat(System::String::NewUtf8("Sound"), 7.0f), 0.5f);
    // Quiet enough, nothing plays (and no clip plays nothing either).
    game::WidgetTools::set_soundVolume(0.01f);
    EXPECT_FALSE(game::WidgetTools::PlaySound(nullptr));
    // A slider bound to the volume shows it and writes its changes back.
    objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Volume"));
    // The object stays inactive until both components are attached, so the volume binding finds
    // the slider when it wakes.
    go->SetActive(false);
    objrt::Ref<game::UISlider> slider = go->AddComponent<game::UISlider>();
    go->AddComponent<game::UISoundVolume>();
    go->SetActive(true);
    EXPECT_EQ(slider->get_sliderValue(), 0.01f);
    Frames(1);
    slider->set_sliderValue(0.75f);
    // The new value arrives within the setter call; no frame runs in between.
    EXPECT_EQ(game::WidgetTools::get_soundVolume(), 0.75f);
    EXPECT_EQ(game::WidgetTools::RandomRange(3, 3), 3);
    for (int i = 0; i < 20; ++i)
    {
        // Both bounds are possible results, so 2 is accepted as well as 1.
        const int32_t r = game::WidgetTools::RandomRange(1, 2);
        EXPECT_TRUE(r == 1 || r == 2) << r;
    }
    VantaEngine::PlayerPrefs::DeleteKey(System::String::NewUtf8("Sound"));
}
}

namespace widgets_test
{
// Derives from WidgetToolsTest to reuse Make; the tests registered on the base are not run again.
class WidgetHelperOpsTest : public WidgetToolsTest
{
};

TEST_F(WidgetHelperOpsTest, ChildrenAreActivatedAndDeactivatedOneLevelDown)
{
    Ref<VE::GameObject> root = Make("Root");
    Ref<VE::GameObject> a = Make("A", root);
    Ref<VE::GameObject> b = Make("B", root);
    Ref<VE::GameObject> grandchild = Make("G", a);
    grandchild->SetActive(false);
    a->SetActive(false);
    b->SetActive(false);
    // G starts inactive, so A has no active child and the call goes on to switch G on as well.
    WidgetTools::SetActiveChildren(root, true);
    // A child with no active child of its own wakes its subtree too.
    EXPECT_TRUE(a->get_activeSelf());
    EXPECT_TRUE(b->get_activeSelf());
    EXPECT_TRUE(grandchild->get_activeSelf());
    WidgetTools::SetActiveChildren(root, false);
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_FALSE(a->get_activeSelf());
    EXPECT_FALSE(b->get_activeSelf());
    // Switching off touches direct children only: G keeps its own flag and is hidden just because
    // A is off.
    EXPECT_TRUE(grandchild->get_activeSelf());
}

TEST_F(WidgetHelperOpsTest, AtlasNamesAreListedAndSearchedByWords)
{
    Ref<game::UIAtlas> atlas = Make("Atlas")->AddComponent<game::UIAtlas>();
    Ref<game::UIAtlas::Sprites> sprites = objrt::New<game::UIAtlas::Sprites>();
    // Mixed case and an empty name are deliberate: matching ignores case, and an unnamed sprite is
    // never listed.
    for (const char* name : {"Btn_Red_On", "btn_blue", "", "red_btn"})
    {
        Ref<game::UIAtlas::Sprite> sprite = objrt::New<game::UIAtlas::Sprite>();
        sprite->name = String::NewUtf8(name);
        sprites->Add(sprite);
    }
    atlas->set_spriteList(sprites);
    auto names = [](const Ref<game::UIAtlas::Names>& list) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list->size(); ++i)
            out.push_back(objrt::ToUtf8((*list)[i]));
        return out;
    };
    using Names = std::vector<std::string>;
    // Every word must occur somewhere in the name, in any order: "btn red" finds red_btn but not
    // btn_blue. Extra spaces add no words, and no words at all match every named sprite.
    const std::pair<const char*, Names> cases[] = {
        {"btn red", {"Btn_Red_On", "red_btn"}},
        {"BTN_BLUE", {"btn_blue"}},
        {"  red  ", {"Btn_Red_On", "red_btn"}},
        {"green", {}},
        {"", {"Btn_Red_On", "btn_blue", "red_btn"}},
    };
    // Vectors compare element by element, so results must also keep the atlas's sprite order.
    for (const auto& [match, expected] : cases)
        EXPECT_EQ(names(atlas->GetListOfSprites(String::NewUtf8(match))), expected) << match;
    EXPECT_EQ(names(atlas->GetListOfSprites()), (Names{"Btn_Red_On", "btn_blue", "red_btn"}));
    // Through a replacement the list is the replacement's.
    Ref<game::UIAtlas> front = Make("Front")->AddComponent<game::UIAtlas>();
    front->set_replacement(atlas);
    EXPECT_EQ(names(front->GetListOfSprites(String::NewUtf8("blue"))), (Names{"btn_blue"}));
    // Only the sign is checked; the size of a nonzero result carries no promise.
    EXPECT_LT(game::UIAtlas::CompareString(String::NewUtf8("apple"), String::NewUtf8("banana")), 0);
    EXPECT_EQ(game::UIAtlas::CompareString(String::NewUtf8("same"), String::NewUtf8("same")), 0);
}
}

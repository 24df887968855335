// Hostile layout settings from a prefab: a grid, a table and a popup list with
// their children, laid out and the list opened, stepped and closed. Sizes, counts
// and paddings come from the bytes (NaN, infinities and negative counts included);
// every layout ends and places what it should, and an opened list has one label per
// item (or stops where its atlas lacks a sprite) and closes.
//
// Input: a flags byte (1 grid vertical, 2 sorted, 4 hideInactive, 8 table up, 16 list
// animated, 32 list above, 64 a bad highlight name, 128 a bad separator name), the grid's
// maxPerLine (int8), cell width and height (float), the table's columns (int8) and
// padding (two floats), the list's padding (two floats) and text scale (float), the
// font's size (int8), then a child count byte for the grid (at most 40), one for the
// table (at most 40), and an item count (int16: below 64, or with its top bit set up to
// 10000; each item text one to four letters); per child a byte (bit 7 inactive, the rest its name) and two int8
// scales.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "fuzz/support/ByteInput.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/GuiWorld.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UIGrid.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIPopupList.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/KeyCodes.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace VE = VantaEngine;
using objrt::Ref;
using vanta::fuzz::ByteInput;
using vanta::fuzz::Check;

constexpr int kMaxChildren = 40;
constexpr int kMaxItems = 10000;

void KeepAcrossLoads(System::Object*) {}

vanta::fuzz::GuiWorld& TheWorld()
{
    static vanta::fuzz::GuiWorld* s_World = [] {
        auto* world = new vanta::fuzz::GuiWorld();
        vanta::fuzz::StartScriptPlayer(*world, "MorvaKits.dll", nullptr, nullptr);
        objrt::icalls::Add("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)", &KeepAcrossLoads);
        return world;
    }();
    return *s_World;
}

Ref<System::String> Str(const std::string& s)
{
    return System::String::NewUtf8(s);
}

Ref<game::UIFont> MakeFont(int32_t size)
{
    Ref<game::UIFont> font = objrt::New<VE::GameObject>(Str("Font"))->AddComponent<game::UIFont>();
    Ref<game::BMFont> table = font->mFont;
    table->set_charSize(size);
    table->set_texWidth(256);
    table->set_texHeight(128);
    for (int32_t c = 32; c <= 126; ++c)
    {
        Ref<game::BMGlyph> g = table->GetGlyph(c, true);
        g->width = 8;
        g->height = 16;
        g->advance = 10;
    }
    return font;
}

Ref<game::UIAtlas> MakeAtlas()
{
    Ref<game::UIAtlas> atlas = objrt::New<VE::GameObject>(Str("Atlas"))->AddComponent<game::UIAtlas>();
    const char* names[] = {"bg", "hl", "sep"};
    for (int i = 0; i < 3; ++i)
    {
        Ref<game::UIAtlas::Sprite> sp = objrt::New<game::UIAtlas::Sprite>();
        sp->name = Str(names[i]);
        sp->outer = VE::Rect(32.0f * i, 0, 32, 32);
        sp->inner = VE::Rect(32.0f * i + 4, 4, 24, 24);
        atlas->sprites->Add(sp);
    }
    return atlas;
}

// Children of `parent` as the bytes describe them, each with a widget.
std::vector<Ref<VE::GameObject>> Children(ByteInput& in, const Ref<VE::GameObject>& parent, int count,
                                          const Ref<game::UIAtlas>& atlas)
{
    std::vector<Ref<VE::GameObject>> out;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t b = in.Get<uint8_t>();
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(Str(std::string(1, static_cast<char>('A' + (b & 31)))));
        go->get_transform()->set_parent(parent->get_transform());
        const float sx = in.Get<int8_t>(), sy = in.Get<int8_t>();
        Ref<VE::GameObject> w = objrt::New<VE::GameObject>(Str("w"));
        w->get_transform()->set_parent(go->get_transform());
        w->get_transform()->set_localScale(VE::Vector3(sx, sy, 1));
        w->AddComponent<game::UISprite>()->set_atlas(atlas);
        if (b & 0x80)
            go->SetActive(false);
        out.push_back(go);
    }
    return out;
}
}

// An input costs from half a millisecond (no list) to tens of milliseconds (a list of a
// thousand items) with much the same features: energy scaled by execution time.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    vanta::fuzz::EntropicSchedulingByExecutionTime(argc, argv);
    // A collection reads the program's tens of megabytes of static data besides the
    // heap: at hundreds of inputs a second, one in 64 shares it.
    vanta::fuzz::DefaultCollectionBatch() = 64;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::GuiWorld& world = TheWorld();
    if (size > 4096)
        return 0;
    ByteInput in(data, size);
    const uint8_t flags = in.Get<uint8_t>();
    const int8_t maxPerLine = in.Get<int8_t>();
    const float cellWidth = in.Get<float>(), cellHeight = in.Get<float>();
    const int8_t columns = in.Get<int8_t>();
    const float padX = in.Get<float>(), padY = in.Get<float>();
    const float listPadX = in.Get<float>(), listPadY = in.Get<float>(), textScale = in.Get<float>();
    const int8_t fontSize = in.Get<int8_t>();
    const int gridCount = in.Get<uint8_t>() % (kMaxChildren + 1);
    const int tableCount = in.Get<uint8_t>() % (kMaxChildren + 1);
    // Short lists are built row by row; a count with its top bit set is a long one (up
    // to 10000), which the list refuses.
    const uint16_t items = in.Get<uint16_t>();
    const int itemCount = items & 0x8000 ? 1 + (items & 0x7fff) % kMaxItems : items % 64;

    Ref<game::UIAtlas> atlas = MakeAtlas();
    Ref<VE::GameObject> root = objrt::New<VE::GameObject>(Str("Root"));
    root->AddComponent<game::UIPanel>();

    Ref<VE::GameObject> gridObject = objrt::New<VE::GameObject>(Str("Grid"));
    gridObject->get_transform()->set_parent(root->get_transform());
    Ref<game::UIGrid> grid = gridObject->AddComponent<game::UIGrid>();
    grid->arrangement = flags & 1 ? game::UIGrid::Arrangement::Vertical : game::UIGrid::Arrangement::Horizontal;
    grid->sorted = (flags & 2) != 0;
    grid->hideInactive = (flags & 4) != 0;
    grid->maxPerLine = maxPerLine;
    grid->cellWidth = cellWidth;
    grid->cellHeight = cellHeight;
    std::vector<Ref<VE::GameObject>> gridKids = Children(in, gridObject, gridCount, atlas);

    Ref<VE::GameObject> tableObject = objrt::New<VE::GameObject>(Str("Table"));
    tableObject->get_transform()->set_parent(root->get_transform());
    Ref<game::UITable> table = tableObject->AddComponent<game::UITable>();
    table->columns = columns;
    table->direction = flags & 8 ? game::UITable::Direction::Up : game::UITable::Direction::Down;
    table->padding = VE::Vector2(padX, padY);
    table->sorted = (flags & 2) != 0;
    table->keepWithinPanel = true;
    int repositioned = 0;
    table->onReposition = objrt::NewDelegate<game::UITable::OnReposition>([&repositioned] { ++repositioned; });
    Children(in, tableObject, tableCount, atlas);

    Ref<VE::GameObject> control = objrt::New<VE::GameObject>(Str("Control"));
    control->get_transform()->set_parent(root->get_transform());
    control->get_transform()->set_localScale(VE::Vector3(200, 40, 1));
    control->AddComponent<game::UISprite>()->set_atlas(atlas);
    Ref<game::UIPopupList> list = control->AddComponent<game::UIPopupList>();
    list->atlas = atlas;
    list->font = MakeFont(fontSize);
    list->backgroundSprite = Str("bg");
    list->highlightSprite = Str(flags & 64 ? "none" : "hl");
    list->seperatorSprite = Str(flags & 128 ? "none" : "sep");
    list->isAnimated = (flags & 16) != 0;
    list->position = flags & 32 ? game::UIPopupList::Position::Above : game::UIPopupList::Position::Auto;
    list->padding = VE::Vector2(listPadX, listPadY);
    list->textScale = textScale;
    for (int i = 0; i < itemCount; ++i)
        list->items->Add(Str(std::string(1 + in.Get<uint8_t>() % 4, static_cast<char>('a' + i % 26))));

    world.player->Frame(1);
    Check(repositioned == 1);
    // The grid placed every child it lays out on its cells, in order.
    if (!grid->sorted && std::isfinite(cellWidth) && std::isfinite(cellHeight))
    {
        int cell = 0;
        for (const Ref<VE::GameObject>& kid : gridKids)
        {
            if (grid->hideInactive && !kid->get_activeInHierarchy())
                continue;
            const int line = maxPerLine > 0 ? cell / maxPerLine : 0;
            const int at = maxPerLine > 0 ? cell % maxPerLine : cell;
            const float x = grid->arrangement == game::UIGrid::Arrangement::Horizontal ? at : line;
            const float y = grid->arrangement == game::UIGrid::Arrangement::Horizontal ? line : at;
            const VE::Vector3 p = kid->get_transform()->get_localPosition();
            Check(p.x == cellWidth * x && p.y == -cellHeight * y);
            ++cell;
        }
    }

    list->OnClick();
    const bool built = list->get_isOpen();
    Check(built == (itemCount > 0 && itemCount <= game::UIPopupList::kMaxItems));
    if (built && !(flags & 64) && (!(flags & 128) || itemCount == 1))
        Check(list->mLabelList->get_Count() == itemCount);
    list->OnKey(game::Keys::DownArrow);
    list->OnKey(game::Keys::UpArrow);
    world.player->Frame(1);
    Ref<VE::Transform> dropDown = root->get_transform()->Find(Str("Drop-down List"));
    Ref<VE::GameObject> child = dropDown ? dropDown->get_gameObject() : nullptr;
    list->OnSelect(false);
    Check(!list->get_isOpen());
    table->repositionNow = true;
    grid->repositionNow = true;
    world.player->Frame(1);
    // The faded list waits for the update manager; destroying the control's parent
    // takes it along.
    Check(repositioned == 2);

    VE::Object::DestroyImmediate(root);
    Check(!VE::Object::op_Implicit(child));
    VE::Object::DestroyImmediate(atlas->get_gameObject());
    VE::Object::DestroyImmediate(list->font->get_gameObject());
    world.player->Frame(1);
    vanta::fuzz::ForgetDeviceRecords(world);
    // Batched while fuzzing; every input in a replay (see CollectAfterInput).
    vanta::fuzz::CollectAfterInput();
    return 0;
}

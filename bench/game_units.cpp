// The party and unit screens: squads, the unit selection grid and the squad
// confirmation's picks on it, the hub's unit grid, stats tab, master scroll list,
// the squad carousel and the potion hold.
// The unit grid: the hub's grid started on 300 units (sort, display list, 20 cards)
// beside a plain sort of 300 structs, reversed, with the 20 captions set directly.
#include "bench/support/GameBenchSupport.h"

// Five squad pages of six slots, one unit unit apart: every slot of every page
// dragged onto its neighbour, judged by the nearest slot and swapped in the squad.
namespace bench_squads
{
// Page p lies at y = p and slot i at x = i, so neighbouring slots and neighbouring pages are both
// exactly 1 apart.
constexpr int kPages = 5;
constexpr int kSlots = 6;

// State for the swap callback. The delegate wraps a plain function that can capture nothing, so
// the ids and the counter reach it through the global below.
struct SwapTarget
{
    objrt::Handle<objrt::Array<int32_t>> ids;
    // Raised once per callback call, zeroed just before the timed loop and compared with the
    // expected total after it.
    int32_t swaps = 0;
};
SwapTarget g_Target;

// [source slot, target slot]
void Swap(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> slots)
{
    // Both slot arguments must arrive as boxed int32_t values below kSlots, since they index the
    // six ids directly.
    objrt::Ref<objrt::Array<int32_t>> ids = g_Target.ids.Target();
    std::swap((*ids)[objrt::Unbox<int32_t>((*slots)[0])], (*ids)[objrt::Unbox<int32_t>((*slots)[1])]);
    ++g_Target.swaps;
}
}

// Builds the pages as real game objects, then times the handler from the dropped arguments to the
// swap callback. Boxing the four arguments is part of the timed work, because a fresh array is
// made for every drop.
void BM_SquadDragDrop(benchmark::State& state)
{
    using namespace bench_squads;
    ThePlayer();
    auto make = [](const char* name, const objrt::Ref<VantaEngine::GameObject>& parent) {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
        if (parent)
            object->get_transform()->set_parent(parent->get_transform());
        return object;
    };
    objrt::Ref<VantaEngine::GameObject> root = make("SquadList", nullptr);
    objrt::Handle<VantaEngine::GameObject> keep(root);
    objrt::Ref<game::SquadListDragHandler> list = root->AddComponent<game::SquadListDragHandler>();
    for (int p = 0; p < kPages; ++p)
    {
        objrt::Ref<VantaEngine::GameObject> page = make("Page", root);
        objrt::Ref<game::SquadItemHandler> item = page->AddComponent<game::SquadItemHandler>();
        for (int i = 0; i < kSlots; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> slot = make("Slot", page);
            slot->AddComponent<game::BattleConfirmSquadUnitItem>();
            // The position is what a drop is judged by: x tells the slot and y the page, matching
            // the drop points built in the timed loop.
            slot->get_transform()->set_position(VantaEngine::Vector3(static_cast<float>(i), static_cast<float>(p), 0));
            // The handler's lists are filled by hand here, so they must already exist once the
            // component has been added.
            item->m_squadUnitList->Add(slot);
        }
        list->m_createdItems->Add(page);
    }
    objrt::Ref<objrt::Array<int32_t>> ids = objrt::Array<int32_t>::New(kSlots);
    g_Target.ids = objrt::Handle<objrt::Array<int32_t>>(ids);
    objrt::Ref<UlviAction> swap = objrt::NewDelegate<UlviAction>(&Swap);
    objrt::Handle<UlviAction> keepSwap(swap);
    // The callback is installed on the handler's shared statics, not on this list, so it has to be
    // taken off again at the end or it would outlive the benchmark.
    game::SquadListDragHandler::S().OnUnitSwapProcessEvent = swap;
    // Left empty on purpose: the drop carries a unit argument, but the swap callback receives just
    // the two slot indexes.
    const objrt::Ref<game::Unit> unit;
    g_Target.swaps = 0;
    for (auto _ : state)
        for (int p = 0; p < kPages; ++p)
        {
            // Must agree with the y of the drop positions below, which are placed on page p.
            list->m_currentSelectedSquadIndex = p;
            for (int i = 0; i < kSlots; ++i)
            {
                // The slot's drop: [thumbnail position, unit, true, source slot].
                auto drop = objrt::Array<objrt::Ref<System::Object>>::New(4);
                (*drop)[0] = objrt::Box(
                    VantaEngine::Vector3(static_cast<float>((i + 1) % kSlots) + 0.2f, static_cast<float>(p), 0));
                (*drop)[1] = unit;
                (*drop)[2] = objrt::Box(true);
                (*drop)[3] = objrt::Box(i);
                list->OnDropUnitToSwap(drop);
            }
        }
    benchmark::DoNotOptimize(g_Target.swaps);
    // Each drop has to reach the callback exactly once, which makes 5 * 6 = 30 swaps per
    // iteration. A drop judged too far away, or swapped twice, shows up here as a wrong total.
    if (g_Target.swaps != static_cast<int32_t>(state.iterations()) * kPages * kSlots)
        state.SkipWithError("a drop did not swap");
    game::SquadListDragHandler::S().OnUnitSwapProcessEvent = nullptr;
    VantaEngine::Object::DestroyImmediate(root);
    state.SetItemsProcessed(state.iterations() * kPages * kSlots);
}

// The same drops as plain arithmetic: a linear nearest-slot search over one page, a distance limit
// and a swap of two integers. No objects, boxing or delegate are involved.
void BM_Baseline_SquadDragDrop(benchmark::State& state)
{
    using namespace bench_squads;
    struct Point { float x, y, z; };
    std::vector<std::vector<Point>> pages(kPages);
    for (int p = 0; p < kPages; ++p)
        for (int i = 0; i < kSlots; ++i)
            pages[p].push_back({static_cast<float>(i), static_cast<float>(p), 0});
    std::vector<int32_t> ids(kSlots);
    int32_t swaps = 0;
    for (auto _ : state)
        for (int p = 0; p < kPages; ++p)
            for (int i = 0; i < kSlots; ++i)
            {
                // Same drop point as in the measured version, so both sides search for the same
                // neighbour.
                const Point at{static_cast<float>((i + 1) % kSlots) + 0.2f, static_cast<float>(p), 0};
                // A best of -1 means that no slot has been looked at yet. The first slot is then
                // taken whatever its distance, so the -1 in distance is never compared.
                int best = -1;
                float distance = -1;
                for (int s = 0; s < kSlots; ++s)
                {
                    const Point& slot = pages[p][s];
                    const float dx = at.x - slot.x, dy = at.y - slot.y, dz = at.z - slot.z;
                    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                    if (best == -1 || d < distance)
                    {
                        best = s;
                        distance = d;
                    }
                }
                // The drop points lie 0.2 from their nearest slot, well inside the 0.65 limit, so
                // this branch is taken for all 30 drops of a round.
                if (best != -1 && distance <= 0.65f)
                {
                    std::swap(ids[i], ids[best]);
                    ++swaps;
                }
            }
    benchmark::DoNotOptimize(swaps);
    state.SetItemsProcessed(state.iterations() * kPages * kSlots);
}

BENCHMARK(BM_SquadDragDrop)->Name("SquadDragDrop/5_squads_of_6");
BENCHMARK(BM_Baseline_SquadDragDrop)->Name("Baseline/SquadDragDrop/5_squads_of_6_plain_vectors_nearest_and_swap");
// ---- Unit selection grid: InitList of 300 owned units (30 kinds of the six elements,
// every tenth unit not acquired) sorted by rarity, reversed, filtered and laid out in the
// grid's 12 pooled cells (level and stat labels), beside std::sort of 300 plain structs,
// the same reverse, filter and fillers, and the 12 cells' texts set directly.

constexpr int kGridUnits = 300;
// Units cycle through the kinds, so 300 units give ten of each kind.
constexpr int kGridKinds = 30;
// The baseline fills this many labels by hand; it has to match the number of cells the real grid
// pools for the comparison to be even.
constexpr int kGridCells = 12;

// Master tables and the per-unit formulas shared by the grid benchmark, its baseline and the pick
// scene. Keeping the formulas in one place is what makes the structs of the baseline describe the
// same units as the objects.
struct GridTables
{
    objrt::Handle<game::GameMetaManager> manager;
    static GridTables& Get()
    {
        // Built on first use and kept through a static pointer, so no destructor runs at exit. Row
        // i gets element 3 + i % 6, which covers 3 to 8, and the baseline recomputes that value
        // from the kind.
        static GridTables* const s_Tables = new GridTables{SetUpTables::Manager({
            {"unit_data", SetUpTables::Table(kGridKinds, [](int i) {
                    return ",\"hp\":" + std::to_string(300 + i) + ",\"el\":" + std::to_string(3 + i % 6) + ",\"br\":" +
                           std::to_string(1 + i % 3);
                })},
            {"unit_xp_data", SetUpTables::Table(60, [](int i) { return ",\"exp\":" + std::to_string(100 * (i + 1)); })},
        })};
        return *s_Tables;
    }
    // Kinds count from 1: unit 0 is kind 1, unit 29 is kind 30 and unit 30 is kind 1 again.
    static uint32_t Kind(int u) { return static_cast<uint32_t>(1 + u % kGridKinds); }
    // As 7 leaves 1 when divided by 6, this runs 1, 2, 3, 4, 5, 6 and starts over, giving 50 units
    // of each rarity. The input is therefore interleaved, not already in sorted order.
    static int32_t Rarity(int u) { return 1 + (u * 7) % 6; }
    // Units 9, 19 and so on up to 299 are not acquired: 30 of them, leaving 270 to show.
    static bool Acquired(int u) { return u % 10 != 9; }
};

// Times InitList on a grid wired by hand with two labels and one cell template. Sort type and
// element filter are chosen once, before the loop, so a round pays for refilling the list,
// sorting, filtering and filling the cells.
void BM_UnitSelectGrid(benchmark::State& state)
{
    TablesScope scope(GridTables::Get().manager.Target());
    auto make = [](const char* name, const objrt::Ref<VantaEngine::GameObject>& parent) {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
        if (parent)
            object->get_transform()->set_parent(parent->get_transform());
        return object;
    };
    objrt::Ref<VantaEngine::GameObject> root = make("Grid", nullptr);
    objrt::Handle<VantaEngine::GameObject> keep(root);
    objrt::Ref<game::UnitSelectListHandler> grid = root->AddComponent<game::UnitSelectListHandler>();
    grid->m_labelSort = make("Sort", root)->AddComponent<game::UILabel>();
    grid->m_labelUnitCount = make("Count", root)->AddComponent<game::UILabel>();
    objrt::Ref<VantaEngine::GameObject> cell = make("Cell", root);
    objrt::Ref<game::UnitSelectListItem> item = cell->AddComponent<game::UnitSelectListItem>();
    item->m_labelLevel = make("Level", cell)->AddComponent<game::UILabel>();
    item->m_labelBottom = make("Bottom", cell)->AddComponent<game::UILabel>();
    // The template has to know its grid before the grid gets it as template, along with the two
    // labels set above.
    item->m_unitSelectListHandler = grid;
    grid->m_listItemTemplate = cell;
    // The template is a pattern for the cells and not one of them, so it is switched off.
    cell->SetActive(false);
    using Units = game::UnitSelectListHandler::Units;
    objrt::Ref<Units> owned = objrt::New<Units>();
    for (int u = 0; u < kGridUnits; ++u)
    {
        // Kinds repeat but the IDs 1000 to 1299 do not, so units of the same kind stay
        // distinguishable.
        objrt::Ref<game::Unit> unit = objrt::New<game::Unit>(GridTables::Kind(u));
        unit->set_ID(static_cast<uint32_t>(1000 + u));
        unit->rarity = GridTables::Rarity(u);
        unit->is_aquired = GridTables::Acquired(u);
        owned->Add(unit);
    }
    // All six element values of the table are listed, so the element filter runs but turns no unit
    // away; just the acquired flag thins the list.
    auto elements = objrt::New<System::Collections::ArrayList>();
    for (int32_t e : {3, 6, 5, 8, 7, 4})
        elements->Add(objrt::Box(e));
    grid->SortBy(elements, static_cast<int32_t>(game::SortType::Rare));
    objrt::Ref<Units> units = objrt::New<Units>();
    for (auto _ : state)
    {
        // The list is refilled from the untouched owned list so that each round sorts the same
        // unsorted order. The baseline pays for the same thing by copying its rows.
        units->Clear();
        for (int32_t u = 0; u < owned->get_Count(); ++u)
            units->Add(owned->get_Item(u));
        grid->InitList(units, false, true);
    }
    benchmark::DoNotOptimize(grid->m_excessToFillList);
    VantaEngine::Object::DestroyImmediate(root);
    state.SetItemsProcessed(state.iterations() * kGridUnits);
}

// The grid's work on plain structs: copy, sort, reverse, filter, pad and set twelve texts. The
// labels are real ones, so the cost of setting a text is still included on this side.
void BM_Baseline_UnitSelectGrid(benchmark::State& state)
{
    TablesScope scope(GridTables::Get().manager.Target());
    struct Row
    {
        uint32_t id;
        int32_t rarity;
        int32_t element;
        bool acquired;
        int32_t level;
    };
    std::vector<Row> owned;
    // The element is derived from the kind the way the table row is. Unit 7 is kind 8, so 3 + 7 %
    // 6 = 4, the same as row 7 of the table.
    for (int u = 0; u < kGridUnits; ++u)
        owned.push_back({static_cast<uint32_t>(1000 + u), GridTables::Rarity(u),
                         3 + static_cast<int32_t>(GridTables::Kind(u) - 1) % 6, GridTables::Acquired(u), 1});
    objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Cells"));
    objrt::Handle<VantaEngine::GameObject> keep(root);
    std::vector<objrt::Ref<game::UILabel>> labels;
    for (int i = 0; i < kGridCells; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> label = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Level"));
        label->get_transform()->set_parent(root->get_transform());
        labels.push_back(label->AddComponent<game::UILabel>());
    }
    const std::vector<int32_t> filter{3, 6, 5, 8, 7, 4};
    std::vector<Row> rows;
    // Holds pointers into rows, so it must be rebuilt after every copy, sort and reverse; pointers
    // from the round before would name other units.
    std::vector<const Row*> shown;
    for (auto _ : state)
    {
        rows = owned;
        // Sorting upwards and then reversing mirrors the grid's two steps. A single descending
        // sort would do less work than the code it is compared with.
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.rarity < b.rarity; });
        std::reverse(rows.begin(), rows.end());
        shown.clear();
        for (const Row& row : rows)
            if (row.acquired && std::find(filter.begin(), filter.end(), row.element) != filter.end())
                shown.push_back(&row);
        // Null entries complete the last line of six. With 270 acquired units, 270 % 6 is 0 and
        // nothing is added; 268 units would get two fillers.
        while (shown.size() % 6 != 0)
            shown.push_back(nullptr);
        // Reading the first twelve entries without a bounds check relies on the filter leaving at
        // least that many, here 270. A null filler would get an empty text.
        for (int i = 0; i < kGridCells; ++i)
            labels[static_cast<size_t>(i)]->set_text(
                shown[static_cast<size_t>(i)] ? System::String::NewUtf8(std::to_string(shown[static_cast<size_t>(i)]->level))
                                              : System::String::Empty());
    }
    benchmark::DoNotOptimize(shown.size());
    VantaEngine::Object::DestroyImmediate(root);
    state.SetItemsProcessed(state.iterations() * kGridUnits);
}

BENCHMARK(BM_UnitSelectGrid)->Name("UnitSelectGrid/300_units");
BENCHMARK(BM_Baseline_UnitSelectGrid)->Name("Baseline/UnitSelectGrid/300_units_std_sort_reverse_filter_12_labels");

// ---- BattleConfirm pick: the squad confirmation's tutorial picks 1-3, each the n-th
// item of a 300-item unit list that holds a unit (every third item empty), beside a
// plain loop finding the n-th set flag of an array of 300 flags.
constexpr int kPickItems = 300;

// A list object with 300 child items, of which those whose index divides by 3 hold no unit. The
// first units sit at items 1, 2 and 4, so the third pick has to step over the empty item 3.
struct PickScene
{
    objrt::Handle<VantaEngine::GameObject> root;
    objrt::Ref<game::UnitSelectListHandler> list;
    PickScene()
    {
        // The tables are in scope just while the units are created; the scope closes with the
        // constructor although the scene lives on.
        TablesScope scope(GridTables::Get().manager.Target());
        objrt::Ref<VantaEngine::GameObject> top = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Picks"));
        root = objrt::Handle<VantaEngine::GameObject>(top);
        list = top->AddComponent<game::UnitSelectListHandler>();
        for (int i = 0; i < kPickItems; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> cell =
                objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(std::to_string(i)));
            cell->get_transform()->set_parent(top->get_transform());
            objrt::Ref<game::UnitSelectListItem> item = cell->AddComponent<game::UnitSelectListItem>();
            if (i % 3 != 0)
                item->m_unitData = objrt::New<game::Unit>(GridTables::Kind(i));
        }
    }
};

// The benchmark library may call a benchmark function several times while it settles on an
// iteration count. The static pointer lets one scene of 300 items serve all those calls.
PickScene& ThePickScene()
{
    static PickScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

// Times three searches per iteration, for the first, second and third item with a unit, which is
// why the item count is three times the iterations.
void BM_BattleConfirmPick(benchmark::State& state)
{
    PickScene& scene = ThePickScene();
    for (auto _ : state)
        for (int32_t n = 1; n <= 3; ++n)
            benchmark::DoNotOptimize(game::BattleConfirmSeqState::NthUnitItem(scene.list, n).Raw());
    // A null third pick would mean the loop had been timing failed searches, so it is reported as
    // an error.
    if (!game::BattleConfirmSeqState::NthUnitItem(scene.list, 3))
        state.SkipWithError("no third unit item");
    state.SetItemsProcessed(state.iterations() * 3);
}

void BM_Baseline_BattleConfirmPick(benchmark::State& state)
{
    std::vector<char> flags(kPickItems);
    // Same pattern as the scene: flags 0, 3, 6 and so on are clear, the others set.
    for (int i = 0; i < kPickItems; ++i)
        flags[static_cast<size_t>(i)] = i % 3 != 0;
    for (auto _ : state)
        for (int32_t n = 1; n <= 3; ++n)
        {
            int found = -1;
            // The count rises just for set flags, because the right side of the && is skipped
            // otherwise. For n = 3 it becomes 1 at i = 1, 2 at i = 2 and 3 at i = 4, so found is
            // 4.
            for (int i = 0, count = 0; i < kPickItems; ++i)
                if (flags[static_cast<size_t>(i)] && ++count == n)
                {
                    found = i;
                    break;
                }
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * 3);
}

BENCHMARK(BM_BattleConfirmPick)->Name("BattleConfirm/pick_300");
BENCHMARK(BM_Baseline_BattleConfirmPick)->Name("Baseline/BattleConfirm/pick_300_plain_loop_over_flags");

// ---- Unit grid: the hub's grid started on 300 units (10 kinds per element of the six,
// levels mixed: the level sort, the display list with the units not owned, the 20
// pooled cards filled), beside a plain sort of 300 structs by level, reversed, and the
// same 20 cards' captions set directly.
namespace bench_unit_grid
{
using objrt::Ref;
using Units = game::UIUnitDragListHandler::Units;
// These names hide the file-level kGridUnits and kGridKinds inside this namespace. The unit count
// is the same, but there are 60 kinds here instead of 30.
constexpr int kGridUnits = 300;
constexpr int kGridKinds = 60;

// A second set of tables, distinct from the file-level struct of the same name. The stats tab and
// scroll list benchmarks use it too, so a change to its rows moves their results as well.
struct GridTables
{
    objrt::Handle<game::GameMetaManager> manager;
    static GridTables& Get()
    {
        // Experience grows with the square of the row, from 0 in row 0 to 348100 in row 59. The
        // units below stay under 300000 experience, so their levels fall inside the table.
        static GridTables* const s_Tables = new GridTables{SetUpTables::Manager({
            {"unit_data", SetUpTables::Table(kGridKinds, [](int i) {
                    return ",\"el\":" + std::to_string(3 + i % 6) + ",\"br\":" + std::to_string(1 + i % 5) +
                           ",\"hp\":" + std::to_string(300 + i) + ",\"at\":" + std::to_string(80 + i);
                })},
            {"unit_xp_data", SetUpTables::Table(60, [](int i) { return ",\"exp\":" + std::to_string(100 * i * i); })},
        })};
        return *s_Tables;
    }
};

// Builds the grid with one card as template and 300 units to show. There is no destructor: whoever
// makes the scene has to destroy listObject, which takes the card and the grid with it.
struct GridScene
{
    Ref<VantaEngine::GameObject> listObject;
    Ref<game::UIUnitDragListHandler> grid;
    Ref<Units> units;
    GridScene()
    {
        TheListScene(); // the screen the widgets measure against
        listObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("UnitGridBench"));
        // The object stays inactive while components are added and linked, so the grid does not
        // become active before it has its card template.
        listObject->SetActive(false);
        Ref<game::UIPanel> panel = listObject->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIPanel::Clipping::AlphaClip);
        panel->set_clipRange(VantaEngine::Vector4(250, -225, 625, 600));
        listObject->AddComponent<game::MXDraggablePanel>();
        Ref<VantaEngine::GameObject> card = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Card"));
        card->get_transform()->set_parent(listObject->get_transform());
        Ref<VantaEngine::GameObject> text = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Level"));
        text->get_transform()->set_parent(card->get_transform());
        Ref<game::UIUnitDragListItem> item = card->AddComponent<game::UIUnitDragListItem>();
        item->m_labelLevel = text->AddComponent<game::UILabel>();
        grid = listObject->AddComponent<game::UIUnitDragListHandler>();
        grid->m_listItemTemplate = card;
        listObject->SetActive(true);
        units = objrt::New<Units>();
        for (int u = 0; u < kGridUnits; ++u)
        {
            Ref<game::Unit> unit = objrt::New<game::Unit>(static_cast<uint32_t>(1 + u % kGridKinds));
            unit->is_aquired = true;
            // Spreads the levels without random numbers, so runs are repeatable. Unit 1 gets 7919,
            // unit 37 gets 293003 and unit 38 wraps to 922. The largest product, 299 * 7919, still
            // fits an int32_t.
            unit->exp = (u * 7919) % 300000;
            units->Add(unit);
        }
        // One frame runs after activation, so the components have been through it before the
        // benchmark calls InitList.
        ThePlayer().fixture->Frame();
    }
};

void BM_UnitGrid(benchmark::State& state)
{
    TablesScope scope(GridTables::Get().manager.Target());
    GridScene scene;
    for (auto _ : state)
        scene.grid->InitList(scene.units);
    // The display list may be longer than the 300 units given, as it also takes in units not
    // owned, hence the lower bound. The card count is exact because the baseline sets 20 captions.
    if (scene.grid->m_createdItems->get_Count() != 20 || scene.grid->GetDisplayUnitList()->get_Count() < kGridUnits)
        state.SkipWithError("the grid did not show the units");
    VantaEngine::Object::DestroyImmediate(scene.listObject);
    state.SetItemsProcessed(state.iterations() * kGridUnits);
}

void BM_Baseline_UnitGrid(benchmark::State& state)
{
    TablesScope scope(GridTables::Get().manager.Target());
    GridScene scene;
    // Called once, untimed, so that the 20 pooled cards exist and their labels can be collected
    // below.
    scene.grid->InitList(scene.units);
    struct Row
    {
        uint32_t id;
        int32_t level;
        int32_t element;
    };
    std::vector<Row> rows;
    // Levels are worked out here, outside the timed loop. The baseline therefore compares stored
    // integers while sorting and makes no calls on the units.
    for (int u = 0; u < kGridUnits; ++u)
    {
        Ref<game::Unit> unit = scene.units->get_Item(u);
        rows.push_back({unit->unit_id, unit->GetCurrentLevel(), 3 + static_cast<int32_t>((unit->unit_id - 1) % 6)});
    }
    std::vector<Ref<game::UILabel>> labels;
    for (int i = 0; i < 20; ++i)
        labels.push_back(scene.grid->m_createdItems->get_Item(i)->GetComponent<game::UIUnitDragListItem>()->m_labelLevel);
    for (auto _ : state)
    {
        // A fresh copy per round keeps the sort from being handed its own sorted result, which
        // would make later rounds unlike the first.
        std::vector<Row> sorted = rows;
        std::sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.level < b.level; });
        std::reverse(sorted.begin(), sorted.end());
        // After the reverse, the first 20 rows are those with the highest levels, the ones a grid
        // showing its top would hold.
        for (int i = 0; i < 20; ++i)
            labels[i]->set_text(System::String::NewUtf8(std::to_string(sorted[i].level)));
        benchmark::DoNotOptimize(sorted.data());
    }
    VantaEngine::Object::DestroyImmediate(scene.listObject);
    state.SetItemsProcessed(state.iterations() * kGridUnits);
}
}

BENCHMARK(bench_unit_grid::BM_UnitGrid)->Name("UnitGrid/300_units");
BENCHMARK(bench_unit_grid::BM_Baseline_UnitGrid)->Name("Baseline/UnitGrid/300_structs_sorted_reversed_20_captions_set");

// The unit hub's stats tab: AddStats builds the 35 rows of a unit (each a copy of the row
// template with its three labels, the table repositioned after each) beside instantiating
// 35 copies of the same template, setting their labels and repositioning once.
namespace bench_stats_tab
{
using objrt::Ref;
namespace VE = VantaEngine;
// The number of rows AddStats is expected to make for the unit of this scene. The measured version
// checks it, and the baseline makes the same number of copies.
constexpr int kRows = 35;

// A stats tab with its table and three templates, all under one root that the destructor removes
// at once. Rows made later have to be cleared by the caller between rounds.
struct StatsScene
{
    Ref<VE::GameObject> root;
    Ref<game::UIUnitStatsTabHandler> tab;
    Ref<VE::GameObject> table;
    Ref<VE::GameObject> row;
    StatsScene()
    {
        TheListScene();
        root = objrt::New<VE::GameObject>(System::String::NewUtf8("StatsBench"));
        root->SetActive(false);
        table = objrt::New<VE::GameObject>(System::String::NewUtf8("StatsTable"));
        table->get_transform()->set_parent(root->get_transform());
        table->AddComponent<game::UITable>();
        // Makes a complete row under the table: a background sprite and three labels, linked to
        // the item's fields. The stat row, subtitle and divider templates all get this same shape,
        // so whichever is copied has its widgets.
        auto templ = [&](const char* name) {
            Ref<VE::GameObject> t = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
            t->get_transform()->set_parent(table->get_transform());
            Ref<game::UIUnitStatsTableItem> item = t->AddComponent<game::UIUnitStatsTableItem>();
            auto child = [&](const char* n) {
                Ref<VE::GameObject> c = objrt::New<VE::GameObject>(System::String::NewUtf8(n));
                c->get_transform()->set_parent(t->get_transform());
                return c;
            };
            item->Background = child("Background")->AddComponent<game::UISprite>();
            item->Name = child("Name")->AddComponent<game::UILabel>();
            item->Value = child("Value")->AddComponent<game::UILabel>();
            item->Multiplier = child("Multiplier")->AddComponent<game::UILabel>();
            return t;
        };
        row = templ("StatRow");
        tab = root->AddComponent<game::UIUnitStatsTabHandler>();
        tab->m_statsTable = table;
        tab->m_statsClone = row;
        tab->m_subtitleClone = templ("Subtitle");
        tab->m_dividerClone = templ("Divider");
        root->SetActive(true);
        Ref<game::Unit> unit = objrt::New<game::Unit>(3u);
        unit->is_aquired = true;
        // AddStats takes no argument, so the unit is put on the shared display object here and
        // must be in place before the first call.
        game::UnitSoloDisplay::S().m_unitData = unit;
    }
    ~StatsScene() { VE::Object::DestroyImmediate(root); }
    // Destroys the row objects but leaves the list itself as it is. A null list is accepted, and
    // entries that op_Implicit turns down are skipped, so clearing twice does no harm.
    static void Clear(const Ref<System::Collections::Generic::List<Ref<VE::GameObject>>>& rows)
    {
        for (int32_t i = 0; rows && i < rows->get_Count(); ++i)
            if (VE::Object::op_Implicit(rows->get_Item(i)))
                VE::Object::DestroyImmediate(rows->get_Item(i));
    }
};

void BM_StatsTab(benchmark::State& state)
{
    TablesScope scope(bench_unit_grid::GridTables::Get().manager.Target());
    StatsScene scene;
    for (auto _ : state)
    {
        scene.tab->AddStats();
        // Removing the rows is timed along with building them, and the baseline does the same
        // inside its loop.
        StatsScene::Clear(scene.tab->m_stats);
    }
    // The loop has destroyed its rows, so the tab is built once more, untimed, for the check. The
    // exact count also shows that AddStats begins a new list and does not append to the one
    // before.
    scene.tab->AddStats();
    if (scene.tab->m_stats->get_Count() != kRows)
        state.SkipWithError("the tab did not build its 35 rows");
    StatsScene::Clear(scene.tab->m_stats);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Baseline_StatsTab(benchmark::State& state)
{
    TablesScope scope(bench_unit_grid::GridTables::Get().manager.Target());
    StatsScene scene;
    auto rows = objrt::New<System::Collections::Generic::List<Ref<VE::GameObject>>>();
    // The three texts are made once and shared by all copies, so the baseline pays for setting
    // texts but not for formatting values.
    const Ref<System::String> name = System::String::NewUtf8("HP:");
    const Ref<System::String> value = System::String::NewUtf8("1135");
    const Ref<System::String> bonus = System::String::NewUtf8("(+12)");
    Ref<game::UITable> layout = scene.table->GetComponent<game::UITable>();
    for (auto _ : state)
    {
        // The template is switched on while it is being copied and off again before the layout
        // runs, so it is not left showing beside its copies.
        scene.row->SetActive(true);
        for (int i = 0; i < kRows; ++i)
        {
            Ref<VE::GameObject> copy = VE::Object::Instantiate(scene.row).As<VE::GameObject>();
            copy->get_transform()->set_parent(scene.table->get_transform());
            Ref<game::UIUnitStatsTableItem> item = copy->GetComponent<game::UIUnitStatsTableItem>();
            item->Name->set_text(name);
            item->Value->set_text(value);
            item->Multiplier->set_text(bonus);
            rows->Add(copy);
        }
        scene.row->SetActive(false);
        layout->Reposition();
        StatsScene::Clear(rows);
        // Clear destroys the objects but keeps the entries. Without this the list would grow by 35
        // each round and every clear would walk over all the earlier ones.
        rows->Clear();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
}

BENCHMARK(bench_stats_tab::BM_StatsTab)->Name("StatsTab/35_rows");
BENCHMARK(bench_stats_tab::BM_Baseline_StatsTab)->Name("Baseline/StatsTab/35_copies_labelled_one_reposition");
// ---- The unit master scroll list: 300 units dealt into a five-column table.
namespace bench_unit_master_scroll
{
using objrt::Ref;
constexpr int kScrollUnits = 300;

// A scroll list wired for five columns, with a keyed map of 300 units as its input. The columns
// are built by NetworkCreateList, not here, so m_displayList has to be filled by that call before
// it is used.
struct ScrollScene
{
    Ref<VantaEngine::GameObject> root;
    Ref<game::UnitMasterScrollList> grid;
    Ref<game::GamePlayer::RecordMap<game::Unit>> units;
    ScrollScene()
    {
        TheListScene();
        auto make = [](const char* name, const Ref<VantaEngine::GameObject>& parent) {
            Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            if (parent)
                go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        // The templates hang under an inactive parent of their own, apart from root, so activating
        // root later does not switch them on.
        Ref<VantaEngine::GameObject> templates = make("ScrollTemplates", nullptr);
        templates->SetActive(false);
        Ref<VantaEngine::GameObject> cell = make("Cell", templates);
        cell->AddComponent<game::UnitScrollListItem>();
        Ref<VantaEngine::GameObject> column = make("Column", templates);
        column->AddComponent<game::UIPanel>();
        column->AddComponent<game::UnitScrollDraggableMenu>();
        column->AddComponent<game::UnitListControl>()->m_listItemTemplate = cell;
        root = make("UnitMasterScrollBench", nullptr);
        root->SetActive(false);
        grid = root->AddComponent<game::UnitMasterScrollList>();
        grid->m_colList = column;
        grid->m_startPoint = make("Start", root);
        grid->m_maxCols = 5;
        root->SetActive(true);
        units = objrt::New<game::GamePlayer::RecordMap<game::Unit>>();
        for (int u = 0; u < kScrollUnits; ++u)
        {
            Ref<game::Unit> unit = objrt::New<game::Unit>(static_cast<uint32_t>(1 + u % 60));
            unit->exp = (u * 7919) % 300000;
            // 37 shares no factor with 300, so the IDs are a shuffle of 1000 to 1299 without
            // repeats: unit 0 gets 1000, unit 1 gets 1037 and unit 9 gets 1033.
            unit->set_ID(static_cast<uint32_t>(1000 + (u * 37) % kScrollUnits));
            units->set_Item(System::String::NewUtf8(std::to_string(u)), unit);
        }
    }
    // The columns go at once, so that iterations do not pile objects up until a frame.
    void Clear()
    {
        for (int32_t i = 0; i < grid->m_displayList->get_Count(); ++i)
            VantaEngine::Object::DestroyImmediate(grid->m_displayList->get_Item(i)->get_gameObject());
        // Both lists are emptied after the columns are destroyed, so the next build does not find
        // entries for objects that are gone.
        grid->m_displayList->Clear();
        grid->m_objectList->Clear();
    }
};

void BM_UnitMasterScroll(benchmark::State& state)
{
    TablesScope scope(bench_unit_grid::GridTables::Get().manager.Target());
    ScrollScene scene;
    for (auto _ : state)
    {
        // The columns have to be created before the sort, which fills their cells.
        scene.grid->NetworkCreateList(scene.units.As<System::Object>());
        scene.grid->SortListOrder(1); // sorts and populates the cells
        // Checking and destroying the columns happens off the clock, so the result covers
        // building, sorting and filling alone.
        state.PauseTiming();
        if (scene.grid->m_displayList->get_Count() != 5)
            state.SkipWithError("the table was not built");
        scene.Clear();
        state.ResumeTiming();
    }
    VantaEngine::Object::DestroyImmediate(scene.root);
    state.SetItemsProcessed(state.iterations() * kScrollUnits);
}

// Builds the table once and keeps it. A round then sorts the structs and hands every cell its
// data, which leaves out creating the columns.
void BM_Baseline_UnitMasterScroll(benchmark::State& state)
{
    TablesScope scope(bench_unit_grid::GridTables::Get().manager.Target());
    ScrollScene scene;
    scene.grid->NetworkCreateList(scene.units.As<System::Object>());
    struct Row
    {
        uint32_t id;
        int32_t level;
        Ref<game::Unit> unit;
    };
    // Each row keeps a reference to its unit beside the copied level, since the sort needs just
    // the number while the cell data needs the unit itself.
    std::vector<Row> rows;
    for (auto entry : *scene.units)
        rows.push_back({entry.value->get_ID(), entry.value->GetCurrentLevel(), entry.value});
    // One boxed false serves all cells, so the loop does not box 300 times a round.
    Ref<System::Object> notInSquad = objrt::Box(false);
    for (auto _ : state)
    {
        std::vector<Row> sorted = rows;
        std::sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.level > b.level; });
        for (int i = 0; i < kScrollUnits; ++i)
        {
            Ref<game::MXList::Data> data = game::MXList::Data::New(2);
            (*data)[0] = sorted[i].unit;
            (*data)[1] = notInSquad;
            scene.grid->m_displayList->get_Item(i % 5)->SetitemData(i / 5, data);
        }
        benchmark::DoNotOptimize(sorted.data());
    }
    // The columns were kept through the whole loop, so they are removed here, before the root.
    scene.Clear();
    VantaEngine::Object::DestroyImmediate(scene.root);
    state.SetItemsProcessed(state.iterations() * kScrollUnits);
}
}

BENCHMARK(bench_unit_master_scroll::BM_UnitMasterScroll)->Name("UnitMasterScroll/300_units");
BENCHMARK(bench_unit_master_scroll::BM_Baseline_UnitMasterScroll)
    ->Name("Baseline/UnitMasterScroll/300_structs_std_sort_cells_data_set_directly");

// ---- Squad carousel: createSquad of five squads of six slots (icon, stars, level and
// the leader or ally mark of each), beside the same widgets of the same 30 slots set
// directly from the squads.
namespace bench_squad_carousel
{
constexpr int kSquads = 5;
constexpr int kSlots = 6;

// A carousel whose templates are nested: a squad cell holds a unit list, and that list holds a
// slot template with the widgets. Both templates and the squad data are set before activation, and
// the destructor destroys the root with everything under it.
struct CarouselScene
{
    objrt::Handle<VantaEngine::GameObject> root;
    objrt::Handle<game::SquadListHandler> list;
    CarouselScene()
    {
        auto make = [](const char* name, const objrt::Ref<VantaEngine::GameObject>& parent) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            if (parent)
                go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        objrt::Ref<VantaEngine::GameObject> carousel = make("SquadCarouselBench", nullptr);
        carousel->SetActive(false);
        carousel->AddComponent<game::UIPanel>();
        carousel->AddComponent<game::SquadDraggablePanel>();
        objrt::Ref<game::PlayerSquadData> data = carousel->AddComponent<game::PlayerSquadData>();
        objrt::Ref<game::SquadListHandler> handler = carousel->AddComponent<game::SquadListHandler>();
        objrt::Ref<VantaEngine::GameObject> cell = make("Cell", carousel);
        cell->AddComponent<game::SquadItem>();
        objrt::Ref<VantaEngine::GameObject> units = make("Units", cell);
        objrt::Ref<game::UnitListHandler> unitList = units->AddComponent<game::UnitListHandler>();
        objrt::Ref<VantaEngine::GameObject> slot = make("Slot", units);
        objrt::Ref<game::SquadUniItem> item = slot->AddComponent<game::SquadUniItem>();
        item->m_labelSlotPos = make("Number", slot)->AddComponent<game::UILabel>();
        item->m_valueLabelLevel = make("Level", slot)->AddComponent<game::UILabel>();
        item->m_valueLabelPromoteRank = make("Rank", slot)->AddComponent<game::UILabel>();
        item->m_unitIcon = make("Icon", slot);
        item->m_textureUnitIcon = make("Texture", item->m_unitIcon)->AddComponent<game::UITexture>();
        objrt::Ref<VantaEngine::GameObject> stars = make("Stars", slot);
        item->m_unitRarityControlNew = stars->AddComponent<game::UnitRarityControlNew>();
        item->m_unitRarityControlNew->m_starListRoot = make("StarRoot", stars);
        item->m_unitRarityControlNew->m_starobj = make("Star", stars);
        item->m_unitRarityControlNew->m_gap = 2;
        item->m_unitRarityControlNew->m_starW = 14;
        item->m_leaderIndicator = make("Mark", slot);
        make("MarkText", item->m_leaderIndicator)->AddComponent<game::UILabel>();
        unitList->m_listItemTemplate = slot;
        unitList->displayCellW = 80;
        unitList->m_gapWidth = 0;
        handler->m_listItemTemplate = cell;
        objrt::Ref<game::PlayerSquadData::Squads> squads = objrt::New<game::PlayerSquadData::Squads>();
        for (int s = 0; s < kSquads; ++s)
        {
            auto ids = game::Squad::Ids::New(kSlots);
            auto members = game::Squad::Units::New(kSlots);
            for (int i = 0; i < kSlots; ++i)
            {
                // Units cycle through 16 consecutive master ids. Squad 2, slot 4 is unit 16, which
                // is back at 3901. The tables in scope when the scene is built must hold these
                // rows.
                objrt::Ref<game::Unit> unit = objrt::New<game::Unit>(static_cast<uint32_t>(3901 + (s * kSlots + i) % 16));
                unit->set_ID(static_cast<uint32_t>(500 + s * kSlots + i));
                unit->rarity = 1 + i % 5;
                unit->rank = 1 + i % 3;
                (*ids)[i] = i == 5 ? -1 : static_cast<int32_t>(unit->get_ID());
                (*members)[i] = unit;
            }
            // The first id is the leader's, and 5 is the ally's position. That slot carries the id
            // -1 in the ids although its unit object is present, so code has to go through the
            // members to draw it.
            squads->Add(objrt::New<game::Squad>(ids, (*ids)[0], 5, members));
        }
        // The squads are stored before the carousel becomes active, so they are already there when
        // its components start.
        data->UpdateSquadList(squads);
        carousel->SetActive(true);
        root = objrt::Handle<VantaEngine::GameObject>(carousel);
        list = objrt::Handle<game::SquadListHandler>(handler);
    }
    ~CarouselScene() { VantaEngine::Object::DestroyImmediate(root.Target()); }
};

void BM_SquadCarousel(benchmark::State& state)
{
    ThePlayer();
    // The units read their master rows: the shipped seed's tables.
    TablesScope tables(bench_quest::QuestTables::Get().manager.Target());
    // Built after the tables scope is opened, because the scene creates its units in the
    // constructor.
    CarouselScene scene;
    objrt::Ref<game::SquadListHandler> list = scene.list.Target();
    int n = 0;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        // Called repeatedly on the same list, so from the second call on it rebuilds a carousel
        // that already has squads.
        list->createSquad();
        // The icons' loads are started, not awaited: a frame every eight rounds (not
        // timed) lets them end, as in the baseline.
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            // The list's own coroutines are stopped first, so the frame does not carry on work
            // from the eight rounds before it.
            list->StopAllCoroutines();
            ThePlayer().fixture->Frame();
            state.ResumeTiming();
        }
    }
    // The count must still be five after many rebuilds; a count that added up from call to call
    // would fail here as well.
    if (list->m_createdItemCnt != kSquads)
        state.SkipWithError("the carousel was not built");
    state.SetItemsProcessed(state.iterations() * kSquads * kSlots);
}

void BM_Baseline_SquadCarousel(benchmark::State& state)
{
    ThePlayer();
    // The units read their master rows: the shipped seed's tables.
    TablesScope tables(bench_quest::QuestTables::Get().manager.Target());
    CarouselScene scene;
    objrt::Ref<game::SquadListHandler> list = scene.list.Target();
    // One untimed call creates the squads' slots and widgets. The loop then just rewrites them, so
    // object creation is not part of the baseline.
    list->createSquad();
    objrt::Ref<game::PlayerSquadData::Squads> squads = list->SquadData()->get_playerSquadList();
    int n = 0;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        // The same widgets of the same slots, set straight from the squads.
        for (int s = 0; s < kSquads; ++s)
        {
            objrt::Ref<game::Squad> squad = squads->get_Item(s);
            auto slots = list->ItemAt(s)->Slots();
            // Slots and squad units share an index. The bound comes from the slots, so a squad
            // needs at least as many members as the cell has slots, here six of each.
            for (int i = 0; i < slots->Length(); ++i)
            {
                objrt::Ref<game::SquadUniItem> slot = (*slots)[i];
                objrt::Ref<game::Unit> unit = (*squad->m_units)[i];
                slot->m_labelSlotPos->set_text(System::String::NewUtf8(std::to_string(i + 1)));
                slot->m_valueLabelLevel->set_text(System::String::NewUtf8(std::to_string(unit->GetCurrentLevel())));
                slot->m_unitRarityControlNew->SetRarity(unit->GetRarity(), true);
                game::MorvaCommon::SetUnitIconTexture(slot->m_textureUnitIcon, unit->unit_id, false);
                // Slot 0 is the leader and m_allyPosIdx is 5 in these squads, so the mark is on
                // for slots 0 and 5 and off for 1 to 4.
                slot->m_leaderIndicator->SetActive(i == 0 || i == squad->m_allyPosIdx);
            }
        }
        benchmark::DoNotOptimize(list.Raw());
        // The same untimed frame every eight rounds as in the measured version, so started icon
        // loads pile up equally on both sides.
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            ThePlayer().fixture->Frame();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSquads * kSlots);
}
}

BENCHMARK(bench_squad_carousel::BM_SquadCarousel)->Name("SquadCarousel/5_squads_of_6");
BENCHMARK(bench_squad_carousel::BM_Baseline_SquadCarousel)
    ->Name("Baseline/SquadCarousel/5_squads_of_6_slot_widgets_set_directly");
// ---- Potion hold: 60 frames of a potion held past its delay on the hub's level-up page
// (each frame the item fires, the column checks the unit and the cap, takes one potion
// from the inventory, redraws its item, and the page adds the experience and updates
// the cell's bar), beside the same 60 frames with plain C++ doing the work: a count
// lowered, the experience added, the level found in the level table, a value set.
namespace bench_potion_hold
{
using objrt::Ref;
namespace VE = VantaEngine;
constexpr int kHoldFrames = 60;

// A level-up page with one unit, next to a potion column with one kind of potion. It changes the
// shared game player, replacing its units and experience, and leaves destroying root to the
// benchmark.
struct HoldScene
{
    Ref<VE::GameObject> root;
    Ref<game::UILevelUpPageHandler> page;
    Ref<game::UIPotionItemHandler> potion;
    Ref<game::Unit> unit;
    HoldScene()
    {
        TheListScene();
        Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
        // The once-a-second save of a changed state is StateSave's to measure.
        player->isSaveDisable = true;
        player->exp = 1000 * kLevels * kLevels;
        // A new map drops whatever units the shared player had before, leaving this one unit as
        // the page's whole content.
        player->units = objrt::New<game::GamePlayer::RecordMap<game::Unit>>();
        unit = objrt::New<game::Unit>(1u);
        unit->is_aquired = true;
        unit->set_ID(1);
        player->units->set_Item(System::String::NewUtf8("1"), unit);
        root = objrt::New<VE::GameObject>(System::String::NewUtf8("PotionHoldBench"));
        root->SetActive(false);
        Ref<VE::GameObject> grid = Child("Grid", root);
        grid->AddComponent<game::UIPanel>();
        Ref<VE::GameObject> cell = Child("Cell", grid);
        Ref<game::UIUnitDragLevelUpListItem> item = cell->AddComponent<game::UIUnitDragLevelUpListItem>();
        item->m_labelLevel = Child("Level", cell)->AddComponent<game::UILabel>();
        Ref<VE::GameObject> bar = Child("Bar", cell);
        Ref<game::UISprite> fill = Child("Fill", bar)->AddComponent<game::UISprite>();
        item->m_levelSlider = bar->AddComponent<game::UISlider>();
        // The slider moves its fill through this transform, so the sprite has to be created first.
        item->m_levelSlider->foreground = fill->get_transform();
        item->m_levelLabel = Child("Cap", cell)->AddComponent<game::UILabel>();
        page = grid->AddComponent<game::UILevelUpPageHandler>();
        page->m_listItemTemplate = cell;
        Ref<VE::GameObject> column = Child("Potions", root);
        Ref<VE::GameObject> template_ = Child("Potion", column);
        Ref<game::UIPotionItemHandler> potionItem = template_->AddComponent<game::UIPotionItemHandler>();
        potionItem->m_potionQuantityTexture = Child("Quantity", template_)->AddComponent<game::UILabel>();
        Ref<game::UIPotionListHandler> potions = column->AddComponent<game::UIPotionListHandler>();
        potions->m_listItemTemplate = template_;
        // Page and potion list refer to each other: a used potion has to reach the page, and the
        // page has to reach the list. Both links are set before root becomes active.
        potions->m_levelupPageHandler = page;
        potions->m_displaySizeHeight = 60;
        page->m_potionListHandler = potions;
        // The stock is added before activation, so the column has a potion to show. At one potion
        // a frame, a million covers 16666 rounds of 60 frames.
        player->AddItem(80001, 1000000);
        root->SetActive(true);
        // The potion items are there after activation and a frame, so the lookup of the first item
        // has to come after this.
        ThePlayer().fixture->Frame();
        potion = potions->GetPotionItemByIndex(0);
    }
    // The parent must not be null, unlike with the make helpers above, which test for it.
    static Ref<VE::GameObject> Child(const char* name, const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
        go->get_transform()->set_parent(parent->get_transform());
        return go;
    }
};

// Drives whole frames with the button marked as pressed and lets the item fire by itself. The
// timing therefore includes everything else a frame does, which the baseline matches by running
// the same number of frames.
void BM_PotionHold(benchmark::State& state)
{
    TablesScope scope(HoldTables::Get().manager.Target());
    HoldScene scene;
    Player& player = ThePlayer();
    scene.potion->m_numberOfSecondsPressed = 1.0f; // past the delay: one use a frame
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        // Experience starts from zero in every round, so each round climbs through the same levels
        // and the check below can look at the last one alone.
        scene.unit->exp = 0;
        scene.potion->m_isButtonPressed = true;
        for (int f = 0; f < kHoldFrames; ++f)
            player.fixture->Frame();
        scene.potion->m_isButtonPressed = false;
    }
    // One potion gives 7 experience, so 60 frames must end at exactly 420. Less means frames
    // without a use, more means several uses in one frame.
    if (scene.unit->exp != 7 * kHoldFrames)
        state.SkipWithError("the held potion did not feed the unit once a frame");
    VE::Object::DestroyImmediate(scene.root);
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kHoldFrames);
}

void BM_Baseline_PotionHold(benchmark::State& state)
{
    TablesScope scope(HoldTables::Get().manager.Target());
    HoldScene scene;
    Player& player = ThePlayer();
    // With the scene inactive, the page and potion components are kept out of the frames, and the
    // plain code below does their work instead.
    scene.root->SetActive(false);
    // Upper ends of the levels, growing with the square: 100, 400, 900 and so on. They must stay
    // ascending for the binary search below.
    std::vector<int32_t> levels;
    for (int i = 0; i < kLevels; ++i)
        levels.push_back(100 * (i + 1) * (i + 1));
    // This is the slider of the cell template itself, so the value is set on a real widget without
    // needing a filled page.
    Ref<game::UISlider> slider = scene.page->m_listItemTemplate->GetComponent<game::UIUnitDragLevelUpListItem>()->m_levelSlider;
    int32_t count = 1000000;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        int32_t exp = 0;
        for (int f = 0; f < kHoldFrames; ++f)
        {
            --count;
            exp += 7;
            // Finds the first end above exp, so reaching an end exactly counts as the next level.
            // At exp 420 that is 900, giving level 3, a start of 400 and a bar of 20 / 500 = 0.04.
            // At exp 98 it is level 1, a start of 0 and 0.98.
            const auto at = std::upper_bound(levels.begin(), levels.end(), exp);
            const int32_t level = static_cast<int32_t>(at - levels.begin()) + 1;
            const int32_t from = level >= 2 ? levels[static_cast<size_t>(level - 2)] : 0;
            // Reading the found end is valid because exp stays at or below 420 within a round and
            // so never passes the last entry of a table of three or more levels.
            slider->set_sliderValue(static_cast<float>(exp - from) / static_cast<float>(*at - from));
            // The frame is timed here too, so the gap between the two results is the potion
            // handling and not the cost of a frame.
            player.fixture->Frame();
        }
        benchmark::DoNotOptimize(count);
    }
    VE::Object::DestroyImmediate(scene.root);
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kHoldFrames);
}
}

BENCHMARK(bench_potion_hold::BM_PotionHold)->Name("PotionHold/60_frames");
BENCHMARK(bench_potion_hold::BM_Baseline_PotionHold)->Name("Baseline/PotionHold/60_frames_plain_count_exp_level_value");

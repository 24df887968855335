// The game's widgets, lists and popups: a stacked popup layer, a label's size
// constraint, the news popup's rows,
// the draggable panel: a drag frame of the game's panel over 200 widgets beside the
// same transform and clip offset moved directly before the same frame.
// The grid list: a frame of a grid of 3 cells a row over 600 entries dragged one row,
// beside a plain loop moving the same row and setting its three labels.
#include "bench/support/GameBenchSupport.h"

// The popup stack: a stacked popup of a 200-widget layer prefab opened and closed
// (load from the resources, instantiate, the layers, masks, depth and renewed event
// camera, then the close) beside the same prefab instantiated and destroyed alone.
const bool kPopupLayerClasses = [] {
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterAssetClasses);
    return true;
}();
constexpr int kPopupWidgets = 200;

struct PopupLayerPrefab
{
    objrt::Ref<VantaEngine::GameObject> prefab;
    PopupLayerPrefab()
    {
        ThePlayer();
        // The layer's event camera is a widget toolkit class.
        GetRiziManagerPtr()->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll", "Morva.dll"});
        GetRiziManagerPtr()->PostLoad(0);
        auto* resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, resources);
        prefab = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("BenchPopup"));
        objrt::Ref<VantaEngine::GameObject> camera = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Camera"));
        camera->get_transform()->set_parent(prefab->get_transform());
        camera->AddComponent<VantaEngine::Camera>();
        camera->AddComponent<game::UICamera>();
        for (int i = 0; i < kPopupWidgets; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> widget =
                objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Widget" + std::to_string(i)));
            widget->get_transform()->set_parent(prefab->get_transform());
        }
        prefab->SetActive(false);
        resources->m_Container.emplace("uilayers/benchpopup",
                                       PPtr<Object>(Object::FindByInstanceID(prefab->GetInstanceID())));
    }
};

PopupLayerPrefab& ThePopupLayerPrefab()
{
    static PopupLayerPrefab* s_Prefab = nullptr;
    return bench_game::EnterKeptScene(s_Prefab);
}

void BM_PopupLayer(benchmark::State& state)
{
    ThePopupLayerPrefab();
    objrt::Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    objrt::Ref<System::String> name = System::String::NewUtf8("BenchPopup");
    for (auto _ : state)
    {
        if (!popups->CreateUiLayer(name, false))
            state.SkipWithError("the popup was not created");
        popups->CloseTopestPopup(false);
        ThePlayer().fixture->Frame();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_PopupLayer(benchmark::State& state)
{
    objrt::Ref<VantaEngine::GameObject> prefab = ThePopupLayerPrefab().prefab;
    for (auto _ : state)
    {
        objrt::Ref<VantaEngine::Object> copy = VantaEngine::Object::Instantiate(prefab);
        VantaEngine::Object::Destroy(copy);
        ThePlayer().fixture->Frame();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PopupLayer)->Name("PopupLayer/200_widget_prefab_CreateUiLayer_CloseTopestPopup");
BENCHMARK(BM_Baseline_PopupLayer)->Name("Baseline/PopupLayer/200_widget_prefab_Instantiate_Destroy");
// ---- Draggable panel: one drag frame of the game's draggable panel over a column of
// 200 widgets (the touch's ray on the drag plane, the momentum, the content and clip
// moved, then the player's frame) beside the same transform and clip offset moved
// directly before the same frame.
constexpr int kPanelWidgets = 200;

// The screen's size belongs to the application shell: a 720 x 1280 stand-in.
int32_t DragScreenWidth()
{
    return 720;
}
int32_t DragScreenHeight()
{
    return 1280;
}

struct DragScene
{
    objrt::Ref<VantaEngine::GameObject> panelObject;
    objrt::Ref<game::UIPanel> panel;
    objrt::Ref<game::MXDraggablePanel> drag;
    objrt::Ref<VantaEngine::Camera> camera;
    DragScene()
    {
        ThePopupLayerPrefab();
        if (GetScreenManagerPtr() == nullptr)
        {
            SetScreenManager(std::make_unique<ScreenManager>());
            GetScreenManager().SetScreenSize(720, 1280);
        }
        // The cameras' window: the whole 720 x 1280 screen.
        SetCameraWindowRect(Rectf(0, 0, 720, 1280));
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_width") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_width", &DragScreenWidth);
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_height") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_height", &DragScreenHeight);
        objrt::Ref<VantaEngine::GameObject> eye = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("DragEye"));
        eye->get_transform()->set_position(VantaEngine::Vector3(0, 0, -100));
        camera = eye->AddComponent<VantaEngine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(640.0f);
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("DragRoot"));
        panelObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("DragPanel"));
        panelObject->get_transform()->set_parent(root->get_transform());
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIPanel::Clipping::AlphaClip);
        panel->set_clipRange(VantaEngine::Vector4(0, 0, 300, 600));
        for (int i = 0; i < kPanelWidgets; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> row =
                objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Row" + std::to_string(i)));
            row->get_transform()->set_parent(panelObject->get_transform());
            row->get_transform()->set_localPosition(VantaEngine::Vector3(0, 290.0f - 20.0f * i, 0));
            row->get_transform()->set_localScale(VantaEngine::Vector3(300, 20, 1));
            row->AddComponent<game::UISprite>();
        }
        drag = panelObject->AddComponent<game::MXDraggablePanel>();
        drag->smoothDragStart = false;
        panelObject->SetActive(true);
        ThePlayer().fixture->Frame();
        game::UICamera::S().currentTouch = objrt::New<game::UICamera::MouseOrTouch>();
        game::UICamera::S().currentCamera = camera;
        game::UICamera::S().currentTouchID = 0;
        drag->Press(true);
    }
};

DragScene& TheDragScene()
{
    static DragScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

void BM_DraggablePanelDrag(benchmark::State& state)
{
    DragScene& scene = TheDragScene();
    game::UICamera::S().currentTouch->pos = VantaEngine::Vector2(360, 640);
    game::UICamera::S().currentCamera = scene.camera;
    int step = 0;
    for (auto _ : state)
    {
        // Up and down by 4 pixels in turn, inside the content.
        game::UICamera::S().currentTouch->pos = VantaEngine::Vector2(360, (step++ & 1) ? 640 : 644);
        scene.drag->Drag(VantaEngine::Vector2(0, 4));
        ThePlayer().fixture->Frame();
    }
    if (scene.drag->get_currentMomentum().get_magnitude() == 0.0f)
        state.SkipWithError("the drag moved nothing");
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_DraggablePanelDrag(benchmark::State& state)
{
    DragScene& scene = TheDragScene();
    objrt::Ref<VantaEngine::Transform> t = scene.panelObject->get_transform();
    int step = 0;
    for (auto _ : state)
    {
        const float dy = (step++ & 1) ? -4.0f : 4.0f;
        t->set_localPosition(t->get_localPosition() + VantaEngine::Vector3(0, dy, 0));
        VantaEngine::Vector4 clip = scene.panel->get_clipRange();
        clip.y -= dy;
        scene.panel->set_clipRange(clip);
        ThePlayer().fixture->Frame();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DraggablePanelDrag)->Name("DraggablePanelDrag/200");
BENCHMARK(BM_Baseline_DraggablePanelDrag)->Name("Baseline/DraggablePanelDrag/200_transform_and_clip_offset_set");

// ---- List scroll: a frame of a vertical object list of 12 pooled rows over 1000
// entries moved by one row (the rows' position checks, the one row that leaves the
// window jumping to the other end with its new entry's text in its label, then the
// player's frame), beside the same list moved and the same row jumped and relabelled
// by a plain loop before the same frame. The list runs to its end and back.

void BM_ListScroll(benchmark::State& state)
{
    ListScene& scene = TheListScene();
    for (auto _ : state)
    {
        scene.drag->MoveRelative(VantaEngine::Vector3(0, scene.Step(), 0));
        ThePlayer().fixture->Frame();
    }
    // The head row shows the entry the list has reached.
    objrt::Ref<game::SampleObjectListItem> head = nullptr;
    for (int i = 0; i < kListRows; ++i)
    {
        objrt::Ref<game::SampleObjectListItem> item =
            scene.list->get_createdItems()->get_Item(i)->GetComponent<game::SampleObjectListItem>();
        if (!head || item->m_currentIndex < head->m_currentIndex)
            head = item;
    }
    if (scene.offset > 1 && head->m_currentIndex == 0)
        state.SkipWithError("the list recycled nothing");
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_ListScroll(benchmark::State& state)
{
    ListScene& scene = TheListScene();
    // The rows and labels by hand (the scene keeps them alive), the rows' own checks
    // off meanwhile: pool position k shows the entry of the window that is k modulo 12.
    std::vector<VantaEngine::Transform*> rows;
    std::vector<game::UILabel*> labels;
    std::vector<int> shown(kListRows);
    const auto entryAt = [&](int k) { return scene.offset + ((k - scene.offset) % kListRows + kListRows) % kListRows; };
    for (int k = 0; k < kListRows; ++k)
    {
        objrt::Ref<VantaEngine::GameObject> go = scene.list->get_createdItems()->get_Item(k);
        objrt::Ref<game::SampleObjectListItem> item = go->GetComponent<game::SampleObjectListItem>();
        item->set_enabled(false);
        rows.push_back(go->get_transform().Get());
        labels.push_back(item->m_label.Get());
        shown[k] = entryAt(k);
        go->get_transform()->set_localPosition(VantaEngine::Vector3(0, -kListPitch * shown[k], 0));
        item->m_label->set_text((*scene.entries)[shown[k]]->ToString());
    }
    objrt::Ref<VantaEngine::Transform> t = scene.listObject->get_transform();
    for (auto _ : state)
    {
        const int before = scene.offset;
        const float dy = scene.Step();
        t->set_localPosition(t->get_localPosition() + VantaEngine::Vector3(0, dy, 0));
        VantaEngine::Vector4 clip = scene.panel->get_clipRange();
        clip.y -= dy;
        scene.panel->set_clipRange(clip);
        // The row that left one end takes the entry entering at the other.
        const int entering = dy > 0 ? before + kListRows : scene.offset;
        const int k = entering % kListRows;
        shown[k] = entering;
        objrt::Ref<VantaEngine::Transform> row(rows[k]);
        row->set_localPosition(VantaEngine::Vector3(0, -kListPitch * entering, 0));
        objrt::Ref<game::UILabel>(labels[k])->set_text((*scene.entries)[entering]->ToString());
        ThePlayer().fixture->Frame();
    }
    // Handed back to the list as the loop left them.
    for (int k = 0; k < kListRows; ++k)
    {
        objrt::Ref<game::SampleObjectListItem> item =
            scene.list->get_createdItems()->get_Item(k)->GetComponent<game::SampleObjectListItem>();
        item->m_currentIndex = shown[k];
        item->set_enabled(true);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ListScroll)->Name("ListScroll/1000");
BENCHMARK(BM_Baseline_ListScroll)->Name("Baseline/ListScroll/1000_plain_loop_moving_rows_and_labels");

// ---- Grid scroll: a frame of a grid list of 3 cells a row over 600 entries through 5
// pooled rows, moved by one row (the cells' position checks, the row that left the
// window jumping by the pool's rows with its three new entries' texts in their labels,
// then the player's frame), beside the same list moved and the same row jumped and
// relabelled by a plain loop before the same frame. The grid runs to its end and back.
constexpr int kGridPerRow = 3;
constexpr int kGridPoolRows = 5;
constexpr int kGridEntries = 600;
constexpr int kGridRows = kGridEntries / kGridPerRow;
constexpr float kGridPitch = 150.0f;

struct GridScene
{
    objrt::Ref<VantaEngine::GameObject> listObject;
    objrt::Ref<game::UIPanel> panel;
    objrt::Ref<game::MXDraggablePanel> drag;
    objrt::Ref<game::MultiDimensionList> list;
    objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> entries;
    GridScene()
    {
        TheListScene();
        listObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("GridBench"));
        listObject->SetActive(false);
        panel = listObject->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIPanel::Clipping::AlphaClip);
        panel->set_clipRange(VantaEngine::Vector4(120, -300, 360, 600));
        objrt::Ref<VantaEngine::GameObject> cell = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Cell"));
        cell->get_transform()->set_parent(listObject->get_transform());
        objrt::Ref<VantaEngine::GameObject> text = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Text"));
        text->get_transform()->set_parent(cell->get_transform());
        objrt::Ref<game::SampleGridListItem> item = cell->AddComponent<game::SampleGridListItem>();
        item->m_label = text->AddComponent<game::UILabel>();
        drag = listObject->AddComponent<game::MXDraggablePanel>();
        list = listObject->AddComponent<game::MultiDimensionList>();
        list->m_listItemTemplate = cell;
        list->m_numItemPerRow = kGridPerRow;
        list->m_visibleRow = kGridPoolRows;
        listObject->get_transform()->set_localPosition(VantaEngine::Vector3(-120, 300, 0));
        listObject->SetActive(true);
        entries = objrt::Array<objrt::Ref<System::Object>>::New(kGridEntries);
        for (int i = 0; i < kGridEntries; ++i)
            (*entries)[i] = System::String::NewUtf8("Item " + std::to_string(i));
        list->SetData(entries);
        list->CreateList(kGridPerRow * kGridPoolRows, kGridEntries, kGridPerRow, 120, static_cast<int32_t>(kGridPitch),
                         game::ListType::Vertical, false);
        ThePlayer().fixture->Frame();
    }
    int offset = 0;
    int direction = 1;
    float Step()
    {
        if (offset + direction > kGridRows - kGridPoolRows - 1 || offset + direction < 0)
            direction = -direction;
        offset += direction;
        return kGridPitch * static_cast<float>(direction);
    }
};

GridScene& TheGridScene()
{
    static GridScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

void BM_GridScroll(benchmark::State& state)
{
    GridScene& scene = TheGridScene();
    for (auto _ : state)
    {
        scene.drag->MoveRelative(VantaEngine::Vector3(0, scene.Step(), 0));
        ThePlayer().fixture->Frame();
    }
    int lowest = kGridEntries;
    for (int i = 0; i < kGridPerRow * kGridPoolRows; ++i)
        lowest = std::min(lowest, scene.list->get_createdItems()->get_Item(i)->GetComponent<game::SampleGridListItem>()
                                      ->m_currentIndex);
    if (scene.offset > 2 && lowest == 0)
        state.SkipWithError("the grid recycled nothing");
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_GridScroll(benchmark::State& state)
{
    GridScene& scene = TheGridScene();
    // The cells and labels by hand, the cells' own checks off meanwhile: pool row k
    // shows the data row of the window that is k modulo the pool's rows.
    constexpr int kCells = kGridPerRow * kGridPoolRows;
    std::vector<VantaEngine::Transform*> cells;
    std::vector<game::UILabel*> labels;
    std::vector<int> shown(kCells);
    const auto rowAt = [&](int k) {
        return scene.offset + ((k - scene.offset) % kGridPoolRows + kGridPoolRows) % kGridPoolRows;
    };
    for (int c = 0; c < kCells; ++c)
    {
        objrt::Ref<VantaEngine::GameObject> go = scene.list->get_createdItems()->get_Item(c);
        objrt::Ref<game::SampleGridListItem> item = go->GetComponent<game::SampleGridListItem>();
        item->set_enabled(false);
        cells.push_back(go->get_transform().Get());
        labels.push_back(item->m_label.Get());
        const int row = rowAt(c / kGridPerRow);
        shown[c] = row * kGridPerRow + c % kGridPerRow;
        go->get_transform()->set_localPosition(
            VantaEngine::Vector3(120.0f * static_cast<float>(c % kGridPerRow), -kGridPitch * row, 0));
        item->m_label->set_text((*scene.entries)[shown[c]]->ToString());
    }
    objrt::Ref<VantaEngine::Transform> t = scene.listObject->get_transform();
    for (auto _ : state)
    {
        const int before = scene.offset;
        const float dy = scene.Step();
        t->set_localPosition(t->get_localPosition() + VantaEngine::Vector3(0, dy, 0));
        VantaEngine::Vector4 clip = scene.panel->get_clipRange();
        clip.y -= dy;
        scene.panel->set_clipRange(clip);
        const int entering = dy > 0 ? before + kGridPoolRows : scene.offset;
        const int k = entering % kGridPoolRows;
        for (int col = 0; col < kGridPerRow; ++col)
        {
            const int c = k * kGridPerRow + col;
            shown[c] = entering * kGridPerRow + col;
            objrt::Ref<VantaEngine::Transform>(cells[c])->set_localPosition(
                VantaEngine::Vector3(120.0f * static_cast<float>(col), -kGridPitch * entering, 0));
            objrt::Ref<game::UILabel>(labels[c])->set_text((*scene.entries)[shown[c]]->ToString());
        }
        ThePlayer().fixture->Frame();
    }
    for (int c = 0; c < kCells; ++c)
    {
        objrt::Ref<game::SampleGridListItem> item =
            scene.list->get_createdItems()->get_Item(c)->GetComponent<game::SampleGridListItem>();
        item->m_currentIndex = shown[c];
        item->m_currentRow = shown[c] / kGridPerRow;
        item->set_enabled(true);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_GridScroll)->Name("GridScroll/600");
BENCHMARK(BM_Baseline_GridScroll)->Name("Baseline/GridScroll/600_plain_loop_moving_a_row_and_its_three_labels");

// ---- Grid rebuild: CreateList again over a grid of its own with its pool of 5 rows of
// 3 cells made (the cells placed and refilled, the template and the laid-out grid
// measured once), beside the same 15 cells placed and relabelled by a plain loop.
void BM_GridRebuild(benchmark::State& state)
{
    GridScene scene;
    for (auto _ : state)
        scene.list->CreateList(kGridPerRow * kGridPoolRows, kGridEntries, kGridPerRow, 120,
                               static_cast<int32_t>(kGridPitch), game::ListType::Vertical, false);
    if (scene.list->get_createdItems()->get_Count() != kGridPerRow * kGridPoolRows)
        state.SkipWithError("the pool grew");
    VantaEngine::Object::DestroyImmediate(scene.listObject);
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_GridRebuild(benchmark::State& state)
{
    GridScene scene;
    constexpr int kCells = kGridPerRow * kGridPoolRows;
    std::vector<VantaEngine::Transform*> cells;
    std::vector<game::UILabel*> labels;
    for (int c = 0; c < kCells; ++c)
    {
        objrt::Ref<VantaEngine::GameObject> go = scene.list->get_createdItems()->get_Item(c);
        cells.push_back(go->get_transform().Get());
        labels.push_back(go->GetComponent<game::SampleGridListItem>()->m_label.Get());
    }
    for (auto _ : state)
        for (int c = 0; c < kCells; ++c)
        {
            objrt::Ref<VantaEngine::Transform>(cells[c])->set_localPosition(VantaEngine::Vector3(
                120.0f * static_cast<float>(c % kGridPerRow), -kGridPitch * static_cast<float>(c / kGridPerRow), 0));
            objrt::Ref<game::UILabel>(labels[c])->set_text((*scene.entries)[c]->ToString());
        }
    VantaEngine::Object::DestroyImmediate(scene.listObject);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_GridRebuild)->Name("GridRebuild/15_cells");
BENCHMARK(BM_Baseline_GridRebuild)->Name("Baseline/GridRebuild/15_cells_placed_and_relabelled_by_a_plain_loop");

// ---- Label constraint: ConstraintSize of 1000 labels whose text overflows their
// line (each put back to its font size first) beside printing the same texts'
// sizes alone, the measurement that the constraint adds to.
constexpr int kConstrainedLabels = 1000;

struct ConstrainedLabels
{
    objrt::Handle<game::UIFont> font;
    std::vector<objrt::Handle<game::UILabel>> labels;
    ConstrainedLabels()
    {
        ThePlayer();
        auto glyphs = objrt::New<game::BMFont>();
        glyphs->set_charSize(20);
        glyphs->set_texWidth(256);
        glyphs->set_texHeight(128);
        for (int32_t c = 32; c <= 126; ++c)
        {
            objrt::Ref<game::BMGlyph> g = glyphs->GetGlyph(c, true);
            g->width = 8;
            g->height = 16;
            g->advance = c == ' ' ? 5 : 10;
        }
        auto fontObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("BenchFont"));
        objrt::Ref<game::UIFont> made = fontObject->AddComponent<game::UIFont>();
        made->mFont = glyphs;
        font = objrt::Handle<game::UIFont>(made);
        for (int i = 0; i < kConstrainedLabels; ++i)
        {
            auto go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Label" + std::to_string(i)));
            objrt::Ref<game::UILabel> label = go->AddComponent<game::UILabel>();
            label->set_font(made);
            label->set_lineWidth(300);
            label->set_text(System::String::NewUtf8("Reward " + std::to_string(i) + ": a long line of translated text"));
            labels.emplace_back(label);
        }
    }
};

ConstrainedLabels& TheConstrainedLabels()
{
    static ConstrainedLabels* s_Labels = nullptr;
    return bench_game::EnterKeptScene(s_Labels);
}

void BM_ConstraintSize(benchmark::State& state)
{
    ConstrainedLabels& set = TheConstrainedLabels();
    for (auto _ : state)
        for (auto& handle : set.labels)
        {
            objrt::Ref<game::UILabel> label = handle.Target();
            label->get_transform()->set_localScale(VantaEngine::Vector3(24, 24, 1));
            VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
        }
    state.SetItemsProcessed(state.iterations() * kConstrainedLabels);
}

void BM_Baseline_ConstraintSize(benchmark::State& state)
{
    ConstrainedLabels& set = TheConstrainedLabels();
    float sum = 0;
    for (auto _ : state)
        for (auto& handle : set.labels)
        {
            objrt::Ref<game::UILabel> label = handle.Target();
            label->get_transform()->set_localScale(VantaEngine::Vector3(24, 24, 1));
            sum += set.font.Target()->CalculatePrintedSize(label->get_text(), true, game::UIFont::SymbolStyle::None).x;
        }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kConstrainedLabels);
}

BENCHMARK(BM_ConstraintSize)->Name("ConstraintSize/1000");
BENCHMARK(BM_Baseline_ConstraintSize)->Name("Baseline/ConstraintSize/1000_printed_sizes_alone");

// ---- News popup: Init of 100 news rows (sorted, instantiated from the template
// row, placed by their measured height and filled) beside instantiating, placing and
// measuring the same 100 rows directly.
constexpr int kNewsRows = 100;

struct NewsPopupWorld
{
    // Held as handles: the world outlives every collection.
    objrt::Handle<game::NewsPopupHandler> popupHandle;
    objrt::Handle<game::NewsPopupHandler::NewsList> itemsHandle;
    objrt::Handle<game::GamePlayer> playerHandle;
    objrt::Handle<UlviBase::GameLoader> loaderHandle;
    objrt::Ref<game::NewsPopupHandler> popup() { return popupHandle.Target(); }
    // Other rows install loaders of their own: the popup reads this world's player.
    void Install()
    {
        objrt::Ref<UlviBase::GameLoader> loader = loaderHandle.Target();
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        loader->m_gameStateManager->m_player = playerHandle.Target();
        UlviBase::GameLoader::set_Instance(loader);
    }
    objrt::Ref<game::NewsPopupHandler::NewsList> items() { return itemsHandle.Target(); }
    NewsPopupWorld()
    {
        ThePopupLayerPrefab();
        loaderHandle = objrt::Handle<UlviBase::GameLoader>(objrt::New<UlviBase::GameLoader>());
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        playerHandle = objrt::Handle<game::GamePlayer>(player);
        player->RunDefaultStateScript();
        Install();
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("News"));
        objrt::Ref<game::NewsPopupHandler> popup = root->AddComponent<game::NewsPopupHandler>();
        popupHandle = objrt::Handle<game::NewsPopupHandler>(popup);
        popup->m_newsListPanel = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("NewsList"));
        objrt::Ref<VantaEngine::GameObject> row = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Row"));
        row->get_transform()->set_parent(popup->m_newsListPanel->get_transform());
        objrt::Ref<game::NewsHeaderObject> header = row->AddComponent<game::NewsHeaderObject>();
        auto child = [&](const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(row->get_transform());
            return go;
        };
        child("Strip")->AddComponent<game::UISprite>()->get_transform()->set_localScale(VantaEngine::Vector3{228, 36, 1});
        header->m_titleLabel = child("Title")->AddComponent<game::UILabel>();
        header->m_timeLabel = child("Time")->AddComponent<game::UILabel>();
        header->m_newLabel = child("New")->AddComponent<game::UILabel>();
        header->m_selectedFrame = child("Frame");
        popup->m_templateObject = row;
        objrt::Ref<game::NewsPopupHandler::NewsList> items = objrt::New<game::NewsPopupHandler::NewsList>();
        itemsHandle = objrt::Handle<game::NewsPopupHandler::NewsList>(items);
        for (int i = 0; i < kNewsRows; ++i)
        {
            objrt::Ref<game::NewsData> item = objrt::New<game::NewsData>();
            item->news_id = 1000 + i;
            item->weight = (i * 37) % kNewsRows;
            item->title = System::String::NewUtf8("News " + std::to_string(i));
            item->expire_time = 1798675200.0 + 3600.0 * i;
            items->Add(item);
        }
    }
    // Every row but the template goes.
    void Clear()
    {
        objrt::Ref<VantaEngine::Transform> list = popup()->m_newsListPanel->get_transform();
        while (list->get_childCount() > 1)
            VantaEngine::Object::DestroyImmediate(list->GetChild(1)->get_gameObject());
    }
};

NewsPopupWorld& TheNewsPopupWorld()
{
    static NewsPopupWorld* s_World = nullptr;
    return bench_game::EnterKeptScene(s_World);
}

void BM_NewsPopupInit(benchmark::State& state)
{
    NewsPopupWorld& world = TheNewsPopupWorld();
    world.Install();
    for (auto _ : state)
    {
        world.popup()->StopAllCoroutines();
        world.popup()->Init(world.items(), 1798675200.0);
        state.PauseTiming();
        world.Clear();
        // The frame's end: the text service drops the closed rows' labels as holders.
        game::SqlText::CheckRefCount();
        state.ResumeTiming();
    }
    world.popup()->StopAllCoroutines();
    state.SetItemsProcessed(state.iterations() * kNewsRows);
}

void BM_Baseline_NewsPopupInit(benchmark::State& state)
{
    NewsPopupWorld& world = TheNewsPopupWorld();
    objrt::Ref<game::NewsPopupHandler> popup = world.popup();
    objrt::Ref<VantaEngine::Transform> list = popup->m_newsListPanel->get_transform();
    for (auto _ : state)
    {
        float y = 0;
        for (int i = 0; i < kNewsRows; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> row =
                VantaEngine::Object::Instantiate(popup->m_templateObject).As<VantaEngine::GameObject>();
            objrt::Ref<VantaEngine::Transform> transform = row->get_transform();
            transform->set_parent(list);
            transform->set_localPosition(VantaEngine::Vector3{0, y, -1});
            transform->set_localScale(VantaEngine::Vector3{1, 1, 1});
            y -= game::WidgetMath::CalculateRelativeWidgetBounds(transform).get_size().y;
        }
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNewsRows);
}

BENCHMARK(BM_NewsPopupInit)->Name("NewsPopupInit/100")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_NewsPopupInit)->Name("Baseline/NewsPopupInit/100_instantiate_place_measure")
    ->Unit(benchmark::kMillisecond);

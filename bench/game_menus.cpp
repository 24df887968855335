// The game's menus: the dungeon confirmation, the quest map, the summoning result,
// the event menus' timers and the reward rows.
#include "bench/support/GameBenchSupport.h"

// ---- Dungeon confirmation: initWithData of each of 100 dungeons (one chapter; the
// last wave's monsters sorted bosses first, the loot filtered, sorted by id and made
// unique, the stars from the history, the arrows over the chapter's dungeons and
// the labels written) beside plain C++ doing the same look-ups in vectors of
// structs, the same sorts and the same label writes. The player's battle is an
// event's, so the layer makes no quest battle, and the layer has no rows to
// instantiate: both sides measure the screen's own work.

struct ConfirmWidgets
{
    // Everything ConfirmLayer makes hangs from this object, so one DestroyImmediate of it at the
    // end of a row takes the whole screen away.
    objrt::Handle<VantaEngine::GameObject> root;
    std::vector<objrt::Handle<game::UILabel>> labels;
};

// Builds a handler with just the widgets it writes to: ten labels and nine buttons, all children
// of one root. The root is handed out through keep, because the caller has to destroy it when its
// timing is over.
objrt::Ref<game::DungeonConfirmLayerHandler> ConfirmLayer(ConfirmWidgets& keep)
{
    objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Layer"));
    keep.root = objrt::Handle<VantaEngine::GameObject>(root);
    objrt::Ref<game::DungeonConfirmLayerHandler> h = root->AddComponent<game::DungeonConfirmLayerHandler>();
    auto child = [&](const char* name) {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
        object->get_transform()->set_parent(root->get_transform());
        return object;
    };
    // The list holds the addresses of the handler's fields, so the assignment through the pointer
    // fills the member itself. A label added to the handler has to be added here too, or it stays
    // unset.
    for (objrt::Ref<game::UILabel>* label : {&h->m_labelDungeonTitle, &h->m_headerTitle, &h->m_labelDugeonDesc,
                                             &h->m_labelWaveValue, &h->m_labelEnergyValue, &h->m_labelPassTicketLeft,
                                             &h->m_labelRetries, &h->m_nextLabel, &h->m_enemiesLabel, &h->m_mayDropLabel})
    {
        *label = child("Label")->AddComponent<game::UILabel>();
        keep.labels.emplace_back(*label);
    }
    // Buttons are bare objects with no component on them; the labels above are the ones that need
    // one.
    for (objrt::Ref<VantaEngine::GameObject>* button :
         {&h->m_passTicketBtn, &h->m_passTenTicketBtn, &h->m_normalBtn, &h->m_eliteBtn, &h->m_raidBtn,
          &h->m_rightArrowBtn, &h->m_leftArrowBtn, &h->m_refreshBtn, &h->m_dungeonConfirmNextButton})
        *button = child("Button");
    return h;
}

// Gives the player a battle that carries event data, then star records for ids 1, 4, 7 and so on.
// The stars are id % 4, so dungeon 7 has 3, dungeon 10 has 2 and dungeon 4 has a record that says
// 0. Dungeons 2 and 3 have no record at all, which makes the look-up meet both hits and misses.
void EventBattle(const objrt::Ref<game::GamePlayer>& player)
{
    objrt::Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->event_data = objrt::New<game::MEventStartData>();
    player->battleData = battle;
    for (uint32_t id = 1; id <= kSetUpDungeons; id += 3)
    {
        objrt::Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
        record->set_Item(System::String::NewUtf8("stars"), objrt::Box(static_cast<int32_t>(id % 4)));
        player->SavePlayerHistory(System::String::NewUtf8("level_stats"), id, record);
    }
}

// Prepares tables, player and widgets once, then times initWithData alone. The same layer is
// reused for each dungeon, so an iteration also includes replacing what the previous dungeon left
// on the labels.
void BM_DungeonConfirmInit(benchmark::State& state)
{
    TablesScope scope(SetUpTables::Get().manager.Target());
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    EventBattle(player);
    ConfirmWidgets keep;
    objrt::Ref<game::DungeonConfirmLayerHandler> layer = ConfirmLayer(keep);
    // The rows are fetched before the loop, so the walk over the table is not part of the measured
    // time.
    std::vector<game::MDungeonData*> dungeons = RowsOf<game::MDungeonData>(SetUpTables::Get().manager.Target(), "dungeon_stats");
    for (auto _ : state)
    {
        for (game::MDungeonData* dungeon : dungeons)
            layer->initWithData(objrt::Ref<game::MDungeonData>(dungeon));
        // Reads a result of the last dungeon in the pass, so the work has a visible use.
        benchmark::DoNotOptimize(layer->m_totalMonsterIds->get_Count());
    }
    VantaEngine::Object::DestroyImmediate(keep.root.Target());
    // Counts dungeons, not passes, so that the rate compares directly with the baseline's.
    state.SetItemsProcessed(state.iterations() * kSetUpDungeons);
}

// Does the confirmation's work on plain vectors. It builds the same layer as the measured row, but
// only to have real labels to write to; the tables are copied into structs before the timing
// starts, so the loop pays for the searches and sorts and not for reaching the records.
void BM_Baseline_DungeonConfirmInit(benchmark::State& state)
{
    TablesScope scope(SetUpTables::Get().manager.Target());
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    EventBattle(player);
    ConfirmWidgets keep;
    objrt::Ref<game::DungeonConfirmLayerHandler> layer = ConfirmLayer(keep);
    objrt::Ref<game::GameMetaManager> manager = SetUpTables::Get().manager.Target();
    // These structs are filled by position in the braces below, so the order of the members has to
    // follow the order of the fields in the push_back calls. Most members are int32_t, and a
    // swapped pair would compile without a word.
    struct Dungeon { uint32_t id; int32_t type, chapter, node, big, stamina, mr, lr; };
    struct Group { int32_t gi, mq, rl; };
    struct Slot { int32_t gi, mt, mi; };
    struct Loot { int32_t ri, t, li; };
    std::vector<Dungeon> dungeons;
    for (game::MDungeonData* d : RowsOf<game::MDungeonData>(manager, "dungeon_stats"))
        dungeons.push_back({d->get_ID(), d->dt, d->ch, d->no, d->bn, d->st, d->mr, d->lr});
    std::vector<Group> groups;
    for (game::MDungeonBattleGroup* g : RowsOf<game::MDungeonBattleGroup>(manager, "dungeon_battle_group"))
        groups.push_back({g->gi, g->mq, g->rl});
    std::vector<Slot> slots;
    for (game::MDungeonMobGroup* m : RowsOf<game::MDungeonMobGroup>(manager, "mob_group_data"))
        slots.push_back({m->gi, m->mt, m->mi});
    std::vector<Loot> loot;
    for (game::MItemLoot* l : RowsOf<game::MItemLoot>(manager, "loot_data"))
        loot.push_back({l->ri, l->t, l->li});
    // Repeats the formula of EventBattle. If one of the two changes, the other must follow, or the
    // two rows rate different dungeons.
    std::unordered_map<uint32_t, int32_t> stars;
    for (uint32_t id = 1; id <= kSetUpDungeons; id += 3)
        stars[id] = static_cast<int32_t>(id % 4);
    // Kept as int64_t, so the comparison with the unsigned dungeon id below is made in a type that
    // holds both.
    const int64_t furthest = player->m_curNormalNode;
    // Makes a new string for each write, so the conversion from UTF-8 is part of the baseline's
    // cost as well.
    auto write = [](const objrt::Ref<game::UILabel>& label, const std::string& text) {
        label->set_text(System::String::NewUtf8(text));
    };
    for (auto _ : state)
    {
        // Collects a little from each result; handing the sum to DoNotOptimize keeps the lists,
        // the rating and the arrows from being dropped as unused.
        std::size_t shown = 0;
        for (const Dungeon& d : dungeons)
        {
            // Tabs and arrows over the chapter's dungeons of the same kind.
            std::vector<const Dungeon*> chapter;
            // Only types 1 and 2 are gathered. A dungeon of another type therefore finds no
            // neighbour of its own type in the next loop, and both arrows stay null.
            for (const Dungeon& c : dungeons)
                if ((c.type == 1 || c.type == 2) && c.chapter == d.chapter)
                    chapter.push_back(&c);
            const Dungeon* next = nullptr;
            const Dungeon* prev = nullptr;
            // One walk finds both neighbours, without sorting the chapter first.
            for (const Dungeon* c : chapter)
            {
                if (c->type != d.type)
                    continue;
                // The first candidate for next must be a big node. After that a lower node
                // replaces it if it is big or is the furthest one reached. Row order matters here:
                // from node 3, the rows 5 (big), 4 (furthest, small) end at 4, while the rows 4, 5
                // end at 5, because 4 comes while next is still null.
                if (c->node > d.node && ((!next && c->big) || (next && c->node < next->node && (c->big || c->id == furthest))))
                    next = c;
                // The previous arrow takes the highest big node below this one. From node 12, the
                // big nodes 5 and 10 give 10, in whichever order they come.
                if (c->node < d.node && c->big && (!prev || c->node > prev->node))
                    prev = c;
            }
            const std::string id = std::to_string(d.id);
            write(layer->m_labelDugeonDesc, "STAGE_DESCRIPTION_" + id);
            write(layer->m_labelWaveValue, "3");
            write(layer->m_labelEnergyValue, std::to_string(d.stamina));
            write(layer->m_labelPassTicketLeft, "0");
            // Uses find and not the index operator, which would add an entry for each dungeon
            // without a record and so change the map while it is being timed. A missing record
            // counts as 0 stars.
            auto found = stars.find(d.id);
            const int32_t rating = found == stars.end() ? 0 : found->second;
            // The last wave's monsters, bosses first.
            std::vector<uint32_t> monsters;
            for (const Group& g : groups)
            {
                // A dungeon's mr selects its groups by gi, and mq picks those of wave 3, the
                // number written to the wave label above. The group's rl then leads on to the
                // slots.
                if (g.gi != d.mr || g.mq != 3)
                    continue;
                std::vector<const Slot*> own;
                // Slots with mi below 1 are left out. The value is later cast to unsigned, where a
                // negative one would turn into a huge id.
                for (const Slot& s : slots)
                    if (s.gi == g.rl && s.mi >= 1)
                        own.push_back(&s);
                // Stable, so slots of equal mt keep their table order within the lists built from
                // them.
                std::stable_sort(own.begin(), own.end(), [](const Slot* a, const Slot* b) { return a->mt < b->mt; });
                // Two passes put mt 3 in front although it sorts after 1 and 2. Slots with mt 0,
                // 1, 2, 3 give the monsters in the order 3, 1, 2.
                for (const Slot* s : own)
                    if (s->mt == 3)
                        monsters.push_back(static_cast<uint32_t>(s->mi));
                // Slots with mt 0 are taken by neither pass, so they never reach the list.
                for (const Slot* s : own)
                    if (s->mt != 0 && s->mt != 3)
                        monsters.push_back(static_cast<uint32_t>(s->mi));
            }
            // The drops: no gold outside gold dungeons, by id, one per id.
            std::vector<const Loot*> rows;
            // For type 5 each row with a matching ri is kept; for other types the rows with t
            // equal to 2 fall out before the sort.
            for (const Loot& l : loot)
                if (l.ri == d.lr && (d.type == 5 || l.t != 2))
                    rows.push_back(&l);
            // The next step compares a row only with the one before it, so equal ids must stand
            // side by side. Being stable, the sort also decides which duplicate survives: the one
            // that comes first in the table.
            std::stable_sort(rows.begin(), rows.end(), [](const Loot* a, const Loot* b) { return a->li < b->li; });
            std::vector<const Loot*> drops;
            // Starts at the largest 32-bit value, which is no ordinary id, so the first row is
            // kept. With li of 7, 3, 7 the sorted run is 3, 7, 7 and the drops are 3 and the first
            // 7. An li of -1 would equal this start value after the cast and be skipped.
            uint32_t previous = 4294967295u;
            for (const Loot* l : rows)
                if (static_cast<uint32_t>(l->li) != previous)
                {
                    previous = static_cast<uint32_t>(l->li);
                    drops.push_back(l);
                }
            // Chapter 2, node 5 is written as "AREA_2 2-5".
            write(layer->m_headerTitle, "AREA_" + std::to_string(d.chapter) + " " + std::to_string(d.chapter) + "-" +
                                            std::to_string(d.node));
            write(layer->m_labelDungeonTitle, "STAGE_NAME_" + id);
            shown += monsters.size() + drops.size() + static_cast<std::size_t>(rating) + (next ? 1 : 0) + (prev ? 1 : 0);
        }
        benchmark::DoNotOptimize(shown);
    }
    VantaEngine::Object::DestroyImmediate(keep.root.Target());
    state.SetItemsProcessed(state.iterations() * kSetUpDungeons);
}

// In this file a plain-code row is registered as "Baseline/" followed by the name of the row it is
// compared with, so the pairs can be matched in the results.
BENCHMARK(BM_DungeonConfirmInit)->Name("DungeonConfirmInit/100_dungeons");
BENCHMARK(BM_Baseline_DungeonConfirmInit)->Name("Baseline/DungeonConfirmInit/100_plain_struct_walks_sorts_and_label_writes");

// The home screen's quest map: 15 chapter maps of 40 nodes (every fifth a big one
// with three star slots and a lock, elite twins in the tables, half the chapters
// cleared), UIMapHandler.Init on each beside a plain loop setting the same node
// sprites, colours, colliders, indicators, stars and locks through kept references.
constexpr int kMapChapters = 15;
// Node ids are built as chapter * 100 + node, so this has to stay at 100 or below: node 101 of
// chapter 1 would get the same id as node 1 of chapter 2. It must also be above 13, the node the
// player stands on in chapter 8.
constexpr int kMapNodes = 40;

// Writes the dungeon table as JSON text and passes it through the normal PopulateTable call. Each
// node gives two rows, one per type, so the table has 15 * 40 * 2 = 1,200 entries.
objrt::Ref<game::GameMetaManager> QuestMapTables()
{
    std::string json = "{\"data\":{";
    bool first = true;
    for (int chapter = 1; chapter <= kMapChapters; ++chapter)
        for (int node = 1; node <= kMapNodes; ++node)
            for (int type : {1, 2})
            {
                // Type 2, chapter 3, node 15 gives 200315. BM_QuestMapInit builds the ids of its
                // star records and of the current node with the same formula, and they have to
                // agree with it.
                int id = type * 100000 + chapter * 100 + node;
                // The entry's key repeats its _id. The comma goes in front of each entry except
                // the first, so the text ends without a stray one.
                json += std::string(first ? "\"" : ",\"") + std::to_string(id) + "\":{\"_id\":" + std::to_string(id) +
                        ",\"dt\":" + std::to_string(type) + ",\"ch\":" + std::to_string(chapter) +
                        ",\"no\":" + std::to_string(node) + ",\"bn\":" + (node % 5 == 0 ? "1" : "0") + "}";
                first = false;
            }
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    // The closing text ends the data object, adds the key member and ends the outer object that
    // the first line opened.
    manager->PopulateTable(System::String::NewUtf8("dungeon_stats"),
                           UlviBase::Json::Deserialize(std::string_view(json + "},\"key\":\"1\"}")).As<UlviBase::Dict>());
    return manager;
}

// The parts of one map node that a redraw switches on, off or recolours, gathered while the scene
// is built so that the baseline has them at hand.
struct QuestMapNode
{
    objrt::Handle<VantaEngine::GameObject> color, indicator, lock;
    objrt::Handle<game::UISprite> colorSprite;
    objrt::Handle<VantaEngine::BoxCollider> collider;
    // One entry per star slot, with the same index k in both lists: normal[k] and elite[k] belong
    // to the same slot.
    std::vector<objrt::Handle<VantaEngine::GameObject>> normal, elite;
};

// The maps, their tables and the nodes' parts, built once and used by both quest map rows.
struct QuestMapScene
{
    std::vector<objrt::Handle<game::UIMapHandler>> maps;
    // Runs parallel to maps: lists[i] belongs to maps[i]. It is filled by BM_QuestMapInit, not by
    // the constructor, because it needs that row's tables in place.
    std::vector<objrt::Handle<game::UIMapHandler::DungeonList>> lists;
    // One flat list over the maps, chapter after chapter. Chapter 8, node 13 sits at 7 * 40 + 12 =
    // 292, and the baseline turns the index back into the two numbers.
    std::vector<QuestMapNode> nodes;
    objrt::Handle<game::GameMetaManager> tables;
    // Builds the maps from the root down to the single stars. The names given to the objects
    // matter, since the node's parts are looked up by name later on.
    QuestMapScene()
    {
        using VantaEngine::GameObject;
        auto make = [](const std::string& name, const objrt::Ref<GameObject>& parent) {
            objrt::Ref<GameObject> go = objrt::New<GameObject>(System::String::NewUtf8(name));
            // A null parent leaves the object at the top level, as the map roots need.
            if (parent)
                go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        // The screen manager and the two screen calls are set up only where none exist yet, so
        // what another row has installed stays in force.
        if (GetScreenManagerPtr() == nullptr)
        {
            SetScreenManager(std::make_unique<ScreenManager>());
            GetScreenManager().SetScreenSize(720, 1280);
        }
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_width") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_width", &DragScreenWidth);
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_height") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_height", &DragScreenHeight);
        tables = objrt::Handle<game::GameMetaManager>(QuestMapTables());
        for (int chapter = 1; chapter <= kMapChapters; ++chapter)
        {
            objrt::Ref<GameObject> root = make("Map" + std::to_string(chapter), nullptr);
            // The root is off while its children and components are added and goes on again after
            // m_parentNode is set, so that the map becomes active with its tree complete.
            root->SetActive(false);
            root->AddComponent<game::UIPanel>();
            objrt::Ref<GameObject> drag = make("DragPanel", root);
            drag->AddComponent<game::UIPanel>()->set_clipRange(VantaEngine::Vector4(0, 0, 100000, 1000));
            drag->AddComponent<game::UIDraggablePanel>();
            objrt::Ref<GameObject> parent = make("Nodes", drag);
            for (int n = 1; n <= kMapNodes; ++n)
            {
                QuestMapNode kept;
                // The node's object is named by its number, "1" to "40".
                objrt::Ref<GameObject> node = make(std::to_string(n), parent);
                node->get_transform()->set_localPosition(VantaEngine::Vector3(60.0f * n, 0, 0));
                kept.collider = objrt::Handle<VantaEngine::BoxCollider>(node->AddComponent<VantaEngine::BoxCollider>());
                make("node", node)->AddComponent<game::UISprite>();
                // The baseline looks for exactly this name and for "Indicator" below a node. A
                // renamed child would make its Find come back without an object to use.
                objrt::Ref<GameObject> color = make("node_color", node);
                kept.color = objrt::Handle<GameObject>(color);
                kept.colorSprite = objrt::Handle<game::UISprite>(color->AddComponent<game::UISprite>());
                kept.indicator = objrt::Handle<GameObject>(make("Indicator", node));
                objrt::Ref<GameObject> holder = make("Stars", node);
                objrt::Ref<game::NodeStarHandler> stars = holder->AddComponent<game::NodeStarHandler>();
                stars->m_starList = objrt::New<game::NodeStarHandler::StarList>();
                // The slot's two stars go both into the handler's own list and into kept, in the
                // same order, so index k means the same slot on both sides.
                for (int k = 0; k < 3; ++k)
                {
                    objrt::Ref<GameObject> slot = make("Star", holder);
                    objrt::Ref<game::StarHandler> star = slot->AddComponent<game::StarHandler>();
                    star->m_normalStar = make("Normal", slot);
                    star->m_eliteStar = make("Elite", slot);
                    kept.normal.emplace_back(star->m_normalStar);
                    kept.elite.emplace_back(star->m_eliteStar);
                    stars->m_starList->Add(star);
                }
                // The lock sits beside the stars under the same holder, and the container added
                // below points to that holder.
                stars->m_lock = make("Lock", holder);
                kept.lock = objrt::Handle<GameObject>(stars->m_lock);
                node->AddComponent<game::StarLockContainer>()->m_starLockObj = holder;
                // Moved only after the three slots and the lock are recorded; kept is not touched
                // again in this round.
                nodes.push_back(std::move(kept));
            }
            objrt::Ref<game::UIMapHandler> map = root->AddComponent<game::UIMapHandler>();
            map->m_parentNode = parent;
            root->SetActive(true);
            maps.emplace_back(map);
        }
    }
};

// Both quest map rows come through this one static pointer and so work on the same scene.
QuestMapScene& TheQuestMapScene()
{
    static QuestMapScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

// Puts the player in the middle of the tables: chapters 1 to 7 are behind him and he stands on
// node 13 of chapter 8. The stars and the node lists are prepared before the loop, and the loop
// calls Init alone.
void BM_QuestMapInit(benchmark::State& state)
{
    ThePlayer();
    QuestMapScene& scene = TheQuestMapScene();
    TablesScope scope(scene.tables.Target());
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    // Gives 100813, the id of a type 1 row in QuestMapTables.
    player->m_curNormalNode = 100000 + 8 * 100 + 13;
    // Records go to the big nodes only. The stars are node % 3 + 1, so nodes 5, 10 and 15 get 3, 2
    // and 1.
    for (int chapter = 1; chapter <= 8; ++chapter)
        for (int node = 5; node <= kMapNodes; node += 5)
        {
            objrt::Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
            record->Add(System::String::NewUtf8("stars"), objrt::Box(node % 3 + 1));
            player->SavePlayerHistory(System::String::NewUtf8("level_stats"), 100000 + chapter * 100 + node, record);
        }
    // The benchmark library may call this function several times while it settles on an iteration
    // count, and the scene stays between the calls. Without the clear, each call would add another
    // 15 lists.
    scene.lists.clear();
    for (int chapter = 1; chapter <= kMapChapters; ++chapter)
        scene.lists.emplace_back(game::GameUtility::GetDungeonNodeList(chapter, game::DUNGEON_TYPE::Normal));
    // A pass sets up the 15 maps one after the other, each with the list of its own chapter.
    for (auto _ : state)
        for (int chapter = 0; chapter < kMapChapters; ++chapter)
            scene.maps[chapter].Target()->Init(scene.lists[chapter].Target());
    // Index 7 is chapter 8, the map that holds the player's node. If Init found no current node
    // there, the row is reported as an error and not as a time.
    if (!scene.maps[7].Target()->m_currentNode)
        state.SkipWithError("no current node");
    // Counted in nodes, 600 per pass, as in the baseline.
    state.SetItemsProcessed(state.iterations() * kMapChapters * kMapNodes);
}

// Sets the same widgets by rules written out in the loop, with no tables or player records
// consulted. The rules carry the state that BM_QuestMapInit prepares, so chapter 8, node 13 and
// the star formula must be changed in both places together.
void BM_Baseline_QuestMapInit(benchmark::State& state)
{
    ThePlayer();
    QuestMapScene& scene = TheQuestMapScene();
    const VantaEngine::Color green(0, 1, 0, 1);
    // The two names are made once, outside the loop, so the timed part contains the search and not
    // the creation of the strings.
    objrt::Ref<System::String> colorName = System::String::NewUtf8("node_color");
    objrt::Ref<System::String> indicatorName = System::String::NewUtf8("Indicator");
    for (auto _ : state)
        for (size_t i = 0; i < scene.nodes.size(); ++i)
        {
            // The node's parts found as a plain loop finds them: the children by
            // name, the collider and sprite as components; the star slots kept.
            QuestMapNode& node = scene.nodes[i];
            // The collider sits on the node object itself, so its transform is the node's and the
            // search by name starts there.
            objrt::Ref<VantaEngine::Transform> t = node.collider.Target()->get_transform();
            objrt::Ref<VantaEngine::GameObject> color = t->Find(colorName)->get_gameObject();
            objrt::Ref<VantaEngine::GameObject> indicator = t->Find(indicatorName)->get_gameObject();
            // Splits the flat index: 292 gives chapter 292 / 40 + 1 = 8 and node 292 % 40 + 1 =
            // 13.
            const int chapter = static_cast<int>(i) / kMapNodes + 1, n = static_cast<int>(i) % kMapNodes + 1;
            // A node is behind the player, is his current one, or lies ahead. The two flags are
            // never both true, and the nodes ahead have both false.
            const bool cleared = chapter < 8 || (chapter == 8 && n < 13), current = chapter == 8 && n == 13;
            const bool big = n % 5 == 0;
            // Only big nodes behind the player show stars. In chapter 8 these are 5 and 10, with 3
            // and 2 stars.
            const int stars = cleared && big && chapter <= 8 ? n % 3 + 1 : 0;
            // The colour sprite disappears only on small cleared nodes: node 7 of chapter 2 hides
            // it, while node 7 of chapter 9, still ahead, shows it.
            color->SetActive(big || current || !cleared);
            // Among cleared nodes just the big ones can be touched; among the others just the
            // current one.
            t->get_gameObject()->GetComponent<VantaEngine::BoxCollider>()->set_enabled(cleared ? big : current);
            indicator->SetActive(current);
            // The current node is the same in each pass, so no other node turns green and none has
            // to be set back.
            if (current)
                color->GetComponent<game::UISprite>()->set_color(green);
            if (big)
            {
                // Big nodes ahead are locked: in chapter 8, nodes 5 and 10 are open and 15 to 40
                // are locked.
                node.lock.Target()->SetActive(!cleared && !current);
                // With 2 stars, slots 0 and 1 light up and slot 2 goes dark. The elite stars go
                // off in each slot, since the lists used here are of the normal type.
                for (int k = 0; k < 3; ++k)
                {
                    node.normal[k].Target()->SetActive(k < stars);
                    node.elite[k].Target()->SetActive(false);
                }
            }
        }
    state.SetItemsProcessed(state.iterations() * kMapChapters * kMapNodes);
}

BENCHMARK(BM_QuestMapInit)->Name("QuestMapInit/15_chapters_of_40_nodes");
BENCHMARK(BM_Baseline_QuestMapInit)->Name("Baseline/QuestMapInit/15_chapters_of_40_nodes_plain_loop_finding_by_name");

// ---- Summon result: the summoning scene's result step (payment, sequence number,
// ten items: owned units become shards, shard and material items, the record's
// rewards, the reports and the upload hook) on a player of 300 units, beside the same
// additions through the player's own operations.
namespace bench_summon
{
// The ten summoned ids reach 5000 + 9 * 29 = 5261. They stay below 5300, so each of them names a
// unit the player already has.
constexpr int kSummonUnits = 300;

// No player secret is stored on the benchmarking machine (the reports ask for the key).
System::String* NoStoredSecret(System::String*, System::String*)
{
    return nullptr;
}

// The player, tables, handler and answer of the summon rows. The constructor leaves the loader as
// it found it; a row has to call Install before it works with this world and Restore when it is
// done.
struct SummonWorld
{
    objrt::Handle<game::GameMetaManager> managerHandle;
    objrt::Handle<game::GamePlayer> playerHandle;
    objrt::Handle<game::GachaScreenSceneHandler> sceneHandle;
    objrt::Handle<game::GachaResponse> answerHandle;
    // What Install found in the loader, kept here until Restore puts it back.
    objrt::Handle<UlviBase::MetaManager> previous;
    objrt::Handle<UlviBase::Player> previousPlayer;
    // Builds the tables first, then the player. The units are added between Install and Restore,
    // while the loader points to this world's tables and player.
    SummonWorld()
    {
        ThePlayer();
        // Registered only when no such call exists, so a version already in place is left alone.
        if (objrt::icalls::Resolve("UtilityBinding::_getPlayerSecret") == nullptr)
            objrt::icalls::Add("UtilityBinding::_getPlayerSecret", &NoStoredSecret);
        std::string json = "{\"data\":{";
        // Ids run from 5000 to 5309, ten more than the player owns, with br going round 1, 2, 3.
        for (int i = 0; i < kSummonUnits + 10; ++i)
            json += (i ? ",\"" : "\"") + std::to_string(5000 + i) + "\":{\"_id\":" + std::to_string(5000 + i) +
                    ",\"br\":" + std::to_string(1 + i % 3) + "}";
        objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        manager->PopulateTable(System::String::NewUtf8("unit_data"),
                               UlviBase::Json::Deserialize(std::string_view(json + "},\"key\":\"1\"}")).As<UlviBase::Dict>());
        managerHandle = objrt::Handle<game::GameMetaManager>(manager);
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        playerHandle = objrt::Handle<game::GamePlayer>(player);
        Install();
        for (int i = 0; i < kSummonUnits; ++i)
            player->AddUnit(static_cast<uint32_t>(5000 + i), true, false);
        // Fits the unsigned 32-bit amount, whose limit is 4,294,967,295, with room above it.
        player->AddGold(2000000000u);
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Summon"));
        sceneHandle = objrt::Handle<game::GachaScreenSceneHandler>(root->AddComponent<game::GachaScreenSceneHandler>());
        objrt::Ref<game::GachaResponse> answer = objrt::New<game::GachaResponse>();
        answer->gacha_items = objrt::New<System::Collections::Generic::List<objrt::Ref<game::GachaItem>>>();
        // Step 29 spreads the ten ids over the owned units. The first seven have t 1, the next two
        // t 2 and the last t 3, so each branch of the baseline's loop is taken in every summon.
        for (int i = 0; i < 10; ++i)
        {
            objrt::Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
            item->i = 5000 + i * 29;
            item->t = i < 7 ? 1 : i < 9 ? 2 : 3;
            item->q = i < 9 ? 1 : 2;
            answer->gacha_items->Add(item);
        }
        answer->gacha_type = objrt::New<game::GachaUnits>();
        answer->gacha_type->_nm = System::String::NewUtf8("Regular summon x10");
        answer->gacha_type->gi = 1;
        // This 9000 and the 50 below are the amounts the baseline deducts and adds by hand, so the
        // numbers must be kept equal in both places.
        answer->gacha_type->gc = 9000;
        answer->gacha_type->cr = 50;
        answerHandle = objrt::Handle<game::GachaResponse>(answer);
        // Undoes the Install above, so that building this world does not disturb a row that runs
        // later.
        Restore();
    }
    // Other rows install players and tables of their own: the step reads this world's.
    void Install()
    {
        // The old tables and player are read before they are replaced. Installs must not be
        // nested: a second one without a Restore between would save this world's own objects as
        // the previous ones.
        auto loader = UlviBase::GameLoader::get_Instance();
        previous = objrt::Handle<UlviBase::MetaManager>(loader->get_MetaDataManager());
        previousPlayer = objrt::Handle<UlviBase::Player>(loader->get_GameStateManager()->get_GamePlayer());
        loader->set_MetaDataManager(managerHandle.Target());
        loader->get_GameStateManager()->set_GamePlayer(playerHandle.Target());
        // The upload is the hook's, not the network's.
        loader->get_GameStateManager()->postingToS3RestrictionCheck =
            objrt::NewDelegate<UlviBase::PostingToS3RestrictionCheck>([] {});
    }
    void Restore()
    {
        auto loader = UlviBase::GameLoader::get_Instance();
        // The hook and the refetch callback are set to null, not to an earlier value; only the
        // tables and the player are put back.
        loader->get_GameStateManager()->postingToS3RestrictionCheck = nullptr;
        loader->set_MetaDataManager(previous.Target());
        loader->get_GameStateManager()->set_GamePlayer(previousPlayer.Target());
        UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    }
    // A player who summons has the price: every few thousand summons (outside the
    // timing) the gold spent comes back, so that no summon finds the purse empty.
    void KeepGold(benchmark::State& state, int64_t& summons)
    {
        // The remainder is zero once in 4,096 summons, so in the other rounds the call costs just
        // a counter and a comparison.
        if (++summons % 4096 != 0)
            return;
        // The top-up is left out of the timing. Pausing and resuming have a cost of their own,
        // which is a reason to do this seldom.
        state.PauseTiming();
        objrt::Ref<game::GamePlayer> player = playerHandle.Target();
        // At 9000 paid and 50 returned a summon costs 8,950. From 2,000,000,000 the purse is first
        // found below half at the 28th check, after 114,688 summons, with 973,542,400 left;
        // 1,026,457,600 is then added. The condition also keeps the unsigned subtraction from
        // wrapping around.
        if (const uint32_t gold = player->GetGold(); gold < 1000000000u)
            player->AddGold(2000000000u - gold);
        state.ResumeTiming();
    }
};

// The summon and the reveal rows share this one world.
SummonWorld& TheSummonWorld()
{
    static SummonWorld* s_World = nullptr;
    return bench_game::EnterKeptScene(s_World);
}

// Applies the same answer again and again to the same player. Nothing is reset between iterations,
// so the shards and the sequence number keep growing, in the baseline as well.
void BM_SummonApply(benchmark::State& state)
{
    SummonWorld& world = TheSummonWorld();
    world.Install();
    objrt::Ref<game::GachaScreenSceneHandler> scene = world.sceneHandle.Target();
    // The answer holds ten items, so the handler is set to the multiple summon before its result
    // step runs.
    scene->m_multipleGachaType = game::GachaAnimationType::MULTIPLE;
    objrt::Ref<game::GachaResponse> answer = world.answerHandle.Target();
    int64_t summons = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene->ApplyGachaResult(answer).Raw());
        world.KeepGold(state, summons);
    }
    world.Restore();
    state.SetItemsProcessed(state.iterations() * 10);
}

// Makes the summon's changes by calling the player directly, in the order of payment, sequence
// number, items and gold returned. It uses the same world and the same answer as the measured row.
void BM_Baseline_SummonApply(benchmark::State& state)
{
    SummonWorld& world = TheSummonWorld();
    world.Install();
    objrt::Ref<game::GamePlayer> player = world.playerHandle.Target();
    objrt::Ref<game::GachaResponse> answer = world.answerHandle.Target();
    int64_t summons = 0;
    for (auto _ : state)
    {
        // The same state changes, straight through the player.
        player->DeductGold(9000);
        player->set_gacha_seq(player->get_gacha_seq() + 1);
        for (int32_t i = 0; i < answer->gacha_items->get_Count(); ++i)
        {
            objrt::Ref<game::GachaItem> item = answer->gacha_items->get_Item(i);
            const uint32_t id = static_cast<uint32_t>(item->i);
            // Items with t 1 and 2 both become shards and differ only in how the amount is found;
            // the rest go to the player's items.
            if (item->t == 1 || item->t == 2)
            {
                // Has to be asked before the shards are added, because afterwards the unit's
                // shards exist in any case. As the player is kept, an id can be new only the first
                // time it is summoned.
                const bool fresh = !player->IsUnitExist(id, game::UnitType::SHARD);
                // For t 1 the amount is worked out from the unit's id; for t 2 it is the item's
                // own q.
                player->AddUnitShard(id, item->t == 1 ? game::GameUtility::GetShardAmount(id) : item->q);
                item->set_IsNewItem(fresh);
            }
            else
                player->AddItem(id, item->q);
        }
        player->AddGold(50);
        // Set once, after the last change of the round.
        player->set_IsDirty(true);
        benchmark::DoNotOptimize(player.Raw());
        world.KeepGold(state, summons);
    }
    world.Restore();
    state.SetItemsProcessed(state.iterations() * 10);
}

// The result layer of a ten-item summon: Init (the price panel, the ten cards'
// SetData, the reveal's start), against setting the same labels, stars and icons of
// ten card widgets directly.
struct RevealWorld
{
    // The widgets the reveal writes to, with its ten items, its shard amounts and its price
    // record. Both reveal rows use them.
    objrt::Handle<VantaEngine::GameObject> root;
    objrt::Handle<game::GachaUnitDetailHandler> layer;
    objrt::Handle<game::GachaUnitDetailHandler::Items> items;
    objrt::Handle<game::GachaUnitDetailHandler::ShardMap> shards;
    objrt::Handle<game::Gacha> gacha;

    // A null parent makes a top-level object, which only the layer's root needs.
    static objrt::Ref<VantaEngine::GameObject> Make(const char* name, const objrt::Ref<VantaEngine::GameObject>& parent)
    {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
        if (parent)
            object->get_transform()->set_parent(parent->get_transform());
        return object;
    }
    // Wires one card by hand, with the icon, labels, sunburst, new mark and stars set as fields,
    // so that neither row needs a prefab to be loaded.
    static objrt::Ref<game::GachaChestItem> Card(const objrt::Ref<VantaEngine::GameObject>& parent)
    {
        objrt::Ref<VantaEngine::GameObject> slot = Make("Card", parent);
        objrt::Ref<game::GachaChestItem> card = slot->AddComponent<game::GachaChestItem>();
        card->m_gachaTexture = Make("Icon", slot)->AddComponent<game::UITexture>();
        card->m_quantityLabel = Make("Quantity", slot)->AddComponent<game::UILabel>();
        card->m_gachaItemNameLabel = Make("Name", slot)->AddComponent<game::UILabel>();
        card->m_sunburstObject = Make("Sunburst", slot);
        card->m_newItemIconObject = Make("New", slot);
        objrt::Ref<VantaEngine::GameObject> stars = Make("Stars", slot);
        card->m_gachaItemRarity = stars->AddComponent<game::UnitRarityControlNew>();
        card->m_gachaItemRarity->m_starListRoot = Make("StarRoot", stars);
        card->m_gachaItemRarity->m_starobj = Make("Star", stars);
        card->m_gachaItemRarity->m_gap = -3;
        card->m_gachaItemRarity->m_starW = 12;
        return card;
    }
    RevealWorld()
    {
        // Called for its effect alone: it makes sure the summon world, with its tables, exists
        // before the layer is built.
        TheSummonWorld();
        objrt::Ref<VantaEngine::GameObject> r = Make("GachaUnitDetail", nullptr);
        root = objrt::Handle<VantaEngine::GameObject>(r);
        objrt::Ref<game::GachaUnitDetailHandler> h = r->AddComponent<game::GachaUnitDetailHandler>();
        layer = objrt::Handle<game::GachaUnitDetailHandler>(h);
        h->m_gachaCompleteButtonsPanel = Make("EndPanel", r);
        h->m_honorButtonPanel = Make("HonorPanel", h->m_gachaCompleteButtonsPanel);
        h->m_honorCurrencyValue = Make("Price", h->m_honorButtonPanel)->AddComponent<game::UILabel>();
        h->m_multipleChestAnimationObject = objrt::New<game::GachaUnitDetailHandler::Objects>();
        h->m_multipleGachaChestItemList = objrt::New<game::GachaUnitDetailHandler::Cards>();
        // The chest and its card are added in the same round, so entry i of one list belongs to
        // entry i of the other.
        for (int i = 0; i < 10; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> chest = Make("Chest", r);
            h->m_multipleChestAnimationObject->Add(chest);
            h->m_multipleGachaChestItemList->Add(Card(chest));
        }
        objrt::Ref<game::GachaUnitDetailHandler::Items> list = objrt::New<game::GachaUnitDetailHandler::Items>();
        objrt::Ref<game::GachaUnitDetailHandler::ShardMap> map = objrt::New<game::GachaUnitDetailHandler::ShardMap>();
        // The map gets an amount of 30 for items 0, 3, 6 and 9. Items 0 to 7 have t 1, so 0, 3 and
        // 6 are shown as duplicates and 1, 2, 4, 5 and 7 as new units. Item 9 has t 2, and there
        // the baseline does not consult the map.
        for (int i = 0; i < 10; ++i)
        {
            objrt::Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
            item->i = 5000 + i * 29;
            item->t = i < 8 ? 1 : 2;
            item->q = i < 8 ? 1 : 5;
            list->Add(item);
            if (i % 3 == 0)
                map->set_Item(static_cast<uint32_t>(item->i), 30);
        }
        items = objrt::Handle<game::GachaUnitDetailHandler::Items>(list);
        shards = objrt::Handle<game::GachaUnitDetailHandler::ShardMap>(map);
        objrt::Ref<game::Gacha> g = objrt::New<game::Gacha>();
        g->gc = 9000;
        g->ca = 10;
        gacha = objrt::Handle<game::Gacha>(g);
    }
};

RevealWorld& TheRevealWorld()
{
    static RevealWorld* s_World = nullptr;
    return bench_game::EnterKeptScene(s_World);
}

// Times Init on the one kept layer. The reveal it starts has to be ended in each round, otherwise
// the next Init would meet tasks still running from the last one.
void BM_SummonReveal(benchmark::State& state)
{
    RevealWorld& reveal = TheRevealWorld();
    SummonWorld& world = TheSummonWorld();
    world.Install();
    objrt::Ref<game::GachaUnitDetailHandler> layer = reveal.layer.Target();
    int n = 0;
    for (auto _ : state)
    {
        layer->Init(game::GachaType::GachaTypeHonor, reveal.gacha.Target(), reveal.shards.Target(),
                    reveal.items.Target());
        // The reveal this starts is stopped: the row measures the set-up. A frame every
        // eight rounds (not timed) ends the stopped tasks and the icons' loads.
        layer->m_chestAnimationTask->Kill();
        // Ends the coroutines that Init started on the layer, after the animation task itself has
        // been killed.
        layer->StopAllCoroutines();
        // One frame per eight rounds bounds what the stopped reveals leave behind, while the
        // pauses stay few.
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            ThePlayer().fixture->Frame();
            state.ResumeTiming();
        }
    }
    world.Restore();
    state.SetItemsProcessed(state.iterations() * 10);
}

// Writes each card's widgets straight from its item, leaving out the layer's own steps, and runs
// the same untimed frames so that the icon loads are cleared at the same pace.
void BM_Baseline_SummonReveal(benchmark::State& state)
{
    RevealWorld& reveal = TheRevealWorld();
    SummonWorld& world = TheSummonWorld();
    world.Install();
    objrt::Ref<game::GachaUnitDetailHandler> layer = reveal.layer.Target();
    objrt::Ref<game::GachaUnitDetailHandler::Items> items = reveal.items.Target();
    objrt::Ref<game::GachaUnitDetailHandler::ShardMap> map = reveal.shards.Target();
    objrt::Ref<game::GameMetaManager> manager = world.managerHandle.Target();
    int n = 0;
    for (auto _ : state)
    {
        // The same widgets set straight from the items and their records.
        for (int32_t i = 0; i < 10; ++i)
        {
            objrt::Ref<game::GachaChestItem> card = layer->m_multipleGachaChestItemList->get_Item(i);
            objrt::Ref<game::GachaItem> item = items->get_Item(i);
            const uint32_t id = static_cast<uint32_t>(item->i);
            objrt::Ref<game::MPlayerUnitData> record =
                manager->GetMetaObject(id, System::String::NewUtf8("unit_data")).As<game::MPlayerUnitData>();
            int32_t shards = 0;
            // The map is asked only for items with t 1. When nothing is found the item is not a
            // duplicate, and the zero in shards is not used.
            const bool duplicate = item->t == 1 && map->TryGetValue(id, shards);
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(card->m_gachaItemNameLabel, id, true);
            // Duplicates and items with other t values get rarity 0. The record is read only for a
            // new unit, whose id must therefore be in unit_data.
            card->m_gachaItemRarity->SetRarity(item->t == 1 && !duplicate ? record->get_BaseRarity() : 0, true);
            // Item 0 is a duplicate and shows "30{S}", item 1 is a new unit and shows "1", and
            // item 8 shows its own quantity as "5{S}".
            card->m_quantityLabel->set_text(System::String::NewUtf8(
                std::to_string(duplicate ? shards : item->q) + (item->t == 1 && !duplicate ? "" : "{S}")));
            // The sunburst marks new units only, by the same condition as the stars above.
            card->m_sunburstObject->SetActive(item->t == 1 && !duplicate);
            game::MorvaCommon::SetUnitIconTexture(card->m_gachaTexture, id, false);
        }
        benchmark::DoNotOptimize(layer.Raw());
        // The same frames between iterations as the layer's row.
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            ThePlayer().fixture->Frame();
            state.ResumeTiming();
        }
    }
    world.Restore();
    state.SetItemsProcessed(state.iterations() * 10);
}

BENCHMARK(BM_SummonReveal)->Name("SummonReveal/10_cards");
BENCHMARK(BM_Baseline_SummonReveal)->Name("Baseline/SummonReveal/10_cards_labels_stars_and_icons_set_directly");
BENCHMARK(BM_SummonApply)->Name("SummonApply/10_items_on_300_units");
BENCHMARK(BM_Baseline_SummonApply)->Name("Baseline/SummonApply/the_same_additions_through_the_player");
}

// ---- the event menus' timers: 50 cards, bounty rows and fixed entries ----

constexpr int kTimerItems = 50;

// Fifty cards, rows and entries with the events they count down. The four lists run parallel:
// index i in each belongs to event i.
struct TimerScene
{
    std::vector<objrt::Ref<game::VortexMenuItem>> cards;
    std::vector<objrt::Ref<game::BountyMenuItem>> rows;
    std::vector<objrt::Ref<game::VortexEventItem>> entries;
    std::vector<objrt::Ref<game::MEventData>> events;
    objrt::Ref<VantaEngine::GameObject> root;
    // Held as handles: the world outlives every collection; the objects hang from the root.
    objrt::Handle<VantaEngine::GameObject> rootHandle;
    objrt::Handle<game::GamePlayer> playerHandle;
    objrt::Handle<UlviBase::GameLoader> loaderHandle;
    // Other rows install loaders of their own: the timers read this world's player.
    void Install()
    {
        // The player goes into the state manager before the loader becomes the current instance,
        // so nobody who asks the instance meets it half filled.
        objrt::Ref<UlviBase::GameLoader> loader = loaderHandle.Target();
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        loader->m_gameStateManager->m_player = playerHandle.Target();
        UlviBase::GameLoader::set_Instance(loader);
    }
    // Installs this world's loader and player before it reads the clock, since the event times are
    // set relative to that reading.
    TimerScene()
    {
        ThePlayer();
        loaderHandle = objrt::Handle<UlviBase::GameLoader>(objrt::New<UlviBase::GameLoader>());
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        playerHandle = objrt::Handle<game::GamePlayer>(player);
        player->RunDefaultStateScript();
        Install();
        player->set_server_time(static_cast<double>(game::GameUtility::GetCurrentServerTime()));
        root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("TimerBench"));
        rootHandle = objrt::Handle<VantaEngine::GameObject>(root);
        auto list = objrt::New<game::vortex::Events>();
        const int64_t now = game::GameUtility::GetCurrentServerTime();
        auto child = [&](const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(root->get_transform());
            return go;
        };
        // Unlike child, which hangs objects from the root, this puts the label below the given
        // card, row or entry.
        auto label = [&](const objrt::Ref<VantaEngine::GameObject>& parent) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Label"));
            go->get_transform()->set_parent(parent->get_transform());
            return go->AddComponent<game::UILabel>();
        };
        for (int i = 0; i < kTimerItems; ++i)
        {
            objrt::Ref<game::MEventData> e = objrt::New<game::MEventData>();
            e->t = 3;
            // Every other event opens later: locked ones count to their start.
            e->sd = i % 2 ? now + 3600 + i : now - 60;
            // The end lies after the start in both cases. Event 1 opens 3,601 seconds from now and
            // ends after 5,437; event 2 is already open and ends after 5,474. The different ends
            // give the items different texts. The first end is 5,400 seconds away, so the spans
            // stay positive for an hour and a half after the scene is built.
            e->ed = now + 5400 + 37 * i;
            events.push_back(e);
            list->Add(e);
        }
        // The list goes in as the single element of an array, the form in which the cards take
        // their data.
        auto data = game::ListRecycling::Data::New(1);
        (*data)[0] = list;
        for (int i = 0; i < kTimerItems; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> c = child("Card");
            objrt::Ref<game::VortexMenuItem> card = c->AddComponent<game::VortexMenuItem>();
            card->m_lockItemsPanel = child("Lock");
            card->m_timeLeftLabel = label(c);
            card->m_lockTimeLeftLabel = label(c);
            card->m_eventNameLabel = label(c);
            // The data is set before InitItem, which gets the index i and so ties the card to
            // event i.
            card->SetData(data);
            card->InitItem(VantaEngine::Vector3(0, 0, 0), i, kTimerItems, kTimerItems, 402, game::ListType::Horizontal,
                           false);
            cards.push_back(card);
            objrt::Ref<VantaEngine::GameObject> r = child("Row");
            objrt::Ref<game::BountyMenuItem> row = r->AddComponent<game::BountyMenuItem>();
            row->m_labelTimeValue = label(r);
            // The row takes its event through the field, while the entry further down gets the
            // same one through SetData.
            row->m_eventData = events[i];
            rows.push_back(row);
            objrt::Ref<VantaEngine::GameObject> f = child("Entry");
            objrt::Ref<game::VortexEventItem> entry = f->AddComponent<game::VortexEventItem>();
            entry->m_timeValueLabel = label(f);
            entry->SetData(events[i]);
            entries.push_back(entry);
        }
        // Their own frame updates stay off: the loops below run them.
        root->SetActive(false);
    }
};

TimerScene& TheTimerScene()
{
    static TimerScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

// Calls Update by hand on the three kinds of item, 150 calls per pass.
void BM_VortexTimers(benchmark::State& state)
{
    TimerScene& scene = TheTimerScene();
    scene.Install();
    for (auto _ : state)
        for (int i = 0; i < kTimerItems; ++i)
        {
            scene.cards[i]->Update();
            scene.rows[i]->Update();
            scene.entries[i]->Update();
        }
    // A written time has eight characters, as in "01:30:00", which is event 0 at the moment the
    // scene is built. Any other length means that the timers did not run.
    if (objrt::ToUtf8(scene.rows[0]->m_labelTimeValue->get_text()).size() != 8)
        state.SkipWithError("the timers wrote nothing");
    state.SetItemsProcessed(state.iterations() * kTimerItems * 3);
}

// Works out each span once and writes it to three labels, where the measured row lets the card,
// the row and the entry each do their own.
void BM_Baseline_VortexTimers(benchmark::State& state)
{
    TimerScene& scene = TheTimerScene();
    scene.Install();
    char text[32];
    for (auto _ : state)
    {
        // The clock is read once per pass, so the items of a pass are counted from the same
        // second.
        const int64_t now = game::GameUtility::GetCurrentServerTime();
        for (int i = 0; i < kTimerItems; ++i)
        {
            const game::MEventData& e = *scene.events[i];
            // Before the start the count runs to sd and afterwards to ed. An event that opens
            // while the row is running changes over by itself.
            const int64_t left = now < e.sd ? e.sd - now : e.ed - now;
            // Takes hours modulo 24, so whole days are not shown. For 5,437 seconds the parts are
            // 1, 30 and 37, written as "01:30:37".
            const int64_t h = left / 3600 % 24, m = left / 60 % 60, sec = left % 60;
            // The casts are there because int64_t need not be long long, which is the type the
            // format asks for.
            std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(h),
                          static_cast<long long>(m), static_cast<long long>(sec));
            // One string serves the three labels, so a pass makes 50 strings for 150 writes.
            objrt::Ref<System::String> shown = System::String::NewUtf8(text);
            (now < e.sd ? scene.cards[i]->m_lockTimeLeftLabel : scene.cards[i]->m_timeLeftLabel)->set_text(shown);
            scene.rows[i]->m_labelTimeValue->set_text(shown);
            scene.entries[i]->m_timeValueLabel->set_text(shown);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTimerItems * 3);
}

BENCHMARK(BM_VortexTimers)->Name("VortexTimers/50_items");
BENCHMARK(BM_Baseline_VortexTimers)->Name("Baseline/VortexTimers/50_spans_formatted_and_labels_set");

// ---- reward rows

namespace bench_reward
{
// A won stage's 200 reward entries: units with repeats, materials, equipment and shards.
objrt::Ref<game::StageResult> Result200()
{
    // The four loops add 80 + 60 + 30 + 30 = 200 entries. Units, materials and equipment name each
    // id twice, as 40, 30 and 15 ids, while the 30 shard ids differ, so a merge by kind and id
    // leaves 115 rows.
    objrt::Ref<game::StageResult> result = objrt::New<game::StageResult>();
    for (int i = 0; i < 80; ++i)
        result->units->Add(3900 + i % 40);
    for (int i = 0; i < 60; ++i)
        result->material_ids->Add(10000 + i % 30);
    for (int i = 0; i < 30; ++i)
        result->equipments->Add(7 + i % 15);
    for (int i = 0; i < 30; ++i)
        result->AddUnitShard(static_cast<uint32_t>(3950 + i), 1 + i % 5);
    return result;
}
}

// Merges the same stage result in each pass. The result is made once, outside the timing.
void BM_RewardRows(benchmark::State& state)
{
    objrt::Ref<game::StageResult> result = bench_reward::Result200();
    for (auto _ : state)
    {
        // A new table per pass: in a kept one the rows would exist from the second pass on, and
        // only the counting up would be measured.
        objrt::Ref<game::BattleRewardTable> rows = objrt::New<game::BattleRewardTable>();
        game::BattleRewardSceneNewHandler::AddStandardRewardToDictionary(result, rows);
        benchmark::DoNotOptimize(rows->get_Count());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

// Merges the same 200 entries through text keys in a std::map. The input loops repeat the formulas
// of Result200 and have to be changed along with them.
void BM_Baseline_RewardRows(benchmark::State& state)
{
    struct Row
    {
        int id;
        int type;
        int qty;
    };
    std::vector<int> units, materials, equipments;
    std::vector<std::pair<uint32_t, int>> shards;
    for (int i = 0; i < 80; ++i)
        units.push_back(3900 + i % 40);
    for (int i = 0; i < 60; ++i)
        materials.push_back(10000 + i % 30);
    for (int i = 0; i < 30; ++i)
        equipments.push_back(7 + i % 15);
    for (int i = 0; i < 30; ++i)
        shards.emplace_back(static_cast<uint32_t>(3950 + i), 1 + i % 5);
    for (auto _ : state)
    {
        std::map<std::string, Row> rows;
        // Adds a row with quantity 1 or, when the key exists, leaves the row as it is and raises
        // its quantity. Unit 3900 comes at i = 0 and again at i = 40 and ends with 2. The prefix
        // keeps a unit and a material of the same number in separate rows.
        auto add = [&rows](const char* prefix, int id, int type) {
            auto [at, fresh] = rows.try_emplace(prefix + std::to_string(id), Row{id, type, 1});
            if (!fresh)
                ++at->second.qty;
        };
        for (int id : units)
            add("u_", id, 3);
        for (int id : materials)
            add("i_", id, 4);
        for (int id : equipments)
            add("w_", id, 5);
        // Shards carry their own count and their ids do not repeat, so one insertion is enough.
        // They have type 3 like the units; the "s_" prefix is what sets the keys apart.
        for (const auto& [id, count] : shards)
            rows.try_emplace("s_" + std::to_string(id), Row{static_cast<int>(id), 3, count});
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

BENCHMARK(BM_RewardRows)->Name("RewardRows/200_entries");
BENCHMARK(BM_Baseline_RewardRows)->Name("Baseline/RewardRows/200_entries_keyed_merge_into_std_map");

// ---- Inbox rows: the inbox screen's rebuild of its letter column over 200 letters of the
// inbox service (100 broadcast, 100 player; every tenth claimed): the unclaimed ones kept,
// reversed, and the five pooled rows placed and filled, each writing its sender,
// title, time left and envelope; beside a plain loop that filters a vector of the same
// letters, reverses it, places five rows made once and writes the same labels and sprites.

#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/widgets/UISprite.h"

#include <algorithm>

namespace
{
constexpr int kInboxLetters = 200;
// A fixed clock for the letters and their player, so the time left reads the same in every run.
constexpr double kInboxNow = 1767225600.0;

// An inbox layer with its column and row template, 200 letters in two lists, and a player whose
// clock stands at kInboxNow.
struct InboxRowsWorld
{
    objrt::Handle<game::InboxLayerHandler> layer;
    objrt::Handle<VantaEngine::GameObject> listObject;
    objrt::Handle<VantaEngine::GameObject> row;
    objrt::Handle<game::InboxList> broadcast;
    objrt::Handle<game::InboxList> personal;
    objrt::Handle<game::GamePlayer> player;

    // Builds the column while its object is off and turns it on only when the template and the
    // layer's link to it are in place.
    InboxRowsWorld()
    {
        ThePlayer();
        using VantaEngine::GameObject;
        auto make = [](const char* name, const objrt::Ref<GameObject>& parent) {
            objrt::Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8(name));
            if (parent)
                object->get_transform()->set_parent(parent->get_transform());
            return object;
        };
        // The layer's own object stays inactive (its opening would run the content check);
        // the column and its template are live.
        objrt::Ref<GameObject> script = make("InboxScript", nullptr);
        script->SetActive(false);
        objrt::Ref<game::InboxLayerHandler> h = script->AddComponent<game::InboxLayerHandler>();
        layer = objrt::Handle<game::InboxLayerHandler>(h);
        objrt::Ref<GameObject> list = make("Letters", nullptr);
        list->SetActive(false);
        listObject = objrt::Handle<GameObject>(list);
        objrt::Ref<game::InboxLetterListHandler> column = list->AddComponent<game::InboxLetterListHandler>();
        column->m_numItemPerRow = 1;
        objrt::Ref<GameObject> templ = make("Row", list);
        objrt::Ref<game::InboxLetterListItem> item = templ->AddComponent<game::InboxLetterListItem>();
        item->m_labelSender = make("Sender", templ)->AddComponent<game::UILabel>();
        item->m_labelTitle = make("Title", templ)->AddComponent<game::UILabel>();
        item->m_labelTime = make("Time", templ)->AddComponent<game::UILabel>();
        item->m_viewBtnLabel = make("View", templ)->AddComponent<game::UILabel>();
        item->m_spriteIcon = make("Envelope", templ)->AddComponent<game::UISprite>();
        // The template points back to its column, so the link is there before any row is made from
        // it.
        item->m_inboxListHandler = column;
        // The template is switched off so that it does not stand in the column as a row itself.
        // The baseline switches its copies on one by one.
        templ->SetActive(false);
        column->m_listItemTemplate = templ;
        row = objrt::Handle<GameObject>(templ);
        h->m_inboxListHandelr = column;
        list->SetActive(true);
        objrt::Ref<game::InboxList> b = objrt::New<game::InboxList>(), p = objrt::New<game::InboxList>();
        // Even numbers go to the broadcast list and odd ones to the player's. The claimed letters
        // are 9, 19 up to 199, all odd, so 100 broadcast and 80 player letters remain unclaimed.
        // Letter i expires i + 1 hours after the fixed clock.
        for (int i = 0; i < kInboxLetters; ++i)
        {
            objrt::Ref<game::InboxObject> letter = objrt::New<game::InboxObject>();
            letter->message_id = i;
            letter->isBroadcast = i % 2 == 0;
            letter->title = System::String::NewUtf8("Letter " + std::to_string(i));
            letter->sender = System::String::NewUtf8("Morva");
            letter->expire_time = kInboxNow + 3600.0 * (i + 1);
            letter->is_claimed = i % 10 == 9;
            (letter->isBroadcast ? b : p)->Add(letter);
        }
        broadcast = objrt::Handle<game::InboxList>(b);
        personal = objrt::Handle<game::InboxList>(p);
        objrt::Ref<game::GamePlayer> owner = objrt::New<game::GamePlayer>();
        owner->RunDefaultStateScript();
        owner->set_server_time(kInboxNow);
        player = objrt::Handle<game::GamePlayer>(owner);
    }
};

InboxRowsWorld& TheInboxRowsWorld()
{
    static InboxRowsWorld* s_World = nullptr;
    return bench_game::EnterKeptScene(s_World);
}

// The world's letters in the inbox service and its player in the loader while a row runs;
// what was there before put back afterwards.
struct InboxRowsScope
{
    // Reads what the service and the state manager hold before replacing it, since the destructor
    // needs those values.
    explicit InboxRowsScope(InboxRowsWorld& world)
    {
        objrt::Ref<game::InboxService> inbox = UlviBase::Service::Get<game::InboxService>();
        broadcast = objrt::Handle<game::InboxList>(inbox->m_inboxBroadcastObjectList);
        personal = objrt::Handle<game::InboxList>(inbox->m_inboxPlayerObjectList);
        inbox->m_inboxBroadcastObjectList = world.broadcast.Target();
        inbox->m_inboxPlayerObjectList = world.personal.Target();
        auto saver = UlviBase::GameLoader::get_Instance()->get_GameStateManager();
        previousPlayer = objrt::Handle<UlviBase::Player>(saver->get_GamePlayer());
        saver->set_GamePlayer(world.player.Target());
    }
    // Runs when the row's function returns, also after an error was reported, so the rows that
    // follow get back the earlier letters and player.
    ~InboxRowsScope()
    {
        objrt::Ref<game::InboxService> inbox = UlviBase::Service::Get<game::InboxService>();
        inbox->m_inboxBroadcastObjectList = broadcast.Target();
        inbox->m_inboxPlayerObjectList = personal.Target();
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(previousPlayer.Target());
    }
    objrt::Handle<game::InboxList> broadcast, personal;
    objrt::Handle<UlviBase::Player> previousPlayer;
};

// Times the column's rebuild on the kept layer and then checks what it shows, so that an empty or
// wrongly ordered column is reported as an error.
void BM_InboxRows(benchmark::State& state)
{
    InboxRowsWorld& world = TheInboxRowsWorld();
    InboxRowsScope scope(world);
    objrt::Ref<game::InboxLayerHandler> layer = world.layer.Target();
    for (auto _ : state)
        layer->popupateData(game::InboxLayerHandler::UnclaimedLetters());
    // 180 letters kept, the player's last one first; five rows made.
    objrt::Ref<game::InboxLetterListHandler> column = layer->m_inboxListHandelr;
    // 200 * 9 / 10 gives 180. Letter 199 is claimed, so after the reversal the first is 197, the
    // last unclaimed one of the player's. The null tests stand before the reads that depend on
    // them.
    if (!layer->m_inboxObjList || layer->m_inboxObjList->get_Count() != kInboxLetters * 9 / 10 ||
        layer->m_inboxObjList->get_Item(0)->message_id != 197 || !column->m_createdItems ||
        column->m_createdItems->get_Count() != column->m_displayItemCnt)
        state.SkipWithError("the column shows other letters");
    // Takes the rows away while the world's letters and player are still installed, so the shared
    // column is left without them.
    column->ClearRows();
    state.SetItemsProcessed(state.iterations() * kInboxLetters);
}

// Reads the letters straight from the world's lists, so it needs no InboxRowsScope. Filtering,
// reversing and filling are timed; making the five rows is not.
void BM_Baseline_InboxRows(benchmark::State& state)
{
    InboxRowsWorld& world = TheInboxRowsWorld();
    objrt::Ref<VantaEngine::GameObject> templ = world.row.Target();
    objrt::Ref<VantaEngine::Transform> parent = templ->get_transform()->get_parent();
    // Plain pointers are enough here, because the world's handles hold the two lists, and these
    // hold the letters.
    std::vector<game::InboxObject*> all;
    // The broadcast letters come first. After the reversal the player's letters therefore lead, as
    // the check in BM_InboxRows expects.
    for (objrt::Ref<game::InboxList> list : {world.broadcast.Target(), world.personal.Target()})
        for (int32_t i = 0; i < list->get_Count(); ++i)
            all.push_back(list->get_Item(i).Get());
    // The rows are made once, as the column's pool is: each pass places and fills them.
    const int32_t rows = 5;
    auto made = objrt::Array<objrt::Ref<VantaEngine::GameObject>>::New(rows);
    for (int32_t i = 0; i < rows; ++i)
    {
        (*made)[i] = VantaEngine::Object::Instantiate(templ).As<VantaEngine::GameObject>();
        (*made)[i]->get_transform()->set_parent(parent);
        (*made)[i]->SetActive(true);
    }
    for (auto _ : state)
    {
        std::vector<game::InboxObject*> kept;
        for (game::InboxObject* letter : all)
            if (!letter->is_claimed)
                kept.push_back(letter);
        // The first five letters are then 197, 195, 193, 191 and 187; 189 is missing because it is
        // claimed.
        std::reverse(kept.begin(), kept.end());
        for (int32_t i = 0; i < rows; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> row = (*made)[i];
            row->get_transform()->set_localPosition(VantaEngine::Vector3(0, -50.0f * static_cast<float>(i), 0));
            row->set_name(System::String::NewUtf8(std::to_string(i)));
            // Takes the first five without a test of the size, which relies on the 180 unclaimed
            // letters.
            game::InboxObject* letter = kept[static_cast<size_t>(i)];
            objrt::Ref<game::InboxLetterListItem> item = row->GetComponent<game::InboxLetterListItem>();
            item->m_labelSender->set_text(System::String::NewUtf8("From: [FF0000]" + objrt::ToUtf8(letter->sender)));
            item->m_labelTitle->set_text(letter->title);
            // The seconds are made whole before the division, so part hours are cut off. Letter
            // 197 expires 198 * 3,600 seconds after the fixed clock and shows "198 hours left".
            const int64_t hours = static_cast<int64_t>(letter->expire_time - kInboxNow) / 3600;
            item->m_labelTime->set_text(System::String::NewUtf8(std::to_string(hours) + " hours left"));
            item->m_viewBtnLabel->set_text(System::String::NewUtf8("VIEW"));
            item->m_spriteIcon->set_spriteName(System::String::NewUtf8("icon_mail_unread"));
        }
        benchmark::DoNotOptimize(made.Raw());
    }
    // The copies hang from the shared column, so they are removed again before another row uses
    // it.
    for (int32_t i = 0; i < rows; ++i)
        VantaEngine::Object::DestroyImmediate((*made)[i]);
    state.SetItemsProcessed(state.iterations() * kInboxLetters);
}
}

BENCHMARK(BM_InboxRows)->Name("InboxRows/200_letters");
BENCHMARK(BM_Baseline_InboxRows)->Name("Baseline/InboxRows/200_letters_vector_filter_reverse_and_label_writes");

// ---- The navigation bar: 1,000 switches (every button unselected, sprites then
// colliders, then one selected) through the bar's own operations beside a plain loop
// setting the same seven sprites and colliders through references held by hand.
#include "api/Physics.h"
#include "game/screens/menus/NavigationLayerHandler.h"

namespace
{
constexpr int kNavigationSwitches = 1000;

// The bar with its seven buttons. Index k names the same button in the three lists.
struct NavigationBench
{
    objrt::Handle<VantaEngine::GameObject> root;
    objrt::Handle<game::NavigationLayerHandler> bar;
    std::vector<objrt::Handle<VantaEngine::GameObject>> buttons;
    std::vector<objrt::Handle<game::UISlicedSprite>> sprites;
    std::vector<objrt::Handle<VantaEngine::BoxCollider>> colliders;
};

// Builds a bar of its own for each call, so the caller has to destroy the root. Nothing is kept
// from one row to the next.
NavigationBench MakeNavigationBar()
{
    ThePlayer();
    NavigationBench b;
    objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Bar"));
    b.root = objrt::Handle<VantaEngine::GameObject>(root);
    objrt::Ref<game::NavigationLayerHandler> bar = root->AddComponent<game::NavigationLayerHandler>();
    b.bar = objrt::Handle<game::NavigationLayerHandler>(bar);
    // Goes through pointers to the members, so the order written here fixes the index of each
    // button: camp is 0 and party is 6.
    for (auto field : {&game::NavigationLayerHandler::m_campBtnObj, &game::NavigationLayerHandler::m_unitBtnObj,
                       &game::NavigationLayerHandler::m_resourceBtnObj, &game::NavigationLayerHandler::m_shopBtnObj,
                       &game::NavigationLayerHandler::m_summonBtnObj, &game::NavigationLayerHandler::m_socialBtnObj,
                       &game::NavigationLayerHandler::m_partyBtnObj})
    {
        objrt::Ref<VantaEngine::GameObject> button =
            objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Button"));
        button->get_transform()->set_parent(root->get_transform());
        b.colliders.emplace_back(button->AddComponent<VantaEngine::BoxCollider>());
        // The sprite sits on a child called "Background", while the collider sits on the button
        // itself.
        objrt::Ref<VantaEngine::GameObject> background =
            objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Background"));
        background->get_transform()->set_parent(button->get_transform());
        b.sprites.emplace_back(background->AddComponent<game::UISlicedSprite>());
        (*bar).*field = button;
        b.buttons.emplace_back(button);
    }
    return b;
}

// Goes round the seven buttons in turn, so each switch selects a different button from the one
// before.
void BM_NavigationSelect(benchmark::State& state)
{
    NavigationBench b = MakeNavigationBar();
    objrt::Ref<game::NavigationLayerHandler> bar = b.bar.Target();
    for (auto _ : state)
        for (int i = 0; i < kNavigationSwitches; ++i)
        {
            // This has to come first: it unselects all the buttons, and after the selection it
            // would undo it.
            bar->SetUnSelectButtonBackgroundColorAll();
            bar->SetSelectButtonBackgroundColor(b.buttons[static_cast<size_t>(i % 7)].Target());
        }
    // The work was done: the last switch's button selected, the others not.
    const int last = (kNavigationSwitches - 1) % 7;
    // A selected button has its collider off and the others have theirs on, so an enabled state
    // equal to (k == last) is the wrong one. After 1,000 switches the last button is 999 % 7 = 5.
    for (int k = 0; k < 7; ++k)
        if (b.colliders[static_cast<size_t>(k)].Target()->get_enabled() == (k == last))
            state.SkipWithError("the bar did not switch");
    VantaEngine::Object::DestroyImmediate(b.root.Target());
    state.SetItemsProcessed(state.iterations() * kNavigationSwitches);
}

// Writes the sprite names and collider states directly, with the references taken out of their
// handles before the loop.
void BM_Baseline_NavigationSelect(benchmark::State& state)
{
    NavigationBench b = MakeNavigationBar();
    std::vector<objrt::Ref<game::UISlicedSprite>> sprites;
    std::vector<objrt::Ref<VantaEngine::BoxCollider>> colliders;
    for (size_t k = 0; k < 7; ++k)
    {
        sprites.push_back(b.sprites[k].Target());
        colliders.push_back(b.colliders[k].Target());
    }
    // Both names are made once, so no string is created in the timed part.
    objrt::Ref<System::String> off = System::String::NewUtf8("btn_patterned");
    objrt::Ref<System::String> on = System::String::NewUtf8("btn_patterned_active");
    for (auto _ : state)
        for (int i = 0; i < kNavigationSwitches; ++i)
        {
            // Sprites first and colliders in a second loop, the order in which the bar itself goes
            // about it.
            for (const auto& sprite : sprites)
            {
                sprite->set_spriteName(off);
                sprite->MakePixelPerfect();
            }
            for (const auto& collider : colliders)
                collider->set_enabled(true);
            const size_t selected = static_cast<size_t>(i % 7);
            // The selected button is written twice in a switch, off and then on, because the loops
            // above do not leave it out. The cost of the bar's two steps is thus kept in the
            // comparison.
            sprites[selected]->set_spriteName(on);
            sprites[selected]->MakePixelPerfect();
            colliders[selected]->set_enabled(false);
        }
    benchmark::DoNotOptimize(sprites.data());
    VantaEngine::Object::DestroyImmediate(b.root.Target());
    state.SetItemsProcessed(state.iterations() * kNavigationSwitches);
}
} // namespace

BENCHMARK(BM_NavigationSelect)->Name("NavigationSelect/1000_switches");
BENCHMARK(BM_Baseline_NavigationSelect)->Name("Baseline/NavigationSelect/1000_switches_held_sprites_and_colliders");

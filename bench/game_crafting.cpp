// The crafting screen's recipe rows: the craft counts of 200 recipes of three materials each
// and the recipe grid's fill (15 rows with their counts, indicators and labels) beside a plain
// loop computing the same minima over a vector and writing the same labels.
#include "bench/support/GameBenchSupport.h"

#include "game/data/player/PlayerRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/screens/village/CraftingInventoryMenuItem.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <algorithm>
#include <vector>

namespace
{
// Required amounts repeat every 60 recipes (4, 3 and 5 have no common factor) and materials every
// 20, so 200 recipes run through each combination at least three times.
constexpr int kRecipes = 200;
// BM_RecipeList checks the grid's made rows against this and the baseline writes this many labels,
// so both must follow when the grid's size changes.
constexpr int kRows = 15;

// Recipe i takes 1 + i % 4, 2 + i % 3 and 1 + i % 5 of materials 7001 + i % 20, 7021 + i % 20
// and 7041 + i % 20, of which the player holds 3 * (m % 17) + 1.
uint32_t Material(int i, int k)
{
    // Each k has its own block of 20 ids, so a recipe never names one material twice. Recipe 23
    // with k = 1 gives 7001 + 20 + 3 = 7024.
    return static_cast<uint32_t>(7001 + 20 * k + i % 20);
}
int32_t Required(int i, int k)
{
    // The result is at least 1 for each k, which the baseline's division relies on.
    return k == 0 ? 1 + i % 4 : k == 1 ? 2 + i % 3 : 1 + i % 5;
}
int32_t Held(uint32_t material)
{
    // The amount runs from 1 to 49. Material 7002 leaves 15 after division by 17, so the player
    // holds 46 of it.
    return static_cast<int32_t>(3 * (material % 17) + 1);
}

struct RecipeScene
{
    // The constructor makes these objects once and the rows fetch them through Target(), so set-up
    // stays outside the timed loops.
    objrt::Handle<game::GameMetaManager> tables;
    objrt::Handle<VantaEngine::GameObject> host;
    objrt::Handle<game::CraftingMenuListHandler> listHandle;
    objrt::Handle<System::Collections::Generic::List<objrt::Ref<game::MItemRecipe>>> recipesHandle;
    objrt::Handle<objrt::Array<objrt::Ref<game::UILabel>>> labelsHandle;
    objrt::Handle<game::GamePlayer> player;
    RecipeScene()
    {
        TheListScene();
        std::string items = "{\"data\":{";
        // Ids 7001 to 7060 are exactly those Material can return, so no recipe names an item
        // without a row.
        for (int m = 0; m < 60; ++m)
            items += std::string(m ? "," : "") + "\"" + std::to_string(7001 + m) + "\":{\"_id\":" +
                     std::to_string(7001 + m) + ",\"t\":2,\"r\":1,\"sc\":999,\"sp\":1}";
        items += "},\"key\":\"1\"}";
        std::string recipes = "{\"data\":{";
        for (int i = 0; i < kRecipes; ++i)
        {
            recipes += std::string(i ? "," : "") + "\"" + std::to_string(5001 + i) + "\":{\"_id\":" +
                       std::to_string(5001 + i) + ",\"ii\":4903,\"ig\":" + std::to_string(10 * i) + ",\"mr\":{";
            // The three materials are keyed "0" to "2", written from the same Material and
            // Required the baseline calls, which keeps the two sides on equal numbers.
            for (int k = 0; k < 3; ++k)
                recipes += std::string(k ? "," : "") + "\"" + std::to_string(k) + "\":{\"i\":" +
                           std::to_string(Material(i, k)) + ",\"v\":" + std::to_string(Required(i, k)) + "}";
            recipes += "}}";
        }
        recipes += "},\"key\":\"1\"}";
        // The equipment table has the single row 4903, the id each recipe carries in "ii".
        tables = SetUpTables::Manager(
            {{"items_data", items},
             {"equipment_data", "{\"data\":{\"4903\":{\"_id\":4903,\"_nm\":\"Charm\",\"t\":3,\"r\":2,\"sc\":1}},\"key\":\"1\"}"},
             {"recipe_list_data", recipes}});
        player = objrt::Handle<game::GamePlayer>(TablesScope::DefaultPlayer());
        // The scope lasts to the end of the constructor, so the player's items, the records and
        // the first frame are handled under these tables. BM_RecipeList opens its own scope over
        // the same pair.
        TablesScope scope(tables.Target(), player.Target());
        player.Target()->AddGold(1000);
        for (int m = 0; m < 60; ++m)
            player.Target()->AddItem(static_cast<uint32_t>(7001 + m), Held(static_cast<uint32_t>(7001 + m)));
        // The records are looked up by id here, once, so the timed loop only walks a ready list.
        auto recipeList = objrt::New<System::Collections::Generic::List<objrt::Ref<game::MItemRecipe>>>();
        for (int i = 0; i < kRecipes; ++i)
            recipeList->Add(tables.Target()->GetMetaObject(5001 + i, System::String::NewUtf8("recipe_list_data"))
                                .As<game::MItemRecipe>());
        recipesHandle = decltype(recipesHandle)(recipeList);
        auto child = [](const objrt::Ref<VantaEngine::GameObject>& parent, const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Smith"));
        host = objrt::Handle<VantaEngine::GameObject>(root);
        // The root stays inactive until the whole tree is built and its fields are set; it is made
        // active only at the end.
        root->SetActive(false);
        objrt::Ref<VantaEngine::GameObject> grid = child(root, "Grid");
        objrt::Ref<VantaEngine::GameObject> row = child(grid, "Row");
        objrt::Ref<game::CraftingInventoryMenuItem> item = row->AddComponent<game::CraftingInventoryMenuItem>();
        item->m_ImageObj = child(row, "Icon")->AddComponent<game::UITexture>();
        item->m_valueItemCount = child(row, "Count")->AddComponent<game::UILabel>();
        item->m_Indicator = child(row, "Indicator")->AddComponent<game::UISprite>();
        item->m_highlight = child(row, "Highlight");
        // The template is switched off by itself, so it stays inactive when the root comes on.
        row->SetActive(false);
        objrt::Ref<game::CraftingMenuListHandler> list = grid->AddComponent<game::CraftingMenuListHandler>();
        list->m_listItemTemplate = row;
        listHandle = objrt::Handle<game::CraftingMenuListHandler>(list);
        auto labels = objrt::Array<objrt::Ref<game::UILabel>>::New(kRows);
        // These labels hang under the root and not under the grid, apart from the rows the list
        // handler makes.
        for (int i = 0; i < kRows; ++i)
            (*labels)[i] = child(root, "Plain")->AddComponent<game::UILabel>();
        labelsHandle = decltype(labelsHandle)(labels);
        root->SetActive(true);
        ThePlayer().fixture->Frame();
    }
};

RecipeScene& TheRecipeScene()
{
    static RecipeScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

void BM_RecipeList(benchmark::State& state)
{
    RecipeScene& scene = TheRecipeScene();
    TablesScope scope(scene.tables.Target(), scene.player.Target());
    objrt::Ref<game::CraftingMenuListHandler> list = scene.listHandle.Target();
    // One outer element holds the whole recipe list. It is made before the loop and handed over
    // again on each pass.
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = scene.recipesHandle.Target();
    int64_t total = 0;
    for (auto _ : state)
    {
        objrt::Ref<System::Collections::Generic::List<objrt::Ref<game::MItemRecipe>>> recipes = scene.recipesHandle.Target();
        for (int i = 0; i < kRecipes; ++i)
            total += game::CraftingInventoryMenuItem::GetCraftQuantityAmount(recipes->get_Item(i));
        // The data is set before Init, as Init takes no argument of its own. Both calls are timed
        // along with the 200 counts.
        list->SetData(data);
        list->Init();
    }
    benchmark::DoNotOptimize(total);
    // The check runs after the loop, so it costs no timed work and sees the state the last fill
    // left.
    if (list->m_createdItems->get_Count() != kRows)
        state.SkipWithError("the grid made another number of rows");
    state.SetItemsProcessed(state.iterations() * kRecipes);
}

void BM_Baseline_RecipeList(benchmark::State& state)
{
    RecipeScene& scene = TheRecipeScene();
    struct Request
    {
        int32_t held, required;
    };
    // The list is flat, three entries to a recipe: material k of recipe i is at 3 * i + k, which
    // the loop below depends on.
    std::vector<Request> requests;
    for (int i = 0; i < kRecipes; ++i)
        for (int k = 0; k < 3; ++k)
            requests.push_back({Held(Material(i, k)), Required(i, k)});
    objrt::Ref<objrt::Array<objrt::Ref<game::UILabel>>> labels = scene.labelsHandle.Target();
    int64_t total = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kRecipes; ++i)
        {
            // The start value lies above any quotient, as no amount held exceeds 49. Recipe 1
            // gives 46 / 2 = 23, 4 / 3 = 1 and 13 / 2 = 6, so 1 is kept.
            int32_t least = 99999;
            for (int k = 0; k < 3; ++k)
                least = std::min(least, requests[static_cast<std::size_t>(3 * i + k)].held /
                                            requests[static_cast<std::size_t>(3 * i + k)].required);
            total += least;
            // Just the first 15 counts become text, while all 200 enter the total.
            if (i < kRows)
                (*labels)[i]->set_text(System::String::NewUtf8(std::to_string(least)));
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kRecipes);
}
}

BENCHMARK(BM_RecipeList)->Name("RecipeList/200_recipes");
BENCHMARK(BM_Baseline_RecipeList)->Name("Baseline/RecipeList/200_recipes_plain_loop");

// The menu bases: the credits popup built from its localized text.
#include "bench/support/GameBenchSupport.h"

#include "game/screens/menus/CreditsPopupLayerHandler.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"

namespace
{
constexpr int kCreditEntries = 2000;

// Titles every 50 entries, a separator before each, names between.
std::string CreditsText()
{
    std::string text;
    for (int i = 0; i < kCreditEntries; ++i)
    {
        if (i % 50 == 0)
            text += i == 0 ? "@Section " + std::to_string(i) : "-|@Section " + std::to_string(i);
        else
            text += "Contributor number " + std::to_string(i);
        text += i % 7 == 0 ? "\n" : "|";
    }
    return text;
}

// The popup as its prefab has it: the title, the clipped list (rows of 26 over a view
// of 216) and its row template with a name, a title and a separator.
struct CreditsPopup
{
    objrt::Handle<VantaEngine::GameObject> root;
    objrt::Handle<game::CreditsPopupLayerHandler> handler;
};

CreditsPopup MakeCreditsPopup()
{
    namespace VE = VantaEngine;
    auto make = [](const char* name, const objrt::Ref<VE::GameObject>& parent) {
        objrt::Ref<VE::GameObject> object = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
        if (parent)
            object->get_transform()->set_parent(parent->get_transform());
        return object;
    };
    objrt::Ref<VE::GameObject> root = make("CreditsPopup", nullptr);
    objrt::Ref<game::CreditsPopupLayerHandler> handler = root->AddComponent<game::CreditsPopupLayerHandler>();
    handler->m_creditsTitleLabel = make("Title", root)->AddComponent<game::UILabel>();
    objrt::Ref<VE::GameObject> list = make("CreditList", root);
    list->AddComponent<game::UIPanel>()->set_clipRange(VE::Vector4(0.0f, -95.0f, 330.0f, 216.0f));
    objrt::Ref<game::CreditListHandler> credits = list->AddComponent<game::CreditListHandler>();
    credits->m_displaySizeHeight = 26;
    objrt::Ref<VE::GameObject> row = make("Row", list);
    objrt::Ref<game::CreditsMenuItemHandler> item = row->AddComponent<game::CreditsMenuItemHandler>();
    item->m_labelName = make("Name", row)->AddComponent<game::UILabel>();
    item->m_labelTitle = make("Title", row)->AddComponent<game::UILabel>();
    item->m_SeparatorSprite = make("Separator", row)->AddComponent<game::UISprite>();
    row->SetActive(false);
    credits->m_listItemTemplate = row;
    handler->m_creditListHandler = credits;
    return {objrt::Handle<VE::GameObject>(root), objrt::Handle<game::CreditsPopupLayerHandler>(handler)};
}

// The database the rows read: the bench's text database with the credits' two keys.
void AddCreditsTexts(const std::string& text)
{
    sqlite3* db = nullptr;
    sqlite3_open(TheDatabase().path.c_str(), &db);
    // In place of the game's own rows of these keys.
    sqlite3_exec(db, "delete from localized_texts where TOKEN in ('CREDIT_LIST_TEXT', 'MENU_CREDIT_TEXT')", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "insert into localized_texts values (?, ?, 'text')", -1, &statement, nullptr);
    for (auto [key, value] : {std::pair<const char*, std::string>{"CREDIT_LIST_TEXT", text}, {"MENU_CREDIT_TEXT", "Credits"}})
    {
        sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
}

// InitCreditsPopup over a text of 2,000 entries: the text looked up, cut into rows and
// the list made (the rows the view shows).
void BM_CreditsList(benchmark::State& state)
{
    ThePlayer();
    static const bool added = (AddCreditsTexts(CreditsText()), true);
    (void)added;
    game::SqlText::ConfigureDb(System::String::NewUtf8("localized.sq"));
    CreditsPopup popup = MakeCreditsPopup();
    for (auto _ : state)
        popup.handler.Target()->InitCreditsPopup();
    state.SetItemsProcessed(state.iterations() * kCreditEntries);
    VantaEngine::Object::DestroyImmediate(popup.root.Target().As<VantaEngine::Object>());
}

// The same text cut into strings in plain C++: one string per entry.
void BM_Baseline_CreditsList(benchmark::State& state)
{
    const std::string text = CreditsText();
    for (auto _ : state)
    {
        std::vector<std::string> rows;
        size_t start = 0;
        while (start <= text.size())
        {
            size_t end = text.find_first_of("\n|", start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start)
                rows.emplace_back(text, start, end - start);
            start = end + 1;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kCreditEntries);
}

BENCHMARK(BM_CreditsList)->Name("CreditsList/2000_entries");
BENCHMARK(BM_Baseline_CreditsList)->Name("Baseline/CreditsList/2000_entries_split_into_strings");

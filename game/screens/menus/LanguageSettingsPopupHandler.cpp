/*
 * Builds the language row, marks the current language and applies a confirmed change. InitPopup
 * parses the configured codes into a list, gives it to the row as data, creates the items and
 * highlights the stored language. A tap travels from the item through a static action to the
 * popup, which is subscribed just between OnEnable and OnDisable. The popup then asks for
 * confirmation, and the confirm action runs ApplyLanguage. One table in this file links codes,
 * language values, caption keys and sprite names.
 */
#include "game/screens/menus/LanguageSettingsPopupHandler.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/Alive.h"
#include "game/base/GameLoader.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/screens/menus/InventoryListHandler.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"

#include <string>
#include <string_view>

namespace game
{
using objrt::Ref;
using System::String;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

namespace
{
// One language as this popup knows it: the code in the configuration, the enum value, the text key
// of the caption and the sprite name of its button.
struct LanguageRow
{
    const char* code;
    Language language;
    const char* caption;
    const char* sprite;
};
// A language needs a row here both to be parsed and to get a caption and sprite. The order of rows
// does not set the order on screen, which follows the configuration string.
constexpr LanguageRow kLanguages[] = {
    {"EN", Language::ENGLISH, "ENGLISH_TEXT", "btn_english"},
    {"JP", Language::JAPANESE, "JAPANESE_TEXT", "btn_janpanese"},
    {"FR", Language::FRENCH, "FRANCAIS_TEXT", "btn_french"},
    {"PR", Language::PORTUGUESE, "PORTUGUESE_TEXT", "btn_portuguese"},
    {"ES", Language::SPANISH, "SPANISH_TEXT", "btn_spanish"},
};

// Returns null for a value without a row, DEFAULT among them, so the result must be tested before
// use.
const LanguageRow* LanguageRowOf(Language language)
{
    for (const LanguageRow& row : kLanguages)
        if (row.language == language)
            return &row;
    return nullptr;
}

Ref<String> LanguageStr(const char* text)
{
    return String::NewUtf8(text);
}
}

void LanguageSettingsListHandler::ctor()
{
    UIObjectList::ctor();
    m_displaySize = 90;
    m_gapSize = 50;
}

void LanguageSettingsListHandler::InitVertical(int32_t count)
{
    // The pool holds m_inventorySize + 1 objects. UpdateItem is empty for these items, so an
    // object keeps the language it was made with, and the pool has to cover count for each
    // language to have an object.
    CreateList(m_inventorySize + 1, count, m_displaySize + m_gapSize, ListType::Vertical, false);
}

void LanguageSettingsListHandler::InitHorizontal(int32_t count)
{
    CreateList(m_inventorySize + 1, count, m_displaySize + m_gapSize, ListType::Horizontal, false);
}

void LanguageSettingsListHandler::CenterList()
{
    // No gap follows the last item: three items at 90 + 50 take 3 * 140 - 50 = 370 units.
    const float totalWidth =
        static_cast<float>(m_displaySize + m_gapSize) * static_cast<float>(m_createdItemCnt) - static_cast<float>(m_gapSize);
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    // The z of the clip range is used as the visible width. Without a live panel it counts as 0,
    // the offset comes out negative and the row stays where it is.
    const float clip = Alive(panel) ? panel->get_clipRange().z : 0.0f;
    // Half of the free space goes on the left: a clip of 600 and a row of 370 give an offset of
    // 115.
    const float offset = (clip - totalWidth) * 0.5f;
    // A clip that is no number centres nothing.
    if (!(offset > 0.0f))
        return;
    // Dragging is stopped after the width test, so a row that fills the panel or runs past it can
    // still be dragged.
    if (Ref<InventoryMenuDraggablePanel> drag = GetComponent<InventoryMenuDraggablePanel>(); Alive(drag))
        drag->DisableDrag();
    // The list may be null or differ in length from the created count, so both limits are tested.
    for (int32_t i = 0; m_createdItems && i < m_createdItems->get_Count() && i < m_createdItemCnt; ++i)
        if (Ref<VantaEngine::GameObject> item = m_createdItems->get_Item(i); Alive(item))
        {
            VantaEngine::Vector3 at = item->get_transform()->get_localPosition();
            // The offset is added to the present position, so a second call on the same items
            // would shift them again.
            at.x += offset;
            item->get_transform()->set_localPosition(at);
        }
}

void LanguageSettingsListHandler::SelectLanguage(Language language)
{
    // Each live item is switched on or off in the same pass, which clears the old highlight
    // without remembering it. A language listed twice is highlighted twice.
    for (int32_t i = 0; m_createdItems && i < m_createdItems->get_Count() && i < m_createdItemCnt; ++i)
        if (Ref<VantaEngine::GameObject> go = m_createdItems->get_Item(i); Alive(go))
            if (Ref<LanguageSettingsListItem> item = go->GetComponent<LanguageSettingsListItem>(); Alive(item))
                item->setHighlightActive(item->getLangType() == language);
}

void LanguageSettingsListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                        int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // The item reads its language list here, so SetData must have come first; without the list,
    // label and sprite stay as they were.
    PopulateDataToItem(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}

void LanguageSettingsListItem::SetData(Ref<ListRecycling::Data> data)
{
    // Slot 0 carries the language list, as InitPopup packs it. Null or empty data leaves the
    // earlier list in place.
    if (data && data->Length() > 0)
        m_languageList = (*data)[0].As<LanguageSettingsListHandler::Languages>();
}

void LanguageSettingsListItem::PopulateDataToItem(int32_t index)
{
    // An index outside the list changes nothing, so m_itemid keeps naming the entry that is shown.
    if (!m_languageList || index < 0 || index >= m_languageList->get_Count())
        return;
    m_itemid = index;
    m_count = m_languageList->get_Count();
    // A language without a table row gets an empty caption and sprite name, so nothing from an
    // earlier entry remains visible.
    const LanguageRow* row = LanguageRowOf(m_languageList->get_Item(index));
    if (Alive(m_labelName))
        m_labelName->set_text(row ? SqlText::LoadSqlText(LanguageStr(row->caption), m_labelName->get_gameObject())
                                  : String::Empty());
    if (Alive(m_ImageObj))
        m_ImageObj->set_spriteName(row ? LanguageStr(row->sprite) : String::Empty());
}

Language LanguageSettingsListItem::getLangType()
{
    // The index is checked against the list on each call. DEFAULT is the answer for an item
    // without a valid entry, and SetSelectedLanguage turns that into English.
    if (!m_languageList || m_itemid < 0 || m_itemid >= m_languageList->get_Count())
        return Language::DEFAULT;
    return m_languageList->get_Item(m_itemid);
}

void LanguageSettingsListItem::setHighlightActive(bool on)
{
    if (Alive(m_highlightObject))
        m_highlightObject->SetActive(on);
}

void LanguageSettingsListItem::OnButtonClicked()
{
    if (Ref<UlviAction> clicked = S().OnLanguageClickedAction)
    {
        // The action takes an object array, so the language travels boxed in slot 0;
        // OnLanguageClicked must unbox the same enum type.
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(getLangType());
        clicked->Invoke(args);
    }
}

Ref<LanguageSettingsListHandler::Languages> LanguageSettingsPopupHandler::ParseLanguages(Ref<String> codes)
{
    Ref<LanguageSettingsListHandler::Languages> list = objrt::New<LanguageSettingsListHandler::Languages>();
    // Null codes become an empty text, which yields an empty list.
    const std::string text = codes ? objrt::ToUtf8(codes) : std::string();
    // At most one entry per character of the text: the list is bounded by its input.
    size_t start = 0;
    // The test allows start to equal the size, so an empty text or one ending in a semicolon gives
    // one last empty code that matches no row. For "EN;JP" the pieces are 0 to 2 and 3 to 5; start
    // then becomes 6, past the size of 5, and the loop ends.
    while (start <= text.size())
    {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        // The view points into text without copying, so text must stay unchanged while the loop
        // runs. The comparison is exact: "jp" or " JP" matches no row.
        const std::string_view code(text.data() + start, end - start);
        for (const LanguageRow& row : kLanguages)
            if (code == row.code)
                list->Add(row.language);
        start = end + 1;
    }
    return list;
}

void LanguageSettingsPopupHandler::InitPopup()
{
    Ref<ConfigData> config = UlviBase::UlviBaseUtilities::getConfigData();
    // Both the configuration and its language string can be null, so codes must be tested before
    // use.
    Ref<String> codes = config ? config->languages : nullptr;
    VantaEngine::Debug::LogError(codes ? codes : LanguageStr("no languages in the configuration"));
    using VantaExtensions::MorvaExtensions;
    MorvaExtensions::SetLocalizedSqlText(m_titleLabel, LanguageStr("LANGUAGE_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_chooseLabel, LanguageStr("CHOOSE_LANGUAGE_TEXT"), false, nullptr);
    // Without the configuration's codes English alone is offered.
    Ref<LanguageSettingsListHandler::Languages> languages = ParseLanguages(codes && codes->Length() > 0 ? codes : LanguageStr("EN"));
    // Title and prompt are already set, so a popup without a list still shows its texts.
    if (!Alive(m_list))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = languages;
    // The data goes in before the items are created, because each item looks up its language
    // during InitItem.
    m_list->SetData(data);
    m_list->InitHorizontal(languages->get_Count());
    // Up to three languages are considered for centring; CenterList still checks that the row is
    // narrower than the panel.
    if (languages->get_Count() <= 3)
        m_list->CenterList();
    // This comes after the row is created, since the highlight is set on existing items. Passing
    // true skips the confirmation, as nothing has been chosen yet.
    SetSelectedLanguage(static_cast<Language>(SqlText::get_GetSelectedLanguage()), true);
}

void LanguageSettingsPopupHandler::OnEnable()
{
    // The delegate is made once and kept, so that OnDisable can remove the very one that was
    // added.
    if (!m_onLanguageClicked)
        m_onLanguageClicked = objrt::NewDelegate<UlviAction>(Ref<LanguageSettingsPopupHandler>(this),
                                                              &LanguageSettingsPopupHandler::OnLanguageClicked);
    objrt::AddHandler(LanguageSettingsListItem::S().OnLanguageClickedAction, m_onLanguageClicked);
}

void LanguageSettingsPopupHandler::OnDisable()
{
    // The action is static and outlives this popup; if the handler stayed, a disabled popup would
    // still react to taps.
    if (m_onLanguageClicked)
        objrt::RemoveHandler(LanguageSettingsListItem::S().OnLanguageClickedAction, m_onLanguageClicked);
}

void LanguageSettingsPopupHandler::SetSelectedLanguage(Language language, bool initial)
{
    const Language chosen = language == Language::DEFAULT ? Language::ENGLISH : language;
    if (!initial)
        if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        {
            // The lambda holds just the language value and calls a static method, so confirming
            // does not depend on this popup still being there.
            Ref<UlviAction> apply = objrt::NewDelegate<UlviAction>([chosen](Args) { ApplyLanguage(chosen); });
            popups->ShowGeneralConfirmPopup(LanguageStr("LANGUAGE_TEXT"), LanguageStr("LANGUAGE_CHANGE_MESSAGE_TEXT"),
                                            String::Empty(), String::Empty(), apply, nullptr, true, true);
        }
    if (Alive(m_list))
        m_list->SelectLanguage(chosen);
}

void LanguageSettingsPopupHandler::OnLanguageClicked(Args args)
{
    // Missing arguments are turned away here, because Unbox needs a boxed value to read.
    if (!args || args->Length() < 1 || !(*args)[0])
        return;
    SetSelectedLanguage(objrt::Unbox<Language>((*args)[0]), false);
}

void LanguageSettingsPopupHandler::UpdateFontAtlases(Language language)
{
    if (Ref<LocalizationService> fonts = UlviBase::Service::Get<LocalizationService>())
        fonts->UpdateFontToLanguageSetting(language);
}

void LanguageSettingsPopupHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(false, false);
}

void LanguageSettingsPopupHandler::ApplyLanguage(Language chosen)
{
    // The choice is stored before the texts are loaded again, and the home screen is entered last,
    // so what it builds comes after the reload. A missing service skips its own step and the
    // others still run.
    VantaEngine::PlayerPrefs::SetInt(LanguageStr(GameConstant::KEY_LANGUAGE), static_cast<int32_t>(chosen));
    // The state manager takes one byte while the preference holds a 32-bit integer, so a Language
    // value must lie within 0 to 255 to be the same in both.
    if (Ref<UlviBase::GameStateManager> state = UlviBase::Service::Get<UlviBase::GameStateManager>())
        state->UpdateLanguage(static_cast<uint8_t>(chosen));
    SqlText::ConfigureDb(LanguageStr(GameConstant::SQLITE_DB_FILE_NAME));
    if (Ref<SqlText> texts = UlviBase::Service::Get<SqlText>())
        texts->LoadLanguageSetting();
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterMainScreen(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::LanguageSettingsListHandler, "", "LanguageSettingsListHandler")
{
    using T = game::LanguageSettingsListHandler;
    c.Field("m_displaySize", &T::m_displaySize, Public);
    c.Field("m_gapSize", &T::m_gapSize, Public);
    c.Field("m_inventorySize", &T::m_inventorySize, Public);
    // Kept for the strips' bookkeeping; this row never restores them.
    c.Field("m_defaultPosition", &T::m_defaultPosition, Public | NotSerialized);
    c.Field("m_defaultClipRange", &T::m_defaultClipRange, Public | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitVertical", &T::InitVertical, Public);
    c.Method("InitHorizontal", &T::InitHorizontal, Public);
    c.Method("CenterList", &T::CenterList, Public);
    c.Method("SelectLanguage", &T::SelectLanguage, Public);
}

OBJRT_REGISTER(game::LanguageSettingsListItem, "", "LanguageSettingsListItem")
{
    using T = game::LanguageSettingsListItem;
    c.StaticField("OnLanguageClickedAction", &T::Statics::OnLanguageClickedAction, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_ImageObj", &T::m_ImageObj, Public);
    c.Field("m_highlightObject", &T::m_highlightObject, Public);
    c.Field("m_languageList", &T::m_languageList, Private | NotSerialized);
    c.Field("m_itemid", &T::m_itemid, Private | NotSerialized);
    c.Field("m_count", &T::m_count, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateDataToItem", &T::PopulateDataToItem, Public);
    c.Method("getLangType", &T::getLangType, Public);
    c.Method("setHighlightActive", &T::setHighlightActive, Public);
    c.Method("OnButtonClicked", &T::OnButtonClicked, Public);
    // The null setter makes both properties read-only; their values change through
    // PopulateDataToItem.
    c.Property("ID", &T::get_ID, nullptr, Public);
    c.Property("count", &T::get_count, nullptr, Public);
}

OBJRT_REGISTER(game::LanguageSettingsPopupHandler, "", "LanguageSettingsPopupHandler")
{
    using T = game::LanguageSettingsPopupHandler;
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_chooseLabel", &T::m_chooseLabel, Public);
    c.Field("m_list", &T::m_list, Public);
    // The delegate is made at run time by OnEnable, so it is kept out of the serialized fields.
    c.Field("m_onLanguageClicked", &T::m_onLanguageClicked, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitPopup", &T::InitPopup, Public);
    c.Method("SetSelectedLanguage", &T::SetSelectedLanguage, Public);
    c.Method("OnLanguageClicked", &T::OnLanguageClicked, Public);
    c.Method("UpdateFontAtlases", &T::UpdateFontAtlases, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}

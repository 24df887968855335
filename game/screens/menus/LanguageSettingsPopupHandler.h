#pragma once
// The language choice: the languages the server's configuration offers in one row,
// the current one highlighted; a confirmed choice is stored, reported with every later
// request, and the texts are reloaded by entering the home screen again.
#include "api/Behaviours.h"
#include "game/content/FontManager.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UILabel;
class UISprite;

class LanguageSettingsListHandler : public UIObjectList
{
    OBJRT_CLASS(LanguageSettingsListHandler, UIObjectList)

public:
    using Languages = System::Collections::Generic::List<Language>;

    int32_t m_displaySize;
    int32_t m_gapSize;
    // The number of item objects minus one.
    int32_t m_inventorySize;
    VantaEngine::Vector3 m_defaultPosition;
    VantaEngine::Vector4 m_defaultClipRange;

    void ctor();
    void InitVertical(int32_t count);
    void InitHorizontal(int32_t count);
    // Moves a row narrower than the clipped panel to its middle and stops its dragging.
    void CenterList();
    // Highlights the items showing the language, and only those.
    void SelectLanguage(Language language);
};

class LanguageSettingsListItem : public UIObjectListItem
{
    OBJRT_CLASS(LanguageSettingsListItem, UIObjectListItem)

public:
    struct Statics
    {
        // One argument: the tapped item's language.
        objrt::Ref<UlviAction> OnLanguageClickedAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<LanguageSettingsListItem>(); }

    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UISprite> m_ImageObj;
    objrt::Ref<VantaEngine::GameObject> m_highlightObject;
    objrt::Ref<LanguageSettingsListHandler::Languages> m_languageList;
    int32_t m_itemid;
    int32_t m_count;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    // Items are filled when they are made only.
    void UpdateItem(int32_t) override {}
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void PopulateDataToItem(int32_t index);
    Language getLangType();
    void setHighlightActive(bool on);
    void OnButtonClicked();
    int32_t get_ID() { return m_itemid; }
    int32_t get_count() { return m_count; }
};

class LanguageSettingsPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LanguageSettingsPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_chooseLabel;
    objrt::Ref<LanguageSettingsListHandler> m_list;
    objrt::Ref<UlviAction> m_onLanguageClicked;

    void Awake() { InitPopup(); }
    void OnEnable();
    void OnDisable();
    // The list from the configuration's codes (split at ";", matched exactly); without
    // a configuration or its codes English alone.
    void InitPopup();
    // DEFAULT stands for English; unless initial, a confirmation whose confirm applies it.
    void SetSelectedLanguage(Language language, bool initial);
    void OnLanguageClicked(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void UpdateFontAtlases(Language language);
    void OnCloseClicked();
    // Stores and reports the language, reloads the texts and enters the home screen.
    static void ApplyLanguage(Language chosen);
    // The languages of a configuration string, in order (repeats kept, unknown codes left out).
    static objrt::Ref<LanguageSettingsListHandler::Languages> ParseLanguages(objrt::Ref<System::String> codes);
};
}

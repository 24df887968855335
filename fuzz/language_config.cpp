// Bytes from outside as the languages of the server's configuration, read by the
// language popup as it opens: a row of at most one item object per pooled slot, each
// showing one of the five offered languages, and exactly the items of the current
// language highlighted. Managed errors are answers, never a crash or unbounded memory.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/Silence.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/screens/menus/InventoryListHandler.h"
#include "game/screens/menus/LanguageSettingsPopupHandler.h"
#include "runtime/core/files/Log.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// The popup with its row (five pooled items over a template), made once.
objrt::Handle<game::LanguageSettingsPopupHandler>& Popup()
{
    static objrt::Handle<game::LanguageSettingsPopupHandler>* s_Popup = [] {
        vanta::fuzz::GamePlayerWorld::Get();
        vanta::fuzz::SilenceConsole();
        UlviBase::Service::Init();
        Ref<VE::GameObject> list = objrt::New<VE::GameObject>(String::NewUtf8("LanguageList"));
        // No clipped panel (its widgets need the screen): the row is never centred here.
        list->AddComponent<game::InventoryMenuDraggablePanel>();
        Ref<VE::GameObject> item = objrt::New<VE::GameObject>(String::NewUtf8("Item"));
        item->get_transform()->set_parent(list->get_transform());
        Ref<VE::GameObject> highlight = objrt::New<VE::GameObject>(String::NewUtf8("Highlight"));
        highlight->get_transform()->set_parent(item->get_transform());
        item->AddComponent<game::LanguageSettingsListItem>()->m_highlightObject = highlight;
        item->SetActive(false);
        Ref<game::LanguageSettingsListHandler> rows = list->AddComponent<game::LanguageSettingsListHandler>();
        rows->m_listItemTemplate = item;
        rows->m_inventorySize = 4;
        Ref<VE::GameObject> root = objrt::New<VE::GameObject>(String::NewUtf8("LanguageSettingsPopup"));
        root->SetActive(false);
        Ref<game::LanguageSettingsPopupHandler> popup = root->AddComponent<game::LanguageSettingsPopupHandler>();
        popup->m_list = rows;
        return new objrt::Handle<game::LanguageSettingsPopupHandler>(popup);
    }();
    return *s_Popup;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Ref<game::LanguageSettingsPopupHandler> popup = Popup().Target();
    Ref<game::ConfigData> config = objrt::New<game::ConfigData>();
    config->languages = String::NewUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    UlviBase::UlviBaseUtilities::S().config_data = config;
    vanta::fuzz::Try([&] { popup->InitPopup(); });
    Ref<game::LanguageSettingsListHandler> rows = popup->m_list;
    vanta::fuzz::Check(rows->m_createdItemCnt >= 0 && rows->m_createdItemCnt <= rows->m_inventorySize + 1);
    for (int32_t i = 0; i < rows->m_createdItemCnt; ++i)
    {
        Ref<game::LanguageSettingsListItem> item =
            rows->m_createdItems->get_Item(i)->GetComponent<game::LanguageSettingsListItem>();
        const game::Language language = item->getLangType();
        vanta::fuzz::Check(language == game::Language::ENGLISH || language == game::Language::JAPANESE ||
                           language == game::Language::FRENCH || language == game::Language::PORTUGUESE ||
                           language == game::Language::SPANISH);
        // The current language (English here) and only it is highlighted.
        vanta::fuzz::Check(item->m_highlightObject->get_activeSelf() == (language == game::Language::ENGLISH));
    }
    UlviBase::UlviBaseUtilities::S().config_data = nullptr;
    vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
    return 0;
}

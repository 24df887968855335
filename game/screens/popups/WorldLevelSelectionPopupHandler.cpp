/*
 * Runs the chapter choice popup. Init names the buttons and locks those past the player's
 * progress; a tapped button is then looked up in the button list, and its position there gives the
 * chapter sent through the static event. The order of that list therefore decides the area names,
 * the locks and the reported chapter alike. While the component is enabled, the Android back key
 * closes the popup just as a tap outside does.
 */
#include "game/screens/popups/WorldLevelSelectionPopupHandler.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Finds a named part of a button, or null when it has none, so callers test the result. The button
// itself is not tested and must be alive.
Ref<VantaEngine::GameObject> Child(const Ref<VantaEngine::GameObject>& button, const char* name)
{
    Ref<VantaEngine::Transform> found = button->get_transform()->Find(String::NewUtf8(name));
    return Alive(found) ? found->get_gameObject() : nullptr;
}

// Indexed like the button list: entry 0 names chapter 1 and entry 5 names chapter 6. The loops
// that pair buttons with chapters stop at six to match.
constexpr const char* kAreaKeys[] = {"AREA_OLDHARTH_TEXT", "AREA_TAVIMOR_TEXT", "AREA_FENDLE_TEXT",
                                     "AREA_JORROW_TEXT",   "AREA_DROVIK_TEXT",  "AREA_TORVEL_TEXT"};
}

void WorldLevelSelectionPopupHandler::OnEnable()
{
    // The delegate is made once and kept, so OnDisable removes the very one that was added, and
    // enabling again reuses it.
    if (!m_backKey)
        m_backKey = objrt::NewDelegate<System::Action<>>(this, &WorldLevelSelectionPopupHandler::OnLevelClickedOutside);
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_backKey);
}

void WorldLevelSelectionPopupHandler::OnDisable()
{
    // The event is static and can outlive this popup, so the handler must not stay on it while the
    // popup is disabled.
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_backKey);
}

void WorldLevelSelectionPopupHandler::Init()
{
    InitLocalizedText();
    const int32_t unlocked = GameUtility::GetUnlockedChapter();
    // The index is zero-based and the chapter count is not: with 3 unlocked, buttons 0 to 2 open
    // and 3 onwards lock. With 0 unlocked, all of them lock.
    for (int32_t i = 0; m_buttonList && i < m_buttonList->Length(); ++i)
        SetLock((*m_buttonList)[i], i >= unlocked);
}

void WorldLevelSelectionPopupHandler::InitLocalizedText()
{
    for (int32_t i = 0; m_buttonList && i < m_buttonList->Length() && i < 6; ++i)
        if (Ref<VantaEngine::GameObject> button = (*m_buttonList)[i]; Alive(button))
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(button->GetComponentInChildren<UILabel>(),
                                                                  String::NewUtf8(kAreaKeys[i]), true, nullptr);
    for (int32_t i = 0; m_comingSoonLabel && i < m_comingSoonLabel->Length(); ++i)
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText((*m_comingSoonLabel)[i],
                                                              String::NewUtf8("SHOP_COMING_SOON_TEXT"), true, nullptr);
}

// Sets both states in full, so calling it again with the other value undoes the first call. Each
// part of the button is optional and skipped when absent.
void WorldLevelSelectionPopupHandler::SetLock(Ref<VantaEngine::GameObject> levelButton, bool isLock)
{
    if (!Alive(levelButton))
        return;
    if (Ref<VantaEngine::GameObject> lock = Child(levelButton, "LockIcon"); Alive(lock))
        lock->SetActive(isLock);
    const VantaEngine::Color tint = isLock ? VantaEngine::Color(0.5f, 0.5f, 0.5f) : VantaEngine::Color(1, 1, 1);
    if (Ref<VantaEngine::GameObject> background = Child(levelButton, "Background"); Alive(background))
        if (Ref<UISprite> sprite = background->GetComponent<UISprite>(); Alive(sprite))
            sprite->set_color(tint);
    // Disabling the collider is what stops the taps; the tint and the icon only show the state.
    if (Ref<VantaEngine::Collider> collider = levelButton->GetComponent<VantaEngine::Collider>(); Alive(collider))
        collider->set_enabled(!isLock);
    if (Ref<VantaEngine::GameObject> label = Child(levelButton, "Label"); Alive(label))
        if (Ref<UILabel> text = label->GetComponent<UILabel>(); Alive(text))
            text->set_color(tint);
}

void WorldLevelSelectionPopupHandler::OnLevelButtonClicked(Ref<VantaEngine::GameObject> levelButton)
{
    // The popup closes before the search, so it closes even when the button is not in the list or
    // nobody listens; no event is raised then.
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
    for (int32_t i = 0; m_buttonList && i < m_buttonList->Length() && i < 6; ++i)
        if ((*m_buttonList)[i] == levelButton && S().OnChangeLevelSelect)
        {
            // The third button, at index 2, sends a boxed 3. The return after the call keeps a
            // button listed twice from raising the event twice.
            auto args = objrt::Array<Ref<System::Object>>::New(1);
            (*args)[0] = objrt::Box(i + 1);
            S().OnChangeLevelSelect->Invoke(args);
            return;
        }
}

void WorldLevelSelectionPopupHandler::OnLevelClickedOutside()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::WorldLevelSelectionPopupHandler, "", "WorldLevelSelectionPopupHandler")
{
    using T = game::WorldLevelSelectionPopupHandler;
    c.Field("m_buttonList", &T::m_buttonList, Public);
    c.Field("m_comingSoonLabel", &T::m_comingSoonLabel, Public);
    c.StaticField("OnChangeLevelSelect", &T::Statics::OnChangeLevelSelect, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnLevelButtonClicked", &T::OnLevelButtonClicked, Public);
    c.Method("OnLevelClickedOutside", &T::OnLevelClickedOutside, Public);
    c.Method("SetLock", &T::SetLock, Public | Static);
}

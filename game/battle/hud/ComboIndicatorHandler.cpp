/*
 * Keeps a row of combo icons in step with the chosen units by recycling premade objects. Selecting
 * takes the first inactive icon, sets its sprite and index, activates it and starts its pop-in;
 * unselecting hides the icon and closes the gap in the indices. Both end in a new layout, which
 * counts active objects, so activation must be settled before it runs. The pop-in is a separate
 * task kept on the icon, so hiding an icon also means killing that task.
 */
#include "game/battle/hud/ComboIndicatorHandler.h"

#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UISprite.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
bool InUse(const Ref<GameObject>& icon)
{
    // The object's own flag is read, so hiding a parent does not free the icon for another unit.
    return Alive(icon) && icon->get_activeSelf();
}

Ref<ElementIconHandler> IconOf(const Ref<GameObject>& icon)
{
    // Selecting, and unselecting for icons in use, dereference the result unchecked, so list
    // entries must carry an ElementIconHandler.
    return icon->GetComponent<ElementIconHandler>();
}

// Must agree with ElementIconHandler::get_width, which returns the same 71; the layout uses this
// constant and does not ask the icons.
constexpr float kIconWidth = 71.0f;
}

void ComboIndicatorHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_interval = 5.0f;
}

void ComboIndicatorHandler::onComboUnitSelected(ELEMENT_TYPE element, int32_t index)
{
    if (!m_comboIndicationList)
        return;
    Ref<GameObject> free = nullptr;
    for (Ref<GameObject> icon : *m_comboIndicationList)
    {
        if (InUse(icon))
        {
            // An index already on display is left as it is, so a repeated selection neither takes
            // a second icon nor replays the pop-in.
            if (IconOf(icon)->get_index() == index)
                return;
        }
        else if (!free && Alive(icon))
        {
            // The scan goes on after a free icon is found, because a later entry may already hold
            // this index.
            free = icon;
        }
    }
    if (!free)
        return;
    Ref<ElementIconHandler> handler = IconOf(free);
    // Sprite and index are set while the icon is still hidden, so it never appears with its
    // previous element. It must be active before updateIconPos, which skips inactive icons.
    handler->updateElement(element, index);
    free->SetActive(true);
    handler->startAppear();
    updateIconPos();
}

void ComboIndicatorHandler::onComboUnitUnSelected(int32_t index)
{
    if (!m_comboIndicationList)
        return;
    for (Ref<GameObject> icon : *m_comboIndicationList)
    {
        if (!InUse(icon))
            continue;
        Ref<ElementIconHandler> handler = IconOf(icon);
        if (handler->get_index() == index)
        {
            handler->closeAppear();
            icon->SetActive(false);
        }
        else if (handler->get_index() > index)
        {
            // Keeps the indices contiguous: with 0, 1 and 2 shown, unselecting 1 hides that icon
            // and turns 2 into 1.
            handler->set_index(handler->get_index() - 1);
        }
    }
    updateIconPos();
}

// Needs no layout afterwards, since no icon stays in use; old indices are overwritten at the next
// selection.
void ComboIndicatorHandler::clearIndicator()
{
    if (!m_comboIndicationList)
        return;
    for (Ref<GameObject> icon : *m_comboIndicationList)
    {
        if (!Alive(icon))
            continue;
        if (Ref<ElementIconHandler> handler = IconOf(icon))
            handler->closeAppear();
        icon->SetActive(false);
    }
}

void ComboIndicatorHandler::updateIconPos()
{
    if (!m_comboIndicationList)
        return;
    int32_t count = 0;
    for (Ref<GameObject> icon : *m_comboIndicationList)
        if (InUse(icon))
            ++count;
    if (count == 0)
        return;
    // There is one gap fewer than icons: three icons at the default interval give 3 * 71 + 2 * 5 =
    // 223.
    const float width = count * kIconWidth + (count - 1) * m_interval;
    int32_t i = 0;
    for (Ref<GameObject> icon : *m_comboIndicationList)
    {
        if (!InUse(icon))
            continue;
        // Centres the row on x = 0. For three icons the first lands at -111.5 + 35.5 = -76, the
        // others at 0 and 76. Places follow list order, not the icons' indices.
        const float x = -width / 2.0f + kIconWidth / 2.0f + i * (kIconWidth + m_interval);
        icon->get_transform()->set_localPosition(Vector3(x, 0.0f, 0.0f));
        ++i;
    }
}

Ref<String> ElementIconHandler::SpriteOf(ELEMENT_TYPE element)
{
    switch (element)
    {
    case ELEMENT_TYPE::EARTH:
        return String::NewUtf8("element_nature");
    case ELEMENT_TYPE::AIR:
        return String::NewUtf8("element_air");
    case ELEMENT_TYPE::FIRE:
        return String::NewUtf8("element_fire");
    case ELEMENT_TYPE::WATER:
        return String::NewUtf8("element_water");
    case ELEMENT_TYPE::LIGHT:
        return String::NewUtf8("element_light");
    default:
        return String::NewUtf8("element_dark");
    }
}

void ElementIconHandler::updateElement(ELEMENT_TYPE element, int32_t index)
{
    m_index = index;
    if (Ref<UISprite> sprite = GetComponent<UISprite>())
        VantaExtensions::GeneralExtensions::SetSprite(sprite, SpriteOf(element), true, 0);
}

void ElementIconHandler::startAppear()
{
    // The task is hosted by the battle service, not by the icon, so closeAppear has to end it
    // explicitly when the icon is hidden.
    Ref<ITweenTask> task = objrt::New<ITweenTask>(UlviBase::Task::Host(UlviBase::Service::Get<BattleService>()),
                                                  get_gameObject(), UlviBase::Task::Enumerator(apearFlow()),
                                                  Ref<AnimationPlayer>(nullptr));
    m_scaleTask = task;
    task->Start();
}

void ElementIconHandler::closeAppear()
{
    if (m_scaleTask)
        m_scaleTask->Kill();
}

Coro ElementIconHandler::apearFlow()
{
    const Vector3 start = get_transform()->get_localScale();
    // The punch is proportional to the current scale: a scale of 1 gives an amount of 1.5. The
    // loop below lasts the same 0.3 seconds, so the task stays running for as long as the tween.
    HashTween::PunchScale(get_gameObject(), HashTween::HashOf("amount", start * 1.5f, "time", 0.3f));
    float elapsed = 0.0f;
    while (elapsed < 0.3f)
    {
        elapsed += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ComboIndicatorHandler, "", "ComboIndicatorHandler")
{
    using T = game::ComboIndicatorHandler;
    c.Field("m_interval", &T::m_interval, Public);
    c.Field("m_comboIndicationList", &T::m_comboIndicationList, Public);
    c.Ctor(&T::ctor);
    c.Method("onComboUnitSelected", &T::onComboUnitSelected, Public);
    c.Method("onComboUnitUnSelected", &T::onComboUnitUnSelected, Public);
    c.Method("clearIndicator", &T::clearIndicator, Public);
    c.Method("updateIconPos", &T::updateIconPos, Family);
}

OBJRT_REGISTER(game::ElementIconHandler, "", "ElementIconHandler")
{
    using T = game::ElementIconHandler;
    c.Field("m_index", &T::m_index, Private);
    // Run-time state: closeAppear takes null to mean that no pop-in was ever started.
    c.Field("m_scaleTask", &T::m_scaleTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("index", &T::get_index, &T::set_index, Public);
    c.Property("width", &T::get_width, nullptr, Public);
    c.Method("updateElement", &T::updateElement, Public);
    c.Method("startAppear", &T::startAppear, Public);
    c.Method("closeAppear", &T::closeAppear, Public);
    c.Method("apearFlow", &T::apearFlow, Family);
}

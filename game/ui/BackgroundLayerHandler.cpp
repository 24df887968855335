/*
 * Cross-fades between two stacked images by keeping two indices: the selected one, and the
 * previous one that the back image shows. Both public setters end in CrossFade, which records the
 * selection and restarts the alpha tween; OnResetTween then makes the selection the previous index
 * for the next fade. The main and the dungeon list share this one pair of indices, and -1 means
 * that nothing has been shown yet.
 */
#include "game/ui/BackgroundLayerHandler.h"

#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
bool InList(const Ref<BackgroundLayerHandler::Textures>& list, int32_t index)
{
    return list && index >= 0 && index < list->get_Count();
}

void Show(const Ref<VE::GameObject>& image, const Ref<VE::Texture>& texture)
{
    VantaExtensions::GeneralExtensions::SetTexture(image->GetComponent<UITexture>(), texture, true);
}
}

void BackgroundLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_textureList = objrt::New<Textures>();
    m_dungeonSelectTextureList = objrt::New<Textures>();
    m_selectedIdx = -1;
    m_prevIdx = -1;
}

// For example, on a new handler a selection of 3 finds no previous index, so front and back both
// show element 3. After OnResetTween a selection of 5 puts 5 in front and 3 behind. A further
// selection before OnResetTween still keeps 3 behind.
void BackgroundLayerHandler::CrossFade(const Ref<Textures>& list, int32_t selected, int32_t front)
{
    const int32_t previous = m_prevIdx == -1 ? selected : m_prevIdx;
    // Checked before anything is written, so a rejected index leaves the indices, the tween and
    // both images as they were.
    if (!InList(list, front) || !InList(list, previous))
        return;
    m_selectedIdx = selected;
    Ref<TweenAlpha> fade = m_bgSprite->GetComponent<TweenAlpha>();
    // OnResetTween leaves the tween disabled, so it has to be enabled again for each fade.
    fade->set_enabled(true);
    Show(m_bgSprite, list->get_Item(front));
    m_prevIdx = previous;
    fade->Reset();
    Show(m_subBgSprite, list->get_Item(m_prevIdx));
}

void BackgroundLayerHandler::SetMainBgTexture(Args param)
{
    if (!param || param->Length() < 1)
        return;
    Ref<VE::GameObject> named = (*param)[0].As<VE::GameObject>();
    int32_t index = 0;
    if (!named || !objrt::fmt::TryParseInt32(named->get_name(), index))
        return;
    CrossFade(m_textureList, index, index);
}

void BackgroundLayerHandler::SetDungeonBgTexture(Args)
{
    const int32_t selected = 1;
    // With the selection fixed at 1 this gives 1 % 4 + 1 = 2: element 2 goes in front while index
    // 1 is recorded as selected.
    CrossFade(m_dungeonSelectTextureList, selected, selected % 4 + 1);
}

void BackgroundLayerHandler::OnResetTween()
{
    if (Ref<TweenAlpha> fade = m_bgSprite->GetComponent<TweenAlpha>())
        fade->set_enabled(false);
    m_prevIdx = m_selectedIdx;
}

// Only the indices are forgotten here; the images keep their textures. The next fade then uses its
// own selection as the previous index.
void BackgroundLayerHandler::SetBgtoBlack()
{
    m_selectedIdx = -1;
    m_prevIdx = -1;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BackgroundLayerHandler, "", "BackgroundLayerHandler")
{
    using T = game::BackgroundLayerHandler;
    c.Field("m_textureList", &T::m_textureList, Public);
    c.Field("m_dungeonSelectTextureList", &T::m_dungeonSelectTextureList, Public);
    c.Field("m_bgSprite", &T::m_bgSprite, Public);
    c.Field("m_subBgSprite", &T::m_subBgSprite, Public);
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Field("m_prevIdx", &T::m_prevIdx, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetMainBgTexture", &T::SetMainBgTexture, Public);
    c.Method("SetDungeonBgTexture", &T::SetDungeonBgTexture, Public);
    c.Method("OnResetTween", &T::OnResetTween, Public);
    c.Method("SetBgtoBlack", &T::SetBgtoBlack, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}

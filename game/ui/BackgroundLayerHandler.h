#pragma once
// The interface's background layer: one of a list of background textures, cross-faded
// to a new one. The new texture goes to a front image that fades in with an alpha
// tween while a back image keeps the previous texture until the fade has finished.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Textures.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BackgroundLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BackgroundLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Textures = System::Collections::Generic::List<objrt::Ref<VantaEngine::Texture>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<Textures> m_textureList;
    objrt::Ref<Textures> m_dungeonSelectTextureList;
    objrt::Ref<VantaEngine::GameObject> m_bgSprite;
    objrt::Ref<VantaEngine::GameObject> m_subBgSprite;
    int32_t m_selectedIdx;
    int32_t m_prevIdx;

    void ctor();
    // To the main-screen background named by param[0], a game object named after its
    // index. A missing or misnamed object or an index outside the list changes nothing.
    void SetMainBgTexture(Args param);
    // To the dungeon selection's background (element 2; the back keeps the previous index).
    void SetDungeonBgTexture(Args param);
    // The front fade's end: the shown index becomes the previous one.
    void OnResetTween();
    void SetBgtoBlack();
    void OnEnable() {}
    void OnDisable() {}

private:
    void CrossFade(const objrt::Ref<Textures>& list, int32_t selected, int32_t front);
};
}

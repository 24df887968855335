#pragma once
// The blocking overlay shown while a screen waits for the game server: what it says
// and whether its text and spinner show. The overlay swallows taps either way.
#include "api/Behaviours.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"

namespace game
{
class BlockingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BlockingHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_blockingLabel;
    objrt::Ref<UISprite> m_loadingSpriteLeft;
    objrt::Ref<UISprite> m_loadingSpriteRight;

    // Every showing starts from the default message.
    void OnEnable() { InitText(); }
    // "Retrieving data" in the current language and " ..."; before the texts are
    // there, the key itself.
    void InitText();
    void SetText(objrt::Ref<System::String> text);
    // The label and spinner turn invisible (until enableGUI); the overlay still blocks.
    void disableGUI() { SetAlpha(0.0f); }
    void enableGUI() { SetAlpha(1.0f); }

private:
    void SetAlpha(float alpha);
};
}

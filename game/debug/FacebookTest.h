#pragma once
// The social-network login test level: the SDK's state in three labels and, while it is
// initialised and nobody is logged in, a login button centred at the reference screen's
// proportion (160 x 100 on 960 x 640).
#include "api/Behaviours.h"
#include "api/values/Geometry.h"

namespace game
{
class FacebookTest : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FacebookTest, VantaEngine::RiziBehaviour)

public:
    static constexpr float BUTTON_WIDTH = 160.0f;
    static constexpr float BUTTON_HEIGHT = 100.0f;
    static constexpr float SCREEN_WIDTH = 960.0f;
    static constexpr float SCREEN_HEIGHT = 640.0f;

    void Start();
    void OnGUI();
    // The login button's place on a screen of that size.
    static VantaEngine::Rect LoginButtonRect(float width, float height);
    // Whether the button is drawn: the SDK is ready and nobody is logged in.
    static bool ShowsLogin();
};
}

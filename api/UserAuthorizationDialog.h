#pragma once
// VantaEngine.UserAuthorizationDialog: the webcam and microphone permission request.
// The engine adds it, on a hidden game object, while a request is pending (the GUI
// dispatcher asks for it on every event) and removes that object once the request is
// answered. Start places the window in the middle of the screen and refuses at once
// when the screen is smaller than the window; the window's three buttons answer.
#include "api/Behaviours.h"
#include "api/Textures.h"
#include "api/values/Geometry.h"

namespace VantaEngine
{
class UserAuthorizationDialog : public RiziBehaviour
{
    OBJRT_CLASS(UserAuthorizationDialog, RiziBehaviour)

public:
    // The window's size in pixels.
    static constexpr int32_t width = 385;
    static constexpr int32_t height = 155;

    Rect windowRect;
    objrt::Ref<Texture> warningIcon;

    void ctor() { RiziBehaviour::ctor(); }
    void Start();
    // Every GUI pass: a fresh skin, the window drawn with it, the caller's skin back.
    void OnGUI();
    // The window's contents: the icon, the text for the request and the three answers.
    void DoUserAuthorizationDialog(int32_t windowID);

    // The answers of the window's buttons "Deny", "Always Allow for this Site" and "Allow".
    void Deny();
    void AlwaysAllowForThisSite();
    void Allow();
};
} // namespace VantaEngine

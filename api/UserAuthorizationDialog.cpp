#include "api/UserAuthorizationDialog.h"

#include "api/Resources.h"
#include "api/Screen.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"

namespace VantaEngine
{
using objrt::Ref;

void UserAuthorizationDialog::Start()
{
    Ref<VantaEngine::Object> icon =
        Resources::GetBuiltinResource(objrt::TypeOf<Texture2D>(), OBJRT_STR("WarningSign.psd"));
    warningIcon = icon.As<Texture2D>();
    const int32_t screenWidth = Screen::get_width();
    const int32_t screenHeight = Screen::get_height();
    if (screenWidth < width || screenHeight < height)
    {
        Debug::LogError(Ref<System::Object>(
            OBJRT_STR("Screen is to small to display authorization dialog. Authorization denied.")));
        Application::ReplyToUserAuthorizationRequest(false);
    }
    windowRect = Rect(static_cast<float>(screenWidth / 2 - width / 2), static_cast<float>(screenHeight / 2 - height / 2),
                      static_cast<float>(width), static_cast<float>(height));
}

void UserAuthorizationDialog::Deny()
{
    Application::ReplyToUserAuthorizationRequest(false);
}

void UserAuthorizationDialog::AlwaysAllowForThisSite()
{
    Application::ReplyToUserAuthorizationRequest(true, true);
}

void UserAuthorizationDialog::Allow()
{
    Application::ReplyToUserAuthorizationRequest(true);
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UserAuthorizationDialog, "VantaEngine", "UserAuthorizationDialog")
{
    using T = VantaEngine::UserAuthorizationDialog;
    c.Const("width", T::width, Private);
    c.Const("height", T::height, Private);
    c.Field("windowRect", &T::windowRect, Private);
    c.Field("warningIcon", &T::warningIcon, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Deny", &T::Deny, Private);
    c.Method("AlwaysAllowForThisSite", &T::AlwaysAllowForThisSite, Private);
    c.Method("Allow", &T::Allow, Private);
}

// The first-run popups the boot scene opens, before their prefabs exist.
#include "api/services/Debug.h"
#include "game/ui/PopupService.h"

namespace game
{
namespace
{
// Writes one log line made of the fixed prefix and the layer name, for example "PopupService:
// TermsAndConditionPopup". The four Show methods below do nothing beyond this call and differ only
// in the name.
void Opened(const char* layer)
{
    VantaEngine::Debug::Log(System::String::NewUtf8(std::string("PopupService: ") + layer));
}
}

void PopupService::ShowTermsConditionPopup()
{
    Opened("Start_TermsConditionsPopup");
}

void PopupService::ShowTermsAndConditionPopup()
{
    Opened("TermsAndConditionPopup");
}

void PopupService::ShowFacebookLoginPopup()
{
    Opened("Start_FacebookLoginPopup");
}

void PopupService::ShowEnterPlayernamePopup()
{
    Opened("Start_EnterPlayernamePopup");
}
}

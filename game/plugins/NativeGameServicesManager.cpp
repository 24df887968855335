#include "game/plugins/NativeGameServicesManager.h"

#include "api/services/Debug.h"
#include "api/social/GameCenter.h"

namespace game
{
using objrt::Ref;
using Platform = VantaEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

Ref<NativeGameServicesManager> NativeGameServicesManager::get_Instance()
{
    if (!S().instance)
    {
        Ref<NativeGameServicesManager> made = objrt::New<NativeGameServicesManager>();
        S().instance = made;
        made->Initialize();
    }
    return S().instance;
}

void NativeGameServicesManager::Initialize()
{
    if (IsUserAuthenticated())
        return;
    Platform::Internal_Authenticate();
}

bool NativeGameServicesManager::IsUserAuthenticated()
{
    if (Platform::Internal_Authenticated())
        return true;
    VantaEngine::Debug::Log(System::String::NewUtf8("User not Authenticated"));
    return false;
}

bool NativeGameServicesManager::ReportAchievementProgress(Ref<System::String> achievementID, float progressCompleted)
{
    if (!IsUserAuthenticated())
        return false;
    Platform::Internal_ReportProgress(achievementID, static_cast<double>(progressCompleted));
    return false;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NativeGameServicesManager, "", "NativeGameServicesManager")
{
    using T = game::NativeGameServicesManager;
    c.StaticField("instance", &T::Statics::instance, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("get_Instance", &T::get_Instance, Public | Static);
    c.Method("Initialize", &T::Initialize, Public);
    c.Method("IsUserAuthenticated", &T::IsUserAuthenticated, Public);
    c.Method("ReportAchievementProgress", &T::ReportAchievementProgress, Public);
}

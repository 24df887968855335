#pragma once
// The game's way to the platform's game service: one process-wide instance that
// signs the player in on first use and reports achievement progress while the
// player is signed in.
#include "objrt/register.h"
#include "objrt/string.h"

namespace game
{
class NativeGameServicesManager : public System::Object
{
    OBJRT_CLASS(NativeGameServicesManager, System::Object)

public:
    struct Statics
    {
        objrt::Ref<NativeGameServicesManager> instance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<NativeGameServicesManager>(); }

    void ctor() { System::Object::ctor(); }
    // Made and initialised on first use.
    static objrt::Ref<NativeGameServicesManager> get_Instance();
    // Asks the platform to sign the player in unless signed in already.
    void Initialize();
    // Logs "User not Authenticated" when not.
    bool IsUserAuthenticated();
    // False, nothing sent, while not signed in; otherwise the percent goes to the
    // service, whose answer comes later, so the result is false as well.
    bool ReportAchievementProgress(objrt::Ref<System::String> achievementID, float progressCompleted);
};
}

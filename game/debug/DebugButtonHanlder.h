#pragma once
// The debug tools' switch as its listeners see it: debug mode is off in every build
// of the game, so neither event is raised; the boot scene subscribes to both.
#include "game/plugins/UlviAction.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class DebugButtonHanlder : public System::Object
{
    OBJRT_CLASS(DebugButtonHanlder, System::Object)

public:
    struct Statics
    {
        objrt::Bool IsDebugMode;
        objrt::Ref<UlviAction> OnDebugModeOn;
        objrt::Ref<UlviAction> OnDebugModeOff;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DebugButtonHanlder>(); }

    static bool get_IsDebugMode() { return S().IsDebugMode; }
    static void add_OnDebugModeOn(objrt::Ref<UlviAction> handler);
    static void remove_OnDebugModeOn(objrt::Ref<UlviAction> handler);
    static void add_OnDebugModeOff(objrt::Ref<UlviAction> handler);
    static void remove_OnDebugModeOff(objrt::Ref<UlviAction> handler);
};
}

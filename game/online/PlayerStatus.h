#pragma once
// Whether the current session is known to be invalid (false at start).
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class PlayerStatus : public System::Object
{
    OBJRT_CLASS(PlayerStatus, System::Object)

public:
    struct Statics
    {
        objrt::Bool s_sessionInvalid;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PlayerStatus>(); }

    static bool get_SessionInvalid() { return S().s_sessionInvalid; }
    static void set_SessionInvalid(bool value) { S().s_sessionInvalid = value; }
};
}

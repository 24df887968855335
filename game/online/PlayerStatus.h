#pragma once
// The game-server session of the run: its id (kept for callers) and whether it is
// known to be invalid (false at start).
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
        objrt::Ref<System::String> s_sessionId;
        objrt::Bool s_sessionInvalid;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PlayerStatus>(); }

    static objrt::Ref<System::String> get_SessionId() { return S().s_sessionId; }
    static void set_SessionId(objrt::Ref<System::String> value) { S().s_sessionId = value; }
    static bool get_SessionInvalid() { return S().s_sessionInvalid; }
    static void set_SessionInvalid(bool value) { S().s_sessionInvalid = value; }
};
}

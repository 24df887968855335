#pragma once
// The player-name change of the profile.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class EditPlayerNamePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EditPlayerNamePopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the player's name was changed.
        objrt::Ref<UlviAction> OnEditPlayerName;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<EditPlayerNamePopupHandler>(); }

    void Init() {}
};
}

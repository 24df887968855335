#pragma once
// The connection-error popup with a retry that the boot and the tutorial show when one of
// their requests finds no server ("POPUP_CONNECTION_ERROR_TEXT", its description and
// "POPUP_RETRY_TEXT", as the boot's loader failures show it). One popup at a time: a
// request that fails while it is open adds its retry to it, and its button runs every
// retry it holds. While a scene change covers the screen the popup waits for the new
// scene, and a scene change that takes it away opens it again there.
#include "game/base/Response.h"
#include "game/plugins/UlviAction.h"

#include <cstdint>

namespace game
{
class ConnectionRetry
{
public:
    // Whether a request's failure is no answer from the server (no connection, or an HTTP
    // error instead of a game answer) rather than a status the server answered with.
    static bool IsNoAnswer(const objrt::Ref<UlviBase::HttpResponse>& response);
    // Logs what failed and offers its retry in the popup (opened when none is open).
    static void Offer(const char* what, objrt::Ref<UlviAction> retry);
    // The retries waiting for the popup's button.
    static int32_t Pending();
    // Forgets the popup and its retries (a new world).
    static void Reset();
    // The popup's camera depth: above the above-everything depths the popup service hands
    // out (91 and up, one a popup), so no other layer draws over it or takes its touches.
    static constexpr int32_t kCameraDepth = 500;
};
}

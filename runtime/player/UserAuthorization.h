#pragma once
// Requests for the user's permission to use the webcam and the microphone. A
// pending request shows a dialog, the script component "UserAuthorizationDialog" on
// a hidden game object, which the immediate-mode GUI's event processing reaches
// through GetDialogBehaviour; the user's answer completes the request's asynchronous
// operation. Nothing on this platform raises a request, so the state keeps its start
// values (both granted, nothing pending) unless one is registered. Main thread only.
#include "runtime/objects/Object.h"

class AsyncOperation;
class Component;

// The kinds as the scripting API's UserAuthorization numbers them (bits).
enum UserAuthorizationKind
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2,
};

// What the state needs of asset loading's asynchronous operations, installed by
// asset loading at start-up.
struct UserAuthorizationHooks
{
    // Runs the operation's completion once (the waiting script resumes, its callback runs).
    void (*invokeCompletionCallback)(AsyncOperation* operation) = nullptr;
    // Drops one reference.
    void (*releaseOperation)(AsyncOperation* operation) = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetUserAuthorizationHooks(const UserAuthorizationHooks* hooks);

class UserAuthorizationState
{
public:
    int GetGrantedMask() const { return m_Granted; }
    // The kinds asked for and not yet answered (the script API's request mode).
    int GetPendingMask() const { return m_Pending; }
    bool HasPendingOperation() const { return m_Operation != nullptr; }
    InstanceID GetDialogInstanceID() const { return m_Dialog; }

    // A request for the kinds, completed through the operation (whose reference the
    // state takes over). False, and nothing changes, while another request is pending.
    bool RegisterRequest(int kinds, AsyncOperation* operation);
    // The user's answer: when allowed the pending kinds are granted; the pending mask
    // is cleared and a pending operation completed and released. `remember` has no effect.
    void ReplyToRequest(bool allowed, bool remember);
    // Called for every GUI event: with nothing pending the dialog's game object is
    // destroyed; with a request pending it is created when missing (no name, a
    // Transform and the dialog script, hidden). The dialog's script component, or null.
    Component* GetDialogBehaviour();

private:
    int m_Granted = kUserAuthorizationWebCam | kUserAuthorizationMicrophone;
    int m_Pending = 0;
    AsyncOperation* m_Operation = nullptr;
    InstanceID m_Dialog = 0;
};

UserAuthorizationState& GetUserAuthorizationState();

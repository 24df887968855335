/*
 * Holds one permission request at a time in a single shared state, from its registration to the
 * answer. RegisterRequest stores the kinds and the operation, GetDialogBehaviour makes or removes
 * the dialog to match the pending kinds, and ReplyToRequest ends the request. The operation is
 * finished through the installed hooks.
 */
#include "runtime/player/UserAuthorization.h"

#include "runtime/objects/GameObject.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"

namespace
{
UserAuthorizationHooks s_Hooks;
UserAuthorizationState s_State;
}

void SetUserAuthorizationHooks(const UserAuthorizationHooks* hooks)
{
    s_Hooks = hooks ? *hooks : UserAuthorizationHooks{};
}

UserAuthorizationState& GetUserAuthorizationState()
{
    return s_State;
}

bool UserAuthorizationState::RegisterRequest(int kinds, AsyncOperation* operation)
{
    // Both are tested, since a request may come without an operation, or with no kinds.
    if (m_Pending != 0 || m_Operation)
        return false;
    m_Pending = kinds;
    m_Operation = operation;
    return true;
}

void UserAuthorizationState::ReplyToRequest(bool allowed, bool)
{
    if (allowed)
        m_Granted |= m_Pending;
    m_Pending = 0;
    if (AsyncOperation* operation = m_Operation)
    {
        // Cleared before the callback runs, so that a completion which registers the next request
        // finds the state free and the new operation is not lost.
        m_Operation = nullptr;
        if (s_Hooks.invokeCompletionCallback)
            s_Hooks.invokeCompletionCallback(operation);
        if (s_Hooks.releaseOperation)
            s_Hooks.releaseOperation(operation);
    }
}

Component* UserAuthorizationState::GetDialogBehaviour()
{
    GameObject* dialog = m_Dialog != 0 ? dynamic_cast<GameObject*>(Object::FindByInstanceID(m_Dialog)) : nullptr;
    if (m_Pending == 0)
    {
        if (dialog)
            DestroyObjectImmediate(dialog, true);
        m_Dialog = 0;
        return nullptr;
    }
    if (!dialog)
    {
        dialog = CreateGameObjectWithComponents("", {"Transform", "UserAuthorizationDialog"});
        m_Dialog = dialog ? dialog->GetInstanceID() : 0;
        if (dialog)
            dialog->SetHideFlags(1);
    }
    return dialog ? dialog->FindComponentOfExactClass(kClassRiziBehaviour) : nullptr;
}

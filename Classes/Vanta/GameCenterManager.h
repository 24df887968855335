#pragma once
// The native sign-in observer of the Game Center plug-in: one per process, made on
// first use. While the game service is there it watches the local player's
// authentication and posts "OnGameCenterFinishLogin" or "OnGameCenterFinishLogout"
// (empty text) to the object "GameCenterManager" when the state it knew changes.
// The game makes none and has no receiver; the messages are dropped when no object
// of that name is there.

class GameCenterManager
{
public:
    // Made once, thread-safe.
    static GameCenterManager& sharedInstance();

    // The service's local-player class is there and the system is 4.1 or newer.
    bool gameCenterAvailable() const { return m_GameCenterAvailable; }
    bool userAuthenticated() const { return m_UserAuthenticated; }
    // The posted change of the local player's authentication (main thread).
    void authenticationChanged();

    // Back to a fresh observer (tests): the observation is dropped and made again.
    static void ResetForTests();

private:
    GameCenterManager();
    ~GameCenterManager();
    static bool isGameCenterAvailable();

    bool m_GameCenterAvailable = false;
    bool m_UserAuthenticated = false;
    int m_Observer = -1;
};

/*
 * Turns the game service's authentication notifications into login and logout messages for the
 * script side. The single instance is made under a mutex on first use and subscribes in its
 * constructor if the service is available. Each notification leads to authenticationChanged, which
 * compares the service's answer with the remembered flag and posts a message when the two differ.
 */
#include "Classes/Vanta/GameCenterManager.h"

#include "Classes/Vanta/GameCenter.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "plat/gamekit.h"
#include "plat/notify.h"
#include "runtime/core/files/Log.h"

#include <mutex>

namespace
{
std::mutex g_Mutex;
GameCenterManager* g_Instance = nullptr;
}

GameCenterManager& GameCenterManager::sharedInstance()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (!g_Instance)
        g_Instance = new GameCenterManager();
    return *g_Instance;
}

void GameCenterManager::ResetForTests()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    // The destructor removes the observer, so a later sharedInstance starts with a new
    // subscription and a cleared flag. References handed out earlier dangle after this.
    delete g_Instance;
    g_Instance = nullptr;
}

bool GameCenterManager::isGameCenterAvailable()
{
    // The local-player class and the version test are the back end's own check.
    return GetSystemVersionCheck().gameKitAvailable;
}

GameCenterManager::GameCenterManager()
{
    m_GameCenterAvailable = isGameCenterAvailable();
    if (m_GameCenterAvailable)
        m_Observer = plat::NotificationCenter::Default().AddObserver(
            plat::kGameAuthenticationDidChange, nullptr, [](const plat::Notification&) {
                // The observer lives as long as the instance it reaches.
                if (g_Instance)
                    g_Instance->authenticationChanged();
            });
}

GameCenterManager::~GameCenterManager()
{
    // The field keeps its initial -1 when the service was unavailable and nothing was subscribed.
    if (m_Observer >= 0)
        plat::NotificationCenter::Default().RemoveObserver(m_Observer);
}

void GameCenterManager::authenticationChanged()
{
    plat::GameServiceFake* kit = GetGameKit();
    // A missing service counts as signed out. Repeated notifications with an unchanged answer
    // match neither branch and post nothing.
    const bool authenticated = kit && kit->IsAuthenticated();
    if (authenticated && !m_UserAuthenticated)
    {
        PrintConsole("Authentication changed: player authenticated.\n");
        m_UserAuthenticated = true;
        PostNativeMessage("GameCenterManager", "OnGameCenterFinishLogin", "");
    }
    else if (!authenticated && m_UserAuthenticated)
    {
        PrintConsole("Authentication changed: player not authenticated\n");
        m_UserAuthenticated = false;
        PostNativeMessage("GameCenterManager", "OnGameCenterFinishLogout", "");
    }
}

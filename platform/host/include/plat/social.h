#pragma once
// The social network's SDK, as a fake: initialisation, login with a permission
// scope, logout, graph requests, the feed dialog and the current user's and the
// application's ids. Graph requests go over HTTP to the graph endpoint (an address
// the URL map sends to a local server); every answer arrives through its callback
// on the main queue, never inside the call. How a login answers (the development
// user logs in, the person cancels, or an error) comes from the device profile's
// "capabilities.socialLogin" or from a test. The access token a login hands out
// travels only in the graph requests' Authorization header: it is never logged and
// no call returns it.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat
{
// What the SDK hands to a callback: the answer's text and the error text (empty
// without an error).
struct SocialResult
{
    std::string text;
    std::string error;
};
using SocialCallback = std::function<void(const SocialResult&)>;

enum class SocialLoginOutcome
{
    Success,
    Cancel,
    Error,
};

struct SocialNetworkConfig
{
    std::string graphUrl;          // the graph endpoint, ending in "/"
    std::string applicationId = "vanta-dev-app";
    std::string userId = "10000001";  // the development user
    SocialLoginOutcome loginOutcome = SocialLoginOutcome::Success;
    std::string loginError = "The social network could not log in.";
};

// The feed dialog's story.
struct SocialFeedStory
{
    std::string to, link, linkName, linkCaption, linkDescription, picture, mediaSource, actionName, actionLink,
        reference;
};

// The largest graph answer read; a longer one fails the request.
constexpr size_t kMaxSocialGraphAnswerBytes = 4u << 20;

class SocialNetworkFake
{
public:
    // The process's SDK; configured from the device profile on first use.
    static SocialNetworkFake& Get();
    // Replaces the configuration and forgets the login, the initialisation and
    // what was recorded (tests).
    static void Reset(const SocialNetworkConfig& config);
    // The configuration the device profile gives, with the graph endpoint.
    static SocialNetworkConfig FromProfile(const std::string& graphUrl);

    // onHideGame, when given, hears each dialog of the SDK that covers the game: false as
    // it opens (the login, the feed dialog), true when the game shows again.
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame = {});
    int InitCount() const { return m_InitCount; }
    bool IsLoggedIn() const { return m_LoggedIn; }
    // Empty while logged out.
    std::string UserId() const { return m_LoggedIn ? m_Config.userId : std::string(); }
    std::string AppId() const { return m_Config.applicationId; }
    void SetLoginOutcome(SocialLoginOutcome outcome) { m_Config.loginOutcome = outcome; }
    void SetGraphUrl(const std::string& url) { m_Config.graphUrl = url; }

    void Login(const std::string& scope, SocialCallback done);
    void Logout();
    // A path with query relative to the graph endpoint ("/me?fields=id"), "GET" or
    // "POST", form fields for a POST.
    void Graph(const std::string& pathAndQuery, const std::string& method,
               const std::vector<std::pair<std::string, std::string>>& form, SocialCallback done);
    void FeedDialog(const SocialFeedStory& story, SocialCallback done);

    // The calls that reached the SDK, one line each ("login public_profile", "graph
    // GET /me?fields=id"), without tokens.
    const std::vector<std::string>& Requests() const { return m_Requests; }

private:
    // `done` wrapped so that the game is told it is covered, then shown again before the answer.
    SocialCallback OverTheGame(SocialCallback done);

    SocialNetworkConfig m_Config;
    std::function<void(bool)> m_OnHideGame;
    bool m_LoggedIn = false;
    int m_InitCount = 0;
    std::string m_Token;
    std::vector<std::string> m_Requests;
};
} // namespace plat

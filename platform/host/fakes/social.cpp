#include "plat/social.h"

#include "plat/net.h"
#include "plat/profile.h"
#include "plat/queue.h"

#include <openssl/rand.h>

#include <memory>

namespace plat
{
namespace
{
std::string Hex(const unsigned char* bytes, size_t n)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i)
    {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

std::string FormEncode(const std::string& text)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

void Answer(SocialCallback done, SocialResult result)
{
    if (!done)
        return;
    MainQueue::Get().Post([done = std::move(done), result = std::move(result)] { done(result); });
}

// One graph request: gathers the body and answers once, then lets itself go.
class GraphCall : public net::ConnectionDelegate
{
public:
    explicit GraphCall(SocialCallback done) : m_Done(std::move(done)) {}

    static void Start(net::Request request, SocialCallback done)
    {
        auto* call = new GraphCall(std::move(done));
        call->m_Self.reset(call);
        call->m_Connection = net::Connection::Start(std::move(request), call);
    }

    void didReceiveResponse(net::Connection&, const net::Response& response) override { m_Status = response.status; }
    void didReceiveData(net::Connection& connection, const uint8_t* data, size_t size) override
    {
        if (m_Body.size() + size > kMaxSocialGraphAnswerBytes)
        {
            connection.cancel();
            Finish({std::string(), "The graph answer is too long."});
            return;
        }
        m_Body.append(reinterpret_cast<const char*>(data), size);
    }
    void didFailWithError(net::Connection&, const std::string& description) override
    {
        Finish({std::string(), description});
    }
    void didFinishLoading(net::Connection&) override
    {
        if (m_Status == 200)
            Finish({m_Body, std::string()});
        else
            Finish({m_Body, "HTTP " + std::to_string(m_Status)});
    }

private:
    void Finish(SocialResult result)
    {
        if (!m_Self)
            return;
        SocialCallback done = std::move(m_Done);
        if (done)
            done(result);
        // Inside a callback of the connection: the call and its connection go on
        // the next drain, the connection before its delegate.
        std::shared_ptr<GraphCall> self(m_Self.release());
        MainQueue::Get().Post([self, connection = std::move(m_Connection)]() mutable { connection.reset(); });
    }

    SocialCallback m_Done;
    std::unique_ptr<GraphCall> m_Self;
    std::shared_ptr<net::Connection> m_Connection;
    std::string m_Body;
    int m_Status = 0;
};

SocialNetworkFake*& Instance()
{
    static SocialNetworkFake* s_Fake = nullptr;
    return s_Fake;
}
}

SocialNetworkFake& SocialNetworkFake::Get()
{
    SocialNetworkFake*& fake = Instance();
    if (!fake)
    {
        fake = new SocialNetworkFake();
        fake->m_Config = FromProfile(std::string());
    }
    return *fake;
}

void SocialNetworkFake::Reset(const SocialNetworkConfig& config)
{
    SocialNetworkFake& fake = Get();
    fake.m_Config = config;
    fake.m_LoggedIn = false;
    fake.m_InitCount = 0;
    fake.m_OnHideGame = nullptr;
    fake.m_Token.clear();
    fake.m_Requests.clear();
}

SocialNetworkConfig SocialNetworkFake::FromProfile(const std::string& graphUrl)
{
    SocialNetworkConfig config;
    config.graphUrl = graphUrl;
    std::string outcome = CurrentProfile().socialLogin;
    config.loginOutcome = outcome == "cancel"  ? SocialLoginOutcome::Cancel
                          : outcome == "error" ? SocialLoginOutcome::Error
                                               : SocialLoginOutcome::Success;
    return config;
}

void SocialNetworkFake::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame)
{
    ++m_InitCount;
    m_Requests.push_back("init");
    if (onHideGame)
        m_OnHideGame = std::move(onHideGame);
    if (onInitComplete)
        MainQueue::Get().Post(std::move(onInitComplete));
}

SocialCallback SocialNetworkFake::OverTheGame(SocialCallback done)
{
    if (!m_OnHideGame)
        return done;
    std::function<void(bool)> hide = m_OnHideGame;
    MainQueue::Get().Post([hide] { hide(false); });
    return [hide, done = std::move(done)](const SocialResult& result) {
        hide(true);
        if (done)
            done(result);
    };
}

void SocialNetworkFake::Login(const std::string& scope, SocialCallback done)
{
    m_Requests.push_back("login " + scope);
    done = OverTheGame(std::move(done));
    switch (m_Config.loginOutcome)
    {
    case SocialLoginOutcome::Success:
    {
        unsigned char bytes[16] = {};
        if (RAND_bytes(bytes, sizeof bytes) != 1)
        {
            Answer(std::move(done), {std::string(), "The social network could not make a session."});
            return;
        }
        m_Token = Hex(bytes, sizeof bytes);
        m_LoggedIn = true;
        Answer(std::move(done), {"{\"user_id\":\"" + m_Config.userId + "\"}", std::string()});
        return;
    }
    case SocialLoginOutcome::Cancel:
        Answer(std::move(done), {"{\"cancelled\":true}", std::string()});
        return;
    case SocialLoginOutcome::Error:
        Answer(std::move(done), {std::string(), m_Config.loginError});
        return;
    }
}

void SocialNetworkFake::Logout()
{
    m_Requests.push_back("logout");
    m_LoggedIn = false;
    m_Token.clear();
}

void SocialNetworkFake::Graph(const std::string& pathAndQuery, const std::string& method,
                              const std::vector<std::pair<std::string, std::string>>& form, SocialCallback done)
{
    m_Requests.push_back("graph " + method + " " + pathAndQuery);
    if (!m_LoggedIn)
    {
        Answer(std::move(done), {std::string(), "Not logged in."});
        return;
    }
    if (m_Config.graphUrl.empty())
    {
        Answer(std::move(done), {std::string(), net::kErrorOffline});
        return;
    }
    net::Request request;
    request.method = method == "POST" ? "POST" : "GET";
    std::string relative = pathAndQuery;
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    request.url = m_Config.graphUrl + relative;
    request.headers.emplace_back("Authorization", "Bearer " + m_Token);
    if (request.method == "POST")
    {
        for (const auto& [name, value] : form)
            request.body += (request.body.empty() ? "" : "&") + FormEncode(name) + "=" + FormEncode(value);
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    GraphCall::Start(std::move(request), std::move(done));
}

void SocialNetworkFake::FeedDialog(const SocialFeedStory& story, SocialCallback done)
{
    m_Requests.push_back("feed " + story.to);
    done = OverTheGame(std::move(done));
    // The person posts the story; the network records it like any post.
    Graph("/" + story.to + "/feed", "POST",
          {{"link", story.link}, {"name", story.linkName}, {"caption", story.linkCaption},
           {"description", story.linkDescription}, {"picture", story.picture}},
          std::move(done));
}
} // namespace plat

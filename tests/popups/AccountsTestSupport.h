#pragma once
// The popups' fixture against the development server with accounts on 127.0.0.1: the
// server started again with accounts, and a new account logged in at it.
#include "game/base/Json.h"
#include "game/base/server/ServerService.h"
#include "game/plugins/UtilityBinding.h"
#include "tests/popups/PopupsTestSupport.h"

#include <memory>
#include <string>

namespace popups_test
{
class AccountsFixture : public PopupsFixture
{
protected:
    // The server again, with accounts, and the game's requests sent to it.
    void RestartServerWithAccounts()
    {
        m_Server->Stop();
        devserver::Options options;
        options.stateDir = m_State.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        options.seed = VANTA_DEVSERVER_SEEDS;
        options.answersDir = m_AnswersDir;
        options.accounts = true;
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        std::string base = "http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/";
        UlviBase::UlviBaseDomain::set_GameServerBaseUrl(S(base));
        UlviBase::UlviBaseDomain::S().s_urlUlviLiveDevelopment = S(base);
    }
    // A new account at the server: its key in the default block, its session in the keychain.
    void LogIn()
    {
        Ref<UlviBase::HttpResponse> answer = nullptr;
        UlviBase::Service::Get<UlviBase::ServerService>()->Login(
            0, 1798761600,
            objrt::NewDelegate<UlviAction>([&answer](Ref<objrt::Array<Ref<System::Object>>> args) {
                answer = (*args)[0].As<UlviBase::HttpResponse>();
            }));
        ASSERT_TRUE(StepUntil([&] { return answer != nullptr; }));
        ASSERT_TRUE(answer->IsSuccess());
        Ref<UlviBase::Dict> login = UlviBase::Json::Deserialize(answer->GetDecodedResponse()).As<UlviBase::Dict>();
        ASSERT_TRUE(login);
        auto text = [&](const char* key) { return login->get_Item(S(key)).As<String>(); };
        Ref<game::UB_DEFAULT> block = m_Loader.Target()->m_gameStateManager->get_UBDefault();
        block->player_key = text("player_key");
        block->server_identifier = text("server_identifier");
        game::UtilityBinding::storePlayerKey(text("player_key"));
        game::UtilityBinding::storeSessionToken(text("player_key"), text("session_token"));
    }
};
} // namespace popups_test

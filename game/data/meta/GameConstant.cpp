#include "game/data/meta/GameConstant.h"

#include "game/base/DeploymentSettings.h"

#include <initializer_list>

namespace game
{
namespace
{
template <class T> objrt::Ref<objrt::Array<T>> ArrayOf(std::initializer_list<T> values)
{
    auto array = objrt::Array<T>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (T value : values)
        (*array)[i++] = value;
    return array;
}
}

void GameConstant::Statics::Init(Statics& s)
{
    s.INIT_CHRACTER_UNIT_ID_LIST = ArrayOf<uint32_t>({5001181});
    s.INIT_HARDCODED_UNIT_ID_LIST = ArrayOf<uint32_t>({5001181});
    s.UNIT_LEVEL_JUMP = ArrayOf<int32_t>({30, 60, 90, 120});
    s.PVP_REWARD_POINT = ArrayOf<int32_t>({7, 12, 20});
}

objrt::Ref<System::String> GameConstant::get_SECURITY_SALT()
{
    return UlviBase::DeploymentSettings::Get("SecuritySalt");
}

objrt::Ref<System::String> GameConstant::get_ENCRYPTION_SALT()
{
    return UlviBase::DeploymentSettings::Get("EncryptionSalt");
}

objrt::Ref<System::String> GameConstant::get_MORVA_CLIENT_KEY()
{
    return System::String::NewUtf8("morva");
}

objrt::Ref<System::String> GameConstant::get_AppUrl()
{
    return UlviBase::DeploymentSettings::Get("AppUrl");
}
}

using objrt::attrs::Public;

OBJRT_REGISTER(game::GameConstant, "", "GameConstant")
{
    using T = game::GameConstant;
    c.Abstract().Sealed();
    c.StaticField("INIT_CHRACTER_UNIT_ID_LIST", &T::Statics::INIT_CHRACTER_UNIT_ID_LIST, Public);
    c.StaticField("INIT_HARDCODED_UNIT_ID_LIST", &T::Statics::INIT_HARDCODED_UNIT_ID_LIST, Public);
    c.StaticField("UNIT_LEVEL_JUMP", &T::Statics::UNIT_LEVEL_JUMP, Public);
    c.StaticField("PVP_REWARD_POINT", &T::Statics::PVP_REWARD_POINT, Public);
    c.Property("SECURITY_SALT", &T::get_SECURITY_SALT, nullptr, Public);
    c.Property("ENCRYPTION_SALT", &T::get_ENCRYPTION_SALT, nullptr, Public);
    c.Property("MORVA_CLIENT_KEY", &T::get_MORVA_CLIENT_KEY, nullptr, Public);
    c.Property("AppUrl", &T::get_AppUrl, nullptr, Public);
}

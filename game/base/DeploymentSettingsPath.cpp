/*
 * Builds the default settings path from the application's data path, a slash and the file name.
 */
#include "api/services/Application.h"
#include "game/base/DeploymentSettings.h"
#include "objrt/text.h"

namespace UlviBase
{
objrt::Ref<System::String> DeploymentSettings::DefaultFilePath()
{
    return objrt::text::Concat(VantaEngine::Application::get_dataPath(),
                               System::String::NewUtf8(std::string("/") + kFileName));
}
}

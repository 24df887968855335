#pragma once
// The settings of one deployment of the game, read from "deployment-settings.txt"
// in the bundle's data folder: one "Name=Value" per line, lines starting with "#"
// and blank lines ignored. The file holds secrets (the application key): values
// are never logged.
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"

namespace UlviBase
{
class DeploymentSettings : public System::Object
{
    OBJRT_CLASS(DeploymentSettings, System::Object)

public:
    static constexpr const char* kFileName = "deployment-settings.txt";
    // The key of the local-secret encryption (64 printable ASCII characters).
    static constexpr const char* kSecurityKey = "SecurityKey";
    // The account service's base addresses (ending in "/") and the publisher's web site.
    static constexpr const char* kAccountServiceDevelopmentUrl = "AccountServiceDevelopmentUrl";
    static constexpr const char* kAccountServiceProductionUrl = "AccountServiceProductionUrl";
    static constexpr const char* kPublisherPageUrl = "PublisherPageUrl";

    using Values = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    struct Statics
    {
        objrt::Ref<Values> s_values; // null until read
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DeploymentSettings>(); }

    // The value of a setting, or null when the file or the setting is missing.
    // The file is read once, from the data folder, on the first call.
    static objrt::Ref<System::String> Get(const char* name);
    // Reads the settings from a file instead (a missing or unreadable file gives
    // no settings).
    static void LoadFrom(objrt::Ref<System::String> path);
    // The settings file of the bundle's data folder.
    static objrt::Ref<System::String> DefaultFilePath();
    // Parses the text of a settings file.
    static objrt::Ref<Values> Parse(std::string_view text);
};
}

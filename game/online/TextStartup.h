#pragma once
// The boot scene's text start-up. At start: the language service's default fonts,
// the language choice (which starts loading its fonts), the localized-text database
// "localized.sq" and a first lookup of "ENTER_TEXT", so that every popup of the boot
// (a failed login's, maintenance) shows its texts. Once the user's data is fetched:
// the check of the server's newer database, whose failure offers a retry; then the
// boot goes on.
#include "game/content/MTFDownloader.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class ConfigData;

class TextStartup : public System::Object, public IMTFDownloader
{
    OBJRT_CLASS(TextStartup, System::Object)

public:
    objrt::Ref<ConfigData> m_config;
    objrt::Ref<UlviAction> m_onReady;

    void ctor(objrt::Ref<ConfigData> config, objrt::Ref<UlviAction> onReady);
    static void Configure();
    // Checks the connection's configuration for a newer database; onReady (may be
    // empty) runs once the text is ready. Without a configuration naming a file it
    // runs at once.
    static void CheckDownload(objrt::Ref<UlviAction> onReady);
    // One check with a new downloader.
    void Run();

    void MTFDownloadSuccess(objrt::Ref<System::String> path) override;
    void MTFDownloadFailed(objrt::Ref<System::String> error) override;
};
}

/*
 * Brings up the boot's texts in two static steps: Configure prepares the local ones, and
 * CheckDownload later looks for a newer database. CheckDownload creates an instance holding the
 * configuration and the callback, and Run starts a downloader that reports back to that instance.
 * Success invokes the callback; failure leaves it pending behind a retry popup that calls Run
 * again.
 */
#include "game/online/TextStartup.h"
#include "objrt/text.h"

#include "api/services/Debug.h"
#include "game/base/ManagedText.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/SqlText.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The action gets an empty argument array, not null; an empty onReady is simply skipped.
void Ready(const Ref<UlviAction>& onReady)
{
    if (onReady)
        onReady->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}
}

void TextStartup::ctor(Ref<ConfigData> config, Ref<UlviAction> onReady)
{
    System::Object::ctor();
    m_config = config;
    m_onReady = onReady;
}

void TextStartup::Configure()
{
    UlviBase::Service::Get<LocalizationService>()->LoadFontsFromDisk();
    UlviBase::Service::Get<SqlText>()->LoadLanguageSetting();
    // The database is named before CheckDBConnection makes its first lookup in it.
    SqlText::ConfigureDb(String::NewUtf8("localized.sq"));
    SqlText::CheckDBConnection(String::NewUtf8(LocalizationConstant::START_TEXT));
}

void TextStartup::CheckDownload(Ref<UlviAction> onReady)
{
    Ref<ConfigData> config = UlviBase::UlviBaseUtilities::getConfigData();
    // Run reads m_config without a null check, so this test must come before it. The early return
    // invokes onReady within the caller's own call.
    if (!config || game_text::IsEmpty(config->localization_file_name))
    {
        Ready(onReady);
        return;
    }
    objrt::New<TextStartup>(config, onReady)->Run();
}

void TextStartup::Run()
{
    Ref<MTFDownloader> downloader = objrt::New<MTFDownloader>();
    // Set before the task starts, so that even an immediate result finds its receiver.
    downloader->SetDelegate(Ref<IMTFDownloader>(this));
    // Hosted on the persistent language service, so that a level load never stops it.
    VantaExtensions::CoroutineExtensions::StartTask(
        UlviBase::Service::Get<LocalizationService>(),
        downloader->CheckAndDownloadLocalization(m_config->dlc_base_url, m_config->localization_file_name));
}

void TextStartup::MTFDownloadSuccess(Ref<String>)
{
    Ready(m_onReady);
}

// Ready is not called here: the boot goes on only after a later attempt succeeds.
void TextStartup::MTFDownloadFailed(Ref<String> error)
{
    VantaEngine::Debug::LogError(objrt::text::Concat(String::NewUtf8("The localized texts were not downloaded: "),
                                                     error ? error : String::NewUtf8("no reason given")));
    // The information popup, recorded as the error popup: a bundle without the
    // interface shows it by its log line, and its button still retries.
    Ref<TextStartup> self(this);
    // One text serves for both arguments.
    Ref<String> retry = String::NewUtf8("RETRY_TEXT");
    UlviBase::Service::Get<PopupService>()->ShowRecordedPopup(
        String::NewUtf8("MTF_DOWNLOAD_FAIL_TITLE_TEXT"), String::NewUtf8("MTF_DOWNLOAD_FAIL_DESC_TEXT"), retry, retry,
        objrt::NewDelegate<UlviAction>([self](Ref<objrt::Array<Ref<System::Object>>>) { self->Run(); }), true, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TextStartup, "", "TextStartup")
{
    using T = game::TextStartup;
    c.Implements<game::IMTFDownloader>();
    c.Field("m_config", &T::m_config, Private);
    c.Field("m_onReady", &T::m_onReady, Private);
    c.Ctor(&T::ctor);
    c.Method("Configure", &T::Configure, Public);
    c.Method("CheckDownload", &T::CheckDownload, Public);
    c.Method("MTFDownloadSuccess", &T::MTFDownloadSuccess, Public | Virtual);
    c.Method("MTFDownloadFailed", &T::MTFDownloadFailed, Public | Virtual);
}

#pragma once
// The boot scene's check of downloadable content once the player's data are in:
// the files the unit records name that are missing or outdated on the device are
// fetched from the content server, ten at a time, and each arrival is recorded in
// the local versions table, so that the next start fetches none of them again.
#include "api/Behaviours.h"
#include "game/base/Downloader.h"
#include "game/base/Records.h"
#include "objrt/coro.h"

namespace game
{
class ContentCheck : public System::Object, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(ContentCheck, System::Object)

public:
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_received;

    void ctor() { System::Object::ctor(); }
    // Starts the check as a coroutine on the host and returns it.
    static objrt::Ref<ContentCheck> Start(objrt::Ref<VantaEngine::RiziBehaviour> host);
    // The records whose files the check covers: every "unit_data" record, in table
    // order; none before master data are in.
    static objrt::Ref<UlviBase::MetaObjectList> Records();
    objrt::Coro Run(objrt::Ref<VantaEngine::RiziBehaviour> host);

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t, int32_t, int32_t) override {}
};
}

#pragma once
// The download of a newer localized-text database ("MTF" file). The server names
// its file as folders, the file name, ".", the version and a four-character suffix
// ("/mtf/localized.sq.2.mtf"). When that version is above the one recorded locally,
// the gzip file is fetched beside the working copy, unpacked, and only then put in
// place of the working copy; the version is recorded and the text service reopens
// the database. A file that does not unpack keeps the old copy and records nothing.
#include "game/base/Downloader.h"
#include "objrt/coro.h"
#include "objrt/interfaces.h"

#include <optional>
#include <string>
#include <string_view>

namespace game
{
class IMTFDownloader : public objrt::Interface
{
    OBJRT_INTERFACE(IMTFDownloader)

public:
    // The database file at the path is ready (downloaded, or already the newest).
    virtual void MTFDownloadSuccess(objrt::Ref<System::String> path) = 0;
    virtual void MTFDownloadFailed(objrt::Ref<System::String> error) = 0;
};

class MTFDownloader : public System::Object, public UlviBase::IDownloader
{
    OBJRT_CLASS(MTFDownloader, System::Object)

public:
    // An unpacked database larger than this is refused.
    static constexpr std::size_t kMaxDatabaseBytes = 64u << 20;
    // The name the download takes beside the working copy until it is unpacked.
    static constexpr const char* kDownloadSuffix = ".mtf-download";
    // The name the unpacked database takes beside the working copy while it is checked.
    static constexpr const char* kCheckSuffix = ".mtf-check";
    // Why the database file is no text database (it does not open, or its table
    // localized_texts is missing or holds no text); empty when it is one.
    static std::string CheckDatabase(const std::string& path);

    objrt::Ref<IMTFDownloader> m_delegate;
    objrt::Ref<System::String> m_fileName;

    void ctor() { System::Object::ctor(); }
    void SetDelegate(objrt::Ref<IMTFDownloader> d) { m_delegate = d; }
    objrt::Coro CheckAndDownloadLocalization(objrt::Ref<System::String> baseUrl, objrt::Ref<System::String> urlSubPath);

    void DownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                         objrt::Ref<System::String> path) override;
    void DownloadFailed(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www) override;

    // The parts of a server file reference; nothing for one shorter than its suffix
    // or whose file name is no plain file name.
    struct Reference
    {
        std::string fileName;
        int32_t version = 0;
    };
    static std::optional<Reference> ParseReference(std::string_view urlSubPath);
    // The database a downloaded file's bytes unpack to; nothing for bytes that are no
    // gzip stream or unpack to more than the limit.
    static std::optional<std::string> Unpack(std::string_view gzip);
};
}

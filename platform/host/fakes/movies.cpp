// Movies on the virtual clock: assets from local folders with a source.json (PNG
// sequences or colour bars) or remote URLs without frames, player items, players and
// asset readers.
#include "plat/clock.h"
#include "plat/files.h"
#include "plat/json.h"
#include "plat/media.h"
#include "plat/notify.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/version.h"

#include <png.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat
{
namespace
{
// Limits a decoded frame to 4096 * 4096 * 4 bytes, which is 64 MiB.
constexpr int kMaxFrameSide = 4096;
constexpr size_t kMaxFrameFileBytes = 64u << 20;

// Accepts only a name that, joined to the folder with a slash, refers to an entry directly inside
// it. An embedded zero byte is refused because C file functions would end the path there.
bool PlainFileName(const std::string& name)
{
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// A missing key is an error too, so callers with an optional key test for it first. On failure the
// output keeps its old value.
bool ReadPositiveInt(const rapidjson::Value& object, const char* key, int max, int& out, std::string& error)
{
    auto* it = plat::Member(object, key);
    if (!it || !it->IsInt() || it->GetInt() < 1 || it->GetInt() > max)
    {
        error = std::string("\"") + key + "\" must be a whole number from 1 to " + std::to_string(max);
        return false;
    }
    out = it->GetInt();
    return true;
}

// Bare pointers to the living players: the constructor adds and the destructor removes.
// PostEndsOfAll walks this list.
std::vector<MediaPlayer*>& Players()
{
    static std::vector<MediaPlayer*>& players = *new std::vector<MediaPlayer*>();
    return players;
}
} // namespace

std::shared_ptr<PixelBuffer> DecodePngToPixelBuffer(const std::vector<uint8_t>& bytes)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    // libpng checks this field, so it must be set before the read begins.
    png.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return nullptr;
    // Only the header has been read so far, so an oversized picture is turned away before its
    // pixels are allocated.
    if (png.width == 0 || png.height == 0 || png.width > kMaxFrameSide || png.height > kMaxFrameSide)
    {
        png_image_free(&png);
        return nullptr;
    }
    // Set after the header read, which fills in the file's own format; libpng then converts to the
    // byte order that PixelBuffer uses.
    png.format = PNG_FORMAT_BGRA;
    std::shared_ptr<PixelBuffer> buffer = PixelBuffer::Create(static_cast<int>(png.width), static_cast<int>(png.height));
    // A successful finish releases libpng's state itself. The explicit free matters when the
    // buffer is null and the finish never ran.
    if (!buffer || !png_image_finish_read(&png, nullptr, buffer->BaseAddress(),
                                          static_cast<png_int_32>(buffer->BytesPerRow()), nullptr))
    {
        png_image_free(&png);
        return nullptr;
    }
    return buffer;
}

// Works on a local result that is moved to the caller at the very end, so a failed parse leaves
// the caller's source unchanged.
bool ParseMediaSource(const std::string& json, const std::string& folder, MediaSource& source, std::string& error)
{
    if (!JsonNestingWithin(json))
    {
        error = "source.json is nested deeper than " + std::to_string(kMaxJsonNesting);
        return false;
    }
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap, so nested input does not use up the call
    // stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject())
    {
        error = "source.json must be a JSON object";
        return false;
    }
    MediaSource result;
    result.folder = folder;
    auto* fps = plat::Member(document, "fps");
    if (!fps || !fps->IsNumber() || !(fps->GetDouble() > 0.0) ||
        fps->GetDouble() > 240.0)
    {
        error = "\"fps\" must be a number above 0 and at most 240";
        return false;
    }
    result.fps = fps->GetDouble();
    auto* synthetic = plat::Member(document, "synthetic");
    auto* frames = plat::Member(document, "frames");
    // True when both keys are missing or both are present; exactly one of them has to be given.
    if ((!synthetic) == (!frames))
    {
        error = "source.json needs either \"frames\" or \"synthetic\"";
        return false;
    }
    if (synthetic)
    {
        if (!synthetic->IsObject())
        {
            error = "\"synthetic\" must be an object";
            return false;
        }
        result.synthetic = true;
        if (!ReadPositiveInt(*synthetic, "frames", kMaxSourceFrames, result.frameCount, error) ||
            !ReadPositiveInt(*synthetic, "width", kMaxFrameSide, result.width, error) ||
            !ReadPositiveInt(*synthetic, "height", kMaxFrameSide, result.height, error))
            return false;
    }
    else
    {
        if (!frames->IsArray() || frames->Empty() ||
            frames->Size() > static_cast<rapidjson::SizeType>(kMaxSourceFrames))
        {
            error = "\"frames\" must be a list of 1 to " + std::to_string(kMaxSourceFrames) + " file names";
            return false;
        }
        for (const rapidjson::Value& name : frames->GetArray())
        {
            // Anything but a string becomes an empty name, which PlainFileName refuses. Passing
            // the length keeps embedded zero bytes visible to that check.
            std::string text = name.IsString() ? std::string(name.GetString(), name.GetStringLength()) : std::string();
            if (!PlainFileName(text))
            {
                error = "a frame must be a file name of the folder (no folders)";
                return false;
            }
            result.frameFiles.push_back(std::move(text));
        }
        // Width and height are not known yet; LoadMediaSource takes them from the first picture.
        result.frameCount = static_cast<int>(result.frameFiles.size());
    }
    // The key may be left out, which keeps the default count, but if present it must be at least
    // 1.
    if (plat::Member(document, "audioTracks") &&
        !ReadPositiveInt(document, "audioTracks", kMaxSourceAudioTracks, result.audioTracks, error))
        return false;
    source = std::move(result);
    return true;
}

// Only the first picture of a sequence is decoded here; an unreadable later one shows up as a null
// from Frame. The source is already filled in when the first picture fails, so callers must go by
// the return value.
bool LoadMediaSource(const std::string& folder, MediaSource& source, std::string& error)
{
    std::string text;
    ReadResult read = ReadFileLimited(folder + "/source.json", kMaxSourceJsonBytes, text);
    if (read != ReadResult::Ok)
    {
        error = "cannot read " + folder + "/source.json" +
                (read == ReadResult::Missing ? std::string() : ": it " + DescribeReadResult(read, kMaxSourceJsonBytes));
        return false;
    }
    if (!ParseMediaSource(text, folder, source, error))
        return false;
    if (!source.synthetic)
    {
        // The first frame gives the movie's size.
        std::shared_ptr<PixelBuffer> first = source.Frame(0);
        if (!first)
        {
            error = "the first frame " + source.frameFiles[0] + " is no PNG picture";
            return false;
        }
        source.width = first->Width();
        source.height = first->Height();
    }
    return true;
}

// Reads and decodes the file again on each call, and returns null for an index out of range as
// well as for a file that cannot be read or decoded.
std::shared_ptr<PixelBuffer> MediaSource::Frame(int index) const
{
    if (index < 0 || index >= frameCount)
        return nullptr;
    if (synthetic)
        return MakeColourBarsFrame(width, height, static_cast<uint32_t>(index));
    std::string bytes;
    if (ReadFileLimited(folder + "/" + frameFiles[static_cast<size_t>(index)], kMaxFrameFileBytes, bytes) !=
        ReadResult::Ok)
        return nullptr;
    return DecodePngToPixelBuffer(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::shared_ptr<MediaAsset> MediaAsset::FromURL(const std::string& url)
{
    if (url.empty())
        return nullptr;
    auto asset = std::make_shared<MediaAsset>();
    asset->m_Url = url;
    asset->m_File = url.rfind("file://", 0) == 0;
    if (asset->m_File)
        asset->m_Path = url.substr(std::strlen("file://"));
    return asset;
}

void MediaAsset::LoadValuesAsynchronously(std::function<void()> done)
{
    // The captured shared pointer keeps the asset alive until the job has run.
    MainQueue::Get().Post([this, keep = shared_from_this(), done = std::move(done)] {
        // Status 0 is not loaded, 2 loaded and 3 failed. A later call finds the status set and
        // only runs its callback. Remote URLs count as loaded without any reading.
        if (m_Status == 0)
        {
            if (!m_File)
                m_Status = 2;
            else
                m_Status = LoadMediaSource(m_Path, m_Source, m_Error) ? 2 : 3;
        }
        // Called after a failure too, so the callback has to ask StatusOfKey for the outcome.
        if (done)
            done();
    });
}

// The key is ignored, as one status covers the whole asset.
int MediaAsset::StatusOfKey(const std::string&, std::string* error) const
{
    if (m_Status == 3 && error)
        *error = m_Error;
    return m_Status;
}

// -1 stands for unknown, for remote or unloaded assets; MediaPlayer then sets no upper limit and
// posts no end.
double MediaAsset::DurationSeconds() const
{
    return m_File && m_Status == 2 ? m_Source.DurationSeconds() : -1.0;
}

std::vector<int> MediaAsset::AudioTrackIds() const
{
    std::vector<int> ids;
    // Ids count up from 2: three tracks give 2, 3 and 4.
    if (m_File && m_Status == 2)
        for (int i = 0; i < m_Source.audioTracks; ++i)
            ids.push_back(2 + i);
    return ids;
}

AudioSession& AudioSession::Shared()
{
    static AudioSession& session = *new AudioSession();
    return session;
}

bool AudioSession::SetActive(bool active)
{
    m_Active = active;
    // Counts each activating call, even if the session is already active.
    if (active)
        ++m_Activations;
    return true;
}

bool MediaPlayer::HasAllowsExternalPlayback()
{
    return CompareVersions(CurrentProfile().systemVersion, "6.0") >= 0;
}

bool MediaPlayer::HasAllowsAirPlayVideo()
{
    return CompareVersions(CurrentProfile().systemVersion, "5.0") >= 0;
}

// Only records the failure. The job queued by the constructor turns it into a status, so this must
// be called before that job runs.
void PlayerItem::Fail(MediaError error)
{
    m_Fails = true;
    m_Error = std::move(error);
}

PlayerItem::PlayerItem(std::shared_ptr<MediaAsset> asset)
    : m_Asset(std::move(asset)), m_Alive(std::make_shared<bool>(true))
{
    std::weak_ptr<bool> alive = m_Alive;
    // Deciding the status later on the queue gives the creator time to attach an observer or call
    // Fail. The weak flag expires with the item, and the job then does nothing.
    MainQueue::Get().Post([this, alive] {
        if (alive.expired())
            return;
        m_Status = m_Asset && m_Asset->IsPlayable() && !m_Fails ? 1 : 2;
        // An error given through Fail is kept; the general text fills in only when there is none.
        if (m_Status == 2 && m_Error.localizedDescription.empty())
            m_Error = {"The operation could not be completed", "The movie cannot be played."};
        if (m_StatusObserver)
            m_StatusObserver(m_Status);
    });
}

PlayerItem::~PlayerItem() = default;

// With initial set, the observer is called before this returns, possibly with the status from
// before the queued job decided it.
void PlayerItem::ObserveStatus(std::function<void(int)> observer, bool initial)
{
    m_StatusObserver = std::move(observer);
    if (initial && m_StatusObserver)
        m_StatusObserver(m_Status);
}

MediaPlayer::MediaPlayer() : m_Alive(std::make_shared<bool>(true))
{
    Players().push_back(this);
}

MediaPlayer::~MediaPlayer()
{
    auto& players = Players();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

// The rate is kept, so a player that is already running plays the new item from 0 at once. The
// item may be null, and the observer is then given null.
void MediaPlayer::ReplaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    m_Item = std::move(item);
    m_Base = 0.0;
    m_StartedAt = Clock::GetMonotonicSeconds();
    m_EndPosted = false;
    // Observers hear the change as it happens.
    if (m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

void MediaPlayer::ObserveCurrentItem(std::function<void(PlayerItem*)> observer, bool initial)
{
    m_ItemObserver = std::move(observer);
    if (initial && m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

void MediaPlayer::SetRate(float rate)
{
    // The time so far must be worked out under the old rate before the rate changes. After 4 s at
    // rate 1, the base becomes 4; 3 s more at rate 2 then give 4 + 3 * 2 = 10.
    m_Base = CurrentTime();
    m_StartedAt = Clock::GetMonotonicSeconds();
    m_Rate = rate;
    if (rate != 0.0f)
        m_EndPosted = false;
}

// Computed from the clock on demand, with no ticking state: base plus elapsed time times rate,
// held between 0 and the duration if that is known.
double MediaPlayer::CurrentTime() const
{
    double time = m_Base + (Clock::GetMonotonicSeconds() - m_StartedAt) * static_cast<double>(m_Rate);
    const double duration = m_Item ? m_Item->DurationSeconds() : -1.0;
    if (duration >= 0.0)
        time = std::min(time, duration);
    return std::max(time, 0.0);
}

void MediaPlayer::Seek(double seconds)
{
    // A position past the end is stored as given; CurrentTime limits it, and a running player is
    // then due for its end notification.
    m_Base = std::max(seconds, 0.0);
    m_StartedAt = Clock::GetMonotonicSeconds();
    m_EndPosted = false;
}

void MediaPlayer::PostEndIfDue()
{
    const double duration = m_Item ? m_Item->DurationSeconds() : -1.0;
    if (m_EndPosted || m_Rate == 0.0f || duration < 0.0 || CurrentTime() < duration)
        return;
    // Prevents a repeat on later passes until a seek, a new item or a non-zero SetRate clears it.
    m_EndPosted = true;
    // The address only identifies the sender; the closure does not follow it, so the item need not
    // outlive the queue.
    const void* item = m_Item.get();
    MainQueue::Get().Post([item] {
        Notification notification;
        notification.name = kPlayerItemDidPlayToEndNotification;
        notification.object = item;
        NotificationCenter::Default().Post(notification);
    });
}

void MediaPlayer::PostEndsOfAll()
{
    // A copy, so that changes to the list cannot upset the loop.
    std::vector<MediaPlayer*> players = Players();
    for (MediaPlayer* player : players)
        player->PostEndIfDue();
}

std::shared_ptr<AssetReader> AssetReader::Create(const std::shared_ptr<MediaAsset>& asset, std::string& error)
{
    if (!asset || !asset->HasVideoTrack())
    {
        error = "The asset has no video track";
        return nullptr;
    }
    auto reader = std::make_shared<AssetReader>();
    reader->m_Asset = asset;
    return reader;
}

bool AssetReader::StartReading()
{
    // The status moves from 0 (new) to 1 (reading) to 2 (ended), so a reader can be started once.
    if (m_Status != 0)
        return false;
    m_Status = 1;
    return true;
}

std::shared_ptr<SampleBuffer> AssetReader::CopyNextSampleBuffer()
{
    if (m_Status != 1)
        return nullptr;
    const MediaSource& source = m_Asset->Source();
    std::shared_ptr<PixelBuffer> frame = source.Frame(m_Next);
    // A null frame ends the reading, whether the index has passed the last frame or the picture
    // could not be loaded.
    if (!frame)
    {
        m_Status = 2;
        return nullptr;
    }
    auto sample = std::make_shared<SampleBuffer>();
    sample->imageBuffer = std::move(frame);
    // Frame 45 at 30 frames a second is stamped 1.5 s.
    sample->presentationSeconds = m_Next / source.fps;
    ++m_Next;
    return sample;
}

namespace
{
std::vector<MoviePlayer*>& MoviePlayers()
{
    static std::vector<MoviePlayer*>& players = *new std::vector<MoviePlayer*>();
    return players;
}
} // namespace

// Unlike MediaAsset, it reads a local movie right here, before the constructor returns, and keeps
// only its duration.
MoviePlayer::MoviePlayer(std::string url) : m_Url(std::move(url))
{
    if (m_Url.rfind("file://", 0) == 0)
    {
        MediaSource source;
        std::string error;
        if (LoadMediaSource(m_Url.substr(std::strlen("file://")), source, error))
            m_Duration = source.DurationSeconds();
        else
            m_Duration = 0.0; // nothing to play: it finishes at once
    }
    MoviePlayers().push_back(this);
}

MoviePlayer::~MoviePlayer()
{
    auto& players = MoviePlayers();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

void MoviePlayer::Play()
{
    if (m_Playing)
        return;
    m_Playing = true;
    // Counts real starts; calls made while already playing return earlier.
    ++m_Plays;
    m_StartedAt = Clock::GetMonotonicSeconds();
}

void MoviePlayer::Pause()
{
    if (!m_Playing)
        return;
    // Adds the finished stretch to the total: 3 s, a pause and 2 s more count as 5 s played.
    m_Played += Clock::GetMonotonicSeconds() - m_StartedAt;
    m_Playing = false;
}

void MoviePlayer::Stop()
{
    // Must come before the reset, as Pause adds the current stretch to the total; the other way
    // round that stretch would remain.
    Pause();
    m_Played = 0.0;
}

void MoviePlayer::PostDueFinishes()
{
    std::vector<MoviePlayer*> players = MoviePlayers();
    for (MoviePlayer* player : players)
    {
        // A negative duration means the end is unknown, so no finish is posted. A duration of 0 is
        // due on the first pass after Play.
        if (!player->m_Playing || player->m_FinishPosted || player->m_Duration < 0.0 ||
            player->m_Played + Clock::GetMonotonicSeconds() - player->m_StartedAt < player->m_Duration)
            continue;
        player->Pause();
        player->m_FinishPosted = true;
        const void* object = player;
        MainQueue::Get().Post([object] {
            Notification notification;
            notification.name = kMoviePlayerPlaybackDidFinishNotification;
            notification.object = object;
            NotificationCenter::Default().Post(notification);
        });
    }
}

MoviePlayerViewController::MoviePlayerViewController(const std::string& url)
    : m_Player(std::make_unique<MoviePlayer>(url))
{
}

// Does nothing if the view appears again while the movie is still playing.
void MoviePlayerViewController::viewDidAppear(bool)
{
    m_Player->Play();
}

void MoviePlayerViewController::UserDismiss()
{
    Notification notification;
    notification.name = kMoviePlayerDidExitFullscreenNotification;
    // The sender is the player and not this controller, so observers must filter by the player.
    notification.object = m_Player.get();
    NotificationCenter::Default().Post(notification);
}
} // namespace plat

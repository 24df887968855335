/*
 * Keeps the data-sheet and promotional-asset versions across runs in a small encrypted file.
 * Saving joins the two numbers with "_", encrypts the text and swaps the new file in by a rename.
 * Loading goes the other way and hands the decrypted text to ReadVersions, which fills the same
 * shared statics that saving reads from. A load should therefore come before the first save, or
 * the file is overwritten with whatever the statics hold.
 */
#include "game/online/GameStatus.h"

#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/base/Endpoints.h"
#include "game/base/Wire.h"
#include "objrt/exceptions.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The file's size is bounded: a version text is a few characters.
constexpr std::uintmax_t kMaxFileSize = 4096;

// The two parts are joined with no separator added, so the folder or the name must bring its own.
std::string FilePath()
{
    return objrt::ToUtf8(UlviBase::LocalPath::get_DataPath()) +
           objrt::ToUtf8(UlviBase::UlviBaseConstants::get_VersionInfoFileName());
}

// Text made only of white space gives an empty view. The result points into the caller's text and
// must not outlive it.
std::string_view Trim(std::string_view text)
{
    const char* space = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Accepts a whole 32-bit number with optional white space around it, and leaves the target
// untouched on failure: " +12 " gives 12, while "12a", an empty text or 2147483648 is refused.
bool ParseInt(std::string_view text, int32_t* value)
{
    text = Trim(text);
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    *value = parsed;
    return true;
}
}

// Reads "12_7_3" as 12 and 7. "12" or "12_x" sets only the data-sheet version, and "x_7" sets
// neither, because the first part must be read before the second is tried.
void GameStatus::ReadVersions(std::string_view text)
{
    text = Trim(text);
    size_t cut = text.find('_');
    int32_t value = 0;
    if (!ParseInt(text.substr(0, cut), &value))
        return;
    S().DataSheetVersion = value;
    if (cut == std::string_view::npos)
        return;
    std::string_view rest = text.substr(cut + 1);
    // Only the first two parts are read.
    if (!ParseInt(rest.substr(0, rest.find('_')), &value))
        return;
    S().PromoAssetsVersion = value;
}

void GameStatus::SaveVersionInfo()
{
    std::string folder = objrt::ToUtf8(UlviBase::LocalPath::get_DataPath());
    std::error_code error;
    // A failure here is not reported by itself; opening the file below then fails and logs the
    // error.
    std::filesystem::create_directories(folder, error);
    std::string plain = std::to_string(S().DataSheetVersion) + "_" + std::to_string(S().PromoAssetsVersion);
    std::string cipher = objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(String::NewUtf8(plain)));
    std::string path = FilePath();
    // The temporary file lies beside the target, so the rename stays in one folder and the earlier
    // file remains until the new one is written.
    std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << cipher;
        if (!out.good())
        {
            D::Error(String::NewUtf8("Unable to write " + temporary), false);
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        D::Error(String::NewUtf8("Unable to write " + path), false);
        std::filesystem::remove(temporary, error);
    }
}

void GameStatus::LoadVersionInfo()
{
    // On a first run there is no file, and the versions keep their current values.
    if (!UlviBase::UlviBaseUtilities::CheckForExists(UlviBase::LocalPath::get_DataPath(),
                                                      UlviBase::UlviBaseConstants::get_VersionInfoFileName()))
        return;
    std::string path = FilePath();
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return;
    Ref<String> plain = nullptr;
    // An oversized file is never read into memory; the text stays null and the file is removed
    // below like one that cannot be decrypted.
    if (size <= kMaxFileSize)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try
        {
            plain = VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(bytes));
        }
        catch (const objrt::ManagedException&)
        {
            plain = nullptr;
        }
    }
    // A file that does not decrypt (or is far too long to be one) is of no use.
    if (!plain || plain->Length() == 0)
    {
        // Removing the file lets the next load stop at the existence check, and the versions in
        // memory are not changed.
        std::filesystem::remove(path, error);
        return;
    }
    ReadVersions(objrt::ToUtf8(plain));
}
}

using namespace objrt::attrs;

// The registered names are plain text and separate from the C++ fields, so both must be kept in
// step by hand, including the spelling "ConnectingFacbook".
OBJRT_REGISTER(game::GameStatus, "", "GameStatus")
{
    using T = game::GameStatus;
    c.StaticField("LoadingScene", &T::Statics::LoadingScene, Public);
    c.StaticField("IdleInGame", &T::Statics::IdleInGame, Public);
    c.StaticField("ShowingPopup", &T::Statics::ShowingPopup, Public);
    c.StaticField("RatingApp", &T::Statics::RatingApp, Public);
    c.StaticField("InAppPurchasing", &T::Statics::InAppPurchasing, Public);
    c.StaticField("ConnectingFacbook", &T::Statics::ConnectingFacbook, Public);
    c.StaticField("ShowingInterstitial", &T::Statics::ShowingInterstitial, Public);
    c.StaticField("DataSheetVersion", &T::Statics::DataSheetVersion, Public);
    c.StaticField("PromoAssetsVersion", &T::Statics::PromoAssetsVersion, Public);
    c.StaticField("TargetDataSheetVersion", &T::Statics::TargetDataSheetVersion, Public);
    c.StaticField("TargetPromoAssetsVersion", &T::Statics::TargetPromoAssetsVersion, Public);
    c.StaticField("TargetLocalizationVersion", &T::Statics::TargetLocalizationVersion, Public);
    c.Method("SaveVersionInfo", &T::SaveVersionInfo, Public);
    c.Method("LoadVersionInfo", &T::LoadVersionInfo, Public);
}

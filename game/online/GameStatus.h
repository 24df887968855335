#pragma once
// The game's global flags of one run: a scene is loading, the player is idle in
// play, a popup is open, the rating prompt was asked for, a store purchase is in
// flight; and the versions of the data sheets and promotional assets, kept in the
// encrypted version-info file "versionInfo.sss" of the data folder as "<data>_<promo>".
#include "objrt/prelude.h"
#include "objrt/register.h"

#include <string_view>

namespace game
{
class GameStatus : public System::Object
{
    OBJRT_CLASS(GameStatus, System::Object)

public:
    struct Statics
    {
        objrt::Bool LoadingScene;
        objrt::Bool IdleInGame;
        objrt::Bool ShowingPopup;
        objrt::Bool RatingApp;
        objrt::Bool InAppPurchasing;
        objrt::Bool ConnectingFacbook;
        objrt::Bool ShowingInterstitial;
        int32_t DataSheetVersion;
        int32_t PromoAssetsVersion;
        int32_t TargetDataSheetVersion;
        int32_t TargetPromoAssetsVersion;
        int32_t TargetLocalizationVersion;
        static void Init(Statics& s) { s.IdleInGame = true; }
    };
    static Statics& S() { return objrt::StaticsOf<GameStatus>(); }
    static bool get_LoadingScene() { return S().LoadingScene; }
    static void set_LoadingScene(bool value) { S().LoadingScene = value; }
    static bool get_IdleInGame() { return S().IdleInGame; }
    static void set_IdleInGame(bool value) { S().IdleInGame = value; }
    // A popup of the stack is open; cleared when the stack becomes empty.
    static bool get_ShowingPopup() { return S().ShowingPopup; }
    static void set_ShowingPopup(bool value) { S().ShowingPopup = value; }
    static bool get_RatingApp() { return S().RatingApp; }
    static void set_RatingApp(bool value) { S().RatingApp = value; }
    static bool get_InAppPurchasing() { return S().InAppPurchasing; }
    static void set_InAppPurchasing(bool value) { S().InAppPurchasing = value; }
    static bool get_ConnectingFacbook() { return S().ConnectingFacbook; }
    static void set_ConnectingFacbook(bool value) { S().ConnectingFacbook = value; }
    static bool get_ShowingInterstitial() { return S().ShowingInterstitial; }
    static void set_ShowingInterstitial(bool value) { S().ShowingInterstitial = value; }
    static int32_t get_DataSheetVersion() { return S().DataSheetVersion; }
    static void set_DataSheetVersion(int32_t value) { S().DataSheetVersion = value; }
    static int32_t get_PromoAssetsVersion() { return S().PromoAssetsVersion; }
    static void set_PromoAssetsVersion(int32_t value) { S().PromoAssetsVersion = value; }
    static int32_t get_TargetDataSheetVersion() { return S().TargetDataSheetVersion; }
    static void set_TargetDataSheetVersion(int32_t value) { S().TargetDataSheetVersion = value; }
    static int32_t get_TargetPromoAssetsVersion() { return S().TargetPromoAssetsVersion; }
    static void set_TargetPromoAssetsVersion(int32_t value) { S().TargetPromoAssetsVersion = value; }
    static int32_t get_TargetLocalizationVersion() { return S().TargetLocalizationVersion; }
    static void set_TargetLocalizationVersion(int32_t value) { S().TargetLocalizationVersion = value; }

    // Writes the version-info file whole (a temporary file, then a rename), making
    // the data folder when needed.
    static void SaveVersionInfo();
    // Reads the version-info file into the two versions. A file that does not
    // decrypt is deleted; a text that does not read as "<int>_<int>" sets what it
    // reads up to its fault (the first number alone, or nothing).
    static void LoadVersionInfo();
    // The versions in a decrypted text: each part read is stored, the rest stays.
    static void ReadVersions(std::string_view text);
};
}

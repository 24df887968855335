#pragma once
// Opening a bundle from a downloaded web stream: recognising its files, registering
// them with the persistent manager as serialized files held in memory, finding (or
// making) the bundle object and checking that it was built against this player's
// scripts and engine classes.
#include <string>
#include <vector>

class AssetBundle;
class WebStream;
class WWW;
struct DirectoryEntry;

// The engine side of a script's "assetBundle" of a download: null while its data is not ready.
AssetBundle* OpenAssetBundleFromWWW(WWW& download);
// The bundle of the stream (the same object when it was opened before), or null after
// an error naming the bundle by `bundleName`.
AssetBundle* LoadAssetBundleFromStream(WebStream* stream, const std::string& bundleName, bool checkCompatibility);
AssetBundle* CreateAssetBundleForFiles(const std::string& bundleName, const std::vector<DirectoryEntry>& files,
                                       WebStream* stream, bool checkCompatibility);
// False with the reason in `error` when the bundle may not be used.
bool CheckAssetBundleCompatibility(AssetBundle& bundle, const std::string& bundleName, std::string& error);
// Whether the file names are those of a bundle.
bool IsAssetBundleFileList(const std::vector<DirectoryEntry>& files);

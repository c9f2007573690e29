#pragma once
// Assets that do not come with the page: the music layers, fetched from the
// server when the game preloads them. The page's packed assets list them in
// remote-assets.txt; a fetched file is kept in memory for the session.

#include <functional>
#include <string>

namespace qe {

// Where the named asset is kept once fetched; "" when it is not a remote one.
std::string remoteAssetPath(const std::string& name);
// Fetches the file for a path remoteAssetPath gave, unless it is here
// already; done runs later on the main thread (false: the fetch failed, and
// the file is still missing).
void fetchRemoteAsset(const std::string& path, std::function<void(bool ok)> done);

}  // namespace qe

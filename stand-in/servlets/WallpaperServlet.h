#pragma once

#include "stand-in/Server.h"

#include <string>

namespace standin {

// The wallpapers ("GetAdpicPaperSetUpList": pageIndex, pageSize; numRows is the whole count) with
// their pictures drawn on first request of a page (plain, ".s." thumbnail, ".l." large). The pages the
// me and more pages open are WebPagesServlet's.
class WallpaperServlet {
public:
    static constexpr int kDefaultCount = 40;
    // Replaces an earlier install, so a test can ask for another number of wallpapers (22, 40, 0).
    static void install(Server& server, int count = kDefaultCount);

    static std::string picturePath(int n);  // "files/wallpapers/wall-N.jpg"
    static std::string name(int n);
};

// The store lookup's answers, by what the application should make of them against its version.
class StoreLookupModes {
public:
    enum class Mode {
        Newer,     // a clearly newer version
        Same,      // the installed version
        Older,     // an older version
        Dotted,    // "1.10.0": newer by numbers, older as text against "1.6.1"
        Several,   // three entries, the last one newer
        Empty,     // no entries
        NoResults  // an object without "results"
    };
    static void install(Server& server, Mode mode, const std::string& installed = "1.6.1");
};

}  // namespace standin

#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"

#include <memory>
#include <string>

namespace standin {

// The literature servlet's start-up methods: the update notice ("updateAlert": journal and collection
// update counts of the day), the advertisements ("loadAdvert") and the launch-picture list
// ("GetAdpicPaperList"), whose pictures it draws into the data folder, each with its larger ".l."
// variant beside it.
class StartupServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog);

    static constexpr int kLaunchPictures = 3;
    static constexpr const char* kNoticeDate = "2014-05-20";
    // "files/launch/launch-N.png"; the larger variant is that path + ".l.png".
    static std::string launchPicturePath(int n);
};

}  // namespace standin

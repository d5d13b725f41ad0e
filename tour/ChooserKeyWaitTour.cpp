#include "tour/TourSteps.h"

#include "account/QDVDeviceSync.h"
#include "app/AppDelegate.h"
#include "app/Bexo_UITabBar.h"
#include "browse/NTHomeViewController.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/views/PullViewParts.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/testing/ViewQuery.h"

namespace paperlark {

namespace {

bool homeFailed() {
    return platform::ViewQuery::findTextContaining(NTDataService::kFailureMessage) &&
           !platform::ViewQuery::findTextContaining(pullparts::kLoadingText);
}

}  // namespace

void addChooserKeyWaitTour(ScreenTour& tour) {
    tour.add("first-start-chooser-keyless", [](TourDriver& d) {
        // A new reader's first start, on a phone the application was just installed on, while the device's
        // registration gets no answer: nobody logged in, no key, nothing chosen. The choice waits for the key
        // on the device; the home page waits for the registration under way, then says why, within the
        // registration's time.
        d.restartOnNewDevice();
        standinControl("m=setFailure&mode=hang&targetPath=/UserService/UserDataServlet&targetM=DeviceRegister");
        d.launch();
        d.advance(4);
        if (!d.waitUntil([&] {
                return std::dynamic_pointer_cast<NTSpecialtiesViewController>(d.window()->rootViewController()) !=
                       nullptr;
            })) {
            standinControl("m=clearFailures");
            standinControl("m=release");
            return d.missing("the first-run chooser");
        }
        // Its tiles drawn (the registration under way never ends by itself, so no waiting for it).
        d.waitForPictures();
        d.advance(1.5);
        d.tapText("妇产科");
        d.advance(0.3);
        d.tapText(NTSpecialtiesViewController::kSaveTitle);
        d.advance(1);
        d.snap("chooser-keyless-home-waiting", "首次启动：选择专科后，首页等待设备登记（设备尚无密钥）");
        const int quarters = static_cast<int>((QDVDeviceSync::kTimeoutSeconds + 1) * 4);
        for (int quarter = 0; quarter < quarters && !homeFailed(); ++quarter) d.advance(0.25);
        if (homeFailed()) {
            d.advance(0.25);
            d.snap("chooser-keyless-home-failed", "首次启动：设备登记超时，首页写明原因，可下拉重试");
        } else {
            d.missing("the first start's home page failure once the registration's time was over");
        }
        // The service answers again: the reader's pull registers at once, the choice goes first, then the
        // feed that follows it.
        standinControl("m=clearFailures");
        standinControl("m=release");
        d.waitUntil([] { return !Session::isRegisteringDevice(); });
        d.advance(1);
        auto home = std::dynamic_pointer_cast<NTHomeViewController>(d.tabTopScreen());
        if (!home || !home->leftTable()) return d.missing("the home page after the chooser");
        d.dragView(home->leftTable(), -150);
        d.waitForReplies();
        d.advance(2);
        d.waitForReplies();
        d.advance(1);
        d.snap("chooser-keyless-home-filled", "首次启动：服务恢复后下拉，专科先保存，首页按所选专科列出");
    });
}

}  // namespace paperlark

#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"

namespace paperlark {

// The launch pictures kept for the next start: Caches/"Picture"/<i>.png (re-encoded as PNG) and
// Caches/"iPicture"/<i>.plist (the list item as received).
class LaunchPictureStore {
public:
    static constexpr long kDownloaded = 0;
    static constexpr long kShipped = 999;

    struct Choice {
        std::shared_ptr<platform::Image> image;  // null when not even the shipped picture is there
        long nameID = kShipped;
    };
    // The stored picture 0 when it can be shown, else the shipped picture for the screen mode.
    static Choice choose();
    // choose() on a background thread, started early in the launch, which then decodes the picture
    // too: by the time the launch shows it, it is read and decoded. take() gives the choice, waiting
    // for it if need be (or chooses itself, should no thread have run).
    class PendingChoice {
    public:
        Choice take();

    private:
        friend class LaunchPictureStore;
        std::shared_future<Choice> chosen_;
    };
    static PendingChoice chooseInBackground();
    // Starts that choosing as soon as the sandbox is known, before the launch sets up the rest: the
    // launch's chooseInBackground() then takes this one when it is for the same sandbox and screen.
    // The program calls it first thing; the launch picture's decoding is what its first frame waits for.
    static void chooseAhead();
    // The stored item of a shown picture; null for the shipped one or a missing or damaged file.
    static platform::Json item(long nameID);

    // Fetches the pictures of a list reply (blocking; run on a thread of its own). The new set is put
    // together in temporary folders and replaces the stored set only when picture 0 arrived; the stored
    // set stays when its item 0 is the reply's item 0. Runs one at a time. Only http(s) addresses are
    // fetched. largeVariant asks for the ".l." pictures of the tall screen.
    static void downPic(const platform::Json& reply, bool largeVariant);

    static std::string pictureFolder();
    static std::string itemFolder();
    // "%@.l.%@": the address with ".l." and its path extension appended.
    static std::string largeVariantURL(const std::string& url);

private:
    static PendingChoice startChoosing(bool tall);
};

}  // namespace paperlark

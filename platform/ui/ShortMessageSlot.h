#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class View;

// Short messages take turns on the screen: one shows at a time, and a newer one waits until the ones
// before it have gone, so none covers another and each is shown for as long as it takes to read.
class ShortMessageSlot {
public:
    // How long text stays fully shown: by its length, never under kLeastSeconds.
    static double readingSeconds(const std::string& text);
    static constexpr double kLeastSeconds = 1.5;

    // message (saying text) asks for its turn: show runs now when no other message is on screen,
    // otherwise once the messages before it have gone. A message asking again while it is on screen
    // shows at once. False, and show never runs, when another message on screen or waiting says the
    // same text: it would only repeat it.
    static bool request(const std::shared_ptr<View>& message, const std::string& text, std::function<void()> show);
    // message has gone or will not show after all: the next one waiting takes its turn.
    static void release(const View* message);
    // The same from message's destructor: the next one takes its turn on the main loop's next pass, since
    // the view tree the message leaves may itself be coming down (showing a message adds it to a view).
    static void releaseGone(const View* message);
    // Whether message is waiting for its turn.
    static bool isWaiting(const View* message);
    // Forgets every waiting message (a new application's window).
    static void reset();
};

}  // namespace platform

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/Reader.h"

namespace paperlark {

// A request the service acts on: a write, a log-in, a registration, a vote, a save. Once sent, the
// service may have done it whatever becomes of the screen that sent it, so what its answer changes is
// the business of the store or the session it changes, not of that screen. The write holds itself (and
// what it is given to keep: the transport, the request object, its listener) among the writes under way
// until its answer:
// - the screen that sent it listens while it wants; leave() stops it listening and never cancels;
// - the answer is applied (the store or the session changes and announces it to every screen that shows
//   it) whether or not anybody still listens, and only then told to the sender, while it listens;
// - it carries the reader it was sent for (Reader): once that reader has gone (a log-out, another log-in)
//   its answer is neither applied nor told, whatever the service did.
//
//   auto write = ServiceWrite::begin();
//   write->keep(connection);
//   ... the answer: write->answered([&] { store.apply(reply); }, [&] { page.show(reply); });
//   ... the page is left: write->leave();
//
// Main thread.
class ServiceWrite : public std::enable_shared_from_this<ServiceWrite> {
public:
    static std::shared_ptr<ServiceWrite> begin();

    // Kept alive with the write until it ends.
    void keep(std::shared_ptr<const void> part);
    // The sender stops listening; the request goes on and its answer is still applied.
    void leave();
    bool isListened() const { return listened_ && !ended_; }
    bool isUnderWay() const { return !ended_; }
    // Whether its answer is still for the reader: the reader it was sent for is still the reader, or, for
    // a way in, nobody acted after it was sent to make the reader who is one now.
    bool isForTheReader() const;
    // The answer: apply runs while it is for the reader, then tell while the sender listens too; the
    // write ends.
    void answered(const std::function<void()>& apply, const std::function<void()>& tell = {});
    // The request never reached the service (it waited for a key and was replaced): nothing to apply.
    void abandon();

    // A way in (a log-in, a registration, an activation) sent with key: its accepted answer brings the
    // key that takes that one's place, and the service may stop knowing the old one as soon as it acts.
    void replaces(const std::string& key);
    // A way in: its accepted answer makes its sender the reader (tookOver), unless somebody acted later.
    void isAWayIn() { wayIn_ = true; }
    void tookOver() const { Reader::tookOver(ticket_); }
    bool replacesKey(const std::string& key) const { return replacedKey_ == key; }
    // done runs once no way in sent with key is under way any more (at once when none is), after what
    // their answers changed: a refusal of a key that a way in is replacing is judged by the key stored
    // then, not while the answer that replaces it is still on its way.
    static void afterKeyReplaced(const std::string& key, std::function<void()> done);
    // Whether a way in sent with key is under way: the service may already have retired key.
    static bool isReplacing(const std::string& key);

    // How many writes are under way.
    static std::size_t underWay();

private:
    ServiceWrite() = default;
    // Ends the write; what it kept is handed back, to go once the caller is done with it.
    std::vector<std::shared_ptr<const void>> end();
    // Those waiting for a key no way in under way replaces any more go on.
    static void serveKeyWaiters();

    bool listened_ = true;
    bool ended_ = false;
    std::vector<std::shared_ptr<const void>> kept_;
    std::optional<std::string> replacedKey_;
    Reader::Ticket ticket_ = Reader::ticket();
    bool wayIn_ = false;
};

}  // namespace paperlark

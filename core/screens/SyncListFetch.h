#pragma once

#include <functional>
#include <string>

#include "core/data/AppContext.h"
#include "core/net/SyncConnection.h"
#include "core/screens/ListSource.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark::SyncListFetch {

// What an answer of SyncConnection means for a list: the outcome of a parsed reply (null when the body
// was no JSON) and the short message of a transport error.
using JudgeReply = std::function<NTDataService::Outcome(const platform::Json& reply)>;
using ErrorText = std::function<std::string(const platform::NetError& error)>;
// The stored reply to show for the reply store's copy of the same query, or null to show none.
using StoredReply = std::function<platform::Json(const platform::Json& stored)>;

// A list source's request through SyncConnection (the host screens' request, with its own reply store)
// to address. Without storedReply the store's copy is not shown.
ListSource::Fetch make(std::string address, JudgeReply judge, ErrorText errorText, StoredReply storedReply = {});

// The same for a list whose request carries the login key: context's session adds it when the request
// is sent (a device without one has the request wait for it), and the stored reply is shown meanwhile,
// at once (storedReply hears null when the reply store has no copy, so that a list kept elsewhere can
// show). A list whose context has gone sends nothing.
// A request that cannot have the key (the device's registration brought none in its time) fails through
// errorText, the stored reply staying on show. escapedKey: the key goes percent-escaped, for parameters the
// caller escaped itself.
ListSource::Fetch keyed(const std::shared_ptr<AppContext>& context, std::string address, JudgeReply judge,
                        ErrorText errorText, StoredReply storedReply = {}, bool escapedKey = false);

// Sends the request through another's (a store's): ask gives it this request's answers, in the form of
// SyncConnection's, and returns what stops the wait. The page's parameters are not used.
using Ask = std::function<std::function<void()>(SyncAnswers answers)>;
// The same as make, through ask.
ListSource::Fetch through(Ask ask, JudgeReply judge, ErrorText errorText, StoredReply storedReply = {});

}  // namespace paperlark::SyncListFetch

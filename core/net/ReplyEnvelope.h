#pragma once

#include "platform/foundation/Json.h"

namespace paperlark {

// Whether a parsed reply reads as the services' envelope: an object whose "resultObj" is an object.
// Only such a reply (an acceptance or a refusal) may replace what an earlier reply left behind; a
// proxy page, a cut-off body or any other shape says nothing about the query.
bool isReplyEnvelope(const platform::Json& reply);

}  // namespace paperlark

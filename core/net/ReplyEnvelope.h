#pragma once

#include "platform/foundation/Json.h"

namespace paperlark {

// Whether a parsed reply reads as the services' envelope: an object whose "resultObj" is an object.
// Only such a reply (an acceptance or a refusal) may replace what an earlier reply left behind; a
// proxy page, a cut-off body or any other shape says nothing about the query.
bool isReplyEnvelope(const platform::Json& reply);

// Whether a parsed reply is an acceptance that carries its data: the envelope with "result" true and an
// "obj" that is a list or a dictionary. Only such a reply may replace a stored copy of the query's data;
// a refusal, an acceptance without data or with "obj" given as a bare text or number leaves it as it was.
bool isAcceptedWithData(const platform::Json& reply);

}  // namespace paperlark

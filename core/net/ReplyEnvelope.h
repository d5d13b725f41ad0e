#pragma once

#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// Whether a parsed reply reads as the services' envelope: an object whose "resultObj" is an object.
// Only such a reply (an acceptance or a refusal) may replace what an earlier reply left behind; a
// proxy page, a cut-off body or any other shape says nothing about the query.
bool isReplyEnvelope(const platform::Json& reply);

// What a method answers in "obj": a list (the list methods, the writes that answer the new list), a
// dictionary ("InitData"), or either (a method not known here).
enum class ReplyShape { List, Dictionary, ListOrDictionary };
ReplyShape replyShapeOf(const std::string& method);

// Whether a parsed reply is an acceptance that carries the method's data: the envelope with "result"
// true and an "obj" of the shape `method` answers (a dictionary never empty). Only such a reply may
// replace a stored copy of the query's data; a refusal, an acceptance without data, with "obj" given as
// a bare text or number, as an empty dictionary or as a dictionary where a list belongs leaves it as it
// was.
bool isAcceptedWithData(const platform::Json& reply, const std::string& method);

}  // namespace paperlark

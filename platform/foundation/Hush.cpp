#include "platform/foundation/Hush.h"

namespace platform {

namespace {
// Per thread: a scope opened on one thread says nothing about another's words.
thread_local int openScopes = 0;
}  // namespace

Hush::Scope::Scope() {
    ++openScopes;
}

Hush::Scope::~Scope() {
    --openScopes;
}

bool Hush::active() {
    return openScopes > 0;
}

}  // namespace platform

#pragma once

// Shared libraries loaded at the first call of one of their functions instead of at the program's
// start. Each function the program uses is defined here under the library's own name and forwards to
// the library's definition, looked up once; without the library it returns what the library returns
// on failure. The program then links the library's headers but not the library: a run that never
// calls it never pays for loading it and everything behind it.
//
// Used in one source file per library:
//   void* findSymbol(const char* name) { return platform::LazyLibrary::symbol(library(), name); }
//   PAPERLARK_FORWARD(findSymbol, int, lib_open, (const char* path), (path), -1)

#include <dlfcn.h>

#include <initializer_list>

namespace platform::LazyLibrary {

// The first of the names that loads, or nullptr. Its functions are bound at their first call (not
// all at loading, with everything it brings). RTLD_LOCAL: the library's symbols stay out of the
// global scope, so they never stand in for the forwarding functions' own names.
inline void* open(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (void* handle = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL)) return handle;
    }
    return nullptr;
}

// The symbol from the first library that has it (the libraries it depends on are searched too).
inline void* symbol(std::initializer_list<void*> handles, const char* name) {
    for (void* handle : handles) {
        if (!handle) continue;
        if (void* found = ::dlsym(handle, name)) return found;
    }
    return nullptr;
}

}  // namespace platform::LazyLibrary

// A function of the library under its own name: `find` is a `void* (const char*)` that looks a name up;
// `failed` is the result without the library.
#define PAPERLARK_FORWARD(find, result, name, parameters, arguments, failed)      \
    extern "C" result name parameters {                                           \
        static auto* const real = reinterpret_cast<decltype(&name)>(find(#name)); \
        if (!real) return failed;                                                 \
        return real arguments;                                                    \
    }
#define PAPERLARK_FORWARD_VOID(find, name, parameters, arguments)                 \
    extern "C" void name parameters {                                             \
        static auto* const real = reinterpret_cast<decltype(&name)>(find(#name)); \
        if (real) real arguments;                                                 \
    }

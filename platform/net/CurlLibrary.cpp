// The libcurl functions the transfers use, loaded from the library at their first call (on a transfer
// thread): the program's start no longer loads libcurl and the two dozen libraries behind it (TLS,
// Kerberos, LDAP, SSH, HTTP/2), which was a large share of the time before the first frame. Without
// the library every call fails the way libcurl reports failure, which a transfer reports as an error.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "platform/foundation/LazyLibrary.h"

namespace {

void* findSymbol(const char* name) {
    static void* const library = platform::LazyLibrary::open({"libcurl.so.4", "libcurl.so"});
    return platform::LazyLibrary::symbol({library}, name);
}

}  // namespace

#define PAPERLARK_CURL_FORWARD(result, name, parameters, arguments, failed) \
    PAPERLARK_FORWARD(findSymbol, result, name, parameters, arguments, failed)
#define PAPERLARK_CURL_FORWARD_VOID(name, parameters, arguments) \
    PAPERLARK_FORWARD_VOID(findSymbol, name, parameters, arguments)

PAPERLARK_CURL_FORWARD(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
PAPERLARK_CURL_FORWARD(CURL*, curl_easy_init, (void), (), nullptr)
PAPERLARK_CURL_FORWARD_VOID(curl_easy_cleanup, (CURL * handle), (handle))
PAPERLARK_CURL_FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code), "the network library cannot be loaded")
PAPERLARK_CURL_FORWARD(CURLM*, curl_multi_init, (void), (), nullptr)
PAPERLARK_CURL_FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_INTERNAL_ERROR)
PAPERLARK_CURL_FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* handle), (multi, handle),
                       CURLM_INTERNAL_ERROR)
PAPERLARK_CURL_FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* handle), (multi, handle),
                       CURLM_INTERNAL_ERROR)
PAPERLARK_CURL_FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running),
                       CURLM_INTERNAL_ERROR)
PAPERLARK_CURL_FORWARD(CURLMcode, curl_multi_poll,
                       (CURLM * multi, struct curl_waitfd* extra, unsigned int count, int timeoutMs, int* ready),
                       (multi, extra, count, timeoutMs, ready), CURLM_INTERNAL_ERROR)
PAPERLARK_CURL_FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left), nullptr)
PAPERLARK_CURL_FORWARD(struct curl_slist*, curl_slist_append, (struct curl_slist * list, const char* text),
                       (list, text), nullptr)
PAPERLARK_CURL_FORWARD_VOID(curl_slist_free_all, (struct curl_slist * list), (list))

// The two functions with a variable argument pass their one value on with the type the option's
// number gives (as libcurl reads it): a long, a curl_off_t, or a pointer (data, text, list, function).
extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    static auto* const real = reinterpret_cast<decltype(&curl_easy_setopt)>(findSymbol("curl_easy_setopt"));
    if (!real) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(handle, option, va_arg(arguments, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = real(handle, option, va_arg(arguments, curl_off_t));
    else
        result = real(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

// Every kind of information is written through a pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    static auto* const real = reinterpret_cast<decltype(&curl_easy_getinfo)>(findSymbol("curl_easy_getinfo"));
    if (!real) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    const CURLcode result = real(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

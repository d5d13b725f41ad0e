/*
 * Runs one HTTP request to its end on the calling thread and turns libcurl's outcome into a
 * NetError or nothing. perform sets up an easy handle and drives it through a multi handle; from
 * inside that loop libcurl calls onHeader, onBody and onProgress, which share one Context on
 * perform's stack. Headers gather there and go to the response handler just before the first body
 * bytes, or after the loop when there was no body. The flags the callbacks leave in Context are
 * read before libcurl's own result, because they say why the transfer was stopped.
 */
#include "platform/net/CurlTransfer.h"

#include <curl/curl.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

namespace {

// Transfers may start on several threads at once; call_once lets one run the global set-up while
// the others wait, so perform makes no handle before it is over.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

NetError errorFor(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return NetError::make(NetError::UnsupportedURL);
        case CURLE_URL_MALFORMAT:
            return NetError::make(NetError::BadURL);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NetError::make(NetError::CannotFindHost);
        case CURLE_COULDNT_CONNECT:
            return NetError::make(NetError::CannotConnectToHost);
        case CURLE_OPERATION_TIMEDOUT:
            return NetError::make(NetError::TimedOut);
        case CURLE_TOO_MANY_REDIRECTS:
            return NetError::make(NetError::HTTPTooManyRedirects);
        case CURLE_BAD_CONTENT_ENCODING:
            return NetError::make(NetError::CannotDecodeContentData);
        case CURLE_WEIRD_SERVER_REPLY:
            return NetError::make(NetError::BadServerResponse);
        // What libcurl reports when onProgress returns non-zero or a header or body callback
        // refuses its bytes.
        case CURLE_ABORTED_BY_CALLBACK:
        case CURLE_WRITE_ERROR:
            return NetError::make(NetError::Cancelled);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return NetError::make(NetError::SecureConnectionFailed);
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return NetError::make(NetError::NetworkConnectionLost);
        default:
            return NetError::make(NetError::Unknown);
    }
}

// Example: in "  a b\r\n" first is 2 and last is 4, so 3 characters remain, "a b". Blanks alone
// give an empty string, by which onHeader knows the end of a header block.
std::string trim(const std::string& s) {
    auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// State the curl callbacks see.
struct Context {
    CURL* easy = nullptr;
    const CurlTransfer::Handlers* handlers = nullptr;
    URLResponse head;  // headers of the latest response block
    bool delivered = false;
    bool stoppedByHandler = false;
    bool loweredScheme = false;  // a redirect from https to plain http was refused

    // Does its work once per transfer, whoever asks first: onBody at the first bytes or perform at
    // the end. Status, length and address are read this late so that they belong to the answer
    // after the redirects.
    void deliverResponse() {
        if (delivered) return;
        delivered = true;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        head.statusCode = static_cast<int>(status);
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        head.expectedContentLength = length;
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective) head.url = effective;
        if (handlers->response) handlers->response(head);
    }
};

// Only text is lowered, so prefix must be written in lower case.
bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// At the end of a redirect's headers: whether following it would leave https for plain http. A relative
// or scheme-relative location keeps the scheme.
bool lowersScheme(const Context& ctx) {
    long status = 0;
    curl_easy_getinfo(ctx.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 300 || status >= 400) return false;
    char* current = nullptr;
    curl_easy_getinfo(ctx.easy, CURLINFO_EFFECTIVE_URL, &current);
    if (!current || !startsWithIgnoringCase(current, "https:")) return false;
    // The size test turns the prefix match into an exact one. With status 302 on an https address,
    // a Location that starts with "http:" gives true, while "/next" gives false.
    for (const auto& [name, value] : ctx.head.headers)
        if (startsWithIgnoringCase(name, "location") && name.size() == 8) return startsWithIgnoringCase(value, "http:");
    return false;
}

// libcurl passes one header line per call, not null-terminated, so its length is size * count.
// Returning any other number makes libcurl end the transfer with a write error.
size_t onHeader(char* buffer, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<Context*>(user);
    std::string line(buffer, size * count);
    // The blank line closes the block: a Location header has been stored by now, and libcurl has
    // not followed it yet.
    if (trim(line).empty() && lowersScheme(*ctx)) {
        ctx->loweredScheme = true;
        return 0;  // stops the transfer before the plain request goes out
    }
    if (line.rfind("HTTP/", 0) == 0) {
        ctx->head.headers.clear();  // a new response block (after a redirect or 100 Continue)
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
        ctx->head.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return size * count;
}

// Bodies of redirects that libcurl follows do not come here, so the first call belongs to the
// final answer and is the moment to deliver the response.
size_t onBody(char* buffer, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<Context*>(user);
    ctx->deliverResponse();
    if (ctx->handlers->data && !ctx->handlers->data(buffer, size * count)) {
        ctx->stoppedByHandler = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return size * count;
}

// Lets a stop request through while curl_multi_perform is still busy, when the loop in perform
// cannot ask; non-zero ends the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* ctx = static_cast<Context*>(user);
    if (ctx->handlers->shouldAbort && ctx->handlers->shouldAbort()) {
        ctx->stoppedByHandler = true;
        return 1;
    }
    return 0;
}

struct EasyDeleter {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

long millis(double seconds) {
    return static_cast<long>(seconds * 1000.0);
}

std::mutex& trustedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& trustedForTesting() {
    static std::string pem;
    return pem;
}

}  // namespace

void CurlTransfer::setTrustedCertificatesForTesting(std::string pem) {
    std::lock_guard lock(trustedMutex());
    trustedForTesting() = std::move(pem);
}

std::optional<NetError> CurlTransfer::perform(const URLRequest& request, const Handlers& handlers,
                                              const Limits& limits) {
    if (!isFetchableURL(request.url)) return NetError::make(NetError::UnsupportedURL);
    initCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) return NetError::make(NetError::Unknown);

    Context ctx;
    ctx.easy = easy.get();
    ctx.handlers = &handlers;

    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for timeouts, which do not mix with transfers on several
    // threads. The L matters in the numeric options: the value passes through a variable argument
    // list and is read back as a long.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never lowers the scheme: from https only to https (checked again at every step of a
    // chain that began on http, see lowersScheme).
    const bool secure = startsWithIgnoringCase(request.url, "https:");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &ctx);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &ctx);
    // Progress calls are off by default; without this line onProgress would not run.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    std::string trusted;
    {
        std::lock_guard lock(trustedMutex());
        trusted = trustedForTesting();
    }
    if (!trusted.empty()) {
        curl_blob blob{trusted.data(), trusted.size(), CURL_BLOB_COPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (limits.connectSeconds > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(limits.connectSeconds));
    if (limits.totalSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(limits.totalSeconds));
    if (limits.stallSeconds > 0) {
        // Less than 1 byte a second for this many whole seconds (2.6 is rounded to 3) ends the
        // transfer as timed out.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::lround(limits.stallSeconds));
    }

    if (request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes; without it
        // libcurl would measure the text and cut a body at its first zero byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    } else if (request.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        }
    }

    std::unique_ptr<curl_slist, ListDeleter> headerList;
    // A name with nothing after the colon removes libcurl's own header, so a large body goes out
    // without first waiting for the server's "100 Continue".
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    for (const auto& [name, value] : request.headers) {
        // Header lines may not carry line breaks taken from outside text.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            continue;
        list = curl_slist_append(list, (name + ": ").append(value).c_str());
    }
    // libcurl keeps this pointer and does not copy the list, so headerList has to live until the
    // transfer is over.
    headerList.reset(list);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);

    // The multi interface lets the abort flag be seen within a short real-time slice.
    curl_multi_add_handle(multi.get(), e);
    int running = 1;
    CURLcode result = CURLE_OK;
    bool aborted = false;
    while (running) {
        if (handlers.shouldAbort && handlers.shouldAbort()) {
            aborted = true;
            break;
        }
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (!running) break;
        // Sleeps until a socket is ready but at most 50 ms, so shouldAbort is asked about 20 times
        // a second even when the network is silent.
        curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
    }
    // curl_multi_perform only tells whether driving the handles worked; the transfer's own result
    // comes as a DONE message.
    if (!aborted && result == CURLE_OK) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) result = msg->data.result;
    }
    curl_multi_remove_handle(multi.get(), e);

    // The order matters: a redirect refused in onHeader reaches result as a write error, which
    // errorFor would turn into Cancelled.
    if (ctx.loweredScheme) return NetError::make(NetError::UnsupportedURL);
    if (aborted || ctx.stoppedByHandler) return NetError::make(NetError::Cancelled);
    if (result != CURLE_OK) return errorFor(result);
    ctx.deliverResponse();  // an answer without a body
    return std::nullopt;
}

}  // namespace platform

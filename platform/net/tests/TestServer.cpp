/*
 * Sets up the routes of a loopback HTTP server, each of which plays one kind of answer: an echo, a
 * late reply, a broken body, compressed text, redirects, files and errors. Handlers first record
 * the request, so a test can ask afterwards what arrived, and then fill in the response. They
 * share the mutex, the release flag and the map of Range headers with the test's thread. The
 * routes are registered before start(), and the destructor stops the server before that shared
 * state goes.
 */
#include "TestServer.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>

namespace {

std::string gzip(const std::string& text) {
    z_stream zs{};
    // 15 is the largest window, and the added 16 tells zlib to write a gzip wrapper instead of its
    // own.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The bound plus 64 spare bytes for the gzip wrapper leaves room for the whole result, so one
    // deflate call with Z_FINISH is enough.
    std::string out(compressBound(text.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace

const std::string& TestServer::fileBody() {
    static const std::string body = [] {
        std::string s;
        // The number in each block makes the places in the file differ, so a range taken from the
        // wrong offset shows up. The last block is kept whole, so the size ends a little above
        // 200000.
        for (int i = 0; s.size() < 200000; ++i) s += "block " + std::to_string(i) + ";";
        return s;
    }();
    return body;
}

const std::string& TestServer::gzipText() {
    // 5000 letters and 11 bytes of UTF-8 tail make 5011 bytes, which compress to far fewer: a
    // client that mixes up the sent and the decoded length is caught.
    static const std::string text = std::string(5000, 'z') + " 中文 end";
    return text;
}

TestServer::TestServer() {
    using httplib::Request;
    using httplib::Response;

    // Echoes the request as JSON. Values go in unescaped, so tests should send no quotes or
    // backslashes. The "m" parameter is found in the query as well as in a form body.
    auto json = [this](const Request& req, Response& res) {
        record(req);
        std::string reply = "{\"method\":\"" + req.method + "\",\"body\":\"" + req.body + "\",\"contentType\":\"" +
                            req.get_header_value("Content-Type") + "\",\"m\":\"" + req.get_param_value("m") + "\"}";
        res.set_content(reply, "application/octet-stream");
    };
    server_.Get("/json", json);
    server_.Post("/json", json);

    server_.Get("/slow", [this](const Request& req, Response& res) {
        record(req);
        std::unique_lock lock(mutex_);
        // The wait gives up the mutex, so other requests can still be recorded meanwhile. Without
        // a release the reply goes out after 30 real seconds.
        released_.wait_for(lock, std::chrono::seconds(30), [&] { return slowReleased_; });
        res.set_content("late", "text/plain");
    });

    server_.Get("/drop", [this](const Request& req, Response& res) {
        record(req);
        // Promises 1000 bytes but sends 10, so the client can tell that the body was cut short.
        res.set_content_provider(1000, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            return false;  // closes the connection mid-body
        });
    });

    server_.Get("/gzip", [this](const Request& req, Response& res) {
        record(req);
        res.set_header("Content-Encoding", "gzip");
        res.set_content(gzip(gzipText()), "application/octet-stream");
    });

    server_.Get(R"(/redirect/(\d+))", [this](const Request& req, Response& res) {
        record(req);
        int left = std::stoi(req.matches[1]);
        // Counts down to 0 and then goes to /json: /redirect/3 takes four redirects in all,
        // /redirect/12 takes thirteen.
        res.set_redirect(left > 0 ? "/redirect/" + std::to_string(left - 1) : "/json");
    });
    server_.Get("/redirect-ftp", [this](const Request& req, Response& res) {
        record(req);
        res.set_redirect("ftp://127.0.0.1:" + std::to_string(port_) + "/x");
    });
    server_.Get("/redirect-to", [this](const Request& req, Response& res) {
        record(req);
        res.set_redirect(req.get_param_value("target"));
    });
    server_.Get("/redirect-file", [this](const Request& req, Response& res) {
        record(req);
        res.set_redirect("file:///etc/hostname");
    });

    server_.Get("/file", [this](const Request& req, Response& res) {
        record(req);
        // The library answers a Range header itself: 206 with Content-Range, or 416 past the end.
        res.set_content(fileBody(), "application/octet-stream");
    });
    server_.Get("/file-norange", [this](const Request& req, Response& res) {
        record(req);
        // Plays a server without Range support: the library must not answer the Range either.
        const_cast<Request&>(req).ranges.clear();
        res.set_content(fileBody(), "application/octet-stream");
    });

    server_.Get("/error500", [this](const Request& req, Response& res) {
        record(req);
        res.status = 500;
        res.set_content("{\"resultObj\":{\"result\":false,\"reason\":\"boom\"}}", "application/octet-stream");
    });
    server_.Get(R"(/image/(\w+)\.png)", [this](const Request& req, Response& res) {
        record(req);
        res.set_content("PNG:" + std::string(req.matches[1]), "image/png");
    });

    start();
}

TestServer::~TestServer() {
    // Stopped here and not left to the base class, because the handlers write to ranges_, which is
    // destroyed before the base destructor runs.
    stop();
}

void TestServer::record(const httplib::Request& req) {
    LoopbackServer::record(req.path);
    std::lock_guard lock(mutex_);
    // Keeps just the latest request for each path; one without a Range header overwrites an
    // earlier range with empty text.
    ranges_[req.path] = req.get_header_value("Range");
}

std::string TestServer::lastRange(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = ranges_.find(path);
    return it == ranges_.end() ? std::string() : it->second;
}

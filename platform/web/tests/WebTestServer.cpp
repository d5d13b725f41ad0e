/*
 * Sets up the routes of a loopback HTTP server: small pages, pictures, a redirect and a reply that
 * can be held back. The constructor registers them before it calls start(), and each handler
 * records its path before it answers, which lets tests count fetches. Handlers run while a test is
 * going on, so they own copies of what they send.
 */
#include "WebTestServer.h"

#include "platform/ui/tests/PngBytes.h"

#include <cairo.h>

namespace {

// The first link is a block 100 px high at the very top, a target that taps can hit by position.
// The script would change the title if scripts ran.
const char* kPage1 = R"(<html><head><title>第一页</title></head>
<body style="margin:0"><a href="/page2" style="display:block;height:100px">下一页</a>
<p>你好，医生</p><a href="objc://qdv,example.com">桥</a> <a href="#part">本页</a>
<script>document.title = "changed";</script></body></html>)";

const char* kPage2 = R"(<html><head><title>第二页</title></head><body><p>第二页内容</p>
<a href="page3?x=1">再下一页</a></body></html>)";

const char* kPage3 = "<html><head><title>第三页</title></head><body>三</body></html>";

// cairo hands the PNG over in pieces, so each is appended to the string behind closure.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string WebTestServer::pictureBytes() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(s, append, &png);
    cairo_surface_destroy(s);
    return png;
}

WebTestServer::WebTestServer() {
    // Body and type are captured by value because the handler outlives this constructor call. A
    // std::string also carries the zero bytes of a PNG, where a C string would end.
    auto page = [this](const char* path, std::string body, std::string type = "text/html; charset=utf-8") {
        server_.Get(path, [this, body, type](const httplib::Request& req, httplib::Response& res) {
            record(req.path);
            res.set_content(body, type);
        });
    };
    page("/page1", kPage1);
    page("/page2", kPage2);
    page("/page3", kPage3);
    page("/plain", "a < b & 中文", "text/plain; charset=utf-8");
    // "中文" in GB18030.
    page("/gbk", "<html><body>\xD6\xD0\xCE\xC4</body></html>", "text/html; charset=gbk");
    page("/pic.png", pictureBytes(), "image/png");
    page("/big.png", pngtest::grey(3000, 2000), "image/png");
    page("/big-picture-page",
         "<html><body style=\"margin:0\"><img src=\"big.png\" style=\"display:block\"></body></html>");
    page("/wide", "<html><body style=\"margin:0\"><div style=\"width:640px;height:100px\">宽</div></body></html>");
    page("/picture-page", "<html><body style=\"margin:0\"><img src=\"pic.png\" style=\"display:block\"></body></html>");
    page("/colored",
         "<html><body style=\"margin:0;background-color:#ff0000\">"
         "<div style=\"width:50px;height:50px;background-color:#00ff00\"></div></body></html>");
    server_.Get("/redirect", [this](const httplib::Request& req, httplib::Response& res) {
        record(req.path);
        res.set_redirect("/dir/page2");
    });
    // The body of /page2 in another directory: its link "page3?x=1" leads to /dir/page3 from here
    // and to /page3 from there.
    page("/dir/page2", kPage2);
    server_.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
        // Recorded before the wait, so a test can see that the request has arrived while its reply
        // is still held.
        record(req.path);
        std::unique_lock lock(mutex_);
        // The condition is checked first, so a request that comes after the release is answered at
        // once.
        released_.wait(lock, [this] { return slowReleased_; });
        res.set_content("<html><body>慢</body></html>", "text/html");
    });
    start();
}

WebTestServer::~WebTestServer() {
    stop();
}

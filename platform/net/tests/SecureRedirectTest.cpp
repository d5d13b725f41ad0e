// Redirects met on a secure connection: followed to another https address, never down to plain http,
// whether the transfer began on https or reached it through an earlier redirect.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "NetTestSupport.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/URLConnection.h"

using namespace platform;

namespace {

// The three deleters let unique_ptr release OpenSSL objects through their own free functions.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// A self-signed certificate for 127.0.0.1, made afresh for the test run.
struct LoopbackIdentity {
    std::unique_ptr<EVP_PKEY, KeyFree> key;
    std::unique_ptr<X509, CertificateFree> certificate;
    // The certificate alone, without the key, in the text form handed to the transfers as trusted.
    std::string pem;

    LoopbackIdentity() {
        key.reset(EVP_EC_gen("P-256"));
        certificate.reset(X509_new());
        X509* c = certificate.get();
        // The field counts from zero, so 2 means X.509 version 3, the version that allows
        // extensions.
        X509_set_version(c, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
        // Valid from an hour ago until 24 hours ahead, so a small clock difference does not
        // matter.
        X509_gmtime_adj(X509_getm_notBefore(c), -3600);
        X509_gmtime_adj(X509_getm_notAfter(c), 3600L * 24);
        X509_NAME* name = X509_get_subject_name(c);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate requires.
        X509_set_issuer_name(c, name);
        X509_set_pubkey(c, key.get());
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, c, c, nullptr, nullptr, 0);
        // An address given as an IP is matched against the IP entry of the alternative names, and
        // CA:TRUE marks the certificate as one that can act as its own trust root.
        for (auto [nid, value] :
             {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            X509_add_ext(c, extension, -1);
            // X509_add_ext stores a copy, so this one still has to be freed here.
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers the names, dates, key and extensions set
        // above.
        X509_sign(c, key.get(), EVP_sha256());
        std::unique_ptr<BIO, BioFree> out(BIO_new(BIO_s_mem()));
        PEM_write_bio_X509(out.get(), c);
        char* data = nullptr;
        // Points data into the BIO's own memory, so the bytes are copied into pem before the BIO
        // is freed.
        const long size = BIO_get_mem_data(out.get(), &data);
        pem.assign(data, static_cast<std::size_t>(size));
    }
};

// An https server on 127.0.0.1 whose answers redirect: /to-http to the plain server's /json, /to-https to
// its own /json, /json a small answer.
class SecureServer {
public:
    SecureServer(const LoopbackIdentity& identity, const std::string& plainTarget)
        : server_(identity.certificate.get(), identity.key.get()) {
        // The target is captured by value, as the handler runs later on the server's thread, after
        // the constructor's argument may be gone.
        server_.Get("/to-http",
                    [plainTarget](const httplib::Request&, httplib::Response& res) { res.set_redirect(plainTarget); });
        // A path without scheme or host stays on this server, and so on https.
        server_.Get("/to-https", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/json"); });
        server_.Get("/json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"secure\":true}", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~SecureServer() {
        // The accept loop has to end before the join can return, and destroying a thread that is
        // still joinable would terminate the process.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    SecureServer(const SecureServer&) = delete;
    SecureServer& operator=(const SecureServer&) = delete;

    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
};

class SecureRedirectTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Makes the transfers accept this run's certificate, without which each secure request
        // would fail before any redirect was met.
        CurlTransfer::setTrustedCertificatesForTesting(identity.pem);
    }
    void TearDown() override {
        // The base teardown waits for the workers first, so the trusted certificate is not taken
        // away under a running transfer.
        NetTest::TearDown();
        CurlTransfer::setTrustedCertificatesForTesting({});
    }
    LoopbackIdentity identity;
};

}  // namespace

TEST_F(SecureRedirectTest, ARedirectFromHttpsToHttpIsRefusedBeforeThePlainRequest) {
    SecureServer secure(identity, server.url("/json"));
    // The secure server is reached and its own redirects are followed.
    auto followed = URLConnection::sendSynchronous(URLRequest::requestWithURL(secure.url("/to-https")));
    // Proves that the certificate is accepted and that https to https is followed, so the refusals
    // below can't be put down to a failed handshake.
    ASSERT_FALSE(followed.error) << followed.error->description;
    EXPECT_EQ(followed.body, "{\"secure\":true}");

    struct Case {
        std::string start;
        const char* why;
    } cases[] = {
        {secure.url("/to-http"), "begun on https"},
        // A plain start that was moved up to https may not be moved down again.
        {server.url("/redirect-to?target=" + secure.url("/to-http")), "moved up to https first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Hits add up over the whole test, so each case compares with the count just before its
        // own request.
        const int before = server.hits("/json");
        auto refused = URLConnection::sendSynchronous(URLRequest::requestWithURL(c.start));
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code, NetError::UnsupportedURL);
        // The redirect answer's own body must not be passed on as a result.
        EXPECT_TRUE(refused.body.empty());
        EXPECT_EQ(server.hits("/json"), before) << "the plain address was asked";
    }
    // Shows that the second case really passed through the plain server's redirect, so its refusal
    // came at the later step down from https.
    EXPECT_EQ(server.hits("/redirect-to"), 1);
}

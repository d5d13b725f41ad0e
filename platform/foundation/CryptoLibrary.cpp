// The libcrypto functions the digests, the cipher and Base64 use, loaded from the library at their
// first call: a start that reads no stored login nor signs a request before its first frame does not
// load and relocate the library's several thousand symbols. Without the library every call fails as
// libcrypto reports failure, which the callers report as an empty digest or a failed cipher.
#include <openssl/evp.h>

#include "platform/foundation/LazyLibrary.h"

namespace {

void* findSymbol(const char* name) {
    static void* const library = platform::LazyLibrary::open({"libcrypto.so.3", "libcrypto.so"});
    return platform::LazyLibrary::symbol({library}, name);
}

}  // namespace

#define PAPERLARK_CRYPTO_FORWARD(result, name, parameters, arguments, failed) \
    PAPERLARK_FORWARD(findSymbol, result, name, parameters, arguments, failed)

PAPERLARK_CRYPTO_FORWARD(const EVP_MD*, EVP_md5, (void), (), nullptr)
PAPERLARK_CRYPTO_FORWARD(const EVP_MD*, EVP_sha1, (void), (), nullptr)
PAPERLARK_CRYPTO_FORWARD(const EVP_MD*, EVP_sha256, (void), (), nullptr)
PAPERLARK_CRYPTO_FORWARD(int, EVP_Digest,
                         (const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
                          ENGINE* impl),
                         (data, count, md, size, type, impl), 0)
PAPERLARK_CRYPTO_FORWARD(const EVP_CIPHER*, EVP_aes_256_ecb, (void), (), nullptr)
PAPERLARK_CRYPTO_FORWARD(EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), (), nullptr)
PAPERLARK_FORWARD_VOID(findSymbol, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * context), (context))
PAPERLARK_CRYPTO_FORWARD(int, EVP_CipherInit_ex,
                         (EVP_CIPHER_CTX * context, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                          const unsigned char* iv, int encrypt),
                         (context, cipher, impl, key, iv, encrypt), 0)
PAPERLARK_CRYPTO_FORWARD(int, EVP_CipherUpdate,
                         (EVP_CIPHER_CTX * context, unsigned char* out, int* written, const unsigned char* in,
                          int length),
                         (context, out, written, in, length), 0)
PAPERLARK_CRYPTO_FORWARD(int, EVP_CipherFinal_ex, (EVP_CIPHER_CTX * context, unsigned char* out, int* written),
                         (context, out, written), 0)
PAPERLARK_CRYPTO_FORWARD(int, EVP_EncodeBlock, (unsigned char* to, const unsigned char* from, int length),
                         (to, from, length), 0)

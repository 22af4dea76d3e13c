#include "AppUpdate_Firma.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace AppUpdate {
namespace {

struct TLiberaClave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct TLiberaCtx {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using TClave = std::unique_ptr<EVP_PKEY, TLiberaClave>;
using TCtx = std::unique_ptr<EVP_MD_CTX, TLiberaCtx>;

TClave LeerClavePem(const std::string& pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    if (!bio) return {};
    TClave k(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!k || !EVP_PKEY_is_a(k.get(), "EC")) return {};
    char curva[64] = {};
    size_t n = 0;
    if (EVP_PKEY_get_utf8_string_param(k.get(), OSSL_PKEY_PARAM_GROUP_NAME, curva, sizeof curva,
                                       &n) != 1 ||
        std::strcmp(curva, "prime256v1") != 0)
        return {};
    return k;
}

}  // namespace

struct TVerificador::TClaves {
    std::vector<TClave> Lista;
};

TVerificador::TVerificador(const std::vector<std::string>& ClavesPem)
    : claves_(std::make_unique<TClaves>()) {
    for (const auto& pem : ClavesPem)
        if (TClave k = LeerClavePem(pem)) claves_->Lista.push_back(std::move(k));
}
TVerificador::~TVerificador() = default;
TVerificador::TVerificador(TVerificador&&) noexcept = default;
TVerificador& TVerificador::operator=(TVerificador&&) noexcept = default;

size_t TVerificador::Claves() const { return claves_ ? claves_->Lista.size() : 0; }

namespace {

// One digest context per key, fed the same blocks, so the data is read once.
class TComprobacion {
public:
    explicit TComprobacion(const std::vector<TClave>& claves) {
        for (const auto& k : claves) {
            TCtx c(EVP_MD_CTX_new());
            if (c && EVP_DigestVerifyInit(c.get(), nullptr, EVP_sha256(), nullptr, k.get()) == 1)
                ctx_.push_back(std::move(c));
        }
    }
    void Datos(const void* d, size_t n) {
        for (auto& c : ctx_) EVP_DigestVerifyUpdate(c.get(), d, n);
    }
    bool Final(std::string_view firma) {
        if (firma.empty() || firma.size() > kMaxFirma) return false;
        bool ok = false;
        for (auto& c : ctx_)
            ok =
                EVP_DigestVerifyFinal(c.get(), reinterpret_cast<const unsigned char*>(firma.data()),
                                      firma.size()) == 1 ||
                ok;
        return ok;
    }

private:
    std::vector<TCtx> ctx_;
};

}  // namespace

bool TVerificador::VerificarDatos(std::string_view Datos, std::string_view Firma) const {
    if (Claves() == 0) return false;
    TComprobacion c(claves_->Lista);
    c.Datos(Datos.data(), Datos.size());
    return c.Final(Firma);
}

bool TVerificador::VerificarDescriptor(int Fd, std::string_view Firma) const {
    if (Claves() == 0) return false;
    TComprobacion c(claves_->Lista);
    std::vector<char> b(65536);
    for (;;) {
        const ssize_t n = ::read(Fd, b.data(), b.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        c.Datos(b.data(), static_cast<size_t>(n));
    }
    return c.Final(Firma);
}

bool TVerificador::VerificarArchivo(const std::filesystem::path& Archivo) const {
    std::string firma;
    if (!LeerFirma(RutaFirma(Archivo), firma)) return false;
    const int fd = ::open(Archivo.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = VerificarDescriptor(fd, firma);
    ::close(fd);
    return ok;
}

std::filesystem::path RutaFirma(const std::filesystem::path& Archivo) {
    return std::filesystem::path(Archivo.string() + ".sig");
}

bool LeerFirma(const std::filesystem::path& Ruta, std::string& Der) {
    Der.clear();
    const int fd = ::open(Ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
              st.st_size <= static_cast<off_t>(kMaxFirma);
    if (ok) {
        // One byte more than allowed shows a file that grew since fstat.
        Der.resize(kMaxFirma + 1);
        size_t hecho = 0;
        for (;;) {
            const ssize_t n = ::read(fd, Der.data() + hecho, Der.size() - hecho);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            hecho += static_cast<size_t>(n);
            if (hecho == Der.size()) break;
        }
        Der.resize(hecho);
        ok = ok && hecho > 0 && hecho <= kMaxFirma;
    }
    ::close(fd);
    if (!ok) Der.clear();
    return ok;
}

}  // namespace AppUpdate

#pragma once
// The check of a downloaded update: an ECDSA P-256 signature in DER over the
// file's SHA-256, as `openssl dgst -sha256 -sign` writes it. Only keys built
// into the program are trusted; nothing read at run time adds one.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace AppUpdate {

inline constexpr size_t kMaxFirma = 4096;

// The public keys (PEM) built into this program, empty slots left out. Each
// program links its own list: the release's, or a test's.
std::vector<std::string> ClavesIncorporadas();

class TVerificador {
public:
    // Keys that are not P-256 public keys are left out.
    explicit TVerificador(const std::vector<std::string>& ClavesPem);
    ~TVerificador();
    TVerificador(TVerificador&&) noexcept;
    TVerificador& operator=(TVerificador&&) noexcept;

    size_t Claves() const;
    // The bytes read from Fd up to its end, signed by one of the keys.
    bool VerificarDescriptor(int Fd, std::string_view Firma) const;
    bool VerificarDatos(std::string_view Datos, std::string_view Firma) const;
    // Archivo against the signature file beside it (Archivo + ".sig").
    bool VerificarArchivo(const std::filesystem::path& Archivo) const;

private:
    struct TClaves;
    std::unique_ptr<TClaves> claves_;
};

// A signature file: a regular file of 1 to kMaxFirma bytes.
bool LeerFirma(const std::filesystem::path& Ruta, std::string& Der);
std::filesystem::path RutaFirma(const std::filesystem::path& Archivo);

}  // namespace AppUpdate

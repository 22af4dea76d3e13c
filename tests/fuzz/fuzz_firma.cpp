// The signature file of an update: read from disk, then checked against a
// fixed key and text (the seed is a valid signature of them).
#include <cstddef>
#include <cstdint>
#include <string>

#include "AppUpdate_Firma.h"
#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const AppUpdate::TVerificador v(
        {"-----BEGIN PUBLIC KEY-----\n"
         "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEbBZ0rvBdQpKCUNZSInAVslRc2OIf\n"
         "o4xW27jiyuhk9fkOXfZDHi3XD49slzHIELC+Ok/ZosZiBrLqcQa3QCaExw==\n"
         "-----END PUBLIC KEY-----\n"});
    std::string der;
    if (AppUpdate::LeerFirma(FuzzFile::Escribir("firma.sig", data, size), der))
        v.VerificarDatos("Quorvalind", der);
    return 0;
}

// The assistant's knowledge file: any bytes read without fault, the result
// always saves, and what was saved reads back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "AsistenteOstrelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string una;
    try {
        una = AsistenteOstrelData::Escribir(AsistenteOstrelData::Leer(bytes));
    } catch (const AsistenteOstrelData::EAsistenteOstrel&) {
        std::abort();  // a file that was read must save
    }
    if (AsistenteOstrelData::Escribir(AsistenteOstrelData::Leer(una)) != una) std::abort();
    return 0;
}

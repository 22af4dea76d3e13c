// The update archive's entry checks over any bytes (nothing is written).
#include <cstddef>
#include <cstdint>
#include <string>

#include "Actualizador.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    Actualizador::RevisarEntradas(data, size, error);
    return 0;
}

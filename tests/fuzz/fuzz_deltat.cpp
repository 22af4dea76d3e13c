// The delta T override file, then delta T across the years it may change.
#include <cstddef>
#include <cstdint>

#include "ConstDeltaT.h"
#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = FuzzFile::Escribir("deltat_data.txt", data, size);
    auto& e = ConstDeltaT::Estado();
    e = ConstDeltaT::TEstadoDeltaT{};
    ConstDeltaT::AsegurarTabla();
    ConstDeltaT::LeerArchivo(path);
    ConstDeltaT::EntradasTabla();
    for (double anio = 1500; anio <= 2300; anio += 7.3)
        ConstDeltaT::DeltaTSegundos((anio - 2000) * 365.25 + 2451544.5);
    return 0;
}

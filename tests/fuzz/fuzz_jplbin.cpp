// The DE reader: header, constants and positions of every item.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "JPLBin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = FuzzFile::Escribir("efemeride.bin", data, size);
    try {
        JPLBin::TDE431Reader r(path);
        const auto& h = r.Header();
        const double dias[] = {h.PrimerDia,
                               h.UltimoDia,
                               (h.PrimerDia + h.UltimoDia) / 2,
                               h.PrimerDia + h.Paso * 1.5,
                               h.UltimoDia + 1,
                               std::nan("")};
        for (double jd : dias) {
            for (int item = -1; item <= JPLBin::ItemLibraciones + 1; ++item) {
                double x, y, z;
                try {
                    r.Posicion(item, jd, x, y, z);
                } catch (const JPLBin::EDE431Error&) {
                    // A refused input is the reader's right answer: nothing to keep.
                }
            }
            double x, y, z;
            try {
                r.PosicionTierra(jd, x, y, z);
            } catch (const JPLBin::EDE431Error&) {
                // A refused input is the reader's right answer: nothing to keep.
            }
        }
        r.ComprobarTodo();
        r.PrimerDanado();
    } catch (const JPLBin::EDE431Error&) {
        // A refused input is the reader's right answer: nothing to keep.
    }
    return 0;
}

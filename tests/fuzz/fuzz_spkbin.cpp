// The SPK reader: the segment list and positions in and around each segment.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "SpkBin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = FuzzFile::Escribir("asteroides.bsp", data, size);
    try {
        SpkBin::TSpkReader r(path);
        for (Int32 i = 0; i < r.NumeroSegmentos() && i < 30; ++i) {
            SpkBin::TSpkSegmento s;
            r.Segmento(i, s);
            const double tiempos[] = {s.Inicio, s.Fin, (s.Inicio + s.Fin) / 2, s.Fin + 1e6,
                                      std::nan("")};
            for (double et : tiempos) {
                double x, y, z;
                try {
                    r.Posicion(s, x, y, z, et);
                } catch (const SpkBin::ESpkError&) {
                    // A refused input is the reader's right answer: nothing to keep.
                }
            }
        }
        SpkBin::TSpkSegmento s;
        r.Segmento(r.NumeroSegmentos(), s);
    } catch (const SpkBin::ESpkError&) {
        // A refused input is the reader's right answer: nothing to keep.
    }
    return 0;
}

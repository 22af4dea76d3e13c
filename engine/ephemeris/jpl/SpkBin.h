#pragma once
// Reader of NAIF SPK files (DAF, ND = 2, NI = 6): the segment list and the
// positions of type-2 (Chebyshev position) segments.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "LecturaBinaria.h"
#include "RtlTypes.h"

namespace SpkBin {

class ESpkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TDoubleArray = std::vector<double>;

struct TSpkSegmento {
    double Inicio = 0;  // seconds TDB past J2000
    double Fin = 0;
    Int32 Objetivo = 0;  // NAIF id of the target
    Int32 Centro = 0;    // NAIF id of the centre
    Int32 Marco = 0;
    Int32 TipoDatos = 0;
    Int32 DireccionInicio = 0;  // word addresses of the segment's data
    Int32 DireccionFin = 0;
};

class TSpkReader {
public:
    // Raises ESpkError on a file that cannot be opened or is not a usable SPK file.
    explicit TSpkReader(const std::filesystem::path& archivo);

    Int32 NumeroSegmentos() const { return static_cast<Int32>(segmentos_.size()); }
    void Segmento(Int32 indice, TSpkSegmento& seg) const;
    // Target relative to centre at et (seconds TDB past J2000), kilometres.
    void Posicion(const TSpkSegmento& seg, double& x, double& y, double& z, double et);

    void LeerPalabras(int64_t primera, int64_t cuenta, TDoubleArray& buffer);
    void LeerRegistro(int64_t registro, TDoubleArray& buffer);

private:
    TLecturaBinaria stream_;
    std::vector<TSpkSegmento> segmentos_;
};

}  // namespace SpkBin

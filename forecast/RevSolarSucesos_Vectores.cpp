/*
 * Picks the natal vectors in which at least one end is a planet or cusp with support, ranks them,
 * and turns them into the text rows of the progressions window. VectoresConRespaldo filters and
 * sorts; FilasProgresiones later walks such a list, puts the supported end first and tests the
 * same pair again in the ascensional frame. Both decide support through ExtremoConRespaldo, so
 * they have to be given the same two point lists.
 */
#include "RevSolarSucesos_Vectores.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "NumText.h"

namespace RevSolarSucesos {

namespace {

using ComunData::MarcoZodiacal;
using ComunData::TipoCasa;

// The place in the array is the rank and the value is the vector number in steps of 15 degrees: 8
// stands first for 120, and 6 next to last for 90.
constexpr Integer kOrden[13] = {8, 4, 0, 10, 2, 1, 3, 5, 7, 9, 11, 6, 12};

bool Contiene(const std::vector<Int32>& v, Integer x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Planets and cusps share the numbers 1 to 12, so the type has to choose the list: index 4 may
// have support as a cusp and none as a planet.
bool ExtremoConRespaldo(Byte tipo, Byte indice, const std::vector<Int32>& planetas,
                        const std::vector<Int32>& cuspides) {
    return tipo == TipoCasa ? Contiene(cuspides, indice) : Contiene(planetas, indice);
}

std::string NombreExtremo(Byte tipo, Byte indice) {
    if (tipo == TipoCasa) return "C" + std::to_string(indice);
    return indice >= 1 && indice <= 12 ? NombresPlanetasRS[indice] : "?";
}

std::string NombreVectorGrados(Integer v) {
    return v >= 0 && v <= 12 ? NombresVectoresRS[v] : "?";
}

}  // namespace

Integer RangoVector(Integer Vector) {
    for (Integer k = 0; k < 13; ++k)
        if (kOrden[k] == Vector) return k;
    return 99;
}

void VectoresConRespaldo(const TCartaData& CartaNatal, const TTablasOrbes& Orbes,
                         const std::vector<Int32>& Planetas, const std::vector<Int32>& Cuspides,
                         TVectores& Vectores) {
    Vectores.clear();
    // Missing cusps would read as 0 degrees and make vectors of nothing.
    if (CartaNatal.Planetas.size() < 13 || CartaNatal.Casas.size() < 13 ||
        (Planetas.empty() && Cuspides.empty()))
        return;
    TVectores todos;
    CalcAstrol::ListarVectoresTodos(CartaNatal.Planetas, CartaNatal.Casas, CartaNatal.CasasAR,
                                    Orbes, MarcoZodiacal, todos);
    for (const TVector& v : todos) {
        // Dropped before the support test, so even two supported cusps give no vector.
        if (v.TipoA == TipoCasa && v.TipoB == TipoCasa) continue;
        if (ExtremoConRespaldo(v.TipoA, v.IndiceA, Planetas, Cuspides) ||
            ExtremoConRespaldo(v.TipoB, v.IndiceB, Planetas, Cuspides))
            Vectores.push_back(v);
    }
    // Insertion sort by rank, then deviation. 60 degrees at 0.5, 120 at 2 and 120 at 1 have ranks
    // 1, 0 and 0 and end as 120 at 1, 120 at 2, 60 at 0.5. Both comparisons are strict, so equal
    // entries do not pass each other.
    for (std::size_t i = 1; i < Vectores.size(); ++i) {
        // A copy, because the shifts below overwrite slot i.
        const TVector x = Vectores[i];
        const Integer r = RangoVector(x.Aspecto);
        std::size_t j = i;
        while (j > 0) {
            const TVector& y = Vectores[j - 1];
            const Integer ry = RangoVector(y.Aspecto);
            if (!(r < ry || (r == ry && x.Desviacion < y.Desviacion))) break;
            Vectores[j] = y;
            --j;
        }
        Vectores[j] = x;
    }
}

Extended PosicionAscensionalPunto(bool EsCasa, Integer Indice, const TCartaData& CartaNatal) {
    if (Indice >= 1 && Indice <= 12) {
        if (EsCasa && static_cast<std::size_t>(Indice) < CartaNatal.CasasAR.size())
            return CartaNatal.CasasAR[Indice].Longitud;
        if (!EsCasa && static_cast<std::size_t>(Indice) < CartaNatal.Planetas.size())
            return CartaNatal.Planetas[Indice].PosicionAscensional;
    }
    // Not 0, which is a valid position and would form aspects of its own.
    return std::numeric_limits<Extended>::quiet_NaN();
}

bool AspectoAscensionalPuntos(const TCartaData& CartaNatal, const TTablasOrbes& Orbes,
                              bool EsCasaA, Integer IndiceA, bool EsCasaB, Integer IndiceB,
                              Byte& Vector, Single& Desviacion) {
    // 0 is also the number of the 0 degree vector, so callers must go by the return value and not
    // by the zeroed outputs.
    Vector = 0;
    Desviacion = 0;
    if (IndiceA < 1 || IndiceA > 12 || IndiceB < 1 || IndiceB > 12) return false;
    CalcAstrol::TAspectoHallado h;
    if (!CalcAstrol::AspectoEntrePuntos(Orbes.TPA,
                                        PosicionAscensionalPunto(EsCasaA, IndiceA, CartaNatal),
                                        PosicionAscensionalPunto(EsCasaB, IndiceB, CartaNatal), h))
        return false;
    Vector = h.Aspecto;
    Desviacion = h.Desviacion;
    return true;
}

std::string TextoGMS(Extended Grados) {
    // Rounding the whole to seconds first lets the carry reach the degrees: 0.99999 gives 3599.96,
    // then 3600, and reads 1 degree, 0 minutes, 0 seconds.
    const int64_t s = DateTimeRtl::Round(std::fabs(Grados) * 3600.0L);
    return std::to_string(s / 3600) + "°" + NumText::FormatInt((s / 60) % 60, 2) + "'" +
           NumText::FormatInt(s % 60, 2) + "\"";
}

std::vector<std::array<std::string, 5>> FilasProgresiones(const TDatosProgresiones& Datos) {
    std::vector<std::array<std::string, 5>> filas;
    for (const TVector& v : Datos.Vectores) {
        // When both ends have support, A takes the first column, and the last cell shows the flags
        // of A alone.
        const bool propioA = ExtremoConRespaldo(v.TipoA, v.IndiceA, Datos.Planetas, Datos.Cuspides);
        const Byte tipoP = propioA ? v.TipoA : v.TipoB, indP = propioA ? v.IndiceA : v.IndiceB;
        const Byte tipoO = propioA ? v.TipoB : v.TipoA, indO = propioA ? v.IndiceB : v.IndiceA;
        std::array<std::string, 5> f;
        f[0] = NombreExtremo(tipoP, indP);
        f[1] = NombreExtremo(tipoO, indO);
        f[2] = NombreVectorGrados(v.Aspecto) + " (" + TextoGMS(v.Desviacion) + ")";
        Byte va = 0;
        Single da = 0;
        if (AspectoAscensionalPuntos(Datos.CartaNatal, Datos.Orbes, tipoP == TipoCasa, indP,
                                     tipoO == TipoCasa, indO, va, da))
            f[3] = NombreVectorGrados(va) + " (" + TextoGMS(da) + ")";
        if (indP >= 1 && indP <= 12) {
            const TBanderasRespaldo& b = tipoP == TipoCasa ? Datos.BanderasCuspides[indP]
                                                          : Datos.BanderasPlanetas[indP];
            // Flag k belongs to abbreviation k + 1: flags 0 and 2 give entries 1 and 3, joined by
            // a comma.
            for (int k = 0; k < 4; ++k) {
                if (!b[k]) continue;
                if (!f[4].empty()) f[4] += ", ";
                f[4] += AbreviaturasProgresiones[k + 1];
            }
        }
        filas.push_back(std::move(f));
    }
    return filas;
}

}  // namespace RevSolarSucesos

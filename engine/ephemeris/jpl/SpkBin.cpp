/*
 * Opens a DAF/SPK file, lists its segments and evaluates Chebyshev positions from them. The
 * constructor checks the file record and follows the chain of summary records, filling the segment
 * list that Segmento copies from. Posicion takes such a segment, reads the directory at its end,
 * picks the record covering the time and evaluates it. These reads go through LeerPalabras, which
 * works in 8-byte words numbered from 1, and failed checks raise ESpkError.
 */
#include "SpkBin.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <set>

#include "Chebyshev.h"
#include "NumText.h"
#include "TextUtil.h"

static_assert(std::endian::native == std::endian::little,
              "the SPK files are read as little-endian");

namespace SpkBin {
namespace {

constexpr int BytesPorRegistro = 1024;
constexpr int PalabrasPorRegistro = 128;
constexpr int ND = 2, NI = 6;
// Two doubles and six 32-bit integers packed two to a word: 2 + (6 + 1) / 2 = 5, where the + 1
// rounds an odd NI up.
constexpr int SS = ND + (NI + 1) / 2;                            // words per summary
// Three control words open a summary record: next record, previous record and count.
constexpr int MaximoResumenes = (PalabrasPorRegistro - 3) / SS;  // 25
constexpr int MaximoCoeficientes = Chebyshev::MaximoCoeficientes;

std::string I(int64_t v) { return NumText::FormatInt(v); }

// A word of the file shown in a message: its whole part when it has one that
// fits, else -1 (converting a value out of range is undefined).
int64_t PalabraEntera(double v) {
    return std::isfinite(v) && std::fabs(v) < 9.0e18 ? static_cast<int64_t>(v) : -1;
}

[[noreturn]] void Error(const std::string& texto) { throw ESpkError(texto); }

}  // namespace

TSpkReader::TSpkReader(const std::filesystem::path& archivo) {
    if (!stream_.Abrir(archivo))
        Error("SpkBin: no se puede abrir el archivo " + TextUtil::CitarExterno(archivo.string()) +
              ".");
    unsigned char registro[BytesPorRegistro];
    if (!stream_.Leer(0, registro, BytesPorRegistro)) Error("SpkBin: archivo demasiado corto.");
    if (std::memcmp(registro, "DAF/SPK", 7) != 0)
        Error("SpkBin: archivo no es DAF/SPK (LOCIDW no coincide).");
    // FWARD, at byte 76, is the number of the first summary record. A value of 0 skips the loop
    // below and leaves a reader with no segments.
    Int32 nd, ni, fward;
    std::memcpy(&nd, registro + 8, 4);
    std::memcpy(&ni, registro + 12, 4);
    std::memcpy(&fward, registro + 76, 4);
    if (nd != ND || ni != NI)
        Error("SpkBin: ND/NI inesperados (" + I(nd) + "/" + I(ni) +
              ") -- se esperaba 2/6 (SPK estandar).");

    const int64_t palabrasArchivo = stream_.Tamano() / 8;
    std::set<int64_t> visitados;  // a chain that loops back would never end
    TDoubleArray buffer;
    int64_t rec = fward;
    while (rec != 0) {
        if (!visitados.insert(rec).second)
            Error("SpkBin: la cadena de registros de resumen vuelve al registro " + I(rec) + ".");
        LeerRegistro(rec, buffer);
        const double siguiente = buffer[0], cuenta = buffer[2];
        // The negated comparisons also reject NaN, and the limit on the next record keeps its
        // later conversion to an integer defined. A negative number passes here but is refused by
        // LeerRegistro on the next turn.
        if (!(cuenta >= 0 && cuenta <= MaximoResumenes) || !(std::fabs(siguiente) < 2147483648.0))
            Error("SpkBin: registro de resumen " + I(rec) + " no valido (NSUM fuera de 0.." +
                  I(MaximoResumenes) + ").");
        const int nsum = static_cast<int>(cuenta);
        for (int i = 0; i < nsum; ++i) {
            const unsigned char* p =
                reinterpret_cast<const unsigned char*>(buffer.data() + 3 + i * SS);
            TSpkSegmento s;
            Int32 enteros[6];
            std::memcpy(&s.Inicio, p, 8);
            std::memcpy(&s.Fin, p + 8, 8);
            // The integers share words of the double buffer, so they are copied out as bytes,
            // starting after the two 8-byte times.
            std::memcpy(enteros, p + 16, sizeof enteros);
            s.Objetivo = enteros[0];
            s.Centro = enteros[1];
            s.Marco = enteros[2];
            s.TipoDatos = enteros[3];
            s.DireccionInicio = enteros[4];
            s.DireccionFin = enteros[5];
            // Addresses are 1-based and inclusive, so the last word of the file is a valid end.
            if (s.DireccionInicio < 1 || s.DireccionFin < s.DireccionInicio ||
                s.DireccionFin > palabrasArchivo)
                Error("SpkBin: segmento " + I(static_cast<int64_t>(segmentos_.size())) +
                      " con direcciones fuera del archivo (" + I(s.DireccionInicio) + ".." +
                      I(s.DireccionFin) + ").");
            segmentos_.push_back(s);
        }
        rec = static_cast<int64_t>(siguiente);
    }
}

void TSpkReader::Segmento(Int32 indice, TSpkSegmento& seg) const {
    if (indice < 0 || indice >= NumeroSegmentos())
        Error("SpkBin: segmento " + I(indice) + " no existe.");
    seg = segmentos_[static_cast<size_t>(indice)];
}

// The segment must come from this same reader, because its addresses index this file. Inicio and
// Fin are not consulted here.
void TSpkReader::Posicion(const TSpkSegmento& seg, double& x, double& y, double& z, double et) {
    if (seg.TipoDatos != 2)
        Error("SpkBin: tipo de segmento " + I(seg.TipoDatos) +
              " no soportado (solo Tipo 2 Chebyshev).");
    TDoubleArray cola;
    // The last four words of a type-2 segment are its directory: start time, interval length,
    // record size and record count.
    LeerPalabras(static_cast<int64_t>(seg.DireccionFin) - 3, 4, cola);
    const double init = cola[0], intlen = cola[1];
    // Record size and count must describe records that lie inside the segment.
    const int64_t palabras = static_cast<int64_t>(seg.DireccionFin) - seg.DireccionInicio + 1 - 4;
    // A record holds two words plus three equal sets of coefficients, so 5 is the smallest size,
    // with one coefficient per axis, and the upper limit keeps ncoef within MaximoCoeficientes.
    // The product is formed in double so that a huge count cannot overflow. A segment too short
    // for its directory makes palabras negative and fails here too.
    if (!(cola[2] >= 5 && cola[2] <= 2 + 3 * MaximoCoeficientes) || !(cola[3] >= 1) ||
        cola[3] * std::trunc(cola[2]) > static_cast<double>(palabras))
        Error("SpkBin: segmento tipo 2 inconsistente (RSIZE=" + I(PalabraEntera(cola[2])) +
              ", N=" + I(PalabraEntera(cola[3])) + ").");
    if (!std::isfinite(init) || !std::isfinite(intlen) || !(intlen > 0))
        Error("SpkBin: INTLEN no valido en el segmento tipo 2.");
    const int64_t rsize = static_cast<int64_t>(cola[2]);
    const int64_t n = static_cast<int64_t>(cola[3]);
    // A record size of 41 gives (41 - 2) / 3 = 13 coefficients per axis.
    const int ncoef = static_cast<int>((rsize - 2) / 3);

    // Outside the segment the first or last record is used.
    const double q = std::trunc((et - init) / intlen);
    // The limits are applied before the conversion, so a far-off et cannot overflow the integer; a
    // NaN falls to record 0. With n = 10, q = -3 gives 0, q = 4 gives 4 and q = 12 gives 9.
    const int64_t k =
        !(q > 0) ? 0 : (q >= static_cast<double>(n - 1) ? n - 1 : static_cast<int64_t>(q));

    TDoubleArray r;
    LeerPalabras(seg.DireccionInicio + k * rsize, rsize, r);
    const double mid = r[0], radio = r[1];
    if (!std::isfinite(mid) || !std::isfinite(radio) || !(radio > 0))
        Error("SpkBin: RADIUS no valido en el registro " + I(k) + " del segmento.");
    // Time scaled to the record: its middle is 0 and its ends are -1 and 1. With mid = 0 and radio
    // = 100, et = 50 gives 0.5.
    const double s = (et - mid) / radio;
    double v[3];
    Chebyshev::Evaluar(r.data() + 2, ncoef, 3, s, v);
    x = v[0];
    y = v[1];
    z = v[2];
}

void TSpkReader::LeerPalabras(int64_t primera, int64_t cuenta, TDoubleArray& buffer) {
    // Bounding the count by the file size before the resize keeps a bad count from asking for a
    // huge buffer. A range that starts inside the file and runs past its end is left to the read
    // below.
    if (primera < 1 || cuenta < 0 || cuenta > stream_.Tamano() / 8)
        Error("SpkBin: lectura fuera del archivo (palabra " + I(primera) + ").");
    buffer.resize(static_cast<size_t>(cuenta));
    // Word 1 is at byte 0 and word 129 at byte 1024.
    if (!stream_.Leer((primera - 1) * 8, buffer.data(), cuenta * 8))
        Error("SpkBin: lectura fuera del archivo (palabra " + I(primera) + ").");
}

void TSpkReader::LeerRegistro(int64_t registro, TDoubleArray& buffer) {
    // The + 1 admits a partial record at the end, whose read must still succeed in LeerPalabras.
    // The limit also keeps the multiplication below from overflowing.
    if (registro < 1 || registro > stream_.Tamano() / BytesPorRegistro + 1)
        Error("SpkBin: registro " + I(registro) + " fuera del archivo.");
    LeerPalabras((registro - 1) * PalabrasPorRegistro + 1, PalabrasPorRegistro, buffer);
}

}  // namespace SpkBin

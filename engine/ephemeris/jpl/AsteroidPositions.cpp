/*
 * Turns the segments of an SPK file into ecliptic longitudes, latitudes and houses for one chart.
 * CalcularAsteroides lists the distinct targets, picks for each the segment covering the date, and
 * moves its vector from the segment's centre to the solar system barycentre and then to the Earth
 * before rotating it to the ecliptic of date. The first failure ends the run with a message in
 * Spanish in error.
 */
#include "AsteroidPositions.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "JPLAstro.h"
#include "JPLEngine.h"
#include "NumText.h"
#include "TextUtil.h"

namespace AsteroidPositions {

// On failure posiciones may already hold the bodies done before the one that failed, so callers
// must go by the return value and not by the size of the array.
bool CalcularAsteroides(const std::string& archivo, const TCartaData& carta,
                        TAsteroidPosArray& posiciones, std::string& error) {
    posiciones.clear();
    error.clear();
    const double jd = carta.DiaJuliano;
    std::error_code ec;
    // The error_code overload reports a failed file query as "not found" instead of throwing.
    if (!std::filesystem::exists(archivo, ec)) {
        error =
            "Faltan datos de asteroides (no se encontro " + TextUtil::CitarExterno(archivo) + ").";
        return false;
    }
    JPLBin::TDE431Reader* lectorDE = JPLEngine::ArchivoParaJD(jd);
    if (!lectorDE) {
        error = "No hay efemerides DE441 cargadas para esta fecha.";
        return false;
    }
    double ex, ey, ez;
    if (!JPLEngine::TierraBaricentrica(ex, ey, ez, jd)) {
        error = "No se pudo obtener la posicion de la Tierra para esta fecha.";
        return false;
    }
    // SPK time runs in seconds from J2000, so JD 2451546.0 gives 86400.
    const double et = (jd - 2451545.0) * 86400.0;

    std::unique_ptr<SpkBin::TSpkReader> lector;
    // The reader's constructor reports an unusable file by throwing; here that becomes the same
    // false-plus-message result as the other failures.
    try {
        lector = std::make_unique<SpkBin::TSpkReader>(archivo);
    } catch (const std::exception& e) {
        error = std::string("Archivo de asteroides invalido: ") + e.what();
        return false;
    }
    const std::string sinSegmentos = "El archivo de asteroides no tiene segmentos validos.";
    if (lector->NumeroSegmentos() == 0) {
        error = sinSegmentos;
        return false;
    }
    std::vector<Int32> ids;
    // One target may be split over several segments; each id is kept once, in order of first
    // appearance, so it yields a single position.
    for (Int32 i = 0; i < lector->NumeroSegmentos(); ++i) {
        SpkBin::TSpkSegmento s;
        lector->Segmento(i, s);
        bool visto = false;
        for (Int32 id : ids) visto = visto || id == s.Objetivo;
        if (!visto) ids.push_back(s.Objetivo);
    }
    if (ids.empty()) {
        error = sinSegmentos;
        return false;
    }

    // Segment vectors are divided by the DE file's own au, the unit in which the centre and the
    // Earth are already given.
    const double au = lectorDE->Header().AU;
    for (Int32 id : ids) {
        std::string nombre;
        NombreAsteroide(id, nombre);
        SpkBin::TSpkSegmento seg;
        double inicioMin, finMax;
        if (!SegmentoParaFecha(*lector, id, seg, inicioMin, finMax, et)) {
            error = "Fecha fuera de rango para " + nombre + " (cubre " +
                    NumText::FormatFixed(inicioMin, 0, '.') + " a " +
                    NumText::FormatFixed(finMax, 0, '.') + " segundos TDB desde J2000).";
            return false;
        }
        double cx, cy, cz;
        std::string errorCentro;
        if (!PosicionCentro(*lectorDE, seg.Centro, cx, cy, cz, errorCentro, jd)) {
            error = nombre + ": " + errorCentro;
            return false;
        }
        double x, y, z;
        lector->Posicion(seg, x, y, z, et);
        // The segment's frame is taken to be the DE file's equatorial frame.
        const double gx = x / au + cx - ex;
        // Body from centre, plus centre from barycentre, minus Earth from barycentre: 2.767 +
        // 0.005 - 0.980 = 1.792 au on one axis. All three are taken at the same instant, without
        // light time.
        const double gy = y / au + cy - ey;
        const double gz = z / au + cz - ez;
        TAsteroidPos p;
        double dist;
        JPLAstro::PosicionEclipticaDeFecha(*lectorDE, gx, gy, gz, jd, p.Longitud, p.Latitud, dist);
        p.Nombre = nombre;
        p.IdNaif = id;
        p.Casa = CasaDeLongitud(carta.Casas, p.Longitud);
        posiciones.push_back(p);
    }
    return true;
}

// Numbers outside the four named ones lose the 2000000 offset: 2000433 becomes "Asteroide 433".
void NombreAsteroide(Int32 id, std::string& nombre) {
    switch (id) {
    case 2000001: nombre = "Ceres"; break;
    case 2000002: nombre = "Palas"; break;
    case 2000003: nombre = "Juno"; break;
    case 2000004: nombre = "Vesta"; break;
    default: nombre = "Asteroide " + NumText::FormatInt(static_cast<int64_t>(id) - 2000000);
    }
}

// Cusps sit at indices 1..12, hence the minimum size of 13; a shorter array gives house 1. A house
// owns its starting cusp but not the next one. With cusp 12 at 340 and cusp 1 at 10, the width is
// -330 + 360 = 30, and longitude 5 lies 25 past cusp 12, so it falls in house 12.
Int32 CasaDeLongitud(const InfoCasas& casas, double longitud) {
    if (casas.size() < 13) return 1;
    for (int h = 1; h <= 12; ++h) {
        const int siguiente = h == 12 ? 1 : h + 1;
        double ancho = static_cast<double>(casas[siguiente].Longitud) - casas[h].Longitud;
        // Two equal cusps give a full circle, not an empty house.
        if (!(ancho > 0)) ancho += 360;
        const double d0 = longitud - casas[h].Longitud;
        double d = d0 - 360.0 * std::floor(d0 / 360.0);
        // A tiny negative d0 can round to exactly 360 after the wrap; it belongs at the cusp
        // itself.
        if (d >= 360) d -= 360;
        if (d < ancho) return h;
    }
    return 1;
}

// The loop goes on after a segment is chosen because inicioMin and finMax must span all segments
// of the id for the out-of-range message. They are the outer limits only, so a date in a gap
// between segments still returns false. seg is left untouched then.
bool SegmentoParaFecha(SpkBin::TSpkReader& lector, Int32 id, SpkBin::TSpkSegmento& seg,
                       double& inicioMin, double& finMax, double et) {
    inicioMin = std::numeric_limits<double>::infinity();
    finMax = -std::numeric_limits<double>::infinity();
    bool elegido = false;
    for (Int32 i = 0; i < lector.NumeroSegmentos(); ++i) {
        SpkBin::TSpkSegmento s;
        lector.Segmento(i, s);
        if (s.Objetivo != id) continue;
        inicioMin = std::min(inicioMin, s.Inicio);
        finMax = std::max(finMax, s.Fin);
        if (!elegido && s.Inicio <= et && et <= s.Fin) {
            seg = s;
            elegido = true;
        }
    }
    return elegido;
}

// A barycentric segment needs no shift, hence the zero vector for centre 0. Any centre other than
// 0 or 10 is refused, since using its vector unshifted would place the body wrongly.
bool PosicionCentro(JPLBin::TDE431Reader& lectorDE, Int32 centro, double& x, double& y, double& z,
                    std::string& error, double jd) {
    x = y = z = 0;
    error.clear();
    if (centro == 0) return true;
    if (centro == 10) {
        lectorDE.Posicion(JPLBin::ItemSol, jd, x, y, z);
        return true;
    }
    error =
        "Centro SPK no soportado (NAIF " + NumText::FormatInt(centro) + "; solo 0=SSB o 10=Sol).";
    return false;
}

}  // namespace AsteroidPositions

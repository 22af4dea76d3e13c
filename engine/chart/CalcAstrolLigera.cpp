// Charts cast in part: a search that follows a few bodies, or a progression
// that reads only its Sun, need not pay for a whole chart. One routine casts
// them all; the public paths only say which bodies and how far finished.
#include "CalcAstrol.h"

#include <cmath>
#include <exception>
#include <limits>

#include "CalcAstron.h"
#include "Efemerides.h"

#include "CalcAstrolInterno.h"

namespace CalcAstrol {

using namespace Interno;

namespace {

// Bit n of a mask stands for body n, the same number that indexes the arrays.
constexpr std::uint16_t Sol = 1u << ComunData::cSol;
constexpr std::uint16_t Luna = 1u << ComunData::cLuna;
constexpr std::uint16_t Fortuna = 1u << ComunData::cParteFortuna;

// The equatorial coordinates of the bodies of cuerpos (a file's bodies bring
// their own), all four coordinates finite or the moment is not usable.
void CuerposEcuatorialesFinitos(InfoPlanetas& planetas, std::uint16_t cuerpos, bool ecuatoriales,
                                Extended oblicuidad) {
    // The Part of Fortune is left out because it is derived later from finished longitudes, not
    // read from an ephemeris.
    for (int n = 1; n <= ComunData::cNodoLunar; ++n) {
        if (!(cuerpos & (1u << n))) continue;
        RecPlaneta& p = planetas[n];
        if (!ecuatoriales)
            CalcAstron::EclipticaAEcuatorial(p.AscensionRecta, p.Declinacion, p.Longitud, p.Latitud,
                                             oblicuidad);
        // Applies to either source of the bodies. The exception passes through
        // CalcularCartaParcial, and the public functions below turn it into false.
        ExigirFinito(p.Longitud);
        ExigirFinito(p.Latitud);
        ExigirFinito(p.AscensionRecta);
        ExigirFinito(p.Declinacion);
    }
}

}  // namespace

// The moment and cusps come first, because the bodies need their Julian day and obliquity. The
// bodies are then read, given equatorial coordinates, and finished as far as acabado asks.
// Exceptions are left to the caller.
void Interno::CalcularCartaParcial(const TCartaData& entrada, std::uint16_t mascara,
                                   TAcabado acabado, TCartaParcial& c,
                                   const TSustitutoEfemeride* sustituto,
                                   TCuerposEfemeride* calculados) {
    // Keeps bits 1..12; bit 0 would name the empty entry of the arrays.
    mascara &= 0x1FFE;
    // Emptied before anything can raise, so it also stays empty when a substitute answers or the
    // bodies come from a file.
    if (calculados) *calculados = TCuerposEfemeride{};
    c.Momento =
        MomentoYCasas(TEntrada(entrada), c.Datos, c.Casas, c.CasasAR, Decodificacion::Suelo, false);
    const TCartaData& s = c.Datos;
    std::uint16_t cuerpos = mascara & 0x0FFE;
    // A mask of 0x1000 alone asks for the Part of Fortune, so the Sun and the Moon are computed
    // although their bits were not set.
    if (mascara & Fortuna) cuerpos |= Sol | Luna;
    // The file's bodies come with their equatorial coordinates; a
    // substitute's never do.
    bool ecuatoriales = false;
    TCuerposEfemeride dados;
    dados.Archivo = c.Momento.ArchivoCuerpos;
    // A null pointer, an empty callable and an answer of false all lead to the ephemeris branch.
    if (sustituto && *sustituto && (*sustituto)(s.DiaJuliano, cuerpos, dados)) {
        for (int n = 1; n <= ComunData::cNodoLunar; ++n)
            if (cuerpos & (1u << n)) {
                c.Planetas[n].Longitud = dados.Longitud[n];
                c.Planetas[n].Latitud = dados.Latitud[n];
            }
    } else {
        ecuatoriales = c.Momento.ArchivoCuerpos != nullptr;
        const std::uint16_t pedidos = cuerpos;
        // The mask returned replaces the one requested, and from here it decides which bodies are
        // checked and recorded as computed.
        cuerpos =
            Efemerides::CalcularCuerpos(c.Momento, c.Planetas, s.DiaJuliano, s.Oblicuidad, pedidos);
        if (calculados && !ecuatoriales) {
            calculados->DiaJuliano = s.DiaJuliano;
            calculados->Cuerpos = cuerpos;
            // Copies all the entries, computed or not, so a reader must consult Cuerpos before
            // using one.
            for (int n = 1; n <= ComunData::cNodoLunar; ++n) {
                calculados->Longitud[n] = c.Planetas[n].Longitud;
                calculados->Latitud[n] = c.Planetas[n].Latitud;
            }
        }
    }
    CuerposEcuatorialesFinitos(c.Planetas, cuerpos, ecuatoriales, s.Oblicuidad);
    c.Cuerpos = cuerpos;

    InfoPlanetas& p = c.Planetas;
    // Those asked for and those the Part of Fortune reads.
    const auto leidos =
        static_cast<std::uint16_t>((mascara & 0x0FFE) | (mascara & Fortuna ? Sol | Luna : 0));
    if (acabado == TAcabado::Longitudes) {
        // The cast normalises a body twice: finishing step, then again after
        // the Part of Fortune, which reads the Sun and the Moon in between.
        for (int n = 1; n <= ComunData::cNodoLunar; ++n)
            if (leidos & (1u << n)) p[n].Longitud = CalcAstron::Normalizar360(p[n].Longitud);
        if (mascara & Fortuna) {
            RecPlaneta& pf = p[ComunData::cParteFortuna];
            // Ascendant plus Moon minus Sun: 100 + 20 - 200 is -80, stored as 280. The Sun and the
            // Moon are in leidos, so both are already normalised.
            pf.Longitud = CalcAstron::Normalizar360(ComunData::NormalizarGrados(
                static_cast<Extended>(c.Casas[ComunData::cAscendente].Longitud) +
                p[ComunData::cLuna].Longitud - p[ComunData::cSol].Longitud));
            pf.Latitud = 1e-12L;
        }
        for (int n = 1; n <= ComunData::cNodoLunar; ++n)
            if (leidos & (1u << n)) p[n].Longitud = CalcAstron::Normalizar360(p[n].Longitud);
        // The cusps are left unfinished and no body has been placed; a caller that needs
        // PosicionCuadrante must ask for Ubicacion.
        return;
    }
    // As the cast finishes them: cusps, bodies, the Part of Fortune with the
    // placement, the bodies again. A body's placement depends only on its own
    // coordinates and the cusps.
    FinalizarCuspides(c.Casas);
    FinalizarCuspides(c.CasasAR);
    // leidos stops at body 11; joining mascara brings back the bit of the Part of Fortune.
    const auto todos = static_cast<std::uint16_t>(leidos | mascara);
    FinalizarCuerpos(p, c.Casas, todos);
    ParteFortunaEn(p, c.Casas, c.CasasAR, TLatitud(entrada.Latitud), TOblicuidad(s.Oblicuidad),
                   todos);
    FinalizarCuerpos(p, c.Casas, todos);
}

bool LongitudesEnFecha(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                       TModoDeltaT modoDeltaT, std::uint16_t mascara,
                       std::array<Extended, 13>& longitudes) {
    longitudes.fill(0);
    // Bit 12 is dropped, so the Part of Fortune is not available here and its entry stays 0.
    mascara &= 0x0FFE;
    try {
        TCartaParcial c;
        CalcularCartaParcial(EntradaDeMomento(fechaUT.v, latitud, longitudEste, modoDeltaT.v),
                             mascara, TAcabado::Longitudes, c);
        for (int n = 1; n <= ComunData::cNodoLunar; ++n)
            if (mascara & (1u << n)) longitudes[n] = c.Planetas[n].Longitud;
    } catch (const std::exception&) {
        // 0 is also a possible longitude, so only the return value tells a failure apart.
        longitudes.fill(0);
        return false;
    }
    return true;
}

bool PosicionesCuadranteEnFecha(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                                TModoDeltaT modoDeltaT, std::uint16_t mascara,
                                std::array<Extended, 13>& posiciones, TCuerposEfemeride* calculados,
                                const TSustitutoEfemeride* sustituto) {
    posiciones.fill(0);
    mascara &= 0x1FFE;
    try {
        TCartaParcial c;
        CalcularCartaParcial(EntradaDeMomento(fechaUT.v, latitud, longitudEste, modoDeltaT.v),
                             mascara, TAcabado::Ubicacion, c, sustituto, calculados);
        for (int n = 1; n <= ComunData::cParteFortuna; ++n)
            if (mascara & (1u << n)) posiciones[n] = c.Planetas[n].PosicionCuadrante;
    } catch (const std::exception&) {
        posiciones.fill(0);
        // The cast may have filled calculados before a later check raised, so it is emptied again
        // rather than left with values of a failed moment.
        if (calculados) *calculados = TCuerposEfemeride{};
        return false;
    }
    return true;
}

bool CuerposYCirculoRAEnFecha(const TCartaData& carta, InfoPlanetas& planetas, InfoCasas& casasAR,
                              TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                              std::uint16_t mascara, const TSustitutoEfemeride* sustituto) {
    Asegurar13(planetas);
    Asegurar13(casasAR);
    mascara &= 0x1FFE;
    try {
        TCartaParcial c;
        // ModoDeltaT is the only field read from carta; the moment and the place come from the
        // arguments.
        CalcularCartaParcial(EntradaDeMomento(fechaUT.v, latitud, longitudEste, carta.ModoDeltaT),
                             mascara, TAcabado::Ubicacion, c, sustituto);
        // Bodies not asked for keep their old record. That includes a Sun or Moon computed only
        // for the Part of Fortune, which CuerposDeCarta does write out.
        for (int n = 1; n < N; ++n)
            if (mascara & (1u << n)) planetas[n] = std::move(c.Planetas[n]);
        for (int h = 1; h < N; ++h) casasAR[h] = c.CasasAR[h];
    } catch (const std::exception&) {
        // On failure the requested bodies are marked with NaN in these three fields, while their
        // other fields and the entries of casasAR keep their earlier values.
        for (int n = 1; n < N; ++n)
            if (mascara & (1u << n))
                planetas[n].Longitud = planetas[n].AscensionRecta =
                    planetas[n].PosicionAscensional = std::numeric_limits<Extended>::quiet_NaN();
        return false;
    }
    return true;
}

bool CuerposDeCarta(const TCartaData& entrada, std::uint16_t mascara, InfoPlanetas& planetas,
                    double& oblicuidad, const TSustitutoEfemeride* sustituto) {
    Asegurar13(planetas);
    try {
        TCartaParcial c;
        CalcularCartaParcial(entrada, mascara, TAcabado::Longitudes, c, sustituto);
        // Asking for the Part of Fortune also overwrites the Sun and the Moon in planetas, so the
        // three belong to the same moment.
        std::uint16_t escritos = mascara & 0x1FFE;
        if (mascara & Fortuna) escritos |= Sol | Luna;
        for (int n = 1; n < N; ++n)
            if (escritos & (1u << n)) planetas[n] = std::move(c.Planetas[n]);
        oblicuidad = c.Datos.Oblicuidad;
    } catch (const std::exception&) {
        // planetas, apart from being extended to 13 entries, and oblicuidad are left as they were,
        // because both are written only after the cast has succeeded.
        return false;
    }
    return true;
}

}  // namespace CalcAstrol

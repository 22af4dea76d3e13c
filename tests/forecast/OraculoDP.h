/*
 * Builds candidate directions for one event by trying cusp-to-body, body-to-cusp and body-to-body
 * pairs, then sweeps the birth time across a day and scores each trial. GenerarCandidatos fills a
 * buffer whose size the caller fixes and reports how many entries it used. Barrer calls it once
 * per event for a trial time, keeps the tightest matching candidate of each event, and turns those
 * into one result row. The buffer is reused between events, so entries past the reported count are
 * stale.
 */
#pragma once
// The candidate generation and the sweep written step by step, pair by pair
// and chart by chart, with nothing shared between events or aspects: the
// reference the engine's faster routines must equal bit for bit.
#include <cmath>
#include <span>
#include <vector>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DPPCBarrido.h"
#include "DPPCandidato.h"
#include "DPPlanetaCasa.h"
#include "RectificacionDP.h"

namespace OraculoDP {

using namespace DPPCandidato;

// Compares the chart at offset 0 with the chart at offset 2 and extrapolates linearly to the
// moment when the aspect is exact. The offset unit is minutes, since the result goes to
// SumarMinutos.
inline void GenerarCandidatos(const TCartaData& natal, const TAspectosArray& aspectos,
                              Extended orbeMaxMin, Int32& cuenta, TCandidatoArray& candidatos,
                              Int32 eventoId, double fechaEvento) {
    const Int32 capacidad = static_cast<Int32>(candidatos.size());
    cuenta = 0;
    const TParCartaDP par0 = CalcularParCarta(natal, 0, fechaEvento);
    const TParCartaDP par2 = CalcularParCarta(natal, 2.0L, fechaEvento);
    // cuenta is already 0 here, so a chart that cannot be computed yields an empty list.
    if (!par0.Valida || !par2.Valida) return;
    for (const Byte c : aspectos)
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < 3; ++k)  // cusp->body, body->cusp, body->body
                for (int i = 1; i <= 12; ++i)
                    for (int j = 1; j <= 12; ++j) {
                        // k = 0 gives a cusp directed to a body, 1 a body to a cusp, 2 a body to a
                        // body; cusp to cusp does not arise.
                        const bool a = k != 0, b = k != 1;
                        // Equal indices mean the same body only when both sides are bodies; cusp 5
                        // with body 5 is a real pair.
                        if (k == 2 && i == j) continue;
                        const Extended A = DPPlanetaCasa::AnguloAspecto(c);
                        const Extended s0 = CalcAstron::Normalizar360(
                            PosicionDirigida(par0, a, i, p == 1) - PosicionRadix(par0, b, j));
                        const TDesvio d = DesvioAspecto(s0, A);
                        const Extended orbMin = std::fabs(d.Desvio) * 60;
                        // A positive limit, in arc minutes, replaces the orb of the aspect; zero
                        // or less falls back to EnOrbe. The negated comparison also drops a NaN
                        // orb.
                        if (orbeMaxMin > 0) {
                            if (!(orbMin <= orbeMaxMin)) continue;
                        } else if (!DPPlanetaCasa::EnOrbe(c, orbMin)) {
                            continue;
                        }
                        const Extended s2 = CalcAstron::Normalizar360(
                            PosicionDirigida(par2, a, i, p == 1) - PosicionRadix(par2, b, j));
                        // Measured from the angle chosen at offset 0, so both deviations refer to
                        // the same target and their difference is pure motion.
                        const Extended d2 = Envolver180(s2 - d.Angulo);
                        Extended m, armcX;
                        // With almost no relative motion the division below would blow up, so the
                        // birth time is kept.
                        if (std::fabs(d2 - d.Desvio) < 1e-9L) {
                            m = 0;
                            armcX = par0.RAMC;
                        } else {
                            // Deviation 0.5 at offset 0 and 0.3 at offset 2 gives -2 * 0.5 / -0.2
                            // = 5 minutes.
                            m = -2 * d.Desvio / (d2 - d.Desvio);
                            // The wrapped difference takes 359.9 to 0.4 as +0.5 degrees, not
                            // -359.5.
                            armcX = par0.RAMC + Envolver180(par2.RAMC - par0.RAMC) * (m / 2);
                        }
                        const Extended darmc =
                            (CalcAstron::Normalizar360(armcX - par0.RAMC + 180) - 180) * 60;
                        // Once the buffer is full, later hits are dropped, so loop order decides
                        // which ones survive.
                        if (cuenta <= capacidad - 1) {
                            TCandidatoDP& x = candidatos[cuenta++];
                            x = TCandidatoDP{};
                            x.SigEsPlaneta = a;
                            x.SigIndice = i;
                            x.PromEsPlaneta = b;
                            x.PromIndice = j;
                            x.Aspecto = c;
                            x.Conversa = p;
                            x.OrbeMin = orbMin;
                            x.DARMC = darmc;
                            x.FechaHora = RectificacionDP::SumarMinutos(natal.FechaHoraUT, m);
                            x.EventoId = eventoId;
                        }
                    }
}

inline void Barrer(const TCartaData& natal, std::span<const DPPCBarrido::TEventoBarridoDP> eventos,
                   Int32& cuenta, std::vector<DPPCBarrido::TResultadoBarridoDP>& resultados,
                   Int32 pasoMin, const TAspectosArray& aspectos) {
    cuenta = 0;
    // A step of 0 would loop forever, and 64 bits keep m += paso from overflowing with a huge
    // step.
    const int64_t paso = pasoMin < 1 ? 1 : pasoMin;
    TCandidatoArray trabajo(DPPCBarrido::CapacidadPorEvento);
    for (int64_t m = 0; m < 1440; m += paso) {
        TCartaData prueba = natal;
        // Each trial is counted from the start of the birth day, so rounding does not pile up from
        // step to step.
        prueba.FechaHoraUT = RectificacionDP::SumarMinutos(std::trunc(natal.FechaHoraUT), m);
        Int32 tipicos = 0, exactos = 0;
        Extended sumOrb = 0, sumD = 0;
        std::vector<Extended> lista;
        for (size_t k = 0; k < eventos.size(); ++k) {
            Int32 n = 0;
            GenerarCandidatos(prueba, aspectos, -1, n, trabajo, static_cast<Int32>(k),
                              eventos[k].Fecha);
            // The strict comparison below keeps the first candidate on equal orbs.
            Extended mejor = 1e30L;
            int cual = -1;
            for (Int32 c = 0; c < n; ++c)
                if (DPPCBarrido::CandidatoEnFirma(trabajo[c], eventos[k].MascaraCasas,
                                                  eventos[k].MascaraPlanetas) &&
                    trabajo[c].OrbeMin < mejor) {
                    mejor = trabajo[c].OrbeMin;
                    cual = c;
                }
            // An event with no match counts neither in tipicos nor in the means.
            if (cual < 0) continue;
            ++tipicos;
            sumOrb += trabajo[cual].OrbeMin;
            if (DPPlanetaCasa::EsExacto(trabajo[cual].OrbeMin)) ++exactos;
            lista.push_back(trabajo[cual].DARMC);
            sumD += trabajo[cual].DARMC;
        }
        if (tipicos > 0) {
            // The caller sizes resultados beforehand; a full vector ends the whole sweep.
            if (cuenta >= static_cast<Int32>(resultados.size())) return;
            TCartaData calculada;
            CalcAstrol::CalcularCartaB(prueba, calculada);
            const Extended media = sumD / tipicos;
            // Mean absolute deviation: 10, 20 and 30 have mean 20 and dispersion 20 / 3.
            Extended dispersion = 0;
            for (const Extended d : lista) dispersion += std::fabs(d - media);
            DPPCBarrido::TResultadoBarridoDP& r = resultados[cuenta++];
            r = DPPCBarrido::TResultadoBarridoDP{};
            r.Minuto = static_cast<Int32>(m);
            r.FechaHora = prueba.FechaHoraUT;
            r.ARMC = calculada.ARMC;
            r.Tipicos = tipicos;
            r.Exactos = exactos;
            r.OrbeMedio = sumOrb / tipicos;
            r.DispersionARMC = dispersion / tipicos;
            // Three events, one exact, mean orb 2 and dispersion 5 score 3000 + 100 - 20 - 100 =
            // 2980.
            r.Score =
                1000.0L * tipicos + 100.0L * exactos - 10 * r.OrbeMedio - 20 * r.DispersionARMC;
        }
    }
}

}  // namespace OraculoDP

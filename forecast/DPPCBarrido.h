#pragma once
// The sweep of the birth day: the chart every few minutes of the UT day of the
// provisional birth, scored by how many events have a direction between their
// typical significators in orb there.
#include <span>
#include <vector>

#include "ComunData.h"
#include "DPPCandidato.h"
#include "RtlTypes.h"

namespace DPPCBarrido {

struct TEventoBarridoDP {
    double Fecha = 0;
    Int32 MascaraCasas = 0;     // bit n: house n signifies
    Int32 MascaraPlanetas = 0;  // bit n: body n signifies
};

struct TResultadoBarridoDP {
    Int32 Minuto = 0;      // minute of the UT day, 0..1439
    double FechaHora = 0;  // the trial instant
    Extended ARMC = 0;
    Int32 Tipicos = 0;
    Int32 Exactos = 0;
    Extended OrbeMedio = 0;
    Extended DispersionARMC = 0;
    Extended Score = 0;
};

constexpr Int32 CapacidadPorEvento = 2000;
// The window's result rows; a sweep gives at most 1,440.
constexpr Int32 CapacidadResultados = 1500;

bool PuntoEnFirma(bool esPlaneta, Int32 numero, Int32 mascaraCasas, Int32 mascaraPlanetas);
bool CandidatoEnFirma(const DPPCandidato::TCandidatoDP& candidato, Int32 mascaraCasas,
                      Int32 mascaraPlanetas);

// The trial instant of minute m: 00:00 UT of the natal UT day plus m minutes.
double InstanteDePrueba(const TCartaData& natal, Int32 minuto);

// Rows in minute order, one per trial minute with a typical direction; the
// capacity is the size of resultados, which is never resized. A step below 1
// is 1. ECalculoAstral from a trial chart passes to the caller.
void Barrer(const TCartaData& natal, std::span<const TEventoBarridoDP> eventos, Int32& cuenta,
            std::vector<TResultadoBarridoDP>& resultados, Int32 pasoMin,
            const DPPlanetaCasa::TAspectosArray& aspectos);

}  // namespace DPPCBarrido

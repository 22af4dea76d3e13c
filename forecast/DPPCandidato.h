#pragma once
// Candidates of the rectification by primary directions: for one event date,
// the directions in orb at a trial birth instant and the ARMC correction that
// makes each exact; and the groups of candidates whose corrections agree.
#include <array>
#include <span>
#include <vector>

#include "ComunData.h"
#include "DPPlanetaCasa.h"
#include "RtlTypes.h"

namespace DPPCandidato {

using DPPlanetaCasa::TAspectosArray;

// The window's candidate array. A generation tries at most 10,920 pairs, so
// it is never filled.
constexpr Int32 CapacidadCandidatos = 60000;

// The charts of one trial birth instant, points 1..12 at index 0..11.
struct TParCartaDP {
    bool Valida = false;
    Extended RAMC = 0;
    std::array<Extended, 12> CasasDirectas{};
    std::array<Extended, 12> PlanetasDirectos{};
    std::array<Extended, 12> CasasConversas{};
    std::array<Extended, 12> PlanetasConversos{};
    std::array<Extended, 12> CasasRadix{};
    std::array<Extended, 12> PlanetasRadix{};
};

struct TCandidatoDP {
    Byte SigEsPlaneta = 0;  // the directed point is a body (1) or a cusp (0)
    Int32 SigIndice = 0;
    Byte PromEsPlaneta = 0;  // the natal point
    Int32 PromIndice = 0;
    Byte Aspecto = 0;  // DPPlanetaCasa code
    Byte Conversa = 0;
    Extended OrbeMin = 0;  // arc minutes from exact at the trial instant
    Extended DARMC = 0;    // arc minutes, [-10800, 10800)
    double FechaHora = 0;  // UT birth instant at which it is exact
    Int32 EventoId = 0;
    bool Marcado = false;
    bool Inhabilitado = false;
    Int32 GrupoId = 0;
};
using TCandidatoArray = std::vector<TCandidatoDP>;

struct TDPPCGrupo {
    Int32 Id = 0;
    TCandidatoArray Candidatos;
    double FechaHoraMedia = 0;
    Extended DARMCMedio = 0;
    Extended Dispersion = 0;
    Int32 EventosDistintos = 0;
    Int32 Calidad = 0;  // 0..100
};

// The kinds of pair in generation order: cusp to body, body to cusp, body to body.
struct TClasePar {
    bool SigEsPlaneta;
    bool PromEsPlaneta;
};
inline constexpr std::array<TClasePar, 3> ClasesPar = {
    {{false, true}, {true, false}, {true, true}}};

// Which kinds of pairs a generation tries.
struct TTiposPar {
    bool CasaAPlaneta = true;
    bool PlanetaACasa = true;
    bool PlanetaAPlaneta = true;
};

// The deviation from an aspect and the side (+A or -A) on which it forms.
struct TDesvio {
    Extended Desvio = 0;
    Extended Angulo = 0;
};

// Into (-180, 180].
Extended Envolver180(Extended x);
// The nearer side; 0 and 180 have one side only, a tie keeps +A.
TDesvio DesvioAspecto(Extended separacion, Extended angulo);

// The natal chart moved by minutos, computed, and directed to fechaEvento.
// ECalculoAstral from the calculator passes to the caller.
TParCartaDP CalcularParCarta(const TCartaData& natal, Extended minutos, double fechaEvento);
// The same from a chart already computed; not valid when it lacks 13 bodies or cusps.
TParCartaDP ParDeCarta(const TCartaData& carta, double fechaEvento);

// 0 for a number outside 1..12.
Extended PosicionDirigida(const TParCartaDP& par, bool esPlaneta, Int32 indice, bool conversa);
Extended PosicionRadix(const TParCartaDP& par, bool esPlaneta, Int32 indice);

// True when a pair at this separation is kept: within orbeMaxMin when that is
// positive, else within the aspect's default orb.
bool ParEnOrbe(Extended separacion, Byte codigo, Extended orbeMaxMin, TDesvio& desvio,
               Extended& orbMin);
// False when no aspect angle (all are multiples of 15 degrees) lies near
// enough for ParEnOrbe to keep a pair at this separation; a cheap test with a
// wide margin, so that it never drops a pair ParEnOrbe would keep.
bool PuedeEstarEnOrbe(Extended separacion, Extended orbeMaxMin);
// The correction of a kept pair, from its separation two minutes later: the
// minutes after the trial instant at which it is exact and DARMC.
void CorreccionPar(const TParCartaDP& par0, const TParCartaDP& par2, Extended separacion2,
                   const TDesvio& desvio0, Extended& minutos, Extended& darmc);

// Candidates of one event date; the capacity is the size of candidatos, which
// is never resized. cuenta returns the number written. Always by the Naibod key.
void GenerarCandidatos(const TCartaData& natal, const TAspectosArray& aspectos, Extended orbeMaxMin,
                       Int32& cuenta, TCandidatoArray& candidatos, Int32 eventoId,
                       const TTiposPar& tipos, double fechaEvento);
// The same from the charts at +0 and +2 minutes of the trial instant fechaUT.
void GenerarCandidatosDePares(const TParCartaDP& par0, const TParCartaDP& par2, double fechaUT,
                              const TAspectosArray& aspectos, Extended orbeMaxMin, Int32& cuenta,
                              TCandidatoArray& candidatos, Int32 eventoId, const TTiposPar& tipos);

// Distinct EventoId among the candidates at the given positions.
Int32 ContarEventosDistintos(std::span<const TCandidatoDP> candidatos,
                             std::span<const Int32> posiciones);
// Groups of candidates chained by DARMC steps of at most ventanaMin; the
// capacity is the size of grupos, runs beyond it are not formed.
void AgruparCandidatos(std::span<const TCandidatoDP> candidatos, std::vector<TDPPCGrupo>& grupos,
                       Int32& cuenta, Extended ventanaMin);

}  // namespace DPPCandidato

#pragma once
// The agenda's sweep: between two moments, when each moving point (a body or
// cusp of a transit, direction, progression or solar-arc chart) stands within
// orb of a vector to a natal point, with the exact moment of every interval.
// Plain C++; the moving chart comes from a source that tests replace.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ComunData.h"
#include "FiltroAgenda.h"

namespace AgendaBarrido {

// One orb interval. Invariant: Inicio < Fin and Inicio <= Partil <= Fin.
struct TEventoAgenda {
    Int32 Movil = 0;  // body 1..12, or house 1..12 when MovilEsCasa
    Boolean MovilEsCasa = false;
    Int32 Blanco = 0;  // the target's Indice
    Boolean BlancoEsCasa = false;
    Extended PosBlanco = 0;
    Int32 Vector = 0;  // 0..12, 15 degrees each
    double Partil = 0;
    Extended PosPartil = 0;
    double Inicio = 0;
    double Fin = 0;
    Extended PosInicio = 0;
    Extended PosFin = 0;
    Boolean Retrogrado = false;
    Boolean Ascensional = false;
    std::string NombreMovil;
    std::string NombreBlanco;
};
using TArrEventos = std::vector<TEventoAgenda>;

// A natal point the moving points are compared with.
struct TBlancoAgenda {
    Int32 Indice = 0;  // body or house 1..12
    Boolean EsCasa = false;
    Extended Longitud = 0;
    std::string Nombre;
    Boolean Ecliptico = false;  // ascensional sweeps: compared in the ecliptic frame
};
using TArrBlancos = std::vector<TBlancoAgenda>;

enum TTipoBarrido : Int32 {
    tbTransito = 0,
    tbDPDirecta = 1,
    tbDPConversa = 2,
    tbSecundaria = 3,
    tbArcoSolar = 4,
};

// (fraction done 0..1, events so far) -> true to go on.
using TProgresoAgenda = std::function<bool(double Fraccion, Integer Eventos)>;

constexpr Integer MaxPasos = 500000;

enum class TFinBarrido { Completo, Detenido, Limite };

// How a sweep ended; Alcanzado is the last moment stepped to (Limite and
// Detenido: no events were looked for after it).
struct TResultadoBarrido {
    TFinBarrido Fin = TFinBarrido::Completo;
    double Alcanzado = 0;
};

// What the sweep reads of the moving chart at one moment.
struct TCartaMovil {
    InfoPlanetas Planetas;
    InfoCasas Casas;
    InfoCasas CasasAR;
};

// A request bit beside the bodies' bits: every field of the chart (the
// retrograde flags too), not only what the sweep compares.
constexpr std::uint16_t Entera = 0x8000;

// The moving chart of one sweep: its kind, place and natal chart are the
// source's own.
class TFuenteMovil {
public:
    virtual ~TFuenteMovil() = default;
    // The chart at t: with moving bodies at least the bodies of Pedidos (bit
    // k = body k; Entera: every field), with cusps what the kind reads.
    // Returns the bits written.
    virtual std::uint16_t Calcular(double t, std::uint16_t Pedidos, TCartaMovil& Carta) = 0;
    // The moving point's position at t computed afresh (start and end
    // positions outside ascensional sweeps); NaN when unusable.
    virtual Extended PosicionEnFecha(double t, Integer Movil) = 0;
    // Ascensional sweeps: the natal body relates to the house only by rule or
    // ecliptic occupation.
    virtual bool SoloIndirecta(Integer Cuerpo, Integer Casa) = 0;
    // The moving bodies are ecliptic longitudes that never move faster than
    // twice the table's maximum daily motion: the sweep may then skip the
    // moments at which no body can have reached an orb boundary.
    virtual bool Acotada() const { return false; }
    // A moving point the source never moves (the Part of Fortune of an
    // ecliptic transit chart, which casts no houses): its orb states never
    // change, so it must not size the steps nor be tested at them.
    virtual bool Inmovil(Integer Movil) const {
        (void)Movil;
        return false;
    }
    // Progressed and solar-arc cusps move with the progressed Sun, at most
    // twice the Sun's maximum daily motion per year (secondary cusps: times
    // the cusps' largest ratio to the sidereal time, 800/360.9856): the sweep
    // may then skip the moments at which no cusp can have reached an orb
    // boundary or changed sign.
    virtual bool CuspidesAcotadas() const { return false; }
    // Calcular and PosicionEnFecha may run on several threads at once: the
    // sweep's refinements may then run on several cores.
    virtual bool Concurrente() const { return false; }
};

// The sweep's own arguments, beside its source.
struct TParametros {
    std::vector<Int32> Moviles;
    TArrBlancos Blancos;
    TFiltroAgenda Filtro{};
    double Desde = 0, Hasta = 0;
    Extended Orbe = 0.5L;
    TProgresoAgenda Progreso;
    bool MovilEsCasa = false;
    bool Ascensional = false;
    Int32 Tipo = tbTransito;
    bool OrbesEstrechos = false;
    Integer LimitePasos = MaxPasos;
    // 0: one per core where the source allows it; 1: the calling thread
    // alone. The results are the same bit for bit.
    Integer Hilos = 0;
    // Only the intervals that may overlap this range are refined and
    // returned (a caller keeping FiltrarRango's events need no others).
    double RangoDesde = -1e300, RangoHasta = 1e300;
};

// Carta must have 13 bodies (the natal positions read by ascensional sweeps).
TResultadoBarrido BarrerCon(TFuenteMovil& Fuente, const TCartaData& Carta,
                            const TParametros& Parametros, TArrEventos& Eventos);

// The chart calculator's moving charts. Latitud, Longitud (east positive):
// the place of transiting cusps and of the ascensional chart.
TResultadoBarrido Barrer(const TCartaData& Carta, const std::vector<Int32>& Moviles,
                         const TArrBlancos& Blancos, const TFiltroAgenda& Filtro,
                         const TTablasOrbes& Orbes, double Desde, double Hasta, Extended Orbe,
                         const TProgresoAgenda& Progreso, bool MovilEsCasa, double Latitud,
                         double Longitud, bool Ascensional, Int32 Tipo, double NacimientoLocal,
                         double ZonaHoras, bool OrbesEstrechos, TArrEventos& Eventos);

class TInterpolacionCuerpos;

// The source Barrer uses; Ligera false computes every body of a transit
// chart at every moment (the plain way, kept to check the light one).
// Ascensional charts compute only the bodies asked for and the house circle.
// Light transit and ascensional charts take their bodies from interpolation
// cells of the source serving each moment (the series or a DE file; see
// TEstadoBarrido); start and end positions are always computed afresh.
// Light progressions and solar arcs cast of the progressed chart only what
// the moving points read (the bodies asked for, or the progressed Sun).
class TFuenteCarta : public TFuenteMovil {
public:
    TFuenteCarta(const TCartaData& Carta, const TTablasOrbes& Orbes, Int32 Tipo, bool MovilEsCasa,
                 bool Ascensional, double Latitud, double Longitud, double NacimientoLocal,
                 double ZonaHoras, bool Ligera = true);
    std::uint16_t Calcular(double t, std::uint16_t Pedidos, TCartaMovil& Carta) override;
    Extended PosicionEnFecha(double t, Integer Movil) override;
    bool SoloIndirecta(Integer Cuerpo, Integer Casa) override;
    bool Acotada() const override;
    bool Inmovil(Integer Movil) const override;
    bool CuspidesAcotadas() const override { return true; }
    bool Concurrente() const override;

private:
    const TCartaData& Natal;
    TTablasOrbes Orbes;
    Int32 Tipo;
    bool MovilEsCasa, Ascensional;
    double Latitud, Longitud, NacimientoLocal, ZonaHoras;
    bool Ligera;
    std::shared_ptr<TInterpolacionCuerpos> Interpolacion;
};

// The sweeps' process-wide setting, with its reset for tests.
struct TEstadoBarrido {
    // A DE file's bodies come from interpolation cells built from the file
    // and checked against it; false reads the file at every moment, the
    // reference the cells are compared with.
    std::atomic<bool> CeldasDeArchivo{true};
    void Reset() { CeldasDeArchivo = true; }
};
TEstadoBarrido& Estado();

// Keeps, in order, the events that overlap Desde..Hasta.
void FiltrarRango(TArrEventos& Eventos, double Desde, double Hasta);
// Stable, by Partil ascending.
void OrdenarPorPartil(TArrEventos& Eventos);

}  // namespace AgendaBarrido

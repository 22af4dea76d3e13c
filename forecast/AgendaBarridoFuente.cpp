// The agenda sweep's moving charts from the chart calculator: transits,
// directions, progressions and the solar arc, each casting only what the
// moving points read.
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "AgendaBarrido.h"
#include "AgendaFiltro.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "Efemerides.h"

namespace AgendaBarrido {

namespace {

constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

Extended Norm(Extended x) { return CalcAstron::Normalizar360(x); }

}  // namespace

// The analytic series' bodies from Chebyshev polynomials through a few
// samples per cell of 4 to 16 days: an ascensional sweep asks for the same
// few bodies every five minutes, a transit sweep for the Moon every half
// hour and in every refinement, and the series cost far more than anything
// else there. A cell's samples are fixed moments, so a value depends only on
// the moment, whichever thread asks first. Within about 1e-8 degree of the
// series; Mercury to Mars within the series' own scatter of some 3e-7, which
// shorter cells do not reduce.
class TInterpolacionCuerpos {
public:
    bool Valores(double jd, std::uint16_t cuerpos, CalcAstrol::TCuerposEfemeride& v) {
        for (Integer n = 1; n <= ComunData::cNodoLunar; ++n) {
            if (!(cuerpos & (1u << n))) continue;
            const double largo = Largo(n);
            const double celda = std::floor(jd / largo);
            const TCelda* c = Celda(n, static_cast<long>(celda), largo);
            if (!c) return false;
            const Extended x = (jd - (celda + 0.5) * largo) / (largo / 2);
            v.Longitud[static_cast<std::size_t>(n)] = Norm(Clenshaw(c->Lon, x));
            v.Latitud[static_cast<std::size_t>(n)] = Clenshaw(c->Lat, x);
        }
        v.DiaJuliano = jd;
        v.Cuerpos = cuerpos;
        return true;
    }

private:
    static constexpr int Nodos = 12;
    using TCoeficientes = std::array<Extended, Nodos>;
    struct TCelda {
        bool Valida = false;
        TCoeficientes Lon{}, Lat{};
    };
    std::shared_mutex M;
    std::map<std::pair<Integer, long>, TCelda> Celdas;

    static double Largo(Integer n) {
        if (n == ComunData::cLuna) return 4;
        if (n == ComunData::cMercurio || n == ComunData::cNodoLunar) return 8;
        return 16;
    }
    static Extended Clenshaw(const TCoeficientes& c, Extended x) {
        Extended b1 = 0, b2 = 0;
        for (int j = Nodos - 1; j >= 1; --j) {
            const Extended b = 2 * x * b1 - b2 + c[static_cast<std::size_t>(j)];
            b2 = b1;
            b1 = b;
        }
        return x * b1 - b2 + c[0] / 2;
    }
    // A cell is built outside the lock: stretches of one sweep on several
    // cores each need cells of their own. Two threads building the same cell
    // build the same values; the first kept stays.
    const TCelda* Celda(Integer n, long k, double largo) {
        {
            std::shared_lock<std::shared_mutex> l(M);
            const auto it = Celdas.find({n, k});
            if (it != Celdas.end()) return it->second.Valida ? &it->second : nullptr;
        }
        TCelda nueva = Construir(n, k, largo);
        std::unique_lock<std::shared_mutex> l(M);
        const auto it = Celdas.try_emplace({n, k}, nueva).first;
        return it->second.Valida ? &it->second : nullptr;
    }
    // The series at the cell's Chebyshev nodes; none where a file serves.
    static TCelda Construir(Integer n, long k, double largo) {
        constexpr Extended Pi = 3.141592653589793238462643383279502884L;
        TCelda c;
        // Pluto's theories meet with a jump, and it is 0 beyond them: a
        // polynomial across would smear that over the whole cell.
        if (n == ComunData::cPluton &&
            CalcAstron::TeoriaPluton(k * largo) !=
                CalcAstron::TeoriaPluton(std::nextafter((k + 1) * largo, 0.0)))
            return c;
        std::array<Extended, Nodos> lon{}, lat{}, ang{};
        InfoPlanetas p(13);
        for (int i = 0; i < Nodos; ++i) {
            ang[static_cast<std::size_t>(i)] = Pi * (i + 0.5L) / Nodos;
            const double t = (k + 0.5) * largo +
                             largo / 2 * static_cast<double>(std::cos(ang[static_cast<std::size_t>(i)]));
            const Efemerides::TMomento m = Efemerides::Decidir(t);
            if (m.ArchivoCuerpos || m.Archivo) return c;
            Efemerides::CalcularCuerpos(m, p, t, Efemerides::OblicuidadVerdadera(m),
                                        static_cast<std::uint16_t>(1u << n));
            Extended l = p[static_cast<std::size_t>(n)].Longitud;
            if (!std::isfinite(static_cast<double>(l))) return c;
            // Unwrapped from one node to the next.
            if (i > 0) {
                const Extended previa = lon[static_cast<std::size_t>(i - 1)];
                while (l - previa > 180) l -= 360;
                while (l - previa < -180) l += 360;
            }
            lon[static_cast<std::size_t>(i)] = l;
            lat[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(n)].Latitud;
        }
        for (int j = 0; j < Nodos; ++j) {
            Extended sl = 0, sb = 0;
            for (int i = 0; i < Nodos; ++i) {
                const Extended w = std::cos(j * ang[static_cast<std::size_t>(i)]);
                sl += lon[static_cast<std::size_t>(i)] * w;
                sb += lat[static_cast<std::size_t>(i)] * w;
            }
            c.Lon[static_cast<std::size_t>(j)] = 2 * sl / Nodos;
            c.Lat[static_cast<std::size_t>(j)] = 2 * sb / Nodos;
        }
        c.Valida = true;
        return c;
    }
};

TFuenteCarta::TFuenteCarta(const TCartaData& Carta, const TTablasOrbes& Orbes, Int32 Tipo,
                           bool MovilEsCasa, bool Ascensional, double Latitud, double Longitud,
                           double NacimientoLocal, double ZonaHoras, bool Ligera)
    : Natal(Carta),
      Orbes(Orbes),
      Tipo(Tipo),
      MovilEsCasa(MovilEsCasa),
      Ascensional(Ascensional),
      Latitud(Latitud),
      Longitud(Longitud),
      NacimientoLocal(NacimientoLocal),
      ZonaHoras(ZonaHoras),
      Ligera(Ligera),
      Interpolacion(std::make_shared<TInterpolacionCuerpos>()) {}

std::uint16_t TFuenteCarta::Calcular(double t, std::uint16_t Pedidos, TCartaMovil& c) {
    using namespace CalcAstrol;
    constexpr std::uint16_t Todos = 0x1FFE;
    const TZona zona(ZonaHoras);
    const TFechaLocal local(NacimientoLocal);
    const TFechaObjetivo objetivo(t);
    switch (Tipo) {
        case tbArcoSolar:
        case tbSecundaria: {
            // Of the progressed chart only what the moving points read: the
            // bodies asked for, or the progressed Sun alone. Every progressed
            // point, the Part of Fortune too, moves some degrees a year and
            // keeps the series' values.
            const auto pedidos = static_cast<std::uint16_t>(Pedidos & Todos);
            if (Ligera && ProgresionLigera(Natal, Tipo == tbArcoSolar, MovilEsCasa ? 0 : pedidos,
                                           MovilEsCasa, c.Planetas, c.Casas, zona, local,
                                           objetivo))
                return Tipo == tbArcoSolar || MovilEsCasa ? Todos : pedidos;
            if (Tipo == tbArcoSolar) {
                if (MovilEsCasa)
                    ArcoSolarSimpleB(Natal, c.Casas, zona, local, objetivo);
                else
                    ArcoSolarSimple(Natal, c.Planetas, zona, local, objetivo);
                return Todos;
            }
            if (MovilEsCasa)
                ProgresionSimpleB(Natal, c.Casas, zona, local, objetivo);
            else
                ProgresionSimple(Natal, c.Planetas, zona, local, objetivo);
            return Todos;
        }
        case tbDPDirecta:
        case tbDPConversa:
            if (MovilEsCasa)
                CalcularDireccionRectifConversa(Natal, Tipo == tbDPConversa, c.Casas, objetivo);
            else
                CalcularDireccionRectif(Natal, Tipo == tbDPConversa, c.Planetas, objetivo);
            return Todos;
        default:
            break;
    }
    const TFechaUT ut(t);
    if (Ascensional) {
        std::uint16_t r = Todos | Entera;
        if (!Ligera || (Pedidos & Entera)) {
            PlanetasYCircloRA(Natal, c.Planetas, c.CasasAR, ut, TLatitud(Latitud),
                              TLongitudEste(Longitud));
        } else {
            // Moving cusps read only the circle.
            r = MovilEsCasa ? 0 : static_cast<std::uint16_t>(Pedidos & Todos);
            const TSustitutoEfemeride sustituto = [this](double jd, std::uint16_t cuerpos,
                                                         TCuerposEfemeride& v) {
                return Interpolacion->Valores(jd, cuerpos, v);
            };
            CuerposYCirculoRAEnFecha(Natal, c.Planetas, c.CasasAR, ut, TLatitud(Latitud),
                                     TLongitudEste(Longitud), r, &sustituto);
        }
        if (MovilEsCasa)
            CasasEnFecha(c.Casas, TModoDeltaT(Natal.ModoDeltaT), TLatitud(Latitud),
                         TLongitudEste(Longitud), ut);
        return r;
    }
    if (MovilEsCasa) {
        CasasEnFecha(c.Casas, TModoDeltaT(Natal.ModoDeltaT), TLatitud(Latitud),
                     TLongitudEste(Longitud), ut);
        return Todos;
    }
    if (!Ligera) {
        PlanetasEnFecha(Natal, c.Planetas, ut);
        return Todos;
    }
    // The same series values the ascensional charts interpolate: a year of
    // the Moon's steps and refinements then costs next to nothing.
    const TSustitutoEfemeride sustituto = [this](double jd, std::uint16_t cuerpos,
                                                 TCuerposEfemeride& v) {
        return Interpolacion->Valores(jd, cuerpos, v);
    };
    return CuerposEnFecha(Natal, c.Planetas, ut, Pedidos, &sustituto);
}

Extended TFuenteCarta::PosicionEnFecha(double t, Integer Movil) {
    if (Movil < 1 || Movil > 12) return NaN;
    if (Tipo == tbTransito && !MovilEsCasa && Movil <= ComunData::cNodoLunar) {
        // The outer-chart cast's longitude, computing only this body.
        std::array<Extended, 13> lon{};
        if (!CalcAstrol::LongitudesEnFecha(CalcAstrol::TFechaUT(t), CalcAstrol::TLatitud(Latitud),
                                           CalcAstrol::TLongitudEste(Longitud),
                                           CalcAstrol::TModoDeltaT(1.0),
                                           static_cast<std::uint16_t>(1u << Movil), lon))
            return NaN;
        return lon[Movil];
    }
    if (Tipo == tbTransito) {
        // The outer-chart cast, into a record of its own.
        TCartaData r;
        const double modo = MovilEsCasa ? Natal.ModoDeltaT : 1.0;
        if (!CalcAstrol::CalcularCartaEnRegistro(CalcAstrol::TFechaUT(t),
                                                 CalcAstrol::TLatitud(Latitud),
                                                 CalcAstrol::TLongitudEste(Longitud),
                                                 CalcAstrol::TModoDeltaT(modo), r))
            return NaN;
        if (MovilEsCasa) return r.Casas.size() > 12 ? Extended(r.Casas[Movil].Longitud) : NaN;
        return r.Planetas[Movil].Longitud;
    }
    TCartaMovil c;
    Calcular(t, static_cast<std::uint16_t>(1u << Movil), c);
    if (MovilEsCasa) return c.Casas.size() > 12 ? Extended(c.Casas[Movil].Longitud) : NaN;
    return c.Planetas.size() > 12 ? c.Planetas[Movil].Longitud : NaN;
}

bool TFuenteCarta::Acotada() const {
    return Ligera && Tipo == tbTransito && !Ascensional && !MovilEsCasa;
}

// The calculations write only into the records they are given.
bool TFuenteCarta::Concurrente() const { return true; }

bool TFuenteCarta::SoloIndirecta(Integer Cuerpo, Integer Casa) {
    return AgendaFiltro::IsRelatedIndirectOnly(Natal, Cuerpo, Casa, Orbes);
}

}  // namespace AgendaBarrido

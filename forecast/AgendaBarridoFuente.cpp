// The agenda sweep's moving charts from the chart calculator: transits,
// directions, progressions and the solar arc, each casting only what the
// moving points read.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <tuple>

#include "AgendaBarrido.h"
#include "AgendaFiltro.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "Efemerides.h"
#include "JPLEngine.h"

namespace AgendaBarrido {

namespace {

constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

Extended Norm(Extended x) { return CalcAstron::Normalizar360(x); }

}  // namespace

// The bodies from Chebyshev polynomials through a few samples per cell of 4
// to 16 days: an ascensional sweep asks for the same few bodies every five
// minutes, a transit sweep for the Moon every half hour and in every
// refinement, and the series, or a DE file's light time, aberration and
// frame rotation, cost far more than anything else there. A cell's samples
// are fixed moments, so a value depends only on the moment, whichever thread
// asks first. A cell takes its samples from the one source that serves its
// whole span (the series, or one DE file whose records there all serve) and
// answers only moments that source serves: a cell across a file's end or a
// damaged record is not built, and its moments are computed one by one.
// Within about 1e-8 degree of the series (Mercury to Mars within the series'
// own scatter of some 3e-7, which shorter cells do not reduce); a file's cell
// is checked against the file itself at its ends and middle, and not used
// when it strays there by more than Tolerancia.
class TInterpolacionCuerpos {
public:
    static constexpr Extended Tolerancia = 1e-8L;

    explicit TInterpolacionCuerpos(bool archivo) : Archivo(archivo) {}

    bool Valores(double jd, std::uint16_t cuerpos, CalcAstrol::TCuerposEfemeride& v) {
        if (v.Archivo && !Archivo) return false;
        const bool deArchivo = v.Archivo != nullptr;
        for (Integer n = 1; n <= ComunData::cNodoLunar; ++n) {
            if (!(cuerpos & (1u << n))) continue;
            const double largo = Largo(n, deArchivo);
            const double celda = std::floor(jd / largo);
            const TCelda* c = Celda(n, deArchivo, static_cast<long>(celda), largo);
            if (!c || c->Fuente != v.Archivo) return false;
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
        const void* Fuente = nullptr;  // the DE file of its samples; nullptr: the series
        TCoeficientes Lon{}, Lat{};
    };
    const bool Archivo;
    std::shared_mutex M;
    std::map<std::tuple<Integer, bool, long>, TCelda> Celdas;

    // A file's cells are half as long: its nutation, read in every body,
    // comes in pieces of a few days with short-period terms.
    static double Largo(Integer n, bool deArchivo) {
        const double largo = n == ComunData::cLuna ? 4
                             : n == ComunData::cMercurio || n == ComunData::cNodoLunar ? 8
                                                                                         : 16;
        return deArchivo ? largo / 2 : largo;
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
    const TCelda* Celda(Integer n, bool deArchivo, long k, double largo) {
        {
            std::shared_lock<std::shared_mutex> l(M);
            const auto it = Celdas.find({n, deArchivo, k});
            if (it != Celdas.end()) return it->second.Valida ? &it->second : nullptr;
        }
        TCelda nueva = Construir(n, deArchivo, k, largo);
        std::unique_lock<std::shared_mutex> l(M);
        const auto it = Celdas.try_emplace({n, deArchivo, k}, nueva).first;
        return it->second.Valida ? &it->second : nullptr;
    }
    // The source of a moment's bodies; false when the moment reads the file's
    // obliquity but not its bodies (near a file's end or a damaged record).
    static bool FuenteDe(const Efemerides::TMomento& m, JPLBin::TDE431Reader*& fuente) {
        fuente = m.ArchivoCuerpos;
        return m.Archivo == m.ArchivoCuerpos;
    }
    // Body n at t as the source gives it to a chart; false when not finite.
    static bool Muestra(const Efemerides::TMomento& m, Integer n, double t, Extended& lon,
                        Extended& lat) {
        InfoPlanetas p(13);
        const auto bit = static_cast<std::uint16_t>(1u << n);
        if (m.ArchivoCuerpos) {
            try {
                JPLEngine::CuerposDeCartaParciales(*m.ArchivoCuerpos, p, t, 0, bit, false);
            } catch (const JPLBin::EDE431Error&) {
                return false;
            }
        } else {
            Efemerides::CalcularCuerpos(m, p, t, Efemerides::OblicuidadVerdadera(m), bit);
        }
        lon = p[static_cast<std::size_t>(n)].Longitud;
        lat = p[static_cast<std::size_t>(n)].Latitud;
        return std::isfinite(static_cast<double>(lon)) && std::isfinite(static_cast<double>(lat));
    }
    // The source's values at the cell's Chebyshev nodes.
    TCelda Construir(Integer n, bool deArchivo, long k, double largo) const {
        constexpr Extended Pi = 3.141592653589793238462643383279502884L;
        TCelda c;
        const double desde = k * largo, hasta = (k + 1) * largo;
        JPLBin::TDE431Reader* fuente = nullptr;
        if (!FuenteDe(Efemerides::Decidir(desde), fuente)) return c;
        if ((fuente != nullptr) != deArchivo || (fuente && !Archivo)) return c;
        // Pluto's theories meet with a jump, and it is 0 beyond them: a
        // polynomial across would smear that over the whole cell.
        if (!fuente && n == ComunData::cPluton &&
            CalcAstron::TeoriaPluton(desde) != CalcAstron::TeoriaPluton(std::nextafter(hasta, 0.0)))
            return c;
        // Every record the cell's moments read must serve.
        if (fuente && !fuente->TramoSano(desde - Efemerides::LecturaAntes,
                                         hasta + Efemerides::LecturaDespues))
            return c;
        auto mismaFuente = [&](const Efemerides::TMomento& m) {
            JPLBin::TDE431Reader* f = nullptr;
            return FuenteDe(m, f) && f == fuente;
        };
        if (!mismaFuente(Efemerides::Decidir(std::nextafter(hasta, 0.0)))) return c;
        std::array<Extended, Nodos> lon{}, lat{}, ang{};
        for (int i = 0; i < Nodos; ++i) {
            ang[static_cast<std::size_t>(i)] = Pi * (i + 0.5L) / Nodos;
            const double t = (k + 0.5) * largo +
                             largo / 2 * static_cast<double>(std::cos(ang[static_cast<std::size_t>(i)]));
            const Efemerides::TMomento m = Efemerides::Decidir(t);
            if (!mismaFuente(m)) return c;
            Extended l = 0, b = 0;
            if (!Muestra(m, n, t, l, b)) return c;
            // Unwrapped from one node to the next.
            if (i > 0) {
                const Extended previa = lon[static_cast<std::size_t>(i - 1)];
                while (l - previa > 180) l -= 360;
                while (l - previa < -180) l += 360;
            }
            lon[static_cast<std::size_t>(i)] = l;
            lat[static_cast<std::size_t>(i)] = b;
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
        if (fuente) {
            // The file's own values where the polynomial strays most.
            for (const double x : {-1.0, 0.0, 1.0}) {
                const double t = std::clamp((k + 0.5) * largo + largo / 2 * x, desde,
                                            std::nextafter(hasta, 0.0));
                Extended l = 0, b = 0;
                if (!Muestra(Efemerides::Decidir(t), n, t, l, b)) return c;
                const Extended xc = (t - (k + 0.5) * largo) / (largo / 2);
                Extended dl = Norm(Clenshaw(c.Lon, xc)) - l;
                while (dl > 180) dl -= 360;
                while (dl < -180) dl += 360;
                if (!(std::fabs(dl) <= Tolerancia) ||
                    !(std::fabs(Clenshaw(c.Lat, xc) - b) <= Tolerancia))
                    return c;
            }
        }
        c.Fuente = fuente;
        c.Valida = true;
        return c;
    }
};

TEstadoBarrido& Estado() {
    static TEstadoBarrido e;
    return e;
}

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
      Interpolacion(std::make_shared<TInterpolacionCuerpos>(Estado().CeldasDeArchivo.load())) {}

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

bool TFuenteCarta::Inmovil(Integer Movil) const {
    return Tipo == tbTransito && !Ascensional && !MovilEsCasa &&
           Movil == ComunData::cParteFortuna;
}

// The calculations write only into the records they are given.
bool TFuenteCarta::Concurrente() const { return true; }

bool TFuenteCarta::SoloIndirecta(Integer Cuerpo, Integer Casa) {
    return AgendaFiltro::IsRelatedIndirectOnly(Natal, Cuerpo, Casa, Orbes);
}

}  // namespace AgendaBarrido

#include "PrediccionVentanaTA.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "RevSolarGeo.h"

namespace PrediccionVentanaTA {

namespace {

constexpr std::array<const char*, 13> kNombres = {
    "",       "Sol",     "Luna",    "Mercurio", "Venus",  "Marte",  "Jupiter",
    "Saturno", "Urano",  "Neptuno", "Pluton",   "Nodo",   "Fortuna"};

double AContinuo(double calendario) { return RevSolarGeo::AContinuo(calendario); }

}  // namespace

const std::array<const char*, 3> Encabezados = {"Planeta transito", "Punto objetivo",
                                                "Fecha y hora exacta (UTC)"};

void PosicionesTA(TPosicionesTA& Posiciones, bool& Ok, double Momento, double Latitud,
                  double LongitudEste, double ModoDeltaT) {
    Posiciones.fill(0);
    Ok = false;
    TCartaData carta;
    if (!CalcAstrol::CalcularCartaEnRegistro(CalcAstrol::TFechaUT(Momento),
                                             CalcAstrol::TLatitud(Latitud),
                                             CalcAstrol::TLongitudEste(LongitudEste),
                                             CalcAstrol::TModoDeltaT(ModoDeltaT), carta))
        return;
    for (int n = 1; n <= 12; ++n) {
        const Extended v = carta.Planetas[n].PosicionCuadrante;
        // A value that is not a number would steer the bisection anywhere.
        if (!std::isfinite(static_cast<double>(v))) {
            Posiciones.fill(0);
            return;
        }
        Posiciones[n] = v;
    }
    Ok = true;
}

Extended DiferenciaCruce(const TPosicionesTA& Objetivos, int Planeta, int Punto, double t,
                         const TCalcularPosicionesTA& Calcular, double Latitud,
                         double LongitudEste, double ModoDeltaT) {
    TPosicionesTA pos{};
    bool ok = false;
    Calcular(pos, ok, t, Latitud, LongitudEste, ModoDeltaT);
    if (!ok) return 0;
    return pos[Planeta] - Objetivos[Punto];
}

namespace {

// Halves [a, b] down to a second; fa is the difference at a. The value at b
// is not needed: the sign at a decides every halving.
template <class F>
double Bisecar(double a, double b, Extended fa, const F& diferencia) {
    while ((b - a) * 86400 > 1) {
        const double m = (a + b) / 2;
        const Extended fm = diferencia(m);
        if (fa * fm > 0) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return (a + b) / 2;
}

}  // namespace

double BisecarCruce(const TPosicionesTA& Objetivos, int Planeta, int Punto, double a, double b,
                    const TCalcularPosicionesTA& Calcular, double Latitud, double LongitudEste,
                    double ModoDeltaT) {
    auto diferencia = [&](double t) {
        return DiferenciaCruce(Objetivos, Planeta, Punto, t, Calcular, Latitud, LongitudEste,
                               ModoDeltaT);
    };
    return Bisecar(a, b, diferencia(a), diferencia);
}

void PosicionesCuerposTA(TPosicionesTA& Posiciones, bool& Ok, double Momento, double Latitud,
                         double LongitudEste, double ModoDeltaT, std::uint16_t Mascara) {
    Ok = CalcAstrol::PosicionesCuadranteEnFecha(
        CalcAstrol::TFechaUT(Momento), CalcAstrol::TLatitud(Latitud),
        CalcAstrol::TLongitudEste(LongitudEste), CalcAstrol::TModoDeltaT(ModoDeltaT), Mascara,
        Posiciones);
    for (int n = 1; Ok && n <= 12; ++n)
        if (!std::isfinite(static_cast<double>(Posiciones[n]))) Ok = false;
    if (!Ok) Posiciones.fill(0);
}

void BuscarCruces(const TPosicionesTA& Objetivos, const TCalcularPosicionesTA& Calcular,
                  TPrediccionCruceArray& Cruces, double Desde, double Hasta, double Latitud,
                  double LongitudEste, double ModoDeltaT, int FiltroPlaneta, int FiltroPunto) {
    const TCalcularCuerposTA todos = [&Calcular](TPosicionesTA& p, bool& ok, double t, double lat,
                                                 double lon, double dt, std::uint16_t) {
        Calcular(p, ok, t, lat, lon, dt);
    };
    BuscarCruces(Objetivos, todos, Cruces, Desde, Hasta, Latitud, LongitudEste, ModoDeltaT,
                 FiltroPlaneta, FiltroPunto);
}

bool BuscarCruces(const TPosicionesTA& Objetivos, const TCalcularCuerposTA& Calcular,
                  TPrediccionCruceArray& Cruces, double Desde, double Hasta, double Latitud,
                  double LongitudEste, double ModoDeltaT, int FiltroPlaneta, int FiltroPunto,
                  const TProgresoTA& Progreso) {
    Cruces.clear();
    const double desde = AContinuo(Desde);
    const double hasta = AContinuo(Hasta);
    if (!(desde < hasta)) return true;
    const double nReal = std::floor((hasta - desde) * 24 + 0.999999);
    if (!(nReal >= 1) || nReal > 1e7) return true;
    const long n = static_cast<long>(nReal);

    const int p0 = FiltroPlaneta == 0 ? 1 : FiltroPlaneta;
    const int p1 = FiltroPlaneta == 0 ? 12 : FiltroPlaneta;
    const int q0 = FiltroPunto == 0 ? 1 : FiltroPunto;
    const int q1 = FiltroPunto == 0 ? 12 : FiltroPunto;
    if (p0 < 1 || p1 > 12 || q0 < 1 || q1 > 12) return true;
    std::uint16_t muestra = 0;
    for (int p = p0; p <= p1; ++p) muestra |= static_cast<std::uint16_t>(1u << p);

    // Body p at t, remembered within one step: the bisections of one body
    // against several targets begin at the same midpoints.
    struct TValor {
        double t;
        Extended v;
        bool ok;
    };
    std::array<std::vector<TValor>, 13> vistos;
    auto posicion = [&](int p, double t, bool& ok) -> Extended {
        for (const TValor& x : vistos[p])
            if (x.t == t) {
                ok = x.ok;
                return x.v;
            }
        TPosicionesTA pos{};
        ok = false;
        Calcular(pos, ok, t, Latitud, LongitudEste, ModoDeltaT,
                 static_cast<std::uint16_t>(1u << p));
        vistos[p].push_back({t, pos[p], ok});
        return pos[p];
    };

    TPosicionesTA prev{}, cur{};
    bool okPrev = false, okCur = false;
    Calcular(prev, okPrev, desde, Latitud, LongitudEste, ModoDeltaT, muestra);
    double tPrev = desde;
    for (long k = 1; k <= n; ++k) {
        double t = desde + static_cast<double>(k) / 24;
        if (t > hasta) t = hasta;
        Calcular(cur, okCur, t, Latitud, LongitudEste, ModoDeltaT, muestra);
        if (okPrev && okCur) {
            for (int p = p0; p <= p1; ++p) {
                vistos[p].clear();
                for (int q = q0; q <= q1; ++q) {
                    const Extended d1 = prev[p] - Objetivos[q];
                    const Extended d2 = cur[p] - Objetivos[q];
                    if (d1 * d2 > 0) continue;
                    // As BisecarCruce, the value at a known from the sample;
                    // a moment that fails counts as difference 0.
                    const double tc = Bisecar(tPrev, t, d1, [&](double m) -> Extended {
                        bool ok = false;
                        const Extended v = posicion(p, m, ok);
                        return ok ? v - Objetivos[q] : 0;
                    });
                    bool okFin = false;
                    const Extended fin = posicion(p, tc, okFin);
                    // A jump (a quadrant re-chosen near an angle) also changes
                    // sign; only a real meeting leaves a small residual.
                    if (okFin && std::fabs(fin - Objetivos[q]) < Aceptacion)
                        Cruces.push_back({p, q, HistoricoTime::NormalizarFechaHora(tc)});
                }
            }
        }
        std::swap(prev, cur);
        okPrev = okCur;
        tPrev = t;
        if (Progreso && k % 24 == 0 &&
            !Progreso(static_cast<double>(k) / static_cast<double>(n), Cruces.size()))
            return false;
    }
    return true;
}

// ---- The window's rules ----------------------------------------------------

std::string NombreCuerpo(int n) { return n >= 1 && n <= 12 ? kNombres[n] : ""; }

TPosicionesTA ObjetivosDeCarta(const TCartaData& Carta) {
    TPosicionesTA r{};
    if (Carta.Planetas.size() < 13) return r;
    for (int n = 1; n <= 12; ++n) r[n] = Carta.Planetas[n].PosicionCuadrante;
    return r;
}

int LugarPreseleccionado(const TAgeLocationList& Lugares, const TCartaData& Carta) {
    for (int i = 0; i < Lugares.Count(); ++i) {
        TAgeLocation l;
        Lugares.GetItem(i, l);
        if (std::fabs(l.Latitud - Carta.Latitud) <= 0.0001 &&
            std::fabs(l.Longitud - Carta.Longitud) <= 0.0001)
            return i;
    }
    return Lugares.Count() > 0 ? 0 : -1;
}

TFechasIniciales FechasIniciales(double Hoy) {
    TFechasIniciales f;
    const double hoy = DateTimeRtl::DateOf(Hoy);
    DateTimeRtl::DecodeDate(hoy, f.DesdeAnio, f.DesdeMes, f.DesdeDia);
    DateTimeRtl::DecodeDate(DateTimeRtl::IncDay(hoy, 7), f.HastaAnio, f.HastaMes, f.HastaDia);
    f.AnioRS = f.HastaAnio;
    return f;
}

bool VentanaBusqueda(int DesdeDia, int DesdeMes, int DesdeAnio, int HastaDia, int HastaMes,
                     int HastaAnio, bool ModoNatal, double& Desde, double& Hasta,
                     std::string& Mensaje) {
    double d = 0, h = 0;
    if (!DateTimeRtl::TryEncodeDate(DesdeAnio, DesdeMes, DesdeDia, d) ||
        !DateTimeRtl::TryEncodeDate(HastaAnio, HastaMes, HastaDia, h)) {
        Mensaje = "Fecha invalida.";
        return false;
    }
    const double desde = AContinuo(d);
    const double hasta = AContinuo(h) + 0.999988;  // 23:59:59
    if (hasta <= desde) {
        Mensaje = "La fecha \"Hasta\" debe ser posterior a \"Desde\".";
        return false;
    }
    if (ModoNatal && hasta - desde > DiasMaxNatal) {
        Mensaje = "La ventana no puede superar los 30 dias en modo Carta Natal.";
        return false;
    }
    if (!ModoNatal && hasta - desde > DiasMaxRevolucion) {
        Mensaje = "La ventana no puede superar los 3660 dias en modo Revolucion Solar.";
        return false;
    }
    Desde = d;
    Hasta = HistoricoTime::NormalizarFechaHora(hasta);
    return true;
}

bool ObjetivosRevolucion(const TPersona& Persona, const TCartaData& CartaNatal,
                         const TAgeLocation* Lugar, int Anio, bool ModoPolich,
                         TObjetivosRetorno& Resultado, std::string& Mensaje) {
    if (!Lugar) {
        Mensaje = "Elija una ubicacion antes de elegir Revolucion Solar.";
        return false;
    }
    if (!AgeFile::PersonaTieneFechaHora(Persona)) {
        Mensaje = "No se pudo cargar la fecha de nacimiento de la persona.";
        return false;
    }
    RevSolarGeo::TDatosNatalesRetorno datos;
    RevSolarGeo::PrepararDatosNatales(
        CartaNatal, true, datos,
        HistoricoTime::CombinarFechaHora(CartaNatal.HoraLocal, CartaNatal.FechaLocal),
        CartaNatal.Zona);
    datos.Valido = true;

    auto retorno = [&](int anio, double& momento, TCartaData& carta) {
        InfoCasas cus, ar;
        momento = 0;
        carta = TCartaData{};
        try {
            RevSolarGeo::CalcularRevolucionSolar(Persona, anio, momento, cus, ar, datos,
                                                 Lugar->Latitud, -Lugar->Longitud, nullptr,
                                                 ModoPolich, carta);
        } catch (const std::exception&) {
            momento = 0;
        }
        return momento != 0 && carta.Planetas.size() >= 13;
    };
    const char* kFallo = "No se pudo calcular la Revolucion Solar de ese año";
    if (Anio < 1 || Anio > 9999) {
        Mensaje = kFallo;
        return false;
    }
    double momento = 0;
    TCartaData carta;
    if (!retorno(Anio, momento, carta)) {
        Mensaje = kFallo;
        return false;
    }
    TObjetivosRetorno r;
    r.Objetivos = ObjetivosDeCarta(carta);
    double fin = AContinuo(momento) + 366;
    double siguiente = 0;
    TCartaData cartaSig;
    if (Anio < 9999 && retorno(Anio + 1, siguiente, cartaSig) && AContinuo(siguiente) > fin)
        fin = AContinuo(siguiente);
    r.Desde = DateTimeRtl::DateOf(momento);
    r.Hasta = DateTimeRtl::DateOf(HistoricoTime::NormalizarFechaHora(fin));
    Resultado = r;
    return true;
}

void TOrden::Clic(int c) {
    Ascendente = c == Columna ? !Ascendente : true;
    Columna = c;
}

void OrdenarCruces(TPrediccionCruceArray& Cruces, int Columna, bool Ascendente) {
    // <0, 0, >0 as a against b.
    auto comparar = [Columna](const TPrediccionCruce& a, const TPrediccionCruce& b) -> int {
        if (Columna == 0 || Columna == 1) {
            const std::string x = NombreCuerpo(Columna == 0 ? a.Planeta : a.Punto);
            const std::string y = NombreCuerpo(Columna == 0 ? b.Planeta : b.Punto);
            return x.compare(y);
        }
        const double x = AContinuo(a.Momento), y = AContinuo(b.Momento);
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    const std::size_t n = Cruces.size();
    for (std::size_t pasada = 1; pasada < n; ++pasada)
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const int c = comparar(Cruces[i + 1], Cruces[i]);
            if (Ascendente ? c < 0 : c > 0) std::swap(Cruces[i], Cruces[i + 1]);
        }
}

std::array<std::string, 3> FilaCruce(const TPrediccionCruce& c) {
    return {NombreCuerpo(c.Planeta), NombreCuerpo(c.Punto),
            DateTimeRtl::FormatDateTime("dd-mmm-yyyy hh:nn:ss", c.Momento)};
}

std::string TextoResultado(std::size_t Encontrados) {
    if (Encontrados == 0) return "No se encontraron Transitos Ascensionales en esta ventana.";
    char b[96];
    std::snprintf(b, sizeof b, "%zu Transitos Ascensionales encontrados.", Encontrados);
    return b;
}

}  // namespace PrediccionVentanaTA

/*
 * Finds and dates the events of a solar-return year and prepares them as table rows.
 * CalcularSucesosRS lists the ascensional contacts between return bodies and natal points, keeps
 * those that also have a zodiacal contact, and dates the survivors from their orb. For display the
 * list must go through OrdenarPorMomento first, then Agrupar, then Filas, because groups hold
 * indices into the list and a later reordering would make them point to other hits. Missing
 * positions travel through the calculations as NaN.
 */
#include "RevSolarPrediccionSucesos.h"

#include <cmath>
#include <limits>

#include "AgendaRtf.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "NumText.h"

namespace RevSolarPrediccionSucesos {

namespace {

constexpr Extended kPi = 3.14159265358979323846264338327950288L;
constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();

// Indexed by point number: 1..12 are bodies and 13..24 are cusps 1..12, so C1 sits at 13.
const char* const kNombres[25] = {"?",     "Sol",   "Luna",    "Mercurio", "Venus", "Marte",
                                  "Jupiter", "Saturno", "Urano", "Neptuno", "Pluton", "Nodo",
                                  "Rueda", "C1",    "C2",      "C3",       "C4",    "C5",
                                  "C6",    "C7",    "C8",      "C9",       "C10",   "C11",
                                  "C12"};

Extended Rad(Extended g) { return g * kPi / 180.0L; }
Extended Grad(Extended r) { return r * 180.0L / kPi; }

// 0..360; NaN stays NaN so a missing point never matches.
Extended A360(Extended x) {
    // fmod keeps the sign of x, so -10 stays -10 and needs a full turn added to become 350.
    Extended r = std::fmod(x, 360.0L);
    if (r < 0) r += 360.0L;
    return r;
}

// Expects 0..360 and gives the signed short way: 350 becomes -10, while 180 stays 180.
Extended Reducir(Extended d) { return d > 180.0L ? d - 360.0L : d; }

// Every orb 1 degree; the ascensional test knows only conjunction and opposition.
bool Probar(Extended a, Extended b, bool soloConjOpo, CalcAstrol::TAspectoHallado& h) {
    TTablaOrbes orbes;
    orbes.fill(soloConjOpo ? OrbeAscensional : OrbeActivacion);
    // The zodiacal test starts with all aspects enabled and the ascensional one with none, after
    // which 0 and 12 are switched on. These are the same codes that end up in Vector and that
    // NombreVector names.
    CalcAstrol::THabilitados hab(ComunData::NumAspectos, !soloConjOpo);
    if (soloConjOpo) hab[0] = hab[12] = true;
    return CalcAstrol::HayAspecto(orbes, hab, a, b, h);
}

bool Hay(Extended a, Extended b) {
    CalcAstrol::TAspectoHallado h;
    return Probar(a, b, false, h);
}

}  // namespace

std::string NombrePunto(Integer punto) {
    return punto >= 1 && punto <= 24 ? kNombres[punto] : "?";
}

std::string NombreVector(Integer vector) {
    if (vector == 0) return "Conjunción";
    if (vector == 12) return "Oposición";
    return "?";
}

// The size checks allow charts with short or empty lists. Cusps are stored at 1..12, so point 13
// reads entry 1.
Extended PosicionPunto(const TCartaData& Carta, Integer Punto, bool Ascensional) {
    if (Punto >= 1 && Punto <= 12) {
        if (static_cast<std::size_t>(Punto) >= Carta.Planetas.size()) return kNaN;
        const RecPlaneta& p = Carta.Planetas[Punto];
        return Ascensional ? p.PosicionAscensional : p.Longitud;
    }
    if (Punto >= 13 && Punto <= 24) {
        const InfoCasas& c = Ascensional ? Carta.CasasAR : Carta.Casas;
        if (static_cast<std::size_t>(Punto - 12) >= c.size()) return kNaN;
        return c[Punto - 12].Longitud;
    }
    return kNaN;
}

Extended TanGrados(Extended x) {
    const Extended r = Rad(x);
    return std::sin(r) / std::cos(r);
}

// Measures from both ends of the meridian and keeps the shorter distance with its sign. With a
// position of 200 and a reference of 10 the first distance is -170 and the second, from 190, is
// 10, so the result is 10. The ends are half a circle apart, so the size never exceeds 90.
Extended DistanciaMeridiana(const TCartaData& Carta, Integer Punto, Extended Referencia) {
    const Extended p = PosicionPunto(Carta, Punto, true);
    if (!ComunData::EsNumeroValido(p) || !ComunData::EsNumeroValido(Referencia)) return kNaN;
    const Extended d1 = Reducir(ComunData::NormalizarGrados(p - Referencia));
    const Extended d2 =
        Reducir(ComunData::NormalizarGrados(p - (ComunData::NormalizarGrados(Referencia) + 180)));
    return std::fabs(d1) <= std::fabs(d2) ? d1 : d2;
}

// The pole grows from 0 on the meridian to the full latitude at a distance of 90. At distance 45
// and latitude 45 it is atan(0.5 * 1), about 26.57. It carries no sign, so the hemisphere has to
// be handled by the caller.
Extended PoloDePunto(Extended DistanciaMeridiana, Extended Latitud) {
    return Grad(std::atan(std::fabs(DistanciaMeridiana) / 90.0L * std::fabs(TanGrados(Latitud))));
}

Extended AscensionOblicua(const std::string& Tipo, Extended Declinacion,
                          Extended DiferenciaAscensional, Extended AscensionRecta) {
    // The size alone is used, since the sign of the declination picks the direction below. For
    // "AO" with a northern declination, right ascension 5 and difference 10 give -5, which wraps
    // to 355.
    const Extended ad = std::fabs(DiferenciaAscensional);
    const bool ao = Tipo == "AO";
    Extended v;
    if (Declinacion >= 0)
        v = ao ? AscensionRecta - ad : AscensionRecta + ad;
    else
        v = ao ? AscensionRecta + ad : AscensionRecta - ad;
    return A360(v);
}

// Tests each return body against the 24 natal points. The natal point sets the pole, the body is
// carried under that pole by its oblique ascension or descension, and the result is compared with
// the point's ascensional position. The hits are not yet filtered or dated.
void ListarHitsAscensionales(const TCartaData& CartaRS, const TCartaData& CartaNatal,
                             TSucesosRSPrediccionArray& Lista) {
    Lista.clear();
    // The meridian comes from the natal chart but the latitude from the return chart, so the place
    // chosen for the return changes the poles.
    const Extended ramc = CartaNatal.ARMC;
    const Extended lat = CartaRS.Latitud;
    for (int i = 1; i <= 12; ++i) {
        if (static_cast<std::size_t>(i) >= CartaRS.Planetas.size()) break;
        const RecPlaneta& prom = CartaRS.Planetas[i];
        std::string tipo = prom.ModoAscension;
        // Needed because PoloDePunto drops the sign of the latitude.
        if (lat < 0) {
            // South of the equator ascension and descension trade places.
            if (tipo == "AO")
                tipo = "DO";
            else if (tipo == "DO")
                tipo = "AO";
        }
        for (int j = 1; j <= 24; ++j) {
            // The return is the moment when the Sun is back at its natal place, so this pair would
            // be a contact in every year.
            if (i == 1 && j == 1) continue;
            const Extended p = PosicionPunto(CartaNatal, j, true);
            const Extended d = DistanciaMeridiana(CartaNatal, j, ramc);
            const Extended polo = PoloDePunto(d, lat);
            Extended x = TanGrados(prom.Declinacion) * TanGrados(polo);
            // asin has no result outside -1..1, which happens when the body never rises or sets
            // under this pole. Declination 60 with pole 45 gives 1.73, held at 1, so the
            // difference becomes 90.
            if (x > 1) x = 1;
            if (x < -1) x = -1;
            const Extended ad = Grad(std::asin(x));
            const Extended obl = AscensionOblicua(tipo, prom.Declinacion, ad, prom.AscensionRecta);
            CalcAstrol::TAspectoHallado h;
            // The order of the arguments is natal point first, carried body second, and the
            // deviation stored in Orbe is the one measured that way.
            if (!Probar(p, obl, true, h)) continue;
            TSucesoRSPrediccion s;
            s.Promisor = i;
            s.Significador = j;
            s.Vector = h.Aspecto;
            s.Orbe = h.Desviacion;
            Lista.push_back(s);
        }
    }
}

// Accepts a direct zodiacal contact between the natal point and the return body. A cusp gets a
// second chance through the natal position of the ruler of its sign; a natal body does not.
bool ActivacionZodiacal(const TCartaData& CartaRS, const TCartaData& CartaNatal, Integer Promisor,
                        Integer Significador) {
    if (Promisor < 1 || Promisor > 12) return false;
    const Extended zA = PosicionPunto(CartaRS, Promisor, false);
    const Extended zB = PosicionPunto(CartaNatal, Significador, false);
    if (Hay(zB, zA)) return true;
    // A missing cusp must stop here, because a sign cannot be taken from NaN.
    if (Significador < 13 || Significador > 24 || !ComunData::EsNumeroValido(zB)) return false;
    Integer r = 0, segundo = 0, cantidad = 0;
    ComunData::RegentesDeSigno(ComunData::SignoDeLongitud(static_cast<double>(zB)), r, segundo,
                               cantidad);
    // The ruler is used as a body index, so a value outside 1..12 counts as no activation.
    if (r < 1 || r > 12) return false;
    // The promissor is its own ruler, so the tests against it repeat these.
    return Hay(PosicionPunto(CartaNatal, r, false), zA);
}

// An orb of 0.5 degrees is 30 minutes, or about 185.3 days after the return; a full degree is
// about 370.6 days.
void FecharSucesos(TSucesosRSPrediccionArray& Lista, double MomentoRS) {
    for (auto& s : Lista) {
        s.OrbeMinutos = static_cast<Extended>(s.Orbe) * 60.0L;
        s.Momento = static_cast<double>(MomentoRS + s.OrbeMinutos * DiasPorMinutoDeOrbe);
    }
}

// The hits go to a separate list so that Lista receives only the activated ones, and dating comes
// last so that it covers just those.
void CalcularSucesosRS(const TCartaData& CartaRS, const TCartaData& CartaNatal,
                       TSucesosRSPrediccionArray& Lista, double MomentoRS) {
    TSucesosRSPrediccionArray hits;
    ListarHitsAscensionales(CartaRS, CartaNatal, hits);
    Lista.clear();
    for (const auto& h : hits)
        if (ActivacionZodiacal(CartaRS, CartaNatal, h.Promisor, h.Significador))
            Lista.push_back(h);
    FecharSucesos(Lista, MomentoRS);
}

void OrdenarPorMomento(TSucesosRSPrediccionArray& Lista) {
    for (std::size_t i = 1; i < Lista.size(); ++i) {
        const TSucesoRSPrediccion x = Lista[i];
        std::size_t j = i;
        // The strict comparison leaves hits with equal moments in the order they were found.
        while (j > 0 && Lista[j - 1].Momento > x.Momento) {
            Lista[j] = Lista[j - 1];
            --j;
        }
        Lista[j] = x;
    }
}

// Hits are measured against the group's first member, not the previous one. Orbs of 0.50000,
// 0.50008 and 0.50016 give two groups, as the third is 0.00016 from the first. Groups follow the
// order of their first hits, so a sorted list gives rows in time order.
std::vector<std::vector<int>> Agrupar(const TSucesosRSPrediccionArray& Lista) {
    std::vector<std::vector<int>> grupos;
    std::vector<bool> usado(Lista.size(), false);
    for (std::size_t i = 0; i < Lista.size(); ++i) {
        if (usado[i]) continue;
        usado[i] = true;
        std::vector<int> g{static_cast<int>(i)};
        for (std::size_t k = i + 1; k < Lista.size(); ++k) {
            if (usado[k] || Lista[k].Vector != Lista[i].Vector) continue;
            const Extended dif = std::fabs(static_cast<Extended>(Lista[k].Orbe) -
                                           static_cast<Extended>(Lista[i].Orbe));
            if (dif > ToleranciaGrupo) continue;
            usado[k] = true;
            g.push_back(static_cast<int>(k));
        }
        grupos.push_back(std::move(g));
    }
    return grupos;
}

// An orb that is not a number gives an empty cell.
std::string FormatoOrbe(Single Orbe) {
    if (!ComunData::EsNumeroValido(Orbe)) return "";
    const ComunData::TGMS d = ComunData::DescomponerGMS(static_cast<Extended>(Orbe));
    return NumText::FormatInt(d.Grados) + "° " + NumText::FormatInt(d.Minutos, 2) + "' " +
           NumText::FormatInt(d.Segundos, 2) + "\"";
}

// Grupos must come from this same Lista in its present order.
std::vector<TFilaPrediccion> Filas(const TSucesosRSPrediccionArray& Lista,
                                   const std::vector<std::vector<int>>& Grupos, double ZonaHoras) {
    std::vector<TFilaPrediccion> filas;
    // This row keeps Cantidad 0 and Primero -1, so it refers to no hit.
    if (Lista.empty() || Grupos.empty()) {
        TFilaPrediccion f;
        f.Celdas[0] = TextoSinSucesos;
        filas.push_back(f);
        return filas;
    }
    for (const auto& g : Grupos) {
        TFilaPrediccion f;
        f.Cantidad = static_cast<int>(g.size());
        f.Primero = g.front();
        const TSucesoRSPrediccion& s = Lista[g.front()];
        // Both texts are built in the same order, so the first significator belongs to the first
        // promissor, and so on. Vector, orb and date come from the first hit alone.
        if (g.size() > 1) {
            std::string sig, prom;
            for (std::size_t k = 0; k < g.size(); ++k) {
                if (k > 0) {
                    sig += ", ";
                    prom += ", ";
                }
                sig += NombrePunto(Lista[g[k]].Significador);
                prom += NombrePunto(Lista[g[k]].Promisor);
            }
            f.Celdas[0] = sig + " (" + std::to_string(g.size()) +
                          " cúspides, misma rotación de rueda)";
            f.Celdas[2] = prom;
        } else {
            f.Celdas[0] = NombrePunto(s.Significador);
            f.Celdas[2] = NombrePunto(s.Promisor);
        }
        f.Celdas[1] = NombreVector(s.Vector);
        f.Celdas[3] = FormatoOrbe(s.Orbe);
        // Momento is universal time; the zone is applied only here, for the text.
        f.Celdas[4] = AgendaRtf::FormatoFechaHoraLocal(ZonaHoras, s.Momento);
        filas.push_back(std::move(f));
    }
    return filas;
}

// The quoted hyphens are literal text in the format. The date is taken from MomentoRS as given,
// with no zone applied.
std::string Titulo(const std::string& Nombre, double MomentoRS) {
    return "Predicción de sucesos (Control Ascensional RS) -- " + Nombre + " -- RS " +
           DateTimeRtl::FormatDateTime("dd\"-\"mmm\"-\"yyyy", MomentoRS);
}

}  // namespace RevSolarPrediccionSucesos

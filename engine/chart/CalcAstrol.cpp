/*
 * Turns a moment and a place into a finished astrological chart, lists the aspects between its
 * points, and derives directions, progressions and return charts from it. A calculation runs from
 * the input record through delta T, Julian day, obliquity, sidereal time, cusps and bodies to a
 * finishing step that normalises longitudes and sets signs and rulers. Derived charts are worked
 * out on loose 13-entry arrays, which ArmarCartaDesdeArrays joins to the scalar fields of the
 * radix. The active and outer charts live in one shared object behind Estado(), and the ARMC
 * direction prefers that outer chart to the transit. Unusable dates and non-finite results end a
 * calculation with ECalculoAstral, while the array routines return early on short input.
 */
#include "CalcAstrol.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "AgeFile.h"
#include "CalcAstron.h"
#include "CalcAstronFormulas.h"
#include "ConstDeltaT.h"
#include "DateTimeRtl.h"
#include "Efemerides.h"
#include "HistoricoTime.h"
#include "JPLEngine.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

namespace CalcAstrol {

namespace {

// Slack added to an orb, so that rounding does not drop a separation lying exactly on the orb's
// edge.
constexpr Extended kTolerancia = 1e-6L;
// A later aspect must be closer than the best one so far by more than this; on a practical tie the
// lower aspect index stays.
constexpr Extended kEmpate = 1e-12L;
// Entries added to the capacity when a vector list is full; growth is linear, not geometric.
constexpr std::size_t kPasoLista = 64;
// Length of every finished body or cusp array (entry 0 empty).
constexpr int N = ComunData::LongitudArregloCarta;

bool Activo(Byte b) { return b != 0; }

// Sign 0..11 and degrees within it of a normalised longitude.
struct TSignoGrados {
    int Signo = 0;
    Extended Grados = 0;
};

// The sign is clamped to 0..11, so 95.5 gives sign 3 and 5.5 degrees, while exactly 360 would give
// sign 11 and 30 degrees. NaN would pass both comparisons and reach the cast, which is why callers
// test the longitude with EsNumeroValido first.
TSignoGrados SignoYGrados(Extended p) {
    TSignoGrados r;
    const Extended q = std::trunc(p / 30);
    r.Signo = q < 0 ? 0 : (q > 11 ? 11 : static_cast<int>(q));
    r.Grados = p - 30.0L * r.Signo;
    return r;
}

// The index is not checked, so callers first make sure that the array has at least N entries.
Extended Cuspide(const InfoCasas& casas, int h) {
    return CalcAstron::Normalizar360(casas[h].Longitud);
}

// Appends with the list's own growth steps.
void Agregar(TVectores& lista, const TVector& v) {
    if (lista.size() == lista.capacity()) lista.reserve(lista.capacity() + kPasoLista);
    lista.push_back(v);
}

// Tests one pair of points and appends a vector when an aspect holds. A and B are stored in the
// order given, so the caller's loop order decides which point becomes A.
void ProbarPar(const TTablaOrbes& orbes, const THabilitados& habilitados, Extended lonA,
               Extended lonB, Byte tipoA, int a, Byte tipoB, int b, Byte marco, TVectores& lista) {
    TAspectoHallado h;
    if (!HayAspecto(orbes, habilitados, lonA, lonB, h)) return;
    TVector v;
    v.TipoA = tipoA;
    v.IndiceA = static_cast<Byte>(a);
    v.TipoB = tipoB;
    v.IndiceB = static_cast<Byte>(b);
    v.Aspecto = h.Aspecto;
    v.Desviacion = h.Desviacion;
    v.Fuerza = h.Fuerza;
    v.Marco = marco;
    Agregar(lista, v);
}

}  // namespace

// Finds the one aspect whose angle lies nearest to the separation of the two points, among those
// enabled and within their orb. Where the orbs of two aspects overlap, the smaller deviation wins,
// not the first match.
bool HayAspecto(const TTablaOrbes& orbes, const THabilitados& habilitados, Extended lonA,
                Extended lonB, TAspectoHallado& hallado) {
    // Reset before the first return, so a false result leaves no values of an earlier call in
    // hallado.
    hallado = TAspectoHallado{};
    if (!ComunData::EsNumeroValido(lonA) || !ComunData::EsNumeroValido(lonB)) return false;
    // The shorter way round the circle, 0..180. For 350 and 10 the plain difference is 340, which
    // the next line folds to 20.
    Extended sep = std::fabs(CalcAstron::Normalizar360(lonA) - CalcAstron::Normalizar360(lonB));
    if (sep > 180) sep = 360 - sep;
    // A filter shorter than the aspect table is ignored as a whole; this is how an empty
    // THabilitados comes to mean that no aspect is switched off.
    const bool filtrar = habilitados.size() >= ComunData::NumAspectos;
    int mejor = -1;
    Extended mejorDesv = 1e30L;
    for (int k = 0; k < ComunData::NumAspectos; ++k) {
        // An orb of zero or less switches the aspect off. This also keeps the division by
        // orbes[mejor] below away from zero.
        if (orbes[k] <= 0 || (filtrar && !habilitados[k])) continue;
        const Extended d = std::fabs(sep - ComunData::AnguloAspecto(k));
        if (d <= orbes[k] + kTolerancia && d < mejorDesv - kEmpate) {
            mejor = k;
            mejorDesv = d;
        }
    }
    if (mejor < 0) return false;
    hallado.Aspecto = static_cast<Byte>(mejor);
    hallado.Desviacion = static_cast<Single>(mejorDesv);
    // Strength falls in a straight line from 100 at the exact angle to 0 at the edge of the orb:
    // with an orb of 8 and a deviation of 2 it is 75.
    hallado.Fuerza = static_cast<Single>((1 - mejorDesv / orbes[mejor]) * 100);
    return true;
}

// Passes an empty filter, so the orbs alone decide which aspects can be found.
bool AspectoEntrePuntos(const TTablaOrbes& orbes, Extended lonA, Extended lonB,
                        TAspectoHallado& hallado) {
    return HayAspecto(orbes, THabilitados{}, lonA, lonB, hallado);
}

namespace {

// Appends the vectors of one frame to the list.
void AgregarVectoresDeMarco(const InfoPlanetas& planetas, const InfoCasas& casas,
                            const InfoCasas& casasAR, const TTablasOrbes& orbes, Byte marco,
                            const THabilitados& habilitados, TVectores& lista) {
    using namespace ComunData;
    // Any value other than MarcoAscensional is worked as zodiacal, yet the value given is what
    // gets stored in the vectors.
    const bool asc = marco == MarcoAscensional;
    const InfoCasas& cus = asc ? casasAR : casas;

    // Positions are gathered first so that the pair loops need no size checks. Entries missing
    // from a short array stay at 0 and still take part as points at longitude 0, so pass full
    // arrays when that matters.
    Extended pl[NumPlanetas + 1] = {};
    Extended cs[NumCasas + 1] = {};
    for (int i = 1; i <= NumPlanetas; ++i) {
        if (static_cast<std::size_t>(i) < planetas.size())
            pl[i] = asc ? planetas[i].PosicionAscensional : planetas[i].Longitud;
        if (static_cast<std::size_t>(i) < cus.size()) cs[i] = cus[i].Longitud;
    }

    const TTablaOrbes& tablaPP = asc ? orbes.TPA : orbes.TPE;
    // The inner index starts above the outer one, so each pair of bodies is tested once, with the
    // lower index as A, and no body is paired with itself.
    for (int i = 1; i < NumPlanetas; ++i)
        for (int j = i + 1; j <= NumPlanetas; ++j)
            ProbarPar(tablaPP, habilitados, pl[i], pl[j], TipoPlaneta, i, TipoPlaneta, j, marco, lista);

    // The table for body and cusp pairs can differ from cusp to cusp. It is chosen once per cusp
    // here, not again for each body in the double loop.
    TTablaOrbes tablaPC[NumCasas + 1];
    for (int j = 1; j <= NumCasas; ++j) ElegirTablaOrbes(orbes, asc, j, tablaPC[j]);
    for (int i = 1; i <= NumPlanetas; ++i)
        for (int j = 1; j <= NumCasas; ++j)
            ProbarPar(tablaPC[j], habilitados, pl[i], cs[j], TipoPlaneta, i, TipoCasa, j, marco, lista);

    // On the ascensional circle cusp pairs use the same table as body pairs; on the ecliptic they
    // have their own, TCE.
    const TTablaOrbes& tablaCC = asc ? orbes.TPA : orbes.TCE;
    for (int i = 1; i < NumCasas; ++i)
        for (int j = i + 1; j <= NumCasas; ++j)
            ProbarPar(tablaCC, habilitados, cs[i], cs[j], TipoCasa, i, TipoCasa, j, marco, lista);
}

}  // namespace

// Replaces the list's contents with the vectors of one frame. Trimming comes last because Agregar
// leaves up to a whole growth step of spare capacity.
void ListarVectores(const InfoPlanetas& planetas, const InfoCasas& casas, const InfoCasas& casasAR,
                    const TTablasOrbes& orbes, Byte marco, const THabilitados& habilitados,
                    TVectores& lista) {
    lista.clear();
    AgregarVectoresDeMarco(planetas, casas, casasAR, orbes, marco, habilitados, lista);
    lista.shrink_to_fit();
}

void ListarVectoresTodos(const InfoPlanetas& planetas, const InfoCasas& casas,
                         const InfoCasas& casasAR, const TTablasOrbes& orbes, Byte marco,
                         TVectores& lista) {
    ListarVectores(planetas, casas, casasAR, orbes, marco, THabilitados{}, lista);
}

// Puts both frames in one list, zodiacal vectors first. The same pair can therefore occur twice,
// and Marco tells the two entries apart.
void ListarVectoresAmbos(const InfoPlanetas& planetas, const InfoCasas& casas,
                         const InfoCasas& casasAR, const TTablasOrbes& orbes,
                         const THabilitados& habilitados, TVectores& lista) {
    lista.clear();
    AgregarVectoresDeMarco(planetas, casas, casasAR, orbes, ComunData::MarcoZodiacal, habilitados, lista);
    AgregarVectoresDeMarco(planetas, casas, casasAR, orbes, ComunData::MarcoAscensional, habilitados, lista);
    lista.shrink_to_fit();
}

void CalcularVectores(const InfoPlanetas& planetas, const InfoCasas& casas,
                      const InfoCasas& casasAR, const TTablasOrbes& orbes, TVectores& lista) {
    ListarVectoresAmbos(planetas, casas, casasAR, orbes, THabilitados{}, lista);
}

// The two lists must be different objects: inserting a vector's own range into itself is not
// allowed by the standard library.
void AgregarVectores(TVectores& destino, const TVectores& origen) {
    destino.insert(destino.end(), origen.begin(), origen.end());
}

// Applies the agenda filter to one vector: first the aspect, then the mode switch for the kind of
// pair, then the selection of the points themselves.
bool VectorPermitido(const TVector& v, const TFiltroAgenda& filtro) {
    using namespace ComunData;
    if (v.Aspecto > 12 || !Activo(filtro.VectoresAngulo[v.Aspecto])) return false;
    // Bodies and houses count from 1 in a vector but from 0 in the filter's arrays, hence i - 1.
    // An index out of range counts as not selected.
    auto planeta = [&](int i) { return i >= 1 && i <= NumPlanetas && Activo(filtro.Planetas[i - 1]); };
    auto casa = [&](int i) { return i >= 1 && i <= NumCasas && Activo(filtro.Casas[i - 1]); };
    if (v.TipoA == TipoPlaneta && v.TipoB == TipoPlaneta) {
        if (!Activo(filtro.ModoPlanetaPlaneta)) return false;
        // One selected body is enough; with body 3 on and body 7 off, a vector between them
        // passes. Cusp pairs follow the same rule below.
        return planeta(v.IndiceA) || planeta(v.IndiceB);
    }
    if (v.TipoA == TipoCasa && v.TipoB == TipoCasa) {
        if (!Activo(filtro.ModoCasaCasa)) return false;
        return casa(v.IndiceA) || casa(v.IndiceB);
    }
    if (!Activo(filtro.ModoPlanetaCasa) && !Activo(filtro.ModoCasaPlaneta)) return false;
    // From here on the pair is mixed. The body and the cusp are picked out by type, so it does not
    // matter which of them was stored as A.
    const int cuerpo = v.TipoA == TipoPlaneta ? v.IndiceA : v.IndiceB;
    const int cuspide = v.TipoA == TipoPlaneta ? v.IndiceB : v.IndiceA;
    if (cuerpo < 1 || cuerpo > NumPlanetas || cuspide < 1 || cuspide > NumCasas) return false;
    if (!casa(cuspide)) return false;
    // The cusp had to be selected in either mode. ModoPlanetaCasa also needs the body to be
    // selected, while ModoCasaPlaneta takes any body: with body 3 off and house 10 on, the vector
    // passes only when ModoCasaPlaneta is on.
    return (Activo(filtro.ModoPlanetaCasa) && planeta(cuerpo)) || Activo(filtro.ModoCasaPlaneta);
}

// ---- House and sign rules --------------------------------------------------

Integer CasaDePunto(const InfoCasas& casas, const TTablasOrbes& orbes, bool ascensional,
                    Extended lon) {
    using namespace ComunData;
    // House 1 is also the answer for unusable input, so the result alone does not tell such input
    // from a point really in house 1.
    if (casas.size() < N || !ComunData::EsNumeroValido(lon)) return 1;
    // Two orbs, because on the ecliptic the Ascendant is tested with the body table's conjunction
    // orb and the other cusps with the cusp table's. On the ascensional circle both are the same
    // value.
    const Extended orbCuspide = ascensional ? OrbeConjuncionTPA(orbes) : OrbeConjuncionTCE(orbes);
    const Extended orbAsc = ascensional ? OrbeConjuncionTPA(orbes) : OrbeConjuncionTPE(orbes);
    const Extended p = CalcAstron::Normalizar360(lon);
    int casa = 1;
    for (int h = 1; h <= NumCasas; ++h) {
        const Extended a = Cuspide(casas, h);
        const Extended b = Cuspide(casas, h == NumCasas ? 1 : h + 1);
        // A house may span 0 degrees. With cusps at 350 and 20 the end is below the start, so a
        // point at 5 is inside because it lies before 20. The start belongs to the house and the
        // end to the next one, so a point on a cusp has one house.
        const bool dentro = b < a ? (p >= a || p < b) : (a <= p && p < b);
        if (dentro) {
            casa = h;
            break;
        }
    }
    const int siguiente = casa == NumCasas ? 1 : casa + 1;
    // A point just short of the next cusp already belongs to that house. At 118.5 with the cusp at
    // 120 and an orb of 2, the forward distance of 1.5 moves it on. A point just past a cusp gives
    // a distance near 360 and is not moved.
    if (CalcAstron::Normalizar360(casas[siguiente].Longitud - lon) <= orbCuspide) casa = siguiente;
    // A point still in house 12 gets a second chance with the Ascendant's own orb, which matters
    // when that orb is the wider of the two.
    if (casa == NumCasas && CalcAstron::Normalizar360(casas[cAscendente].Longitud - lon) <= orbAsc)
        casa = cAscendente;
    return casa;
}

// The second ten degrees of a sign lead to the sign four places on and the last ten to the sign
// eight places on. Longitude 45 is sign 1 at 15 degrees and gives 5; 355 is sign 11 at 25 degrees
// and gives 7. The first ten degrees give -1, as does an invalid longitude.
Integer SignoDeDecanato(Extended lon) {
    if (!ComunData::EsNumeroValido(lon)) return -1;
    const TSignoGrados sg = SignoYGrados(CalcAstron::Normalizar360(lon));
    if (sg.Grados < 10) return -1;
    if (sg.Grados < 20) return (sg.Signo + 4) % 12;
    return (sg.Signo + 8) % 12;
}

// Returns the sign after the cusp's own once the cusp is 27 degrees or more into it, and otherwise
// -1. A cusp at 88 is sign 2 at 28 degrees and gives 3; one at 359 wraps from sign 11 to 0.
Integer SignoSiguienteDeCuspide(Integer casa, const InfoCasas& casas) {
    if (casa < 1 || casa > ComunData::NumCasas || casas.size() < N) return -1;
    if (!ComunData::EsNumeroValido(casas[casa].Longitud)) return -1;
    const TSignoGrados sg = SignoYGrados(Cuspide(casas, casa));
    if (sg.Grados < 27) return -1;
    return (sg.Signo + 1) % 12;
}

void TextoCasasRegidas(Integer cuerpo, const InfoCasas& casas, std::string& texto) {
    using namespace ComunData;
    // The dashes are set first and stay when the body is out of range, the cusp array is short, or
    // no house matches.
    texto = "---";
    if (cuerpo < 1 || cuerpo > NumPlanetas || casas.size() < N) return;
    TConjuntoSignos domicilio;
    CopiarDignidad(cuerpo, ConjuntoDomicilio, domicilio);
    std::string r;
    for (int h = 1; h <= NumCasas; ++h) {
        if (!ComunData::EsNumeroValido(casas[h].Longitud)) continue;
        const TSignoGrados sg = SignoYGrados(Cuspide(casas, h));
        // A late cusp counts for two signs: at 58 degrees it is 28 into sign 1, so bodies with
        // their domicile in sign 1 or in sign 2 both get the house. The rule must stay in step
        // with SignoSiguienteDeCuspide.
        if (domicilio[sg.Signo] || (sg.Grados >= 27 && domicilio[(sg.Signo + 1) % 12])) {
            if (!r.empty()) r += ", ";
            r += std::to_string(h);
        }
    }
    if (!r.empty()) texto = r;
}

namespace {

// Finds both neighbours in one unsorted pass, along with the lowest and highest longitudes, which
// serve as the neighbours across 0 degrees. Passing 0 as excluido leaves no body out, since bodies
// count from 1.
bool Vecinos(const InfoPlanetas& planetas, int excluido, Extended referencia, Integer& anterior,
             Integer& siguiente) {
    using namespace ComunData;
    anterior = siguiente = 0;
    const Extended p = CalcAstron::Normalizar360(referencia);
    int menor = 0, mayor = 0;
    Extended xMenor = 0, xMayor = 0, xAnterior = 0, xSiguiente = 0;
    for (int i = 1; i <= NumPlanetas; ++i) {
        if (i == excluido || !ComunData::EsNumeroValido(planetas[i].Longitud)) continue;
        const Extended x = CalcAstron::Normalizar360(planetas[i].Longitud);
        if (menor == 0 || x < xMenor) { menor = i; xMenor = x; }
        if (mayor == 0 || x > xMayor) { mayor = i; xMayor = x; }
        // Both comparisons are strict, so a body at exactly the reference longitude is neither
        // before nor after it; it can still come back through the wrap below.
        if (x < p && (anterior == 0 || x > xAnterior)) { anterior = i; xAnterior = x; }
        if (x > p && (siguiente == 0 || x < xSiguiente)) { siguiente = i; xSiguiente = x; }
    }
    // With bodies at 10, 100 and 200 and a reference of 5, nothing lies below, so the previous one
    // wraps round to the body at 200. When no usable body exists both stay 0 and the result is
    // false.
    if (anterior == 0) anterior = mayor;
    if (siguiente == 0) siguiente = menor;
    return anterior >= 1 && anterior <= NumPlanetas && siguiente >= 1 && siguiente <= NumPlanetas;
}

}  // namespace

// The body itself is left out of the search. With one other usable body in the array, that body is
// returned on both sides.
bool PlanetasVecinosDePlaneta(const InfoPlanetas& planetas, Integer cuerpo, Integer& anterior,
                              Integer& siguiente) {
    anterior = siguiente = 0;
    if (planetas.size() < N || cuerpo < 1 || cuerpo > ComunData::NumPlanetas) return false;
    if (!ComunData::EsNumeroValido(planetas[cuerpo].Longitud)) return false;
    return Vecinos(planetas, cuerpo, planetas[cuerpo].Longitud, anterior, siguiente);
}

bool PlanetasVecinosDeLongitud(const InfoPlanetas& planetas, Integer& anterior,
                               Integer& siguiente, Extended lon) {
    anterior = siguiente = 0;
    if (planetas.size() < N || !ComunData::EsNumeroValido(lon)) return false;
    return Vecinos(planetas, 0, lon, anterior, siguiente);
}

// Quadrants are numbered from the Midheaven: houses 10 to 12 are the first and 1 to 3 the second.
// 0 marks a house number outside 1..12.
Integer CuadranteDeCasa(Integer casa) {
    if (casa >= 10 && casa <= 12) return 1;
    if (casa >= 1 && casa <= 3) return 2;
    if (casa >= 4 && casa <= 6) return 3;
    if (casa >= 7 && casa <= 9) return 4;
    return 0;
}

// The weight rises from 0 at houses 10 and 4 to 90 at 1 and 7, and opposite houses share a value.
// An invalid house also gives 0, so it cannot be told from house 10 or 4 by the result.
Integer PesoAngularDeCasa(Integer casa) {
    switch (casa) {
    case 10: case 4: return 0;
    case 11: case 5: return 30;
    case 12: case 6: return 60;
    case 1: case 7: return 90;
    case 2: case 8: return 60;
    case 3: case 9: return 30;
    default: return 0;
    }
}

namespace {

using CalcAstron::GradARad;
using CalcAstron::RadAGrad;

const char* const kMensajeNoFinito = "Operacion de coma flotante no valida.";
const char* const kMensajeFecha = "Fecha fuera del rango de calculo.";

// Called after the steps of a calculation so that an infinity or NaN stops it there and does not
// spread into later fields.
void ExigirFinito(long double x) {
    if (!std::isfinite(x)) throw ECalculoAstral(kMensajeNoFinito);
}

// Two ways of reading a date-time into a calendar date and a time of day.
enum class Decodificacion { Suelo, Calendario };

struct TFechaDecodificada {
    int anio = 0, mes = 0, dia = 0;
    Extended fraccion = 0;   // time of day, to the millisecond
};

// Raises for a value that is not a date of the years 1..9999: no chart is
// computed from it.
TFechaDecodificada Decodificar(double valor, Decodificacion modo) {
    TFechaDecodificada r;
    if (!std::isfinite(valor)) throw ECalculoAstral(kMensajeNoFinito);
    int h = 0, mi = 0, s = 0, ms = 0;
    // This reading takes the fraction as a time of day even in negative values: -1.25 is day -1 at
    // 06:00.
    if (modo == Decodificacion::Calendario) {
        if (!DateTimeRtl::DecodeDateTime(valor, r.anio, r.mes, r.dia, h, mi, s, ms))
            throw ECalculoAstral(kMensajeFecha);
        r.fraccion = (Extended(h) * 3600000 + mi * 60000 + s * 1000 + ms) / 86400000.0L;
        return r;
    }
    // This reading counts the fraction forward from the day below: -1.25 is day -2 at 18:00. From
    // zero upwards both readings agree.
    double dia = std::floor(valor);
    int64_t mseg = DateTimeRtl::Round((valor - dia) * DateTimeRtl::MSecsPerDay);
    // Rounding to milliseconds can reach a full day, as for a time 0.2 ms before midnight. The
    // excess is carried to the next date so that the fraction stays below 1.
    if (mseg >= 86400000) {
        dia += 1;
        mseg -= 86400000;
    }
    if (!DateTimeRtl::DecodeDate(dia, r.anio, r.mes, r.dia)) throw ECalculoAstral(kMensajeFecha);
    r.fraccion = Extended(mseg) / 86400000.0L;
    return r;
}

// Julian day of a decoded date, with the explicit astronomical year when set.
Extended DiaJulianoDecodificado(const TFechaDecodificada& f, Int32 anioExplicito) {
    // The explicit year replaces just the decoded year; month, day and time still come from the
    // stored date. 0 means that no explicit year is set.
    if (anioExplicito != 0) return DiaJulianoDeFecha(anioExplicito, f.mes, f.dia + f.fraccion);
    return CalcAstron::DiaJuliano(static_cast<Word>(f.anio), static_cast<Word>(f.mes),
                                  f.dia + f.fraccion);
}

// Returns seconds. Only a mode of exactly 1.0 switches the correction on; with any other value
// terrestrial time equals UT.
double DeltaTDeCarta(double fechaUT, Int32 anioExplicito, double modoDeltaT, Decodificacion modo) {
    if (modoDeltaT != 1.0) return 0;
    double dt;
    if (anioExplicito != 0) {
        // With an explicit year the stored date carries another year, so delta T has to be looked
        // up by the Julian day built with the explicit one.
        TFechaDecodificada f = Decodificar(fechaUT, modo);
        dt = ConstDeltaT::DeltaTSegundos(
            static_cast<double>(DiaJulianoDeFecha(anioExplicito, f.mes, f.dia + f.fraccion)));
    } else {
        dt = ConstDeltaT::DeltaTDeFecha(fechaUT);
    }
    ExigirFinito(dt);
    return dt;
}

// The input fields of a chart, read before anything is written (entrada and
// salida may be one record).
struct TEntrada {
    double FechaHoraUT, FechaLocal, HoraLocal, Latitud, Longitud, Zona, ModoDeltaT;
    Byte EsLMT;
    Int32 AnioExplicito;
    explicit TEntrada(const TCartaData& c)
        : FechaHoraUT(c.FechaHoraUT), FechaLocal(c.FechaLocal), HoraLocal(c.HoraLocal),
          Latitud(c.Latitud), Longitud(c.Longitud), Zona(c.Zona), ModoDeltaT(c.ModoDeltaT),
          EsLMT(c.EsLMT), AnioExplicito(c.AnioExplicito) {}
};

// Starts at 1 because entry 0 holds no cusp.
void ExigirCuspidesFinitas(const InfoCasas& casas) {
    for (int h = 1; h < static_cast<int>(casas.size()); ++h) ExigirFinito(casas[h].Longitud);
}

void ExigirPlanetasFinitos(const InfoPlanetas& p) {
    // Bodies after the lunar node are not checked here. The Part of Fortune, for one, is worked
    // out later from the Ascendant, the Moon and the Sun.
    int hasta = std::min<int>(static_cast<int>(p.size()) - 1, ComunData::cNodoLunar);
    for (int i = 1; i <= hasta; ++i) {
        ExigirFinito(p[i].Longitud);
        ExigirFinito(p[i].Latitud);
        ExigirFinito(p[i].AscensionRecta);
        ExigirFinito(p[i].Declinacion);
    }
}

// Steps 2 and 3 of the finishing step (the bodies); the cusps' step is
// idempotent, so a chart finished once needs only this part again.
void FinalizarCuerpos(InfoPlanetas& planetas, const InfoCasas& casas) {
    // Signo is stored as 1..12, while SignoDeLongitud counts from 0. A non-finite ascensional
    // position becomes 0 here and raises nothing, unlike the checks made during the calculation.
    for (int i = 1; i < static_cast<int>(planetas.size()); ++i) {
        RecPlaneta& p = planetas[i];
        p.Longitud = CalcAstron::Normalizar360(p.Longitud);
        p.LongitudNormal = p.Longitud;
        p.Signo = static_cast<Byte>(ComunData::SignoDeLongitud(static_cast<double>(p.Longitud)) + 1);
        p.PosicionAscensional = std::isfinite(p.PosicionAscensional)
                                    ? CalcAstron::Normalizar360(p.PosicionAscensional)
                                    : 0;
    }
    if (planetas.size() >= N && casas.size() >= N) {
        RecPlaneta& pf = planetas[ComunData::cParteFortuna];
        const Extended sol = planetas[ComunData::cSol].Longitud;
        // A longitude of 0 or equal to the Sun's is taken as not yet worked out, and the point is
        // rebuilt as Moon plus Ascendant minus Sun: 200 + 100 - 350 gives -50, stored as 310. The
        // exact comparison works because the loop above normalised both values in the same way.
        if (pf.Longitud == 0 || pf.Longitud == sol) {
            pf.Longitud = CalcAstron::Normalizar360(planetas[ComunData::cLuna].Longitud +
                                                    casas[ComunData::cAscendente].Longitud - sol);
            pf.LongitudNormal = pf.Longitud;
            pf.Signo =
                static_cast<Byte>(ComunData::SignoDeLongitud(static_cast<double>(pf.Longitud)) + 1);
        }
    }
}

// What step 14 does: nothing, the house placement with the finishing step, or
// (for a whole chart) that followed by the Part of Fortune.
enum class Ubicacion { No, Si, ConParteFortuna };

// Declared ahead because Pipeline calls it, while its body stands with the Part of Fortune code
// further down.
void ParteFortunaEn(InfoPlanetas& p, const InfoCasas& casas, const InfoCasas& casasAR,
                    TLatitud latitud, TOblicuidad oblicuidad);

// Runs the whole calculation for the public entry points. Cusps and bodies are built in local
// arrays and handed over at the end, so a step that throws leaves salida with some new scalar
// fields but none of the new positions. The input comes as a TEntrada copy, because salida may be
// the very record it was read from.
void Pipeline(const TEntrada& e, TCartaData& salida, Ubicacion ubicacion, Decodificacion modo,
              bool gemeloC) {
    // 1
    salida.Planetas.resize(N);
    salida.Casas.resize(N);
    salida.CasasAR.resize(N);
    InfoPlanetas planetas(N);
    InfoCasas casas(N), casasAR(N);
    salida.ModoDeltaT = e.ModoDeltaT;
    salida.Latitud = e.Latitud;
    salida.Longitud = e.Longitud;

    // 2
    salida.DeltaT = DeltaTDeCarta(e.FechaHoraUT, e.AnioExplicito, e.ModoDeltaT, modo);

    // 4 (twin C): the floor-decoded moment rebuilt in the calendar convention.
    double fechaUT = e.FechaHoraUT;
    if (gemeloC) {
        ExigirFinito(fechaUT);
        // For -1.25 the floor is day -2 and the time 0.75; written with the time as a fraction
        // away from zero this is -2.75. Values from 0 on come out unchanged.
        double dia = std::floor(fechaUT);
        double hora = fechaUT - dia;
        fechaUT = dia < 0 ? dia - hora : dia + hora;
    }
    // 3
    salida.FechaHoraTT = SumarHorasFecha(fechaUT, THoras(salida.DeltaT / 3600.0));

    // 5
    salida.DiaJuliano = static_cast<double>(
        DiaJulianoDecodificado(Decodificar(salida.FechaHoraTT, modo), e.AnioExplicito));
    ExigirFinito(salida.DiaJuliano);

    // 6
    const Efemerides::TMomento momento = Efemerides::Decidir(salida.DiaJuliano);
    salida.Oblicuidad = static_cast<double>(Efemerides::OblicuidadVerdadera(momento));
    ExigirFinito(salida.Oblicuidad);

    // 7, 8
    Extended jdUT = DiaJulianoDecodificado(Decodificar(e.FechaHoraUT, modo), e.AnioExplicito);
    salida.TiempoSidereo =
        static_cast<double>(CalcAstron::TiempoSidereoGreenwich(true, jdUT, salida.Oblicuidad));
    ExigirFinito(salida.TiempoSidereo);
    // The longitude goes in as the chart keeps it, positive to the west.
    salida.ARMC = static_cast<double>(CalcAstron::ARMC(salida.TiempoSidereo, e.Longitud));
    ExigirFinito(salida.ARMC);

    // 9
    CalcAstron::CalcularCasas(casas, casasAR, e.Latitud, salida.Oblicuidad, salida.ARMC);
    // Cusps are checked before the bodies are worked out, so a failure at this latitude is raised
    // at its source.
    ExigirCuspidesFinitas(casas);
    ExigirCuspidesFinitas(casasAR);

    // 10, 11
    const Extended solSinAberracion = Efemerides::CalcularPlanetas(
        momento, planetas, salida.FechaHoraTT, salida.DiaJuliano, salida.Oblicuidad);
    ExigirPlanetasFinitos(planetas);
    salida.LongitudSolVerdadero = static_cast<double>(solSinAberracion);

    // 12
    Extended longitudMedia = 0;
    salida.EcuacionTiempo = static_cast<double>(JPLEngine::EcuacionDeTiempo(
        longitudMedia, momento, salida.Oblicuidad, planetas[ComunData::cSol].AscensionRecta));
    ExigirFinito(salida.EcuacionTiempo);
    salida.LongitudSolMedio = static_cast<double>(longitudMedia);

    // 13
    salida.GiroRueda = static_cast<double>(AnguloRueda(casas));
    salida.GiroRuedaAR = static_cast<double>(AnguloRueda(casasAR));

    // 14
    if (ubicacion == Ubicacion::Si) UbicarEnCasas(planetas, casas, casasAR, TLatitud(e.Latitud));
    // With Ubicacion::No this is skipped too, so the arrays come out as the ephemeris and house
    // routines left them, without the normalising, signs and rulers set here.
    if (ubicacion != Ubicacion::No) FinalizarCarta(planetas, casas, casasAR);
    if (ubicacion == Ubicacion::ConParteFortuna) {
        // The chart's Part of Fortune places all bodies again among the
        // finished cusps; a body's placement depends only on its own
        // longitude, right ascension and declination and on the cusps, so
        // the placement before the finishing step would be overwritten by
        // the same values and is left out.
        ParteFortunaEn(planetas, casas, casasAR, TLatitud(e.Latitud), TOblicuidad(salida.Oblicuidad));
        // The Part of Fortune has a new longitude and the placement has rewritten the bodies, so
        // normalised positions and signs must be set again.
        FinalizarCuerpos(planetas, casas);
    }

    // 16 (step 15 stores the same Sun values again)
    for (int i = 1; i < N; ++i) {
        salida.Planetas[i] = std::move(planetas[i]);
        salida.Casas[i] = casas[i];
        salida.CasasAR[i] = casasAR[i];
    }
}

void CalcularCartaCon(const TCartaData& entrada, TCartaData& salida, Decodificacion modo) {
    // The input is copied out before the arrays are cleared and the fields written, which is what
    // lets a caller pass the same record twice.
    const TEntrada e(entrada);
    // 1
    salida.Planetas.assign(N, RecPlaneta{});
    salida.Casas.assign(N, TCuspide{});
    salida.CasasAR.assign(N, TCuspide{});
    // 2
    salida.FechaLocal = e.FechaLocal;
    salida.HoraLocal = e.HoraLocal;
    salida.FechaHoraUT = e.FechaHoraUT;
    salida.Latitud = e.Latitud;
    salida.Longitud = e.Longitud;
    salida.Zona = e.Zona;
    salida.EsLMT = e.EsLMT;
    salida.AnioExplicito = e.AnioExplicito;
    salida.ModoDeltaT = e.ModoDeltaT;
    // 3..6
    Pipeline(e, salida, Ubicacion::ConParteFortuna, modo, false);
    if (salida.Casas.size() >= N) {
        // Read from the finished cusps, so these two fields carry the normalised values.
        salida.Ascendente = salida.Casas[ComunData::cAscendente].Longitud;
        salida.MedioCielo = salida.Casas[ComunData::cMedioCielo].Longitud;
    }
}

// Takes a sign of 0..11. A sign may have a second ruler, which is dropped here.
Byte PrimerRegente(int signo) {
    int primero = 0, segundo = 0, cuenta = 0;
    ComunData::RegentesDeSigno(signo, primero, segundo, cuenta);
    return static_cast<Byte>(primero);
}

// Keeps Signo and Regente in step: the ruler is looked up from the sign after clamping, so both
// describe the same sign. The stored sign counts from 1 and the lookup from 0.
void FijarSignoYRegente(TCuspide& c, bool acotar) {
    int s = ComunData::SignoDeLongitud(c.Longitud) + 1;
    if (acotar) s = std::clamp(s, 1, 12);
    c.Signo = static_cast<Byte>(s);
    c.Regente = PrimerRegente(s - 1);
}

// Grows an array and never shortens it; entries already there keep their values.
void Asegurar13(InfoPlanetas& a) {
    if (a.size() < N) a.resize(N);
}
void Asegurar13(InfoCasas& a) {
    if (a.size() < N) a.resize(N);
}

// Entries 1..12 of origen into destino (which keeps at least 13 entries).
template <class Arr>
void Copiar1a12(const Arr& origen, Arr& destino) {
    // Entry 0 and any entry beyond the end of origen keep what destino had. Copying an array onto
    // itself changes nothing.
    Asegurar13(destino);
    for (int i = 1; i < N && i < static_cast<int>(origen.size()); ++i) destino[i] = origen[i];
}

// Builds a fresh array and leaves origen untouched, so the result can replace an array that origen
// belongs to. Entries missing in origen stay blank.
template <class Arr>
Arr Nuevo13Con(const Arr& origen) {
    Arr r(N);
    for (int i = 1; i < N && i < static_cast<int>(origen.size()); ++i) r[i] = origen[i];
    return r;
}

// The conversion gives the declination as well, which is not needed here.
Extended AscensionRectaDe(const RecPlaneta& p, Extended oblicuidad) {
    Extended ar = 0, dec = 0;
    CalcAstron::EclipticaAEcuatorial(ar, dec, p.Longitud, p.Latitud, oblicuidad);
    return ar;
}

// The tenth cusp of the ascensional circle is preferred to the ARMC field. In a directed or
// progressed chart the cusp has moved, while the ARMC field was copied from the radix. Eleven
// entries are needed for index 10 to exist.
Extended ArmcDeCarta(const TCartaData& c) {
    Extended armc = c.ARMC;
    if (c.CasasAR.size() >= 11) armc = c.CasasAR[ComunData::cMedioCielo].Longitud;
    return armc;
}

// The topocentric cusp of a right ascension X under the pole factor f.
Extended CuspideDesdeAR(Extended x, Extended oblicuidad, Extended latitud, Extended f) {
    Extended phi = latitud * GradARad;
    // The formula below uses either the tangent of the latitude, unbounded near 90, or its
    // reciprocal, unbounded near 0. Both extremes are therefore worked with a tiny angle.
    if (std::fabs(latitud) < 1e-10L || std::fabs(std::fabs(latitud) - 90) < 1e-10L) phi = 1e-10L;
    const Extended eps = oblicuidad * GradARad;
    const Extended xr = x * GradARad;
    const Extended s = std::sin(xr);
    // Near 0 and 180 the division by the sine would blow up; there ecliptic and equator cross, and
    // the longitude equals the right ascension.
    if (std::fabs(s) < 1e-9L) return CalcAstron::Normalizar360(x);
    Extended v;
    // Up to 90 degrees minus the obliquity the tangents are used directly, above it their
    // reciprocals. With an obliquity of 23.44 the change comes at a latitude of 66.56.
    if (phi < CalcAstron::Pi / 2 - eps)
        v = (std::cos(xr) - f * std::tan(phi) * std::tan(eps)) * std::cos(eps) / s;
    else
        v = (std::cos(xr) - f * (1 / std::tan(phi)) * (1 / std::tan(eps))) * std::cos(eps) / s;
    // Keeps 1 / v below from dividing by zero.
    if (std::fabs(v) < 1e-12L) return CalcAstron::Normalizar360(x);
    Extended l = std::atan(1 / v) * RadAGrad;
    // The arctangent knows only half a circle, -90..90, so x picks the half. An angle of 20 with x
    // at 200 becomes 200; -80 with x at 100 becomes 100; -60 with x at 300 becomes 300. This needs
    // x already within 0..360.
    if (l >= 0) {
        if (x > 180) l += 180;
    } else {
        l += (x > 180) ? 360 : 180;
    }
    return CalcAstron::Normalizar360(l);
}

// Age from whole days: both dates are cut to their day first, so the time of birth does not change
// the arc. A target before birth gives an arc of 0, not a negative one.
Extended ArcoNaibodDias(double fechaNacimiento, double fechaObjetivo) {
    int64_t dias = static_cast<int64_t>(std::trunc(fechaObjetivo)) -
                   static_cast<int64_t>(std::trunc(fechaNacimiento));
    Extended edad = static_cast<Extended>(dias) / DiasPorAnio;
    if (edad < 0) edad = 0;
    return edad * ClaveNaibod;
}

// The continuous day count of a date-time of the calendar convention (before
// 1899-12-30 the stored fraction is the time of day, not a part of the count).
double Continuo(double fecha) {
    // For -2.75, day -2 at 18:00, this gives -1.25, a value that grows steadily with time. Dates
    // from 0 on are returned unchanged.
    const double dia = std::trunc(fecha);
    return dia + std::fabs(fecha - dia);
}

// Differences of dates before 1899-12-30 are taken on the continuous count;
// the plain difference of stored values would be up to two days wrong.
Extended ArcoNaibodFraccion(double fechaNacimiento, double fechaObjetivo) {
    Extended edad =
        (static_cast<Extended>(Continuo(fechaObjetivo)) - Continuo(fechaNacimiento)) / DiasPorAnio;
    // As in the whole-day version, a target before birth counts as age 0. Here the time of day
    // does count, so the arc moves within a day.
    if (edad < 0) edad = 0;
    return edad * ClaveNaibod;
}

// The input of the chart of a moment at a place, in zone 0; the chart keeps
// the longitude west-positive.
TCartaData EntradaDeMomento(double fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                            double modoDeltaT) {
    // Fields not set below, such as the explicit year and the local date and time, keep the
    // defaults of a new record.
    TCartaData e;
    e.FechaHoraUT = fechaUT;
    e.Latitud = static_cast<double>(latitud.v);
    e.Longitud = -longitudEste.v;
    e.Zona = 0;
    e.ModoDeltaT = modoDeltaT;
    return e;
}

void Direccion(const InfoPlanetas& radixPlanetas, const InfoCasas& radixCasasAR, Extended arco,
               InfoCasas& casasAR, InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
               TOblicuidad oblicuidad, bool prellenar) {
    // The outputs are grown before the radix is checked, so callers can index 1..12 even when
    // nothing was computed.
    Asegurar13(planetas);
    Asegurar13(casas);
    Asegurar13(casasAR);
    if (radixPlanetas.size() < N || radixCasasAR.size() < N) return;
    // The arc step writes only the longitude and ascensional position of a body. Without this copy
    // the other fields would keep whatever planetas held before the call.
    if (prellenar) Copiar1a12(radixPlanetas, planetas);
    AplicarArcoEcuatorial(radixPlanetas, planetas, casasAR, casas, radixCasasAR, latitud,
                          oblicuidad, TArco(arco));
}

}  // namespace

// ---- Chart calculation ----------------------------------------------------

void CalcularCarta(const TCartaData& entrada, TCartaData& salida) {
    CalcularCartaCon(entrada, salida, Decodificacion::Suelo);
}

void CalcularCartaB(const TCartaData& entrada, TCartaData& salida) {
    CalcularCartaCon(entrada, salida, Decodificacion::Calendario);
}

// Positions without the Part of Fortune step. Local date and time, zone, Ascendente and MedioCielo
// are not written to salida; a caller that needs them uses CalcularCarta.
void CalcularPosiciones(const TCartaData& entrada, TCartaData& salida, bool sinUbicacion) {
    Pipeline(TEntrada(entrada), salida, sinUbicacion ? Ubicacion::No : Ubicacion::Si, Decodificacion::Suelo, false);
}

void CalcularPosicionesB(const TCartaData& entrada, TCartaData& salida, bool sinUbicacion) {
    Pipeline(TEntrada(entrada), salida, sinUbicacion ? Ubicacion::No : Ubicacion::Si, Decodificacion::Calendario, false);
}

// Reads dates by the floor, but shifts to terrestrial time from a moment rewritten in the calendar
// convention, so it can differ from the other two versions before day 0.
void CalcularPosicionesC(const TCartaData& entrada, TCartaData& salida, bool sinUbicacion) {
    Pipeline(TEntrada(entrada), salida, sinUbicacion ? Ubicacion::No : Ubicacion::Si, Decodificacion::Suelo, true);
}

// Builds the input of a chart from a stored person and does not calculate it; the caller passes
// entrada on to a calculation. On false, mensaje holds the reason and entrada is blank.
bool CalcularPersonaDelArchivo(Int32 idCarta, const std::string& rutaArchivo, TCartaData& entrada,
                               std::string& mensaje) {
    mensaje.clear();
    entrada = TCartaData{};
    TAgeLocationList lugares;
    // Loaded first because the place list serves both to read the person and to find the
    // birthplace.
    AgeFile::CargarLugares(rutaArchivo, lugares);

    TPersona persona;
    if (!AgeFile::LeerPersona(rutaArchivo, idCarta, &lugares, persona)) {
        mensaje = "No se pudo leer la persona en el archivo de datos.";
        return false;
    }
    if (!AgeFile::PersonaTieneFechaHora(persona)) {
        mensaje = "La carta no tiene fecha/hora de nacimiento.";
        return false;
    }
    const double local = HistoricoTime::CombinarFechaHora(persona.Hora, persona.FechaNac);

    TAgeLocation lugar;
    if (!AgeFile::BuscarLugarPorId(&lugares, persona.LocID, lugar)) {
        mensaje = "Lugar geografico no encontrado (LocID=" + std::to_string(persona.LocID) + ").";
        return false;
    }

    // A person with an explicit year keeps year 1 here, since the year of the stored date is then
    // not the real one. The value is used just for choosing the zone below.
    int anio = 1;
    if (persona.AnioAC == 0) {
        int m = 0, d = 0;
        DateTimeRtl::DecodeDate(persona.FechaNac, anio, m, d);
    }
    // The person's zone travels as whole hours and never-negative minutes;
    // for a zone between -1 and 0 the sign survives only in the place's zone.
    double zonaPersona = persona.TZHoras >= 0 ? persona.TZHoras + persona.TZMinutos / 60.0
                                              : persona.TZHoras - persona.TZMinutos / 60.0;
    // Minutes extend the hours away from zero, so -3 h and 30 min came out as -3.5 above. With 0
    // hours there is no sign to follow: 30 minutes at a place whose zone is negative become -0.5
    // here.
    if (persona.TZHoras == 0 && lugar.Zona < 0) zonaPersona = -zonaPersona;

    bool esLMT = false;
    const double zona = SucesosCalc::ZonaSegunModoHora(anio, persona.ModoHora, esLMT, zonaPersona,
                                                       lugar.Longitud, lugar.Zona);

    entrada.Latitud = lugar.Latitud;
    entrada.Longitud = lugar.Longitud;
    entrada.FechaLocal = persona.FechaNac;
    entrada.HoraLocal = persona.Hora;
    // UT is local time minus the zone: 10:00 in zone -3 is 13:00 UT.
    entrada.FechaHoraUT = SumarHorasFecha(local, THoras(-zona));
    entrada.Zona = zona;
    entrada.EsLMT = esLMT ? 1 : 0;
    entrada.ModoDeltaT = 1.0;
    entrada.AnioExplicito = persona.AnioAC;

    // The engine's date check only opens the covering file's reader; a reader
    // that cannot be opened is reported by the calculation that follows.
    try {
        std::string error;
        JPLEngine::ValidarDiaJuliano(error, DiaJulianoTTPorFecha(entrada));
    } catch (const std::exception&) {
    }
    return true;
}

void CalcularCartaDelMomento(TCalculoCarta& calculo, TLatitud latitud, TLongitudEste longitudEste) {
    // A radix whose delta T mode is 0 still gets a transit with delta T applied; other modes are
    // passed on as they are.
    double modo = calculo.Radix.ModoDeltaT;
    if (modo == 0) modo = 1.0;
    CalcularCarta(EntradaDeMomento(calculo.FechaObjetivo, latitud, longitudEste, modo),
                  calculo.Transito);
}

double AhoraUTC() { return DateTimeRtl::NowUTC(); }

void ArmarCartaDesdeArrays(const InfoPlanetas& planetas, const InfoCasas& casas,
                           const InfoCasas& casasAR, TCartaData& destino,
                           const TCartaData& plantilla) {
    // destino stays as it was when the bodies are missing. The derived-chart routines rely on
    // this: a step that produced no bodies leaves the slot's former chart in place.
    if (planetas.size() < N) return;
    // New arrays first: the given arrays may belong to destino or plantilla.
    InfoPlanetas p = Nuevo13Con(planetas);
    InfoCasas c = Nuevo13Con(casas);
    InfoCasas a = Nuevo13Con(casasAR);
    // Copies the scalar fields of the template, and its arrays too, which are replaced at once.
    // Derived positions are therefore found in the arrays; the scalars still describe the
    // template.
    if (&destino != &plantilla) destino = plantilla;
    destino.Planetas = std::move(p);
    destino.Casas = std::move(c);
    destino.CasasAR = std::move(a);
    FinalizarCarta(destino.Planetas, destino.Casas, destino.CasasAR);
}

// The moment, the place, the two angles and the arrays are left out on purpose of the callers,
// which set them separately. A new computed field in TCartaData has to be added here to reach
// copied charts.
void CopiarCamposCalculados(const TCartaData& origen, TCartaData& destino) {
    destino.FechaHoraTT = origen.FechaHoraTT;
    destino.DiaJuliano = origen.DiaJuliano;
    destino.DeltaT = origen.DeltaT;
    destino.TiempoSidereo = origen.TiempoSidereo;
    destino.ARMC = origen.ARMC;
    destino.Oblicuidad = origen.Oblicuidad;
    destino.LongitudSolVerdadero = origen.LongitudSolVerdadero;
    destino.LongitudSolMedio = origen.LongitudSolMedio;
    destino.EcuacionTiempo = origen.EcuacionTiempo;
    destino.GiroRueda = origen.GiroRueda;
    destino.GiroRuedaAR = origen.GiroRuedaAR;
    destino.ModoDeltaT = origen.ModoDeltaT;
}

// Adds delta T to the Julian day itself, so the correction is not rounded to the millisecond,
// unlike in DiaJulianoTTPorFecha.
double DiaJulianoTT(const TCartaData& carta) {
    const double dt = DeltaTDeCarta(carta.FechaHoraUT, carta.AnioExplicito, carta.ModoDeltaT,
                                    Decodificacion::Suelo);
    const Extended jdUT = DiaJulianoDecodificado(
        Decodificar(carta.FechaHoraUT, Decodificacion::Suelo), carta.AnioExplicito);
    return static_cast<double>(jdUT + dt / 86400.0L);
}

// Shifts the date first and decodes it afterwards, the same path as the calculation takes with
// dates read by the floor. Use this one when the value must match the chart's DiaJuliano.
double DiaJulianoTTPorFecha(const TCartaData& carta) {
    const double dt = DeltaTDeCarta(carta.FechaHoraUT, carta.AnioExplicito, carta.ModoDeltaT,
                                    Decodificacion::Suelo);
    const double tt = SumarHorasFecha(carta.FechaHoraUT, THoras(dt / 3600.0));
    return static_cast<double>(
        DiaJulianoDecodificado(Decodificar(tt, Decodificacion::Suelo), carta.AnioExplicito));
}

// diaConFraccion counts from 1 with the time as its fraction: noon on the 15th is 15.5.
Extended DiaJulianoDeFecha(Int32 anio, int mes, Extended diaConFraccion) {
    return CalcAstron::DiaJulianoDeCalendario<Extended>(anio, mes, diaConFraccion, 0, true);
}

void UbicarEnCasas(InfoPlanetas& planetas, const InfoCasas& casas, const InfoCasas& casasAR,
                   TLatitud latitud) {
    // The placement itself masks every exception and restores the caller's
    // floating-point environment on every exit.
    CalcAstron::UbicarPlanetasEnCasas(planetas, casas, casasAR, latitud.v);
}

Extended AnguloRueda(const InfoCasas& casas) {
    if (casas.size() < 2) return 0;
    // The angle that carries the Ascendant to 180 degrees. For 100 it is 440, normalised to 80.
    // Starting from 540 and not 180 keeps the value positive before normalising.
    const Single giro = static_cast<Single>(540.0L - casas[ComunData::cAscendente].Longitud);
    return ComunData::NormalizarGrados(giro);
}

// Cusps come first because the bodies' step may need the finished Ascendant for the Part of
// Fortune. Cusps are finished only when both arrays are full; bodies are handled in either case.
// Running it twice changes nothing more in the cusps.
void FinalizarCarta(InfoPlanetas& planetas, InfoCasas& casas, InfoCasas& casasAR) {
    if (casas.size() >= N && casasAR.size() >= N) {
        for (InfoCasas* arr : {&casas, &casasAR}) {
            for (int h = 1; h < N; ++h) {
                TCuspide& c = (*arr)[h];
                c.Longitud = static_cast<Single>(CalcAstron::Normalizar360(c.Longitud));
                FijarSignoYRegente(c, false);
            }
        }
    }
    FinalizarCuerpos(planetas, casas);
}

// Works on arrays of any length and clamps the sign to 1..12, so it can run before the longitudes
// have been normalised.
void FijarSignosCuspides(InfoCasas& casas) {
    for (int h = 1; h < N && h < static_cast<int>(casas.size()); ++h)
        FijarSignoYRegente(casas[h], true);
}

double SumarHorasFecha(double fecha, THoras horas) {
    return HistoricoTime::SumarHoras(horas.v, fecha);
}

// ---- Part of Fortune ------------------------------------------------------

namespace {

void ParteFortunaEn(InfoPlanetas& p, const InfoCasas& casas, const InfoCasas& casasAR,
                    TLatitud latitud, TOblicuidad oblicuidad) {
    if (p.size() < N || casas.size() < 2) return;
    RecPlaneta& pf = p[ComunData::cParteFortuna];
    // Ascendant plus Moon minus Sun, the same sum as the fallback in FinalizarCuerpos, but done
    // whatever the present value is.
    pf.Longitud = ComunData::NormalizarGrados(
        static_cast<Extended>(casas[ComunData::cAscendente].Longitud) +
        p[ComunData::cLuna].Longitud - p[ComunData::cSol].Longitud);
    pf.Latitud = 1e-12L;
    // Right ascension and declination must be set before the placement, which works from them.
    CalcAstron::EclipticaAEcuatorial(pf.AscensionRecta, pf.Declinacion, pf.Longitud, pf.Latitud,
                                     oblicuidad.v);
    // The placement reads all twelve cusps of both circles.
    if (casas.size() >= N && casasAR.size() >= N) UbicarEnCasas(p, casas, casasAR, latitud);
}

}  // namespace

void CalcularParteFortuna(TCartaData& carta, TLatitud latitud, TOblicuidad oblicuidad) {
    ParteFortunaEn(carta.Planetas, carta.Casas, carta.CasasAR, latitud, oblicuidad);
}

// ---- Derived charts -------------------------------------------------------

double FechaNacimientoDeCarta(const TCartaData& carta) {
    if (SucesosCalc::EsPosterior1900(carta.FechaHoraTT)) return carta.FechaHoraTT;
    if (HistoricoTime::FechaValida(carta.FechaHoraUT)) return carta.FechaHoraUT;
    return 0;
}

// Moves bodies and cusps along the equator by an arc and projects them back onto the ecliptic.
// Signs and rulers are not touched, so the result still needs a finishing step.
void AplicarArcoEcuatorial(const InfoPlanetas& radixPlanetas, InfoPlanetas& planetas,
                           InfoCasas& casasAR, InfoCasas& casas, const InfoCasas& radixCasasAR,
                           TLatitud latitud, TOblicuidad oblicuidad, TArco arco) {
    Asegurar13(planetas);
    Asegurar13(casas);
    Asegurar13(casasAR);
    const Extended eps = oblicuidad.v * GradARad;
    const Extended sinE = std::sin(eps), cosE = std::cos(eps);
    if (radixPlanetas.size() >= N) {
        for (int i = 1; i < N; ++i) {
            const RecPlaneta& r = radixPlanetas[i];
            const Extended pa = CalcAstron::Normalizar360(r.PosicionAscensional + arco.v);
            if (arco.v == 0) {
                // A zero arc is the radix itself; projecting the ascensional
                // position back onto the ecliptic would drop the latitude.
                planetas[i].Longitud = CalcAstron::Normalizar360(r.Longitud);
            } else {
                // The pole keeps its sign for an empty mode or "AO" and is negated for any other
                // text.
                const std::string modo = TextUtil::Trim(r.ModoAscension);
                Extended c = r.Polo * GradARad;
                if (!modo.empty() && !TextUtil::SameText(modo, "AO")) c = -c;
                const Extended a = pa * GradARad;
                // The same relation as in CuspideDesdeAR, with the body's own pole in place of the
                // factor times the latitude. Passing sine and cosine terms separately keeps the
                // quadrant, so no later correction is needed.
                const Extended lambda =
                    CalcAstron::AnguloDeXY(std::sin(a), std::cos(a) * cosE - sinE * std::tan(c)) *
                    RadAGrad;
                planetas[i].Longitud = CalcAstron::Normalizar360(lambda);
            }
            planetas[i].PosicionAscensional = pa;
        }
    }
    if (radixCasasAR.size() >= N) {
        // The six cusps from the Midheaven down to the third house, each with its share of the
        // latitude's tangent: none for cusp 10, a third for 11, two thirds for 12, the whole for
        // the Ascendant, and back down. The two arrays must stay in the same order.
        static constexpr int kCasas[6] = {10, 11, 12, 1, 2, 3};
        static constexpr Extended kFactor[6] = {0, 1.0L / 3, 2.0L / 3, 1, 2.0L / 3, 1.0L / 3};
        for (int k = 0; k < 6; ++k) {
            const int h = kCasas[k];
            const Extended x = CalcAstron::Normalizar360(radixCasasAR[h].Longitud + arco.v);
            casasAR[h].Longitud = static_cast<Single>(x);
            casas[h].Longitud =
                static_cast<Single>(CuspideDesdeAR(x, oblicuidad.v, latitud.v, kFactor[k]));
        }
        // The other six cusps are exact opposites: 10 gives 4, and 1 gives 7. Taking them from the
        // finished ones keeps both circles symmetrical.
        for (int k = 0; k < 6; ++k) {
            const int h = kCasas[k];
            const int opuesta = h > 6 ? h - 6 : h + 6;
            casasAR[opuesta].Longitud =
                static_cast<Single>(CalcAstron::Normalizar360(casasAR[h].Longitud + 180.0L));
            casas[opuesta].Longitud =
                static_cast<Single>(CalcAstron::Normalizar360(casas[h].Longitud + 180.0L));
        }
    }
}

// Whole-day arc with the radix bodies copied first, so each output body is a complete record. The
// arc is also handed back to the caller.
void CalcularDireccionNaibod(const InfoPlanetas& radixPlanetas, const InfoCasas& /*radixCasas*/,
                             const InfoCasas& radixCasasAR, Extended& arco, InfoCasas& casasAR,
                             InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
                             TOblicuidad oblicuidad, TFechaNacimiento fechaNacimiento,
                             TFechaObjetivo fechaObjetivo) {
    arco = ArcoNaibodDias(fechaNacimiento.v, fechaObjetivo.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              true);
}

void CalcularDireccionNaibodConversa(const InfoPlanetas& radixPlanetas,
                                     const InfoCasas& /*radixCasas*/,
                                     const InfoCasas& radixCasasAR, Extended& arco,
                                     InfoCasas& casasAR, InfoCasas& casas, InfoPlanetas& planetas,
                                     TLatitud latitud, TOblicuidad oblicuidad,
                                     TFechaNacimiento fechaNacimiento,
                                     TFechaObjetivo fechaObjetivo) {
    // Only the converse arc is applied: it rewrites every field a direct run
    // would write over the radix copy.
    arco = -ArcoNaibodDias(fechaNacimiento.v, fechaObjetivo.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              true);
}

// Unlike CalcularDireccionNaibod, the arc includes the time of day, and the bodies are not
// prefilled: only longitude and ascensional position are written.
void CalcularDireccionNaibodB(const InfoPlanetas& radixPlanetas, const InfoCasas& /*radixCasas*/,
                              const InfoCasas& radixCasasAR, Extended& arco, InfoCasas& casasAR,
                              InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
                              TOblicuidad oblicuidad, TFechaNacimiento fechaNacimiento,
                              TFechaObjetivo fechaObjetivo) {
    arco = ArcoNaibodFraccion(fechaNacimiento.v, fechaObjetivo.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              false);
}

void CalcularDireccionNaibodBConversa(const InfoPlanetas& radixPlanetas,
                                      const InfoCasas& /*radixCasas*/,
                                      const InfoCasas& radixCasasAR, Extended& arco,
                                      InfoCasas& casasAR, InfoCasas& casas, InfoPlanetas& planetas,
                                      TLatitud latitud, TOblicuidad oblicuidad,
                                      TFechaNacimiento fechaNacimiento,
                                      TFechaObjetivo fechaObjetivo) {
    // The arc is handed back negative; positions are normalised when it is added, so they still
    // fall within the circle.
    arco = -ArcoNaibodFraccion(fechaNacimiento.v, fechaObjetivo.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              false);
}

void CalcularDireccionPorArco(const InfoPlanetas& radixPlanetas, const InfoCasas& /*radixCasas*/,
                              const InfoCasas& radixCasasAR, Extended& arco, InfoCasas& casasAR,
                              InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
                              TOblicuidad oblicuidad, TArmcRadix armcRadix,
                              TArmcDestino armcDestino) {
    // The arc runs forward from the radix ARMC to the target: from 350 to 10 it is 20, and from 10
    // to 350 it is 340, not -20.
    arco = CalcAstron::Normalizar360(armcDestino.v - armcRadix.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              true);
}

// Directs along the ecliptic: the arc is added to the longitudes of bodies and cusps. Ascensional
// positions and signs stay as in the radix until a finishing step sets the signs.
void CalcularDireccionNaibodLongitud(const InfoPlanetas& radixPlanetas,
                                     const InfoCasas& radixCasas, InfoPlanetas& planetas,
                                     Extended& arco, InfoCasas& casas,
                                     TFechaNacimiento fechaNacimiento,
                                     TFechaObjetivo fechaObjetivo) {
    arco = ArcoNaibodFraccion(fechaNacimiento.v, fechaObjetivo.v);
    Asegurar13(planetas);
    Asegurar13(casas);
    for (int i = 1; i < N && i < static_cast<int>(radixPlanetas.size()); ++i) {
        planetas[i] = radixPlanetas[i];
        planetas[i].Longitud = CalcAstron::Normalizar360(planetas[i].Longitud + arco);
    }
    for (int h = 1; h < N && h < static_cast<int>(radixCasas.size()); ++h) {
        casas[h] = radixCasas[h];
        casas[h].Longitud = static_cast<Single>(CalcAstron::Normalizar360(casas[h].Longitud + arco));
    }
}

void CalcularProgresionSecundaria(const TCartaData& radix, InfoPlanetas& planetas,
                                  InfoCasas& casas, InfoCasas& casasAR, TZona zonaAlternativa,
                                  TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    // An empty body array is how callers learn that nothing was computed. It is cleared before the
    // radix is read, so it must not be the radix's own array.
    planetas.clear();
    if (radix.Planetas.size() < N || !HistoricoTime::FechaValida(fechaObjetivo.v)) return;

    double base, zona;
    // The alternative local date, with its zone, replaces the radix's only when it is set and
    // after 1900. Otherwise the local moment is rebuilt from UT and the radix's zone.
    if (fechaLocalAlternativa.v != 0 && SucesosCalc::EsPosterior1900(fechaLocalAlternativa.v)) {
        base = fechaLocalAlternativa.v;
        zona = zonaAlternativa.v;
    } else {
        base = SumarHorasFecha(radix.FechaHoraUT, THoras(radix.Zona));
        zona = radix.Zona;
    }
    if (!HistoricoTime::FechaValida(base)) return;

    // One day of life per year, on the continuous day count.
    double progresado;
    if (base >= 0 && fechaObjetivo.v >= 0) {
        // Each year of age adds one day: a target 30 times DiasPorAnio after a base of 10000 gives
        // 10030. The stored values can be subtracted directly because neither date is negative.
        progresado = base + (fechaObjetivo.v - base) / DiasPorAnio;
    } else {
        const double baseC = Continuo(base);
        progresado = HistoricoTime::NormalizarFechaHora(
            baseC + (Continuo(fechaObjetivo.v) - baseC) / DiasPorAnio);
    }
    // Back from local time to UT. The plain subtraction is kept to later dates; with negative
    // values the fraction is a time of day, so the shift goes through the date routine.
    progresado = SucesosCalc::EsPosterior1900(progresado)
                     ? progresado - zona / 24
                     : SumarHorasFecha(progresado, THoras(-zona));

    TCartaData p;
    p.FechaHoraUT = progresado;
    p.Zona = 0;
    p.Latitud = radix.Latitud;
    p.Longitud = radix.Longitud;
    p.ModoDeltaT = radix.ModoDeltaT;
    p.AnioExplicito = radix.AnioExplicito;
    p.FechaLocal = radix.FechaLocal;
    p.HoraLocal = radix.HoraLocal;
    p.EsLMT = radix.EsLMT;
    // The same record serves as input and output, which CalcularCartaCon allows by copying its
    // input first.
    CalcularCarta(p, p);
    planetas = Nuevo13Con(p.Planetas);
    casas = Nuevo13Con(p.Casas);
    casasAR = Nuevo13Con(p.CasasAR);

    // Angles progressed by the solar arc in right ascension.
    const Extended ra1 = AscensionRectaDe(radix.Planetas[ComunData::cSol], radix.Oblicuidad);
    const Extended ra2 = AscensionRectaDe(planetas[ComunData::cSol], p.Oblicuidad);
    const Extended armc =
        CalcAstron::Normalizar360(ArmcDeCarta(radix) + CalcAstron::Normalizar360(ra2 - ra1));
    // Replaces the cusps of the progressed day by those of the radix's latitude and obliquity at
    // the moved ARMC. With a radix ARMC of 350 and an arc of 30 the houses are cast for 20.
    CalcAstron::CalcularCasas(casas, casasAR, radix.Latitud, radix.Oblicuidad, armc);

    FijarSignosCuspides(casas);
    FijarSignosCuspides(casasAR);
    FinalizarCarta(planetas, casas, casasAR);
}

void CalcularArcoSolar(const InfoPlanetas& radixPlanetas, const InfoPlanetas& progresionPlanetas,
                       const InfoCasas& radixCasas, Extended& arco, InfoCasas& casasAR,
                       InfoCasas& casas, InfoPlanetas& planetas, TArmcRadix /*armcRadix*/,
                       TOblicuidad oblicuidad, TLatitud /*latitud*/,
                       const InfoCasas& radixCasasAR) {
    // Cleared before the radix and progressed bodies are read, so planetas must be neither of
    // those arrays. It stays empty when one of them is too short.
    planetas.clear();
    if (radixPlanetas.size() < N || progresionPlanetas.size() < N) return;
    planetas.resize(N);
    Asegurar13(casas);
    Asegurar13(casasAR);

    const RecPlaneta& solR = radixPlanetas[ComunData::cSol];
    const RecPlaneta& solP = progresionPlanetas[ComunData::cSol];
    // Two arcs are used: this one moves the ecliptic longitudes and is handed back in arco; the
    // one in right ascension below moves the ascensional positions and the ascensional cusps.
    const Extended arcoLongitud = CalcAstron::Normalizar360(solP.Longitud - solR.Longitud);
    arco = arcoLongitud;
    const Extended arcoAR = CalcAstron::Normalizar360(AscensionRectaDe(solP, oblicuidad.v) -
                                                      AscensionRectaDe(solR, oblicuidad.v));
    for (int i = 1; i < N; ++i) {
        planetas[i] = radixPlanetas[i];
        planetas[i].Longitud = CalcAstron::Normalizar360(planetas[i].Longitud + arcoLongitud);
        planetas[i].PosicionAscensional =
            CalcAstron::Normalizar360(planetas[i].PosicionAscensional + arcoAR);
        if (i < static_cast<int>(radixCasas.size())) {
            casas[i] = radixCasas[i];
            casas[i].Longitud =
                static_cast<Single>(CalcAstron::Normalizar360(casas[i].Longitud + arcoLongitud));
        }
        if (i < static_cast<int>(radixCasasAR.size())) {
            casasAR[i] = radixCasasAR[i];
            casasAR[i].Longitud =
                static_cast<Single>(CalcAstron::Normalizar360(casasAR[i].Longitud + arcoAR));
        }
    }
    FijarSignosCuspides(casas);
    FijarSignosCuspides(casasAR);
    FinalizarCarta(planetas, casas, casasAR);
}

// Fills the derived charts of a radix in a fixed order, since later steps use earlier ones: the
// solar arc needs the progressed bodies, and the ARMC direction may need the transit. An exception
// from a calculation passes to the caller, with the slots done so far already filled.
void CalcularCalculoCarta(TCalculoCarta& calculo, bool sinTransito, TLatitud latitud,
                          TLongitudEste longitudEste, TFechaLocal fechaLocalAlternativa,
                          TZona zonaAlternativa) {
    const TCartaData& radix = calculo.Radix;
    if (radix.Planetas.size() < N || !HistoricoTime::FechaValida(calculo.FechaObjetivo)) return;
    const TFechaObjetivo objetivo(calculo.FechaObjetivo);
    const TLatitud latRadix(radix.Latitud);
    const TOblicuidad oblRadix(radix.Oblicuidad);

    // 1, 2
    const Extended armcRadix = ArmcDeCarta(radix);
    // When skipped, the transit already held in calculo remains and can still serve as the source
    // of the ARMC direction.
    if (!sinTransito) CalcularCartaDelMomento(calculo, latitud, longitudEste);

    // 3
    const TFechaNacimiento nacimiento(FechaNacimientoDeCarta(radix));
    // Without a usable birth date the work ends here, with at most the transit renewed.
    if (!HistoricoTime::FechaValida(nacimiento.v)) return;

    // Working arrays shared by the steps below. Each result is copied into its slot before the
    // next step overwrites them.
    InfoPlanetas planetas;
    InfoCasas casas, casasAR;
    Extended arco = 0;

    // 4, 5
    CalcularDireccionNaibod(radix.Planetas, radix.Casas, radix.CasasAR, arco, casasAR, casas,
                            planetas, latRadix, oblRadix, nacimiento, objetivo);
    ArmarCartaDesdeArrays(planetas, casas, casasAR, calculo.DireccionNaibod, radix);
    CalcularDireccionNaibodConversa(radix.Planetas, radix.Casas, radix.CasasAR, arco, casasAR,
                                    casas, planetas, latRadix, oblRadix, nacimiento, objetivo);
    ArmarCartaDesdeArrays(planetas, casas, casasAR, calculo.DireccionNaibodConversa, radix);

    // 6, 7
    InfoPlanetas progresados;
    CalcularProgresionSecundaria(radix, progresados, casas, casasAR, zonaAlternativa,
                                 fechaLocalAlternativa, objetivo);
    ArmarCartaDesdeArrays(progresados, casas, casasAR, calculo.ProgresionSecundaria, radix);
    CalcularArcoSolar(radix.Planetas, progresados, radix.Casas, arco, casasAR, casas, planetas,
                      TArmcRadix(armcRadix), oblRadix, latRadix, radix.CasasAR);
    ArmarCartaDesdeArrays(planetas, casas, casasAR, calculo.ArcoSolar, radix);

    // 8, 9
    const TEstadoCartas& estado = Estado();
    // The outer chart comes first when its last calculation succeeded, then the transit. With
    // neither, DireccionARMC and ArcoARMC keep their former values.
    const TCartaData* fuente = nullptr;
    if (estado.CartaExternaValida && estado.CartaExterna.Planetas.size() >= N)
        fuente = &estado.CartaExterna;
    else if (calculo.Transito.Planetas.size() >= N)
        fuente = &calculo.Transito;
    if (fuente) {
        const TArmcDestino armcDestino(ArmcDeCarta(*fuente));
        const double latFuente = fuente->Latitud, lonFuente = fuente->Longitud;
        CalcularDireccionPorArco(radix.Planetas, radix.Casas, radix.CasasAR, arco, casasAR, casas,
                                 planetas, latRadix, oblRadix, TArmcRadix(armcRadix), armcDestino);
        calculo.ArcoARMC = arco;
        TCartaData& slot = calculo.DireccionARMC;
        ArmarCartaDesdeArrays(planetas, casas, casasAR, slot, radix);
        // Joining the arrays has just filled the slot with the radix's scalar fields. The moment
        // is now set from the transit and the place from the chart that supplied the ARMC.
        slot.FechaHoraUT = calculo.Transito.FechaHoraUT;
        slot.FechaLocal = calculo.Transito.FechaLocal;
        slot.HoraLocal = calculo.Transito.HoraLocal;
        slot.Zona = calculo.Transito.Zona;
        slot.EsLMT = calculo.Transito.EsLMT;
        slot.Latitud = latFuente;
        slot.Longitud = lonFuente;
    }

    // 10
    CalcularDireccionNaibodLongitud(radix.Planetas, radix.Casas, planetas, arco, casas, nacimiento,
                                    objetivo);
    // The direction in longitude does not move the ascensional circle, so the radix's own cusps
    // are used for it.
    ArmarCartaDesdeArrays(planetas, casas, radix.CasasAR, calculo.DireccionNaibodLongitud, radix);
}

// ---- Active and outer chart state -----------------------------------------

void TEstadoCartas::Reiniciar() {
    // The arrays are filled with blank entries, not emptied, so that readers can index 1..12 right
    // after a reset.
    PlanetasActivos.assign(N, RecPlaneta{});
    CasasActivas.assign(N, TCuspide{});
    CasasARActivas.assign(N, TCuspide{});
    PlanetasExternos.assign(N, RecPlaneta{});
    CasasExternas.assign(N, TCuspide{});
    CasasARExternas.assign(N, TCuspide{});
    CartaExterna = TCartaData{};
    CartaExternaValida = false;
    ModoRevSolar = ModoRetornoVenus = ModoRetornoMercurio = ModoRetornoLunar = false;
    ModoLunacion = ModoRetornoJupiter = ModoRetornoSaturno = ModoRetornoMarte = false;
    ModoRetornoNodo = false;
    TituloLunacion.clear();
}

TEstadoCartas& Estado() {
    // Built on first use and shared by every caller. The language guards only the construction;
    // code that uses the state from several threads has to arrange its own locking.
    static TEstadoCartas estado;
    return estado;
}

// Copies bodies and cusps but no scalar field. Cusp arrays that are too short are skipped, and the
// former active cusps then stay beside the new bodies.
void FijarCartaActiva(const TCartaData& carta) {
    if (carta.Planetas.size() < N) return;
    TEstadoCartas& e = Estado();
    Copiar1a12(carta.Planetas, e.PlanetasActivos);
    if (carta.Casas.size() >= N) Copiar1a12(carta.Casas, e.CasasActivas);
    if (carta.CasasAR.size() >= N) Copiar1a12(carta.CasasAR, e.CasasARActivas);
}

namespace {

// Calculates into a local record and touches the shared arrays only after success. On failure
// CartaExternaValida is cleared and the previous outer positions remain, so the flag must be read
// before CartaExterna is trusted as current.
void CartaExternaCon(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                     TModoDeltaT modoDeltaT, void (*calcular)(const TCartaData&, TCartaData&)) {
    TEstadoCartas& e = Estado();
    TCartaData r;
    try {
        calcular(EntradaDeMomento(fechaUT.v, latitud, longitudEste, modoDeltaT.v), r);
    } catch (const std::exception&) {
        e.CartaExternaValida = false;
        return;
    }
    Asegurar13(e.PlanetasExternos);
    Asegurar13(e.CasasExternas);
    Asegurar13(e.CasasARExternas);
    if (r.Planetas.size() < N) {
        e.CartaExternaValida = false;
        return;
    }
    Copiar1a12(r.Planetas, e.PlanetasExternos);
    if (r.Casas.size() >= N) Copiar1a12(r.Casas, e.CasasExternas);
    if (r.CasasAR.size() >= N) Copiar1a12(r.CasasAR, e.CasasARExternas);
    // Moved last, because the copies above still read from r.
    e.CartaExterna = std::move(r);
    e.CartaExternaValida = true;
}

}  // namespace

void CalcularCartaExterna(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                          TModoDeltaT modoDeltaT) {
    CartaExternaCon(fechaUT, latitud, longitudEste, modoDeltaT, &CalcularCarta);
}

void CalcularCartaExternaB(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                           TModoDeltaT modoDeltaT) {
    CartaExternaCon(fechaUT, latitud, longitudEste, modoDeltaT, &CalcularCartaB);
}

// The radix's delta T mode goes through unchanged: a mode of 0 gives an outer chart without delta
// T, whereas CalcularCartaDelMomento turns 0 into 1.0.
void FijarCartaActivaYExterna(const TCartaData& radix, TFechaUT fechaUT, TLatitud latitud,
                              TLongitudEste longitudEste) {
    FijarCartaActiva(radix);
    CalcularCartaExterna(fechaUT, latitud, longitudEste, TModoDeltaT(radix.ModoDeltaT));
}

void CopiarCartaExterna(TCartaData& carta) {
    const TEstadoCartas& e = Estado();
    if (e.PlanetasExternos.size() < N || e.CasasExternas.size() < N || e.CasasARExternas.size() < N)
        return;
    carta.Planetas = Nuevo13Con(e.PlanetasExternos);
    carta.Casas = Nuevo13Con(e.CasasExternas);
    carta.CasasAR = Nuevo13Con(e.CasasARExternas);
    carta.Ascendente = e.CasasExternas[ComunData::cAscendente].Longitud;
    carta.MedioCielo = e.CasasExternas[ComunData::cMedioCielo].Longitud;
    // Outer arrays can also be set directly or outlive a failed calculation. CartaExterna's scalar
    // fields may then belong to another chart, so they are copied only while the flag is set.
    if (e.CartaExternaValida) CopiarCamposCalculados(e.CartaExterna, carta);
}

// Sets the arrays alone. CartaExterna and its flag keep their state, so a caller bringing in
// another chart clears the flag first, as PrepararRetorno does.
void FijarCartaExternaDesdeArrays(const TCartaData& carta, const InfoCasas& casas,
                                  const InfoCasas& casasAR) {
    TEstadoCartas& e = Estado();
    Asegurar13(e.PlanetasExternos);
    Asegurar13(e.CasasExternas);
    Asegurar13(e.CasasARExternas);
    if (carta.Planetas.size() >= N) Copiar1a12(carta.Planetas, e.PlanetasExternos);
    if (casas.size() >= N) Copiar1a12(casas, e.CasasExternas);
    if (casasAR.size() >= N) Copiar1a12(casasAR, e.CasasARExternas);
}

namespace {

// The computed fields, the moment and the place of origen, when destino is
// another chart.
void CopiarCalculoYLugar(const TCartaData& origen, TCartaData& destino) {
    if (&destino != &origen) {
        CopiarCamposCalculados(origen, destino);
        destino.FechaHoraUT = origen.FechaHoraUT;
        destino.Latitud = origen.Latitud;
        destino.Longitud = origen.Longitud;
    }
}

// The cusps handed to a return: kept as the outer chart's and set in destino
// (they may be destino's own array).
void TomarCasasDeRetorno(const InfoCasas& dadas, InfoCasas& externas, InfoCasas& destino) {
    if (dadas.size() < N) return;
    // Copied before anything is written, and destino is assigned last: dadas may refer to that
    // same array, whose contents the move replaces.
    InfoCasas copia = Nuevo13Con(dadas);
    Copiar1a12(dadas, externas);
    destino = std::move(copia);
}

}  // namespace

void CopiarCartaConArrays(TCartaData& destino, const TCartaData& origen) {
    if (origen.Planetas.size() < N) return;
    // A short cusp array of origen leaves destino's own (extended to 13).
    InfoPlanetas p = Nuevo13Con(origen.Planetas);
    const bool conCasas = origen.Casas.size() >= N;
    // The new arrays are built before destino is changed, since origen may be the same record.
    InfoCasas c = Nuevo13Con(conCasas ? origen.Casas : destino.Casas);
    InfoCasas a = Nuevo13Con(origen.CasasAR.size() >= N ? origen.CasasAR : destino.CasasAR);
    // The angles are renewed only together with the cusps they are read from.
    if (conCasas) {
        destino.Ascendente = origen.Casas[ComunData::cAscendente].Longitud;
        destino.MedioCielo = origen.Casas[ComunData::cMedioCielo].Longitud;
    }
    CopiarCalculoYLugar(origen, destino);
    destino.Planetas = std::move(p);
    destino.Casas = std::move(c);
    destino.CasasAR = std::move(a);
}

void PrepararRetorno(TCartaData& destino, const TCartaData& origen, const InfoCasas& casas,
                     const InfoCasas& casasAR, TFechaUT fechaUT, TZona zona) {
    Estado().CartaExternaValida = false;
    // The outer arrays are filled before destino is rewritten, because the given cusps may be
    // destino's own. They go to the outer chart only; destino takes the cusps of origen.
    FijarCartaExternaDesdeArrays(origen, casas, casasAR);
    CopiarCartaConArrays(destino, origen);
    // Set after the copy, which writes the moment of origen into the same field.
    destino.FechaHoraUT = fechaUT.v;
    destino.Zona = zona.v;
}

void ArmarCartaRetorno(TCartaData& destino, const TCartaData& origen, const InfoCasas& casas,
                       const InfoCasas& casasAR, TZona zona) {
    // Unlike PrepararRetorno, destino receives the given cusps here, not those of origen, and
    // keeps the moment of origen. The outer chart gets the same bodies and cusps.
    TEstadoCartas& e = Estado();
    // 1
    e.CartaExternaValida = false;
    // 2
    if (origen.Planetas.size() >= N) {
        Copiar1a12(origen.Planetas, e.PlanetasExternos);
        if (&destino != &origen) destino.Planetas = Nuevo13Con(origen.Planetas);
        else destino.Planetas.resize(N);
    }
    // 3 (the given cusps may be destino's own arrays)
    TomarCasasDeRetorno(casas, e.CasasExternas, destino.Casas);
    TomarCasasDeRetorno(casasAR, e.CasasARExternas, destino.CasasAR);
    // 4
    if (destino.Casas.size() >= 2) destino.Ascendente = destino.Casas[ComunData::cAscendente].Longitud;
    // The length check covers a destino that had no cusps of its own and was given too few.
    if (destino.Casas.size() >= 11) destino.MedioCielo = destino.Casas[ComunData::cMedioCielo].Longitud;
    // 5
    CopiarCalculoYLugar(origen, destino);
    destino.Zona = zona.v;
    // 6
    Asegurar13(e.CasasExternas);
    Asegurar13(e.CasasARExternas);
}

Extended PosicionKVL(const InfoCasas& casasAR, int cuadrante, Extended desplazamiento) {
    // Stands for "no position". Callers test the result with EsNumeroValido and keep the old value
    // when it fails.
    constexpr Extended kInvalido = 1e10L;
    if (cuadrante < 1 || cuadrante > 4 || !ComunData::EsNumeroValido(desplazamiento) ||
        casasAR.size() < N)
        return kInvalido;
    // A displacement outside the quadrant is held to its edges: 95 counts as 90 and -3 as 0.
    const Extended p = std::clamp<Extended>(desplazamiento, 0, 90);
    const Extended mc = casasAR[ComunData::cMedioCielo].Longitud;
    const Extended asc = casasAR[ComunData::cAscendente].Longitud;
    if (!ComunData::EsNumeroValido(mc) || !ComunData::EsNumeroValido(asc)) return kInvalido;
    switch (cuadrante) {
    case 1: return CalcAstron::Normalizar360(mc + p);
    case 2: return CalcAstron::Normalizar360(asc - p);
    case 3: return CalcAstron::Normalizar360(asc + p);
    default: return CalcAstron::Normalizar360(mc - p);
    }
}

void ConvertirCartaKVL(const TCartaData& origen, TCartaData& destino) {
    // The cusps are read from this copy, so every new one is derived from the original angles and
    // not from cusps already rewritten.
    const InfoCasas fuente = origen.CasasAR;   // origen may be destino
    if (&destino != &origen) destino = origen;
    // For each quadrant, the cusps placed at 30 and at 60 degrees. With the Midheaven at 100, cusp
    // 11 goes to 130 and cusp 12 to 160. Cusps 1, 4, 7 and 10 are not rewritten.
    static constexpr int kPares[4][2] = {{11, 12}, {3, 2}, {5, 6}, {9, 8}};
    for (int q = 1; q <= 4; ++q) {
        for (int k = 0; k < 2; ++k) {
            const Extended v = PosicionKVL(fuente, q, k == 0 ? 30 : 60);
            if (ComunData::EsNumeroValido(v))
                destino.CasasAR[kPares[q - 1][k]].Longitud = static_cast<Single>(v);
        }
    }
    for (int i = 1; i < static_cast<int>(destino.Planetas.size()); ++i) {
        RecPlaneta& p = destino.Planetas[i];
        // Each body is placed from its stored quadrant and its displacement in it. A body with no
        // quadrant from 1 to 4 keeps its ascensional position.
        const Extended v = PosicionKVL(fuente, p.Cuadrante, p.PosicionCuadrante);
        if (ComunData::EsNumeroValido(v)) p.PosicionAscensional = v;
    }
}

// ---- Chart points at a trial moment ---------------------------------------

namespace {

// What the ephemeris needs for one moment: the terrestrial date-time, its Julian day, the chosen
// source and the obliquity, all belonging to the same instant.
struct TMomentoTT {
    double tt;
    Extended jd;
    Efemerides::TMomento momento;
    Extended oblicuidad;
};

TMomentoTT MomentoTT(double fechaUT, double modoDeltaT) {
    // In days here and turned back into hours for the shift. As in a full chart, only a mode of
    // exactly 1.0 applies delta T.
    const double dtDias = modoDeltaT == 1.0 ? ConstDeltaT::DeltaTDeFecha(fechaUT) / 86400.0 : 0;
    TMomentoTT m;
    m.tt = SumarHorasFecha(fechaUT, THoras(dtDias * 24));
    // The 0 means that no explicit year is used: trial moments take their year from the date
    // itself.
    m.jd = DiaJulianoDecodificado(Decodificar(m.tt, Decodificacion::Suelo), 0);
    m.momento = Efemerides::Decidir(static_cast<double>(m.jd));
    m.oblicuidad = Efemerides::OblicuidadVerdadera(m.momento);
    return m;
}

}  // namespace

// Takes only the delta T mode from the chart. The bodies come back as the ephemeris gives them,
// without house placement, signs or the finite check of a full calculation.
void PlanetasEnFecha(const TCartaData& carta, InfoPlanetas& planetas, TFechaUT fechaUT) {
    Asegurar13(planetas);
    const TMomentoTT m = MomentoTT(fechaUT.v, carta.ModoDeltaT);
    Efemerides::CalcularPlanetas(m.momento, planetas, m.tt, m.jd, m.oblicuidad);
}

void CasasEnFecha(InfoCasas& casas, TModoDeltaT modoDeltaT, TLatitud latitud,
                  TLongitudEste longitudEste, TFechaUT fechaUT) {
    Asegurar13(casas);
    InfoCasas circulo(N);
    const TMomentoTT m = MomentoTT(fechaUT.v, modoDeltaT.v);
    // As in the full calculation, sidereal time uses the UT day, while the obliquity comes from
    // the terrestrial moment.
    const Extended jdUT = DiaJulianoDecodificado(Decodificar(fechaUT.v, Decodificacion::Suelo), 0);
    const Extended gst = CalcAstron::TiempoSidereoGreenwich(true, jdUT, m.oblicuidad);
    // The sign is turned because ARMC takes the longitude west-positive.
    const Extended armc = CalcAstron::ARMC(gst, -longitudEste.v);
    CalcAstron::CalcularCasas(casas, circulo, latitud.v, m.oblicuidad, armc);
}

void PlanetasYCircloRA(const TCartaData& carta, InfoPlanetas& planetas, InfoCasas& casasAR,
                       TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste) {
    // Goes through the shared outer chart and replaces it as a side effect. If the calculation
    // fails, no error is reported and the arrays copied below are those of the outer chart before
    // it.
    CalcularCartaExterna(fechaUT, latitud, longitudEste, TModoDeltaT(carta.ModoDeltaT));
    Asegurar13(planetas);
    Asegurar13(casasAR);
    const TEstadoCartas& e = Estado();
    if (e.PlanetasExternos.size() >= N) Copiar1a12(e.PlanetasExternos, planetas);
    if (e.CasasARExternas.size() >= N) Copiar1a12(e.CasasARExternas, casasAR);
}

namespace {

// Naibod directions of the rectification; the bodies and the ecliptic cusps
// go to whichever output the caller keeps.
void DireccionRectif(const TCartaData& radix, bool conversa, InfoPlanetas& planetas,
                     InfoCasas& casas, double fechaObjetivo) {
    // Returns without touching the outputs when the radix is incomplete or a date is unusable.
    if (radix.Planetas.size() < N || radix.Casas.size() < N || radix.CasasAR.size() < N) return;
    const double nacimiento = FechaNacimientoDeCarta(radix);
    if (!HistoricoTime::FechaValida(nacimiento) || !HistoricoTime::FechaValida(fechaObjetivo))
        return;
    InfoCasas casasAR;
    Extended arco = 0;
    // Both choices use the arc with time of day, so a small change of the birth moment shows in
    // the result. They do not prefill the bodies, so only longitude and ascensional position are
    // filled in.
    auto rutina = conversa ? &CalcularDireccionNaibodBConversa : &CalcularDireccionNaibodB;
    rutina(radix.Planetas, radix.Casas, radix.CasasAR, arco, casasAR, casas, planetas,
           TLatitud(radix.Latitud), TOblicuidad(radix.Oblicuidad), TFechaNacimiento(nacimiento),
           TFechaObjetivo(fechaObjetivo));
}

}  // namespace

// Keeps the bodies and drops the directed cusps; planetas has at least 13 entries even when no
// direction could be computed.
void CalcularDireccionRectif(const TCartaData& radix, bool conversa, InfoPlanetas& planetas,
                             TFechaObjetivo fechaObjetivo) {
    Asegurar13(planetas);
    InfoCasas casas;
    DireccionRectif(radix, conversa, planetas, casas, fechaObjetivo.v);
}

// The conversa argument, not the routine's name, decides the direction of the arc. This one keeps
// the ecliptic cusps and drops the bodies.
void CalcularDireccionRectifConversa(const TCartaData& radix, bool conversa, InfoCasas& casas,
                                     TFechaObjetivo fechaObjetivo) {
    Asegurar13(casas);
    InfoPlanetas planetas;
    DireccionRectif(radix, conversa, planetas, casas, fechaObjetivo.v);
}

void ProgresionSimple(const TCartaData& radix, InfoPlanetas& planetas, TZona zonaAlternativa,
                      TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    InfoCasas casas, casasAR;
    CalcularProgresionSecundaria(radix, planetas, casas, casasAR, zonaAlternativa,
                                 fechaLocalAlternativa, fechaObjetivo);
    // A progression that could not be computed leaves the array empty; growing it gives callers 13
    // blank entries to index.
    Asegurar13(planetas);
}

void ProgresionSimpleB(const TCartaData& radix, InfoCasas& casas, TZona zonaAlternativa,
                       TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    InfoPlanetas planetas;
    InfoCasas casasAR;
    CalcularProgresionSecundaria(radix, planetas, casas, casasAR, zonaAlternativa,
                                 fechaLocalAlternativa, fechaObjetivo);
    // The cusps are not cleared on failure, so what the caller passed in remains, extended to 13
    // entries.
    Asegurar13(casas);
}

namespace {

void ArcoSolarDeTrabajo(const TCartaData& radix, InfoPlanetas& planetas, InfoCasas& casas,
                        TZona zonaAlternativa, TFechaLocal fechaLocalAlternativa,
                        TFechaObjetivo fechaObjetivo) {
    // The progressed bodies are needed only for their Sun; the progressed cusps are discarded,
    // since the solar arc moves the radix's cusps.
    InfoPlanetas progresados;
    InfoCasas casasP, casasARP;
    CalcularProgresionSecundaria(radix, progresados, casasP, casasARP, zonaAlternativa,
                                 fechaLocalAlternativa, fechaObjetivo);
    InfoCasas casasAR;
    Extended arco = 0;
    CalcularArcoSolar(radix.Planetas, progresados, radix.Casas, arco, casasAR, casas, planetas,
                      TArmcRadix(ArmcDeCarta(radix)), TOblicuidad(radix.Oblicuidad),
                      TLatitud(radix.Latitud), radix.CasasAR);
}

}  // namespace

void ArcoSolarSimple(const TCartaData& radix, InfoPlanetas& planetas, TZona zonaAlternativa,
                     TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    InfoCasas casas;
    ArcoSolarDeTrabajo(radix, planetas, casas, zonaAlternativa, fechaLocalAlternativa,
                       fechaObjetivo);
    // Here too a failed run leaves the bodies empty, and they are grown to blank entries.
    Asegurar13(planetas);
}

void ArcoSolarSimpleB(const TCartaData& radix, InfoCasas& casas, TZona zonaAlternativa,
                      TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    InfoPlanetas planetas;
    ArcoSolarDeTrabajo(radix, planetas, casas, zonaAlternativa, fechaLocalAlternativa,
                       fechaObjetivo);
    // After a failed run casas holds what the caller passed in, since the solar arc returns before
    // it writes a cusp.
    Asegurar13(casas);
}

}  // namespace CalcAstrol

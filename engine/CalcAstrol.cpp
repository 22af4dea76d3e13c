#include "CalcAstrol.h"

#include <cmath>

#include "CalcAstron.h"

namespace CalcAstrol {

namespace {

constexpr Extended kTolerancia = 1e-6L;
constexpr Extended kEmpate = 1e-12L;
constexpr std::size_t kPasoLista = 64;

bool Usable(Extended x) { return std::isfinite(x) && std::fabs(x) < 1e9L; }

bool Activo(Byte b) { return b != 0; }

// Sign 0..11 and degrees within it of a normalised longitude.
struct TSignoGrados {
    int Signo = 0;
    Extended Grados = 0;
};

TSignoGrados SignoYGrados(Extended p) {
    TSignoGrados r;
    const Extended q = std::trunc(p / 30);
    r.Signo = q < 0 ? 0 : (q > 11 ? 11 : static_cast<int>(q));
    r.Grados = p - 30.0L * r.Signo;
    return r;
}

bool CasasCompletas(const InfoCasas& casas) {
    return casas.size() >= static_cast<std::size_t>(ComunData::LongitudArregloCarta);
}

Extended Cuspide(const InfoCasas& casas, int h) {
    return CalcAstron::Normalizar360(casas[h].Longitud);
}

// Appends with the list's own growth steps.
void Agregar(TVectores& lista, const TVector& v) {
    if (lista.size() == lista.capacity()) lista.reserve(lista.capacity() + kPasoLista);
    lista.push_back(v);
}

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

bool HayAspecto(const TTablaOrbes& orbes, const THabilitados& habilitados, Extended lonA,
                Extended lonB, TAspectoHallado& hallado) {
    hallado = TAspectoHallado{};
    if (!Usable(lonA) || !Usable(lonB)) return false;
    Extended sep = std::fabs(CalcAstron::Normalizar360(lonA) - CalcAstron::Normalizar360(lonB));
    if (sep > 180) sep = 360 - sep;
    const bool filtrar = habilitados.size() >= ComunData::NumAspectos;
    int mejor = -1;
    Extended mejorDesv = 1e30L;
    for (int k = 0; k < ComunData::NumAspectos; ++k) {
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
    hallado.Fuerza = static_cast<Single>((1 - mejorDesv / orbes[mejor]) * 100);
    return true;
}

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
    const bool asc = marco == MarcoAscensional;
    const InfoCasas& cus = asc ? casasAR : casas;

    Extended pl[NumPlanetas + 1] = {};
    Extended cs[NumCasas + 1] = {};
    for (int i = 1; i <= NumPlanetas; ++i) {
        if (static_cast<std::size_t>(i) < planetas.size())
            pl[i] = asc ? planetas[i].PosicionAscensional : planetas[i].Longitud;
        if (static_cast<std::size_t>(i) < cus.size()) cs[i] = cus[i].Longitud;
    }

    const TTablaOrbes& tablaPP = asc ? orbes.TPA : orbes.TPE;
    for (int i = 1; i < NumPlanetas; ++i)
        for (int j = i + 1; j <= NumPlanetas; ++j)
            ProbarPar(tablaPP, habilitados, pl[i], pl[j], TipoPlaneta, i, TipoPlaneta, j, marco, lista);

    TTablaOrbes tablaPC[NumCasas + 1];
    for (int j = 1; j <= NumCasas; ++j) ElegirTablaOrbes(orbes, asc, j, tablaPC[j]);
    for (int i = 1; i <= NumPlanetas; ++i)
        for (int j = 1; j <= NumCasas; ++j)
            ProbarPar(tablaPC[j], habilitados, pl[i], cs[j], TipoPlaneta, i, TipoCasa, j, marco, lista);

    const TTablaOrbes& tablaCC = asc ? orbes.TPA : orbes.TCE;
    for (int i = 1; i < NumCasas; ++i)
        for (int j = i + 1; j <= NumCasas; ++j)
            ProbarPar(tablaCC, habilitados, cs[i], cs[j], TipoCasa, i, TipoCasa, j, marco, lista);
}

}  // namespace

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

void AgregarVectores(TVectores& destino, const TVectores& origen) {
    destino.insert(destino.end(), origen.begin(), origen.end());
}

bool VectorPermitido(const TVector& v, const TFiltroAgenda& filtro) {
    using namespace ComunData;
    if (v.Aspecto > 12 || !Activo(filtro.VectoresAngulo[v.Aspecto])) return false;
    auto planeta = [&](int i) { return i >= 1 && i <= NumPlanetas && Activo(filtro.Planetas[i - 1]); };
    auto casa = [&](int i) { return i >= 1 && i <= NumCasas && Activo(filtro.Casas[i - 1]); };
    if (v.TipoA == TipoPlaneta && v.TipoB == TipoPlaneta) {
        if (!Activo(filtro.ModoPlanetaPlaneta)) return false;
        return planeta(v.IndiceA) || planeta(v.IndiceB);
    }
    if (v.TipoA == TipoCasa && v.TipoB == TipoCasa) {
        if (!Activo(filtro.ModoCasaCasa)) return false;
        return casa(v.IndiceA) || casa(v.IndiceB);
    }
    if (!Activo(filtro.ModoPlanetaCasa) && !Activo(filtro.ModoCasaPlaneta)) return false;
    const int cuerpo = v.TipoA == TipoPlaneta ? v.IndiceA : v.IndiceB;
    const int cuspide = v.TipoA == TipoPlaneta ? v.IndiceB : v.IndiceA;
    if (cuerpo < 1 || cuerpo > NumPlanetas || cuspide < 1 || cuspide > NumCasas) return false;
    if (!casa(cuspide)) return false;
    return (Activo(filtro.ModoPlanetaCasa) && planeta(cuerpo)) || Activo(filtro.ModoCasaPlaneta);
}

// ---- House and sign rules --------------------------------------------------

Integer CasaDePunto(const InfoCasas& casas, const TTablasOrbes& orbes, bool ascensional,
                    Extended lon) {
    using namespace ComunData;
    if (!CasasCompletas(casas) || !Usable(lon)) return 1;
    const Extended orbCuspide = ascensional ? OrbeConjuncionTPA(orbes) : OrbeConjuncionTCE(orbes);
    const Extended orbAsc = ascensional ? OrbeConjuncionTPA(orbes) : OrbeConjuncionTPE(orbes);
    const Extended p = CalcAstron::Normalizar360(lon);
    int casa = 1;
    for (int h = 1; h <= NumCasas; ++h) {
        const Extended a = Cuspide(casas, h);
        const Extended b = Cuspide(casas, h == NumCasas ? 1 : h + 1);
        const bool dentro = b < a ? (p >= a || p < b) : (a <= p && p < b);
        if (dentro) {
            casa = h;
            break;
        }
    }
    const int siguiente = casa == NumCasas ? 1 : casa + 1;
    if (CalcAstron::Normalizar360(casas[siguiente].Longitud - lon) <= orbCuspide) casa = siguiente;
    if (casa == NumCasas && CalcAstron::Normalizar360(casas[cAscendente].Longitud - lon) <= orbAsc)
        casa = cAscendente;
    return casa;
}

Integer SignoDeDecanato(Extended lon) {
    if (!Usable(lon)) return -1;
    const TSignoGrados sg = SignoYGrados(CalcAstron::Normalizar360(lon));
    if (sg.Grados < 10) return -1;
    if (sg.Grados < 20) return (sg.Signo + 4) % 12;
    return (sg.Signo + 8) % 12;
}

Integer SignoSiguienteDeCuspide(Integer casa, const InfoCasas& casas) {
    if (casa < 1 || casa > ComunData::NumCasas || !CasasCompletas(casas)) return -1;
    if (!Usable(casas[casa].Longitud)) return -1;
    const TSignoGrados sg = SignoYGrados(Cuspide(casas, casa));
    if (sg.Grados < 27) return -1;
    return (sg.Signo + 1) % 12;
}

void TextoCasasRegidas(Integer cuerpo, const InfoCasas& casas, std::string& texto) {
    using namespace ComunData;
    texto = "---";
    if (cuerpo < 1 || cuerpo > NumPlanetas || !CasasCompletas(casas)) return;
    TConjuntoSignos domicilio;
    CopiarDignidad(cuerpo, ConjuntoDomicilio, domicilio);
    std::string r;
    for (int h = 1; h <= NumCasas; ++h) {
        if (!Usable(casas[h].Longitud)) continue;
        const TSignoGrados sg = SignoYGrados(Cuspide(casas, h));
        if (domicilio[sg.Signo] || (sg.Grados >= 27 && domicilio[(sg.Signo + 1) % 12])) {
            if (!r.empty()) r += ", ";
            r += std::to_string(h);
        }
    }
    if (!r.empty()) texto = r;
}

namespace {

bool Vecinos(const InfoPlanetas& planetas, int excluido, Extended referencia, Integer& anterior,
             Integer& siguiente) {
    using namespace ComunData;
    anterior = siguiente = 0;
    const Extended p = CalcAstron::Normalizar360(referencia);
    int menor = 0, mayor = 0;
    Extended xMenor = 0, xMayor = 0, xAnterior = 0, xSiguiente = 0;
    for (int i = 1; i <= NumPlanetas; ++i) {
        if (i == excluido || !Usable(planetas[i].Longitud)) continue;
        const Extended x = CalcAstron::Normalizar360(planetas[i].Longitud);
        if (menor == 0 || x < xMenor) { menor = i; xMenor = x; }
        if (mayor == 0 || x > xMayor) { mayor = i; xMayor = x; }
        if (x < p && (anterior == 0 || x > xAnterior)) { anterior = i; xAnterior = x; }
        if (x > p && (siguiente == 0 || x < xSiguiente)) { siguiente = i; xSiguiente = x; }
    }
    if (anterior == 0) anterior = mayor;
    if (siguiente == 0) siguiente = menor;
    return anterior >= 1 && anterior <= NumPlanetas && siguiente >= 1 && siguiente <= NumPlanetas;
}

bool PlanetasCompletos(const InfoPlanetas& planetas) {
    return planetas.size() >= static_cast<std::size_t>(ComunData::LongitudArregloCarta);
}

}  // namespace

bool PlanetasVecinosDePlaneta(const InfoPlanetas& planetas, Integer cuerpo, Integer& anterior,
                              Integer& siguiente) {
    anterior = siguiente = 0;
    if (!PlanetasCompletos(planetas) || cuerpo < 1 || cuerpo > ComunData::NumPlanetas) return false;
    if (!Usable(planetas[cuerpo].Longitud)) return false;
    return Vecinos(planetas, cuerpo, planetas[cuerpo].Longitud, anterior, siguiente);
}

bool PlanetasVecinosDeLongitud(const InfoPlanetas& planetas, Integer& anterior,
                               Integer& siguiente, Extended lon) {
    anterior = siguiente = 0;
    if (!PlanetasCompletos(planetas) || !Usable(lon)) return false;
    return Vecinos(planetas, 0, lon, anterior, siguiente);
}

Integer CuadranteDeCasa(Integer casa) {
    if (casa >= 10 && casa <= 12) return 1;
    if (casa >= 1 && casa <= 3) return 2;
    if (casa >= 4 && casa <= 6) return 3;
    if (casa >= 7 && casa <= 9) return 4;
    return 0;
}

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

}  // namespace CalcAstrol

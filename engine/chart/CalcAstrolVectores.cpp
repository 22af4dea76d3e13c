// Vectors (aspects) between the points of a chart, with their orbs.
#include "CalcAstrol.h"

#include <cmath>
#include <cstddef>

#include "CalcAstron.h"

#include "CalcAstrolInterno.h"

namespace CalcAstrol {

using namespace Interno;

namespace {

constexpr Extended kTolerancia = 1e-6L;
constexpr Extended kEmpate = 1e-12L;
constexpr std::size_t kPasoLista = 64;

bool Activo(Byte b) { return b != 0; }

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
    if (!ComunData::EsNumeroValido(lonA) || !ComunData::EsNumeroValido(lonB)) return false;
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
            ProbarPar(tablaPP, habilitados, pl[i], pl[j], TipoPlaneta, i, TipoPlaneta, j, marco,
                      lista);

    TTablaOrbes tablaPC[NumCasas + 1];
    for (int j = 1; j <= NumCasas; ++j) ElegirTablaOrbes(orbes, asc, j, tablaPC[j]);
    for (int i = 1; i <= NumPlanetas; ++i)
        for (int j = 1; j <= NumCasas; ++j)
            ProbarPar(tablaPC[j], habilitados, pl[i], cs[j], TipoPlaneta, i, TipoCasa, j, marco,
                      lista);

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
    AgregarVectoresDeMarco(planetas, casas, casasAR, orbes, ComunData::MarcoZodiacal, habilitados,
                           lista);
    AgregarVectoresDeMarco(planetas, casas, casasAR, orbes, ComunData::MarcoAscensional,
                           habilitados, lista);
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
    auto planeta = [&](int i) {
        return i >= 1 && i <= NumPlanetas && Activo(filtro.Planetas[i - 1]);
    };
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

}  // namespace CalcAstrol

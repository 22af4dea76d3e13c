#include "CartasCruzadas.h"

#include <cstdint>

#include "CalcAstrol.h"
#include "NumText.h"

namespace CartasCruzadas {

const char* const TextoSelector[NumTiposCarta] = {
    "Natal Ecliptica", "Natal Ascensional", "Transito Ecliptico", "Transito Ascensional",
    "Direccion Primaria Directa", "Direccion Primaria Conversa", "Direccion Secundaria", "Arco Solar",
    "Radix Transcurrido", "Natal KVL", "Transito KVL"};

const char* const TituloTipo[NumTiposCarta] = {
    "Natal Ecliptica", "Natal Ascensional", "Transito Ecliptico", "Transito Ascensional",
    "Direccion Primaria Directa", "Direccion Primaria Conversa", "Dir. Secundaria", "Arco Solar",
    "Radix Transcurrido", "Natal KVL", "Transito KVL"};

std::string EtiquetaPunto(Integer point) {
    static const char* const kCuerpos[12] = {"So", "Lu", "Me", "Ve", "Ma", "Ju",
                                             "Sa", "Ur", "Ne", "Pl", "No", "Ru"};
    if (point >= 1 && point <= 12) return kCuerpos[point - 1];
    if (point >= 13 && point <= 24) return "C" + NumText::FormatInt(point - 12);
    return {};
}

void GetChartOfKind(const TCalculoCarta& set, Integer kind, TCartaData& chart) {
    switch (kind) {
        case 2:
        case 3:
            chart = set.Transito;
            CalcAstrol::CopiarCartaExterna(chart);
            return;
        case 4: chart = set.DireccionNaibod; return;
        case 5: chart = set.DireccionNaibodConversa; return;
        case 6: chart = set.ProgresionSecundaria; return;
        case 7: chart = set.ArcoSolar; return;
        case 8: chart = set.DireccionARMC; return;
        case 9: CalcAstrol::ConvertirCartaKVL(set.Radix, chart); return;
        case 10:
            chart = set.Transito;
            CalcAstrol::CopiarCartaExterna(chart);
            CalcAstrol::ConvertirCartaKVL(chart, chart);   // converts in place
            return;
        default: chart = set.Radix; return;
    }
}

bool IsAscensionalKind(Integer kind) {
    return kind == 1 || kind == 3 || kind == 8 || kind == 9 || kind == 10;
}

bool IsTransitKind(Integer kind) { return kind == 2 || kind == 3 || kind == 10; }

bool IsProgressionKind(Integer kind) { return kind >= 4 && kind <= 8; }

bool AnyTransitKind(Integer innerKind, Integer outerKind, bool outerShown) {
    return IsTransitKind(innerKind) || (outerShown && IsTransitKind(outerKind));
}

bool AnyProgressionKind(Integer innerKind, Integer outerKind, bool outerShown) {
    return IsProgressionKind(innerKind) || (outerShown && IsProgressionKind(outerKind));
}

namespace {
bool Natal(Integer kind) { return static_cast<uint32_t>(kind) < 2; }
}  // namespace

bool IsNatalPair(Integer kindA, Integer kindB) { return Natal(kindA) && Natal(kindB); }

bool IsCrossPair(Integer kindA, Integer kindB) { return !IsNatalPair(kindA, kindB); }

void NatalOfPair(Integer kindA, Integer kindB, const TCartaData& chartA, TCartaData& chart,
                 const TCartaData& chartB) {
    if (Natal(kindA))
        chart = chartA;
    else if (Natal(kindB))
        chart = chartB;
    else
        chart = chartA;
}

}  // namespace CartasCruzadas

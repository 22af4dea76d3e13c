#include "CartasCruzadas.h"

#include <cstdint>

#include "CalcAstrol.h"
#include "NumText.h"

namespace CartasCruzadas {

const char* const TextoSelector[NumTiposCarta] = {"Natal Ecliptica",
                                                  "Natal Ascensional",
                                                  "Transito Ecliptico",
                                                  "Transito Ascensional",
                                                  "Direccion Primaria Directa",
                                                  "Direccion Primaria Conversa",
                                                  "Direccion Secundaria",
                                                  "Arco Solar",
                                                  "Radix Transcurrido",
                                                  "Natal KVL",
                                                  "Transito KVL"};

const char* const TituloTipo[NumTiposCarta] = {"Natal Ecliptica",
                                               "Natal Ascensional",
                                               "Transito Ecliptico",
                                               "Transito Ascensional",
                                               "Direccion Primaria Directa",
                                               "Direccion Primaria Conversa",
                                               "Dir. Secundaria",
                                               "Arco Solar",
                                               "Radix Transcurrido",
                                               "Natal KVL",
                                               "Transito KVL"};

std::string EtiquetaPunto(Integer point) {
    static const char* const kCuerpos[12] = {"So", "Lu", "Me", "Ve", "Ma", "Ju",
                                             "Sa", "Ur", "Ne", "Pl", "No", "Ru"};
    if (point >= 1 && point <= 12) return kCuerpos[point - 1];
    if (point >= 13 && point <= 24) return "C" + NumText::FormatInt(point - 12);
    return {};
}

void GetChartOfKind(const TCalculoCarta& set, Integer kind, TCartaData& chart) {
    GetChartOfKind(set, kind, CalcAstrol::CartaExternaActual(), chart);
}

void GetChartOfKind(const TCalculoCarta& set, Integer kind,
                    const CalcAstrol::TCartaExternaFija& externa, TCartaData& chart) {
    switch (kind) {
    case TipoTransitoEcliptico:
    case TipoTransitoAscensional:
        chart = set.Transito;
        CalcAstrol::CopiarCartaExterna(externa, chart);
        return;
    case TipoDireccionPrimariaDirecta: chart = set.DireccionNaibod; return;
    case TipoDireccionPrimariaConversa: chart = set.DireccionNaibodConversa; return;
    case TipoDireccionSecundaria: chart = set.ProgresionSecundaria; return;
    case TipoArcoSolar: chart = set.ArcoSolar; return;
    case TipoRadixTranscurrido: chart = set.DireccionARMC; return;
    case TipoNatalKVL: CalcAstrol::ConvertirCartaKVL(set.Radix, chart); return;
    case TipoTransitoKVL:
        chart = set.Transito;
        CalcAstrol::CopiarCartaExterna(externa, chart);
        CalcAstrol::ConvertirCartaKVL(chart, chart);  // converts in place
        return;
    default: chart = set.Radix; return;
    }
}

bool IsAscensionalKind(Integer kind) {
    return kind == TipoNatalAscensional || kind == TipoTransitoAscensional ||
           kind == TipoRadixTranscurrido || kind == TipoNatalKVL || kind == TipoTransitoKVL;
}

bool IsTransitKind(Integer kind) {
    return kind == TipoTransitoEcliptico || kind == TipoTransitoAscensional ||
           kind == TipoTransitoKVL;
}

bool IsProgressionKind(Integer kind) {
    return kind >= TipoDireccionPrimariaDirecta && kind <= TipoRadixTranscurrido;
}

bool AnyTransitKind(Integer innerKind, Integer outerKind, bool outerShown) {
    return IsTransitKind(innerKind) || (outerShown && IsTransitKind(outerKind));
}

bool AnyProgressionKind(Integer innerKind, Integer outerKind, bool outerShown) {
    return IsProgressionKind(innerKind) || (outerShown && IsProgressionKind(outerKind));
}

namespace {
bool Natal(Integer kind) { return kind == TipoNatalEcliptica || kind == TipoNatalAscensional; }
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

#pragma once
// The printed rulerships and occupancies: the person header, the frame's
// sub-title and the twelve rows of bodies and houses.
#include <array>
#include <string>

#include "Regencias.h"
#include "ReportLayout.h"

class TFormMainServicios;
class TImageList;

struct TRegenciasPrintInfo {
    TReportPersonHeader Cabecera;
    std::string Subtitulo;
    std::array<TRegenciasPrintRow, 12> Filas{};
};

namespace RegenciasPrint {

constexpr int kWidthBase = 812;
inline constexpr const char* kTitulo = "Regencias y Ocupancias";

// Title, sub-title and rows of the radix in the chosen frame; false when the
// radix lacks its bodies or cusps.
bool GatherRows(const TCartaData& radix, const TTablasOrbes& orbs, bool ascensional,
                TRegenciasPrintInfo& info);

void LayoutRegencias(TReportPages& preview, const TRegenciasPrintInfo& info,
                     const TImageList* glyphs);

// The report from the main window: the person header and the rows; false
// (no data) when the header fails or the chart lacks its bodies.
bool Gather(TFormMainServicios* host, TRegenciasPrintInfo& info);
// The report entry: the no-data box, or the modal window.
void ShowRegenciasReport(TFormMainServicios* host, const TImageList* glyphs);

}  // namespace RegenciasPrint

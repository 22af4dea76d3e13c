#pragma once
// The printed dispositor control: the person header, the dispositor table
// and the comparison of the two frames, which breaks over pages.
#include <array>
#include <string>
#include <vector>

#include "Dispositores.h"
#include "ReportLayout.h"

class TFormMainServicios;
class TImageList;

struct TDispositoresPrintInfo {
    TReportPersonHeader Cabecera;
    std::string Subtitulo;
    std::array<TFilaDisp, 12> FilasDisp{};
    std::vector<TFilaComp> FilasComp;
    Int32 NumComp = 0;
};

namespace DispositoresPrint {

constexpr int kWidthBase = 1065;
inline constexpr const char* kTitulo = "Control por Dispositores";
inline constexpr const char* kContinuacion = "Control por Dispositores (continuacion)";

// The rows of the radix: titles, dispositor rows and the comparison of its
// vectors in both frames. False when the radix has fewer than 13 bodies.
bool GatherRows(const TCartaData& radix, const TTablasOrbes& orbs, TDispositoresPrintInfo& info);

// Records the pages.
void LayoutDispositores(TReportPages& preview, const TDispositoresPrintInfo& info,
                        const TImageList* glyphs);

// The report from the main window: the person header and the rows; false
// (no data) when the header fails or the chart lacks its bodies.
bool Gather(TFormMainServicios* host, TDispositoresPrintInfo& info);
// The report entry: the no-data box, or the modal window.
void ShowDispositoresReport(TFormMainServicios* host, const TImageList* glyphs);

}  // namespace DispositoresPrint

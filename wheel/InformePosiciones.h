#pragma once
// The printed speculum: the person header, the four blocks of chart-wide
// values side by side, and the table of the twelve bodies.
#include <array>
#include <string>

#include "ComunData.h"
#include "ReportLayout.h"

class TFormMainServicios;
class TImageList;

struct TSpeculumPrintInfo {
    TCartaData Carta;
    TReportPersonHeader Cabecera;
    std::array<std::string, 4> Bloques;
};

namespace SpeculumPrint {

constexpr int kWidthBase = 916;

// The chart's blocks; false (no data) when block 0 is empty.
bool GatherBlocks(const TCartaData& carta, TSpeculumPrintInfo& info);

void LayoutSpeculum(TReportPages& preview, const TSpeculumPrintInfo& info,
                    const TImageList* glyphs);

// The report from the main window: the person header and the rows; false
// (no data) when the header fails or the chart lacks its bodies.
bool Gather(TFormMainServicios* host, TSpeculumPrintInfo& info);
// The report entry: the no-data box, or the modal window.
void ShowSpeculumReport(TFormMainServicios* host, const TImageList* glyphs);

}  // namespace SpeculumPrint

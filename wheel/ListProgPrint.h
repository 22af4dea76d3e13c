#pragma once
// The printed progression list: the person header, the age and arcs text,
// and the twenty-four rows in all eleven chart kinds.
#include <array>
#include <string>

#include "FormMainServicios.h"
#include "ListProg.h"
#include "ReportLayout.h"

class TImageList;

struct TListProgPrintInfo {
    TReportPersonHeader Cabecera;
    std::string TextoInfo;
    std::array<TListProgPrintRow, 24> Filas{};
};

namespace ListProgPrint {

constexpr int kWidthBase = 1210;
inline constexpr const char* kTitulo = "Listado de Progresiones";

// Title, rows and information text of the chart set at the event's moment
// and place; false when the radix lacks its bodies or nothing was computed.
bool GatherRows(const TCalculoCarta& calculo, const TMomentoYLugar& evento,
                TListProgPrintInfo& info);

void LayoutListProg(TReportPages& preview, const TListProgPrintInfo& info,
                    const TImageList* glyphs);

// The report from the main window: the person header and the rows; false
// (no data) when the header fails or the chart lacks its bodies.
bool Gather(TFormMainServicios* host, TListProgPrintInfo& info);
// The report entry: the no-data box, or the modal window.
void ShowListProgReport(TFormMainServicios* host, const TImageList* glyphs);

}  // namespace ListProgPrint

#pragma once
// The printed monthly ephemeris: the month's title and one row per day of
// the eleven moving points; no person header.
#include <array>
#include <string>

#include "EfemeridesMes.h"
#include "FormMainServicios.h"
#include "ReportLayout.h"

class TImageList;

struct TEfemeridesPrintInfo {
    std::string Titulo;
    Word Mes = 0;
    Word Anio = 0;
    Byte Modo = 0;
    Int32 NumDias = 0;
    std::array<TEfemeridesPrintRow, 31> Filas{};
};

namespace EfemeridesPrint {

constexpr int kWidthBase = 1235;

// Reads the ephemeris page's month, year and mode from the main window; an
// unreadable year is the current one. False when there is no day to print.
bool Gather(const TFormMainServicios* host, TEfemeridesPrintInfo& info);

void LayoutEfemerides(TReportPages& preview, const TEfemeridesPrintInfo& info,
                      const TImageList* glyphs);

// The report entry: the no-data box, or the modal window "Efemerides | " and
// the month's title.
void ShowEfemeridesReport(TFormMainServicios* host, const TImageList* glyphs);

}  // namespace EfemeridesPrint

#pragma once
// The date trio of the editors (day spin, month combo "Ene".."Dic", year
// spin): filling, reading with validation and era, writing, the ephemeris
// range hint and the acceptance checks with their messages. Years before
// Christ are entered as positive years; inside the program they are the
// astronomical year 1 - Y (384 AC is -383).
#include <string>

#include "RtlTypes.h"

class QComboBox;
class TSpinEdit;

namespace BirthDateControls {

struct TControlesFecha {
    TSpinEdit* Dia = nullptr;  // 1..31
    QComboBox* Mes = nullptr;  // item 0..11 = month 1..12
    TSpinEdit* Anio = nullptr;
};

inline constexpr const char* kMeses[12] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                           "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};

void SetupDateControls(const TControlesFecha& C);
// 1..9999, or -9999..9999 with Negativos.
void SetYearRange(TSpinEdit* Anio, bool Negativos);
void FillMonthCombo(QComboBox* Mes);
void EnsureMonthItems(QComboBox* Mes);
void UpdateRangeHint(const TControlesFecha& C);

bool IsYearBlank(const TControlesFecha& C);
// Any failure gives false and zeros.
bool TryGetDate(const TControlesFecha& C, int& Y, int& M, int& D);
bool IsDateValid(const TControlesFecha& C);
bool TryGetDateTime(const TControlesFecha& C, TDateTime& Fecha);
// With AC, Y is the astronomical year and the day is not checked against the month.
bool TryGetDateEra(const TControlesFecha& C, bool AC, int& Y, int& M, int& D);

void SetYMD(const TControlesFecha& C, int Y, int M, int D);
void SetYMDEra(const TControlesFecha& C, bool AC, int Y, int M, int D);
// Negative date-times are ignored.
void SetDateTime(const TControlesFecha& C, TDateTime Fecha);
void SetToday(const TControlesFecha& C);
void ClearDate(const TControlesFecha& C);

std::string DateToText(const TControlesFecha& C);
void SetFromText(const TControlesFecha& C, const std::string& Texto);
void EnsureValidDate(const TControlesFecha& C);

// The calendar date exists and the ephemeris engine accepts it; with Avisar a
// refusal by the engine is shown in a warning box.
bool TryEncodeDate(int Y, int M, int D, bool Avisar);
// Y, M, D receive the shown date when it reads and is accepted (true); else they stay.
bool ReadDate(const TControlesFecha& C, int& Y, int& M, int& D);
// As ReadDate, with the message when Avisar; a date that does not read or is
// refused is replaced in the controls by the incoming one when that is whole.
bool ReadDateEra(const TControlesFecha& C, int& Y, int& M, int& D, bool Avisar);
// Y astronomical; year 0 (1 AC) is refused.
bool ValidarFechaAstronomica(int Y, int M, int D, bool Avisar);
bool EsFechaGregoriana(int Y, int M, int D);

}  // namespace BirthDateControls

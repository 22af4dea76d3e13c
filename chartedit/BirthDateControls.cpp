#include "BirthDateControls.h"

#include <QComboBox>
#include <QDate>

#include "DateTimeRtl.h"
#include "JPLAstro.h"
#include "JPLEngine.h"
#include "MsgDlg.h"
#include "SpinEdit.h"
#include "SpinWrap.h"
#include "SucesosCalc.h"

namespace BirthDateControls {
namespace {

constexpr const char* kNoAceptada = "La fecha no fue aceptada.";

void Avisar(const std::string& texto) { MsgDlg::Warning(nullptr, texto); }

// The fields as typed; false when a control is missing or a field is unreadable.
bool LeerCampos(const TControlesFecha& C, int& Y, int& M, int& D) {
    Y = M = D = 0;
    if (!C.Dia || !C.Mes || !C.Anio) return false;
    int y = 0, d = 0;
    const int m = C.Mes->currentIndex() + 1;
    if (!SpinWrap::TryGetSpinValue(C.Anio, y) || !SpinWrap::TryGetSpinValue(C.Dia, d)) return false;
    if (y < 1 || d < 1 || d > 31 || m < 1 || m > 12) return false;
    Y = y;
    M = m;
    D = d;
    return true;
}

}  // namespace

void SetYearRange(TSpinEdit* Anio, bool Negativos) {
    if (!Anio) return;
    Anio->SetMinValue(Negativos ? -9999 : 1);
    Anio->SetMaxValue(9999);
}

void SetupDateControls(const TControlesFecha& C) {
    if (C.Dia) C.Dia->SetHint(QStringLiteral("Día"));
    if (C.Mes) C.Mes->setToolTip(QStringLiteral("Mes"));
    if (C.Anio) C.Anio->SetHint(QStringLiteral("Año"));
    SetYearRange(C.Anio, false);
    UpdateRangeHint(C);
}

void FillMonthCombo(QComboBox* Mes) {
    if (!Mes || Mes->count() >= 12) return;
    const int sel = Mes->currentIndex();
    Mes->clear();
    for (const char* m : kMeses) Mes->addItem(QString::fromUtf8(m));
    Mes->setCurrentIndex(sel >= 0 && sel < 12 ? sel : -1);
}

void EnsureMonthItems(QComboBox* Mes) {
    if (Mes && Mes->count() == 0) FillMonthCombo(Mes);
}

void UpdateRangeHint(const TControlesFecha& C) {
    if (!C.Anio) return;
    const QString rango = QString::fromStdString(JPLEngine::DescribirRango());
    if (rango.isEmpty()) return;
    const QString hint = C.Anio->Hint();
    if (hint.isEmpty()) C.Anio->SetHint(rango);
    // Once only: also when the engine's text is not a "Rango permitido" one.
    else if (!hint.contains(QStringLiteral("Rango permitido")) && !hint.contains(rango))
        C.Anio->SetHint(hint + QStringLiteral("\n") + rango);
}

bool IsYearBlank(const TControlesFecha& C) { return !C.Anio || C.Anio->Text().trimmed().isEmpty(); }

bool TryGetDate(const TControlesFecha& C, int& Y, int& M, int& D) {
    if (!LeerCampos(C, Y, M, D) || D > DateTimeRtl::DaysInMonth(Y, M)) {
        Y = M = D = 0;
        return false;
    }
    return true;
}

bool IsDateValid(const TControlesFecha& C) {
    int y, m, d;
    return TryGetDate(C, y, m, d);
}

bool TryGetDateTime(const TControlesFecha& C, TDateTime& Fecha) {
    Fecha = 0;
    int y, m, d;
    return TryGetDate(C, y, m, d) && DateTimeRtl::TryEncodeDate(y, m, d, Fecha);
}

bool TryGetDateEra(const TControlesFecha& C, bool AC, int& Y, int& M, int& D) {
    if (!AC) return TryGetDate(C, Y, M, D);
    if (!LeerCampos(C, Y, M, D)) return false;
    Y = 1 - Y;
    return true;
}

void SetYMD(const TControlesFecha& C, int Y, int M, int D) {
    SpinWrap::SetSpinValue(C.Dia, D);
    SpinWrap::SetSpinValue(C.Anio, Y);
    if (C.Mes && M >= 1 && M <= 12) {
        EnsureMonthItems(C.Mes);
        C.Mes->setCurrentIndex(M - 1);
    }
}

void SetYMDEra(const TControlesFecha& C, bool AC, int Y, int M, int D) {
    const int mostrado = (AC && Y < 0) ? -Y + 1 : Y;
    SetYMD(C, mostrado, M, D);
    if (mostrado < 1 && C.Anio) C.Anio->SetText(QString());
}

void SetDateTime(const TControlesFecha& C, TDateTime Fecha) {
    int y, m, d;
    if (Fecha >= 0 && DateTimeRtl::DecodeDate(Fecha, y, m, d)) SetYMD(C, y, m, d);
}

void SetToday(const TControlesFecha& C) {
    const QDate hoy = QDate::currentDate();
    SetYMD(C, hoy.year(), hoy.month(), hoy.day());
}

void ClearDate(const TControlesFecha& C) {
    if (C.Dia) C.Dia->SetText(QString());
    if (C.Anio) C.Anio->SetText(QString());
    if (C.Mes) C.Mes->setCurrentIndex(-1);
}

std::string DateToText(const TControlesFecha& C) {
    int y, m, d;
    return TryGetDate(C, y, m, d) ? SucesosCalc::FormatearFecha(y, m, d) : std::string();
}

void SetFromText(const TControlesFecha& C, const std::string& Texto) {
    Int32 y = 0, m = 0, d = 0;
    if (SucesosCalc::LeerFechaDMA(Texto, y, m, d)) SetYMD(C, y, m, d);
}

void EnsureValidDate(const TControlesFecha& C) {
    EnsureMonthItems(C.Mes);
    if (IsYearBlank(C) || !IsDateValid(C)) SetToday(C);
}

bool TryEncodeDate(int Y, int M, int D, bool Aviso) {
    TDateTime f = 0;
    if (!DateTimeRtl::TryEncodeDate(Y, M, D, f)) return false;
    if (JPLEngine::FechaAceptada(f)) return true;
    if (Aviso) {
        std::string rango = JPLEngine::DescribirRango();
        if (rango.empty()) rango = JPLEngine::MensajeFueraDeRango();
        Avisar(rango + "\r\n" + kNoAceptada);
    }
    return false;
}

bool ReadDate(const TControlesFecha& C, int& Y, int& M, int& D) {
    UpdateRangeHint(C);
    int y, m, d;
    if (IsYearBlank(C) || !TryGetDate(C, y, m, d) || !TryEncodeDate(y, m, d, false)) return false;
    Y = y;
    M = m;
    D = d;
    return true;
}

bool ReadDateEra(const TControlesFecha& C, int& Y, int& M, int& D, bool Aviso) {
    UpdateRangeHint(C);
    int y, m, d;
    if (!IsYearBlank(C) && TryGetDate(C, y, m, d) && TryEncodeDate(y, m, d, Aviso)) {
        Y = y;
        M = m;
        D = d;
        return true;
    }
    // The last good date comes back.
    if (Y >= 1 && M >= 1 && D >= 1) SetYMD(C, Y, M, D);
    return false;
}

bool ValidarFechaAstronomica(int Y, int M, int D, bool Aviso) {
    if (Y == 0) {
        if (Aviso)
            Avisar(
                "El año \"1 AC\" no está soportado por una limitación interna.\r\n"
                "Probá con \"2 AC\" o un año posterior.\r\n" +
                std::string(kNoAceptada));
        return false;
    }
    const double jd = JPLAstro::DiaJulianoCal(Y, M, D, EsFechaGregoriana(Y, M, D), 12.0);
    std::string error;
    if (JPLEngine::ValidarDiaJuliano(error, jd)) return true;
    if (Aviso) {
        if (error.empty()) error = JPLEngine::DescribirRango();
        if (error.empty()) error = JPLEngine::MensajeFueraDeRango();
        Avisar(error + "\r\n" + kNoAceptada);
    }
    return false;
}

bool EsFechaGregoriana(int Y, int M, int D) {
    return Y > 1582 || (Y == 1582 && (M > 10 || (M == 10 && D >= 15)));
}

}  // namespace BirthDateControls

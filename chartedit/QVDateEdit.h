#pragma once
// A date edit ("dd/MM/yyyy" with a drop-down calendar) that refuses dates
// the ephemeris engine does not accept and restores the last accepted one;
// Up and Down step the day, month or year under the caret.
#include <QLineEdit>

#include "RtlTypes.h"

class QCalendarWidget;
class QDate;

class TQVDateEdit : public QLineEdit {
public:
    explicit TQVDateEdit(QWidget* parent = nullptr);

    // The shown date; 0 (the null date) when the text holds none.
    TDateTime Date() const;
    void SetDate(TDateTime Fecha);

    TDateTime UltimaFechaAceptada = 0;
    bool ControlRango = true;

    // A valid date that, with ControlRango, the engine accepts; a refusal by
    // the engine is shown when Avisar.
    bool FechaAceptable(TDateTime Fecha, bool Avisar);
    // The calendar's choice, as when the user picks it.
    bool AceptarCalendario(const QDate& Valor);
    // The calendar is dropped down.
    bool CalendarioAbierto() const;
    void AbrirCalendario();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Paso(int Delta);
    QWidget* popup_ = nullptr;
    QCalendarWidget* calendario_ = nullptr;
};

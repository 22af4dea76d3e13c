#include "QVDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

#include "DateTimeRtl.h"
#include "ExceptionGuard.h"
#include "JPLEngine.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "TextUtil.h"

namespace {

// "dd/MM/yyyy": day 0..1, month 3..4, year 6..9.
bool LeerTexto(const QString& texto, TDateTime& f) {
    const std::vector<std::string> p = TextUtil::Split(texto.trimmed().toStdString(), '/');
    int32_t d = 0, m = 0, a = 0;
    return p.size() == 3 && NumText::TryParseInt32(TextUtil::Trim(p[0]), d) &&
           NumText::TryParseInt32(TextUtil::Trim(p[1]), m) &&
           NumText::TryParseInt32(TextUtil::Trim(p[2]), a) &&
           DateTimeRtl::TryEncodeDate(a, m, d, f);
}

QString Texto(TDateTime f) {
    int a, m, d;
    if (!DateTimeRtl::DecodeDate(f, a, m, d)) return {};
    return QString::fromStdString(NumText::FormatInt(d, 2) + "/" + NumText::FormatInt(m, 2) + "/" +
                                  NumText::FormatInt(a, 4));
}

TDateTime Hoy() {
    const QDate q = QDate::currentDate();
    return DateTimeRtl::EncodeDate(q.year(), q.month(), q.day());
}

}  // namespace

TQVDateEdit::TQVDateEdit(QWidget* parent) : QLineEdit(parent) {
    QAction* abrir =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(abrir, &QAction::triggered, this,
            [this] { ExceptionGuard::Run(this, [this] { AbrirCalendario(); }); });
    UltimaFechaAceptada = Date();
}

TDateTime TQVDateEdit::Date() const {
    TDateTime f = 0;
    return LeerTexto(text(), f) ? f : 0;
}

void TQVDateEdit::SetDate(TDateTime Fecha) { setText(Fecha == 0 ? QString() : Texto(Fecha)); }

bool TQVDateEdit::FechaAceptable(TDateTime Fecha, bool Avisar) {
    int a, m, d;
    if (!std::isfinite(Fecha) || !DateTimeRtl::DecodeDate(Fecha, a, m, d)) return false;
    if (!ControlRango || JPLEngine::FechaAceptada(Fecha)) return true;
    if (Avisar) {
        std::string rango = JPLEngine::DescribirRango();
        if (rango.empty()) rango = "Fecha fuera del rango DE430/DE431.";
        MsgDlg::Warning(this, rango + "\r\nLa fecha no fue aceptada.");
    }
    return false;
}

bool TQVDateEdit::AceptarCalendario(const QDate& Valor) {
    if (!Valor.isValid()) return false;
    const TDateTime f = DateTimeRtl::EncodeDate(Valor.year(), Valor.month(), Valor.day());
    if (FechaAceptable(f, true)) {
        SetDate(f);
        UltimaFechaAceptada = f;
        return true;
    }
    SetDate(UltimaFechaAceptada);
    return false;
}

bool TQVDateEdit::CalendarioAbierto() const { return popup_ && popup_->isVisible(); }

void TQVDateEdit::AbrirCalendario() {
    if (isReadOnly()) return;
    if (!popup_) {
        popup_ = new QWidget(this, Qt::Popup);
        calendario_ = new QCalendarWidget(popup_);
        calendario_->setObjectName("calFecha");
        auto* l = new QVBoxLayout(popup_);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(calendario_);
        connect(calendario_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            ExceptionGuard::Run(this, [&] {
                popup_->hide();
                AceptarCalendario(d);
            });
        });
    }
    int a, m, d;
    const TDateTime f = Date();
    if (f != 0 && DateTimeRtl::DecodeDate(f, a, m, d)) calendario_->setSelectedDate(QDate(a, m, d));
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
}

void TQVDateEdit::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && e->modifiers() == Qt::NoModifier &&
        !isReadOnly() && !CalendarioAbierto()) {
        ExceptionGuard::Run(this, [&] { Paso(e->key() == Qt::Key_Up ? 1 : -1); });
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TQVDateEdit::Paso(int Delta) {
    // The part is found from where the caret, or the selection, starts.
    const int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    TDateTime f = Date();
    if (f == 0) f = Hoy();
    TDateTime nueva = f;
    int inicio = 0, largo = 2;
    if (pos <= 1) {
        nueva = DateTimeRtl::IncDay(f, Delta);
    } else if (pos <= 4) {
        nueva = DateTimeRtl::IncMonth(f, Delta);
        inicio = 3;
    } else {
        nueva = DateTimeRtl::IncMonth(f, 12 * Delta);
        inicio = 6;
        largo = 4;
    }
    if (FechaAceptable(nueva, true)) {
        SetDate(nueva);
        UltimaFechaAceptada = nueva;
    }
    if (hasFocus()) setSelection(inicio, largo);
}

void TQVDateEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A popup of our own takes the focus for a moment: not a leave.
    if (CalendarioAbierto()) return;
    ExceptionGuard::Run(this, [this] {
        const TDateTime f = Date();
        if (f == 0) return;  // no date in the text: left as typed
        if (FechaAceptable(f, true)) {
            UltimaFechaAceptada = f;
            SetDate(f);
        } else if (UltimaFechaAceptada != 0) {
            SetDate(UltimaFechaAceptada);
        }
    });
}

/*
 * Keeps the number as the text of the line edit and parses it anew on each read, so no separate
 * value can fall out of step. SetValue and the arrows clamp and then go through SetText, while
 * typing and SetText itself may leave a blank or a number beyond the limits. The line edit's
 * textChanged is the one source of Changed.
 */
#include "SpinEdit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include "NumText.h"

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    // Written before the connection exists, so construction emits no Changed.
    SetText("0");
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { emit Changed(); });
}

int TSpinEdit::Clamp(int v) const {
    // Equal limits mean no limit: with 0 and 0 a value of 500 stays, with 0 and 100 it becomes
    // 100.
    if (max_ == min_) return v;
    return v < min_ ? min_ : (v > max_ ? max_ : v);
}

// Does not clamp: 250 typed into a 0..100 edit reads as 250 until the focus leaves.
int TSpinEdit::Value() const {
    int32_t v = 0;
    const QByteArray t = Text().trimmed().toUtf8();
    if (!NumText::TryParseInt32(std::string_view(t.constData(), static_cast<size_t>(t.size())), v))
        return min_;
    return v;
}

void TSpinEdit::SetValue(int v) { SetText(QString::number(Clamp(v))); }

QString TSpinEdit::Text() const { return lineEdit()->text(); }

void TSpinEdit::SetText(const QString& s) {
    // QLineEdit::setText moves the cursor and clears the undo history even when the text is the
    // same.
    if (s != lineEdit()->text()) lineEdit()->setText(s);
}

void TSpinEdit::stepBy(int steps) {
    if (isReadOnly()) return;
    // Summed in 64 bits so that a large step cannot overflow; SetValue then applies the limits. A
    // blank counts from the minimum: with limits -1..60 one step up gives 0.
    const long long v =
        static_cast<long long>(Value()) + static_cast<long long>(steps) * increment_;
    SetValue(static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    if (isReadOnly()) return StepNone;
    // Both arrows stay enabled at a limit, where a step simply writes the limit again.
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State TSpinEdit::validate(QString& input, int&) const {
    // A sign and up to ten digits; blanks around are read away.
    const QString t = input.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    // Only the length is checked, not the range, and a blank or a lone sign passes as Acceptable.
    if (t.size() - i > 10) return QValidator::Invalid;
    // isDigit() also accepts the digits of other scripts, whose codes lie above '9'.
    for (; i < t.size(); ++i)
        if (!t[i].isDigit() || t[i].unicode() > '9') return QValidator::Invalid;
    return QValidator::Acceptable;
}

void TSpinEdit::focusOutEvent(QFocusEvent* e) {
    // A number typed beyond the limits is brought back on leaving; a blank stays.
    int32_t v = 0;
    const QByteArray t = Text().trimmed().toUtf8();
    if (NumText::TryParseInt32(std::string_view(t.constData(), static_cast<size_t>(t.size())), v) &&
        Clamp(v) != v)
        SetValue(v);
    // Comes after the correction, so a listener to editingFinished reads the corrected number.
    QAbstractSpinBox::focusOutEvent(e);
}

QSize TSpinEdit::sizeHint() const {
    // Polishing first lets the style sheet and font settle before the text is measured.
    ensurePolished();
    const QFontMetrics fm(font());
    const int w = std::max(fm.horizontalAdvance(QString::number(min_)),
                           fm.horizontalAdvance(QString::number(max_))) +
                  4;
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    const QSize inner(w, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, inner, this);
}

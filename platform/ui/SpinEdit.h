#pragma once
// The spin edit of the editors. Unlike QSpinBox its text is the truth: it
// may be blank (a chart without a date) or hold a number beyond the limits
// while a spin link handles it, and it signals every text change once.
#include <QAbstractSpinBox>

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetMinValue(int v) { min_ = v; }
    void SetMaxValue(int v) { max_ = v; }
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v; }
    // A free number for the owner (the spin links keep their maximum here).
    int Tag() const { return tag_; }
    void SetTag(int v) { tag_ = v; }

    // The number in the text; MinValue when the text is not a number.
    int Value() const;
    // Written as text, kept within the limits unless both limits are equal.
    void SetValue(int v);
    QString Text() const;
    // Written as given, without clamping.
    void SetText(const QString& s);
    // The hint is the tooltip.
    void SetHint(const QString& s) { setToolTip(s); }
    QString Hint() const { return toolTip(); }

    QSize sizeHint() const override;
    // The arrows, the Up and Down keys and the wheel: Value() plus steps.
    void stepBy(int steps) override;

signals:
    void Changed();

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString&) const override {}
    void focusOutEvent(QFocusEvent* e) override;

private:
    int Clamp(int v) const;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    int tag_ = 0;
};

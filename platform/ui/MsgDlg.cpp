#include "MsgDlg.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStyle>

namespace MsgDlg {

namespace {

std::function<bool(const TRequest&)>& Handler() {
    static std::function<bool(const TRequest&)> h;
    return h;
}

// Qt sizes a box for its title with a margin of 50 pixels in the normal font:
// window managers draw titles bold beside an icon and two or three buttons
// and elide them in the middle. The box widens to the whole title (never
// past the screen) each time Qt lays it out again.
class TCaja : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* e) override {
        const bool r = QMessageBox::event(e);
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange: Ensanchar(); break;
        default: break;
        }
        return r;
    }

private:
    void Ensanchar() {
        int ancho = TitleBarWidth(this, windowTitle().toStdString());
        if (const QScreen* s = screen()) ancho = std::min(ancho, s->availableGeometry().width());
        if (width() >= ancho) return;
        const int alto = layout() && layout()->hasHeightForWidth()
                             ? std::max(height(), layout()->totalHeightForWidth(ancho))
                             : height();
        setFixedSize(ancho, alto);
    }
};

bool Show(QWidget* parent, TKind kind, const std::string& text, const std::string& title) {
    if (auto& h = Handler()) return h(TRequest{kind, title, text});
    TCaja box(parent);
    box.setWindowTitle(QString::fromStdString(title));
    // Never read as markup: a quoted path or server text could hold tags.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(DisplayText(text)));
    switch (kind) {
    case TKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case TKind::Information: box.setIcon(QMessageBox::Information); break;
    case TKind::Error: box.setIcon(QMessageBox::Critical); break;
    case TKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    if (kind != TKind::Confirmation) {
        box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        box.exec();
        return true;
    }
    QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace

std::string DisplayText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void Warning(QWidget* parent, const std::string& text, const std::string& title) {
    Show(parent, TKind::Warning, text, title);
}
void Information(QWidget* parent, const std::string& text, const std::string& title) {
    Show(parent, TKind::Information, text, title);
}
void Error(QWidget* parent, const std::string& text, const std::string& title) {
    Show(parent, TKind::Error, text, title);
}
bool Confirm(QWidget* parent, const std::string& text, const std::string& title) {
    return Show(parent, TKind::Confirmation, text, title);
}

int TitleBarWidth(const QWidget* window, const std::string& title) {
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    if (window) f.setPointSizeF(std::max(f.pointSizeF(), window->font().pointSizeF()));
    f.setBold(true);
    const int texto = QFontMetrics(f).horizontalAdvance(QString::fromStdString(title));
    const QStyle* st = window ? window->style() : QApplication::style();
    const int barra = std::max(st->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 24);
    // The icon and three buttons, each about as wide as the bar is high,
    // and the bar's margins.
    return texto + 4 * barra + 24;
}

void SetHandlerForTests(std::function<bool(const TRequest&)> handler) {
    Handler() = std::move(handler);
}

}  // namespace MsgDlg

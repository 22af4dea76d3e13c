#include "MsgDlg.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace MsgDlg {

namespace {

std::function<bool(const TRequest&)>& Handler() {
    static std::function<bool(const TRequest&)> h;
    return h;
}

bool Show(QWidget* parent, TKind kind, const std::string& text, const std::string& title) {
    if (auto& h = Handler()) return h(TRequest{kind, title, text});
    QMessageBox box(parent);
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

void SetHandlerForTests(std::function<bool(const TRequest&)> handler) {
    Handler() = std::move(handler);
}

}  // namespace MsgDlg

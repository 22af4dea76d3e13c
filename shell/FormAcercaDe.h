#pragma once
// The about box: version, credits, and links to the maker's web page and
// e-mail addresses.
#include <functional>
#include <string>

#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;
class QUrl;

class TFormAcercaDe : public QDialog {
public:
    explicit TFormAcercaDe(QWidget* parent = nullptr);

    QFrame* pnlMain = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblSub = nullptr;
    QLabel* lblBody = nullptr;
    QLabel* lblWebTitle = nullptr;
    QLabel* lblLinkWeb = nullptr;
    QLabel* lblCorreosTitle = nullptr;
    QLabel* lblLinkEmail1 = nullptr;
    QLabel* lblLinkEmail2 = nullptr;
    QPushButton* btnOk = nullptr;

    // Opens a link's target; a failure shows a warning.
    void AbrirEnlace(const std::string& destino);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

namespace FormAcercaDe {
// Creates the about box, shows it modally and frees it.
void MostrarAcercaDe();
// Target of a link: the web address unchanged, an e-mail as "mailto:" + it.
std::string DestinoEnlace(const std::string& texto, bool correo);
// Tests replace the opening of links; it answers whether it opened.
void SetAbrirForTests(std::function<bool(const QUrl&)> abrir);
}  // namespace FormAcercaDe

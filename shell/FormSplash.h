#pragma once
// The splash shown when the main window is first shown: closes after seven
// seconds, on a click, or on Escape.
#include <QDialog>

class QLabel;
class QTimer;
class QFrame;

class TFormSplash : public QDialog {
public:
    explicit TFormSplash(QWidget* parent = nullptr);

    QFrame* pnlMain = nullptr;
    QLabel* lblApp = nullptr;
    QLabel* lblSub = nullptr;
    QLabel* lblCredit = nullptr;
    QLabel* lblDemo = nullptr;
    QTimer* TimerClose = nullptr;

    void TimerCloseTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Cerrar();
};

namespace FormSplash {
// Creates the splash, shows it modally and frees it.
void MostrarSplash();

// The colours the splash and the about box share: background, titles, other texts, links.
inline constexpr const char* kFondo = "#FFFFF5";
inline constexpr const char* kTitulo = "#000080";
inline constexpr const char* kSecundario = "#1040A8";
inline constexpr const char* kEnlace = "#0070C0";
// A centred label in one colour and size.
QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto, const char* color,
                 int puntos, bool negrita);
}  // namespace FormSplash

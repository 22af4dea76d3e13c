#pragma once
// The assistant window: one non-modal tool window over the main window,
// bound to TAsistenteModelo. Closing only hides it.
#include <QWidget>

#include "ComunData.h"
#include "FormAsistenteAstrologicoModelo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TFormAsistenteAstrologico : public QWidget {
public:
    explicit TFormAsistenteAstrologico(QWidget* owner);

    FormAsistenteAstrologicoModelo::TAsistenteModelo& Modelo() { return modelo_; }

    // Published handlers.
    void cbTablaChange();
    void cbPlanetaFiltroChange();
    void lbItemsClick();
    void btnModificarClick();
    void btnAgregarClick();
    void btnCerrarClick();
    void btnVerCartaClick();
    void btnPasswordOstrelClick();
    void btnPerfilOstrelClick();

private:
    template <class F>
    void Comando(F&& f);
    void LeerEditor();
    void Mostrar();

    FormAsistenteAstrologicoModelo::TAsistenteModelo modelo_;
    int version_ = -1;
    bool llenando_ = false;
    QComboBox *cbTabla_, *cbPlanetaFiltro_;
    QLabel *lblPlanetaFiltro_, *lblNombre_, *lblRige_, *lblMetal_, *lblColor_, *lblGlandula_,
        *lblDignidad_, *lblEmociones_;
    QPushButton *btnVerCarta_, *btnPassword_, *btnPerfil_, *btnAgregar_;
    QListWidget* lbItems_;
    QLineEdit *edOrden_, *edNombre_, *edRige_, *edMetal_, *edColor_, *edGlandula_, *edDignidad_;
    QPlainTextEdit *memDescripcion_, *memEmociones_;
};

namespace FormAsistenteAstrologico {

// Creates the one window on the first call, hands it the chart and shows it.
void MostrarAsistente(QWidget* owner, const InfoPlanetas& planetas, const InfoCasas& casas,
                      bool hayCarta, const TTablasOrbes& orbes);
TFormAsistenteAstrologico* Instancia();
// Tests: frees the window.
void Liberar();

}  // namespace FormAsistenteAstrologico

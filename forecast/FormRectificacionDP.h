/*
 * Declares a Qt dialog that owns its model and borrows the session and the glyph list handed to
 * Inicializar. The model, session and glyph pointers start null, so the window has to be
 * initialised before Modelo() is used. Questions to the user go through replaceable functions, and
 * a confirmed hour is handed out through a callback, which keeps the dialog independent of its
 * host.
 */
#pragma once
// The working window of the rectification by primary directions: a thin
// binding of controls over TRectificacionDPModelo.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "Canvas.h"
#include "FormRectificacionDPModelo.h"

// Only pointers and references to these appear below, so forward declarations are enough and
// includers do not pull in the widget headers.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TImageList;
class TStringGrid;

namespace FormRectificacionDP {

// The dialogs the window asks through; tests replace them. An empty result
// (or false) is a cancel.
struct TDialogos {
    std::function<bool(QWidget*, const std::string& titulo, const std::string& prompt,
                       std::string& texto)>
        PedirTexto;
    std::function<std::string(QWidget*, const std::string& titulo, const std::string& propuesto)>
        ArchivoGuardar;
    std::function<std::string(QWidget*, const std::string& titulo)> ArchivoAbrir;
};
// Returns a mutable reference, so a test can assign its own functions to the fields.
TDialogos& Dialogos();
void RestaurarDialogos();

}  // namespace FormRectificacionDP

class TFormRectificacionDP : public QDialog {
public:
    explicit TFormRectificacionDP(QWidget* owner);
    ~TFormRectificacionDP() override;

    void Inicializar(TRectifDPSesion* sesion, const TImageList* glifos);

    // (UT date-time, ARMC degrees) of an hour the user confirmed.
    std::function<void(double, Extended)> OnAplicarHora;

    // The window keeps ownership; the pointer is null until modelo_ has been filled.
    FormRectificacionDP::TRectificacionDPModelo* Modelo() { return modelo_.get(); }

private:
    void Construir();
    template <class T>
    T* Con(T* w, const char* nombre);
    QPushButton* Boton(const char* texto, const char* nombre, std::function<void()> accion);

    void LlenarNatal();
    void LlenarEventos();
    void LlenarListaEventos();
    void LlenarCandidatos();
    void LlenarConsolidado();
    void LlenarGrupos();
    void LlenarMiembros();
    void Avisar(const std::string& texto);

    // The result goes in the form that the model's Generar and Barrer take; both refuse an empty
    // one.
    DPPlanetaCasa::TAspectosArray AspectosMarcados() const;
    // The model pairs marks with its own items by position, so the widget list must keep the
    // model's order.
    std::vector<bool> Marcas(QListWidget* lista) const;
    void MarcarTodos(QListWidget* lista, int modo);  // 0 none, 1 all, 2 flip
    void DibujarCelda(TStringGrid& g, int col, int fila, const TRect& r, unsigned estado,
                      bool puntos, int primeraColPunto);

    void Agregar();
    void EditarEvento();
    void CancelarEdicion();
    void Quitar();
    void Generar();
    void AplicarFiltro(bool activo);
    void Volcar();
    void GuardarVersion();
    void RecuperarVersion();
    void CalcularResultado();
    void AplicarACarta();
    void Barrer();
    void AplicarHoraBarrido();

    // The model holds a plain pointer to the session, so the session must outlive this window's
    // use of it.
    std::unique_ptr<FormRectificacionDP::TRectificacionDPModelo> modelo_;
    TRectifDPSesion* sesion_ = nullptr;
    const TImageList* glifos_ = nullptr;
    bool llenando_ = false;

    // Plain pointers are enough from here on: Qt deletes child widgets with their parent.
    QTabWidget* paginas_ = nullptr;
    QLabel* lblNatal_ = nullptr;
    QComboBox* cbClave_ = nullptr;
    QLineEdit* edtFactor_ = nullptr;
    TStringGrid* sgEventos_ = nullptr;
    QLineEdit* edtFecha_ = nullptr;
    QLineEdit* edtNombre_ = nullptr;
    QPushButton* btnAgregar_ = nullptr;
    QListWidget* clbAspectos_ = nullptr;
    QLineEdit* edtOrbe_ = nullptr;
    QLabel* lblOrbe_ = nullptr;
    QComboBox* cbEvento_ = nullptr;
    QCheckBox* chkFiltrarMarr_ = nullptr;
    QCheckBox* chkInclAVeces_ = nullptr;
    QLineEdit* edtOrbeMax_ = nullptr;
    QComboBox* cbDC_ = nullptr;
    QListWidget* clbCuspides_ = nullptr;
    QListWidget* clbAspFiltro_ = nullptr;
    QListWidget* clbPlanetas_ = nullptr;
    TStringGrid* sgCandidatos_ = nullptr;
    QComboBox* cbPMA_ = nullptr;
    QComboBox* cbPMB_ = nullptr;
    QListWidget* clbConsolidado_ = nullptr;
    QListWidget* lbGrupos_ = nullptr;
    QListWidget* clbMiembros_ = nullptr;
    QLabel* lblResultado_ = nullptr;
    TStringGrid* sgResultado_ = nullptr;
    QLineEdit* edtPaso_ = nullptr;
    QCheckBox* chkInclAVecesB_ = nullptr;
    QLabel* lblResumen_ = nullptr;
    TStringGrid* sgBarrido_ = nullptr;
};

#pragma once
// The docked astrological agenda: focus, kind of moving chart, relation,
// range and orb; the sweep behind the progress window, the events in an
// owner-drawn grid and their RTF export. Everything of the main window comes
// through THostAgenda, the host's filter boxes too.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "AgendaAstrologicaModelo.h"
#include "AgendaBarrido.h"
#include "BirthDateControls.h"
#include "Canvas.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TFormAgendaCalcProgress;
class TImageList;
class TStringGrid;

// The host's filter boxes the agenda saves, marks from its focus and
// restores; a missing one is skipped.
struct TCajasFiltroHost {
    std::array<QCheckBox*, 12> Planetas{};
    std::array<QCheckBox*, 12> Casas{};
    std::array<QCheckBox*, 13> Vectores{};  // 0°, 15°, .. 180°
};

// The host: its window, its filter boxes and sixteen callbacks; an unassigned
// one is skipped.
struct THostAgenda {
    QWidget* Host = nullptr;
    TCajasFiltroHost Cajas;
    std::function<void(TCartaData&)> GetCartaNatal;
    std::function<bool()> HayCartaActiva;
    std::function<void(TFiltroAgenda&)> LeerFiltro;
    std::function<void(TTablasOrbes&)> GetTolerancias;
    std::function<void(double& latitud, double& longitud)> GetLugarSuceso;  // east positive
    std::function<void()> RefrescarSucesos;
    std::function<bool()> ConfirmarLugarSuceso;
    std::function<void()> RefrescarVista;
    std::function<void(bool)> SetSuspenderRefresco;
    std::function<const TImageList*()> GetImagenesGlifos;
    std::function<void(std::string&)> GetNombrePersona;
    std::function<void(std::string&)> GetEncabezadoRtf;
    std::function<double()> GetZonaHoraria;
    std::function<QWidget*()> GetPaginaAgenda;
    std::function<void()> MostrarListadoAgenda;
    std::function<bool()> EsModoAgenda;
};

class TFormAgendaAstrologica;

namespace AgendaAstrologica {

void MostrarAgendaEnHost(const THostAgenda& Host);
// The user's language for date texts, from the platform's locale.
void IdiomaDelSistema();
TFormAgendaAstrologica* GetInstancia();
TFormAgendaAstrologica*& Instancia();
// Tests: frees the instance.
void LiberarInstancia();

// The save dialog; tests replace it. Empty: cancelled.
using TElegirArchivo =
    std::function<std::string(QWidget*, const std::string& titulo, const std::string& propuesto)>;
TElegirArchivo& ElegirArchivo();
void RestaurarElegirArchivo();

}  // namespace AgendaAstrologica

class TFormAgendaAstrologica : public QWidget {
public:
    explicit TFormAgendaAstrologica(QWidget* parent);
    ~TFormAgendaAstrologica() override;

    void AsignarHost(const THostAgenda& Host);
    void RefrescarDesdeHost();
    void Refrescar();
    void ReiniciarResultados();

    void btnCalcularClick();
    void btnExportarRTFClick();
    void ProgresionChanged();
    // The window's close: hides, clears and gives the host its boxes back. A
    // running sweep is stopped first and the close completes when it returns.
    void FormClose();

    bool Ocupado() const { return ocupado_; }
    const AgendaBarrido::TArrEventos& Eventos() const { return eventos_; }
    TFormAgendaCalcProgress* Progreso() const { return progreso_; }
    // Tests: runs when the progress window first shows during a sweep.
    std::function<void(TFormAgendaCalcProgress*)> AlMostrarProgreso;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Construir();
    int Modo() const;
    int Relacion() const;
    int Foco() const;
    AgendaAstrologicaModelo::TEstadoOrbes LeerOrbes() const;
    void EscribirOrbes(const AgendaAstrologicaModelo::TEstadoOrbes& e);
    void AjustarOrbes();
    void AjustarRango();
    void AplicarRango();
    bool LeerRango(double& desde, double& hasta);
    void IniciarFechas();
    void TitulosRelacion();
    void ConfigurarGrid();
    void AjustarAnchos();
    void LlenarGrid(double zona);
    void DibujarCelda(int col, int row, const TRect& rect, unsigned state);
    void GuardarFiltro();
    void RestaurarFiltro();
    void AplicarFocoAFiltro();
    void ConfirmarLugar();
    void LimpiarResultados();
    bool HayCarta() const;
    void Calcular();

    THostAgenda host_;
    bool hostAsignado_ = false;
    AgendaBarrido::TArrEventos eventos_;
    double segundos_ = 0;
    double zonaGrid_ = 0;
    bool ocupado_ = false;
    bool cerrarAlTerminar_ = false;
    TFormAgendaCalcProgress* progreso_ = nullptr;
    bool lugarConfirmado_ = false;
    std::array<int, 3> ultimoDesde_{}, ultimoHasta_{};
    struct TCaja {
        bool Existe = false, Checked = false, Enabled = true;
    };
    std::array<TCaja, 12> cajasPlaneta_{}, cajasCasa_{};
    std::array<TCaja, 13> cajasVector_{};
    bool filtroGuardado_ = false;

    QComboBox* cbFocoPlaneta_ = nullptr;
    QLabel* lblFoco_ = nullptr;
    QComboBox* cmbProgresion_ = nullptr;
    std::array<QRadioButton*, 3> rbRelacion_{};
    BirthDateControls::TControlesFecha desde_, hasta_;
    QGroupBox* gbHasta_ = nullptr;
    QGroupBox* gbOrbes_ = nullptr;
    std::array<QRadioButton*, AgendaAstrologicaModelo::NumOrbes> rbOrbe_{};
    QCheckBox* chkElegirOrbe_ = nullptr;
    QCheckBox* chkUsarRangoFinal_ = nullptr;
    std::array<QRadioButton*, 8> rbRango_{};
    QPushButton* btnCalcular_ = nullptr;
    QPushButton* btnExportarRTF_ = nullptr;
    QLabel* lblResultado_ = nullptr;
    TStringGrid* sgTe_ = nullptr;
};

#pragma once
// The notebook pages controller: the central notebook's pages, the table
// grids' set-up and fills from the active chart set, printing of the shown
// table, the ephemeris page and the vectors table page. The choices the
// pages make are static routines, testable without the window.
#include <string>
#include <vector>

#include "RtlTypes.h"
#include "SesionCarta.h"

class TFormMain;
class QStackedWidget;
class QWidget;

class TNotebookReportGlue {
public:
    // Subscribes the lists, the vectors table and the progression list to the
    // window's chart session.
    explicit TNotebookReportGlue(TFormMain* owner);
    // The table's state keeps the detail grid; it goes with the window.
    ~TNotebookReportGlue();

    // Listing state cleared; both notebooks to their first page.
    void ResetPages();
    // Changes a notebook's page; leaving the agenda page resets its results.
    void SetPage(QStackedWidget* notebook, int index);
    void SetupGrids();
    // The commands' fills cast what they read first (the event chart, the
    // chart set at the event); Llenar* only read the session, as a view told
    // of a change does.
    void FillSpeculum();
    void LlenarSpeculum();
    void FillRegencias();
    void FillDispositores();
    void FillEfemerides();
    void RefreshAllLists();
    void LlenarListas();
    void RefreshListPage(int page);
    void ShowListPage(int page);
    void MostrarPaginaListado(int page);
    // "Tabla de Vectores": the vectors table refreshed and shown.
    void MostrarTablaVectores();
    // The wheel page, listing state cleared.
    void MostrarPaginaRueda();
    // sbsPrinter.
    void PrintPage();
    // Ephemeris navigation: -1 one month back, 1 forward, 0 the same month.
    void NavegarEfemerides(int paso);
    void LayoutSpeculumMeta();

    // ---- The vectors table page ----
    void RefrescarTablaVectores();
    void LlenarTablaVectores();
    // Synastry's chart names on the table, or none.
    void NombresSinergia();
    void AplicarFiltroOrbeMovimientoTabla();
    void ActualizarTablaOrbeMovUI();
    void rbTablaOrbeMovClick();
    void ReiniciarContadorVectores();

    // ---- Which views follow a moved event ----
    // The vectors table: the kinds it shows read the event.
    bool TablaVectoresSigueSuceso() const;
    // The progression list's page is the one shown.
    bool ListProgSigueSuceso() const;
    // The event Speculum's page is shown, on the event's date.
    bool SpeculumSigueSuceso() const;
    // Recomputes the progression list (or fills it when empty or completo) and its captions.
    void ActualizarListProg(bool completo);

    // ---- The choices, without the window ----
    // Degrees of a movement-filter radio button; 999 (no filter) for any other name.
    static Extended FiltroDeBoton(const std::string& nombre);
    // The movement-filter buttons in the order they are tested.
    static const std::vector<std::string>& BotonesFiltro();
    // One month back (-1), forward (1) or none (0); false (unchanged) for an
    // invalid year.
    static bool PasoMes(int paso, int& mes, int& anio);
    // Left edges of the speculum meta labels from their text widths.
    static std::vector<int> PosicionesMeta(const std::vector<int>& anchos);
    // "Tabla de vectores | name", or the bare title without a name.
    static std::string TituloTabla(const std::string& nombre);

private:
    // Event chart and chart set brought to the current moment (the first two
    // steps of every refresh).
    void PrepararCartas();
    void LlenarProgresiones();
    void PrepararEfemerides();
    TFormMain* FormMain;
    Int32 ultimoConteo_ = 0;  // vectors shown by the last fill
    std::vector<TSesionCarta::TSuscripcion> suscripciones_;
};

#pragma once
// The synastry mode: chart A is the active chart, chart B a second chart
// picked in the chart list by double click while the mode is on. Chart B is
// cast into the Transito slot of the active chart set through the host, so the
// wheel's transit kinds, the vectors table and the side panel show it; the host
// tells the views of each change. The main
// window hands over its controls and callbacks once (SetHost) and forwards
// its handlers here. One mode per program.
#include <functional>
#include <string>

#include <QStyledItemDelegate>

#include "Canvas.h"
#include "CartasCarta.h"
#include "ComunData.h"
#include "RuedaSidePanel.h"

class QAbstractButton;
class QComboBox;
class QListWidget;
class QRadioButton;
class QWidget;

namespace Sinergia {

// The chart list controller's read of one entry (TCartasCrud::GetCarta);
// false when the data file does not hold the id.
using TLeerCarta = std::function<bool(Int32 id, TCarta& carta)>;

}  // namespace Sinergia

struct TSinergiaHost {
    std::string RutaDatos;
    QListWidget* ListaCartas = nullptr;  // items carry the chart id (Qt::UserRole)
    QAbstractButton* BotonSinergia = nullptr;
    QComboBox* ComboInterno = nullptr;
    QComboBox* ComboExterno = nullptr;
    // The session's chart set and active entry, read only: chart B goes
    // through FijarCartaB.
    const TCalculoCarta* CartaActiva = nullptr;
    std::function<bool()> CartaCargada;
    const TCarta* CartaA = nullptr;
    Sinergia::TLeerCarta Cartas;
    bool* RuedaDoble = nullptr;
    QWidget* PanelOrbe = nullptr;
    QRadioButton* RadioEcliptico = nullptr;
    QRadioButton* RadioAscensional = nullptr;
    QRadioButton* RadioOrbe2 = nullptr;
    // Chart A computed, when the mode is left.
    std::function<void()> AlCambiarCarta;
    // Chart B into the outer ring of the chart set (an empty chart when it
    // could not be cast); null when the mode is left.
    std::function<void(const TCartaData*)> FijarCartaB;
    // The views told that synastry changed.
    std::function<void()> Avisar;
    std::function<void(bool)> AlFijarRuedaDoble;
};

namespace Sinergia {

struct TEstado {
    TSinergiaHost Host;
    bool HostUsable = false;
    bool Activo = false;
    bool ElegidaB = false;
    Int32 IdA = -1;
    Int32 IdB = -1;
    Int32 IndiceB = -1;
    std::string NombreB;
    std::string CaptionB;
    double FechaHoraLocalB = 0;
    double ZonaB = 0;
    double LatitudB = 0;
    double LongitudB = 0;
    std::string LugarB;
    std::string PaisB;
    std::string TextoLugarB;
    bool Sincronizando = false;  // re-entry guard of the kind synchronisation
};
TEstado& Estado();
// Program-start state; the host is forgotten.
void Reset();

void SetHost(const TSinergiaHost& host);
bool IsActive();
bool ModeActive();
bool HasChartB();
// Active with chart B chosen.
bool IsReady();
std::string ChartALabel();
std::string ChartBName();
std::string FormatCaption(const std::string& defaultText, Int32 kind);
void GetChartOfKind(Int32 kind, TCartaData& chart);
void GetOrbMode(bool& rowAsc, bool& colAsc, Single& fixedOrb);
bool FillSidePanelContext(TSidePanelContext& ctx);
bool FillSidePanelExtContext(TSidePanelExtContext& ctx);

void Toggle();
bool PickChartB();
void ListClick(Int32 chartId);
void RefreshAfterListChange();
void SyncOuterKind();
void SyncInnerKind();
void OnSwitch();
void SetOrbMode();
// Draws a chart-list item while the mode is on; handled false otherwise.
void DrawListItem(QListWidget* list, int index, TCanvas* canvas, const TRect& rect, bool selected,
                  bool& handled);

// The status text (the button's hint).
std::string StatusText();
// "Jan 5 1970, 12:30:00 am (TZ:+1.00)" after the name.
std::string FormatCaptionB(const std::string& name, double localDateTime, double zone);

// The chart list's delegate: the mode's drawing first, Qt's otherwise.
class TSinergiaListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace Sinergia

#pragma once
// The place editor: country, name, coordinates in degrees, minutes, seconds
// and tenths with their hemisphere, and the zone in hours and minutes. It
// writes only countries ("Agregar"); the caller stores the edited place.
#include <functional>
#include <string>

#include <QDialog>

#include "AgeFile.h"
#include "RtlTypes.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TSpinEdit;

namespace FormLugarGeo {

// One coordinate as the editor shows it, without its sign.
struct TDms {
    int D = 0, M = 0, S = 0, T = 0;
    bool operator==(const TDms&) const = default;
};

// |Valor| split with the tenths rounded half to even, the carries taken
// (tenths -> seconds -> minutes -> degrees) and the result kept within
// 0..Limite (90 or 180); at the limit the lower fields are 0.
TDms AGrupo(double Valor, int Limite);
// The group limited as the editor reads it: degrees, minutes and seconds by
// the latitude or longitude rule, tenths by 0..9.
TDms LimitarGrupo(TDms G, int Limite);
double GrupoAGrados(const TDms& G);

// Hemispheres: a place's longitude (west positive) checks W at 0; a map pick
// (east positive) checks E at 0.
bool LongitudEsOeste(double LongitudOestePositiva);
bool PickEsOeste(double LonEstePositiva);

// The zone fields. The hour field carries the sign, so a zone between -1 and
// 0 shows its hour as "-0" to keep it negative.
struct TZonaHM {
    std::string Hora;  // the hour field's text
    int Min = 0;
};
TZonaHM ZonaACampos(double Zona);
// Hour text as typed (unreadable counts as 0) and minutes, both limited;
// a leading "-" makes the zone negative even at 0 hours.
double CamposAZona(const std::string& HoraTexto, int Min);

// The replaceable sub-dialogs, for tests. Defaults: exec(), the map picker
// window, the GeoNames user dialog and the online lookup.
struct TDialogos {
    std::function<int(QDialog& Dlg)> EjecutarModal;
    using TPick = std::function<void(double Lat, double Lon)>;
    // Lat north positive, Lon east positive; OnPick on every pick while open.
    std::function<void(QWidget* Owner, double Lat, double Lon, TPick OnPick)> MostrarMapa;
    std::function<bool()> EnsureGeoNamesUser;
    std::function<bool(double& Offset, std::string& TzId, std::string& Fuente, double Lat,
                       double Lon, TDateTime Fecha, std::string& Mensaje)>
        LookupUtcOffset;
    std::function<TDateTime()> Ahora;
    void Reset();
};
TDialogos& Dialogos();

// The editor run modally for the chart editor: caption, the place, and the
// query date when HayFecha. True on OK with the edited place.
bool EditarLugar(QWidget* Padre, const std::string& Titulo, TAgeLocation& Lugar, bool HayFecha,
                 double FechaConsulta);

}  // namespace FormLugarGeo

class TFormLugarGeo : public QDialog {
public:
    explicit TFormLugarGeo(QWidget* AOwner = nullptr);
    ~TFormLugarGeo() override;

    TAgeLocation LugarEditado;
    bool Actualizando = false;
    TDateTime FechaConsulta = 0;  // 0: the moment of the check

    void SetLugar(const TAgeLocation& Loc);
    void GetLugar(TAgeLocation& Loc) const;
    bool GetLatLon(double& Lat, double& Lon) const;

    void Guardar();
    // False when the user declined a zone of 0:00.
    bool ConfirmarZona();
    void ValidarTZ();
    void IrAMapa();
    void SetCoordsFromMap(double Lat, double Lon);
    void AgregarPais();

private:
    FormLugarGeo::TDms LeerGrupo(TSpinEdit* const* Spins, int Limite) const;
    void EscribirGrupo(TSpinEdit* const* Spins, FormLugarGeo::TDms G, int Limite);
    void LeerZona(int& H, int& M) const;
    void EscribirZona(const FormLugarGeo::TZonaHM& Z);
    void EnlazarSpins();
    void SeleccionarPais(const std::string& Nombre);

    QComboBox* cboPais = nullptr;
    QToolButton* sbPaisAdd = nullptr;
    QLineEdit* edtNombre = nullptr;
    QPushButton* btnMapa = nullptr;
    TSpinEdit* seLat[4] = {};  // seLatGra, seLatMin, seLatSec, seLatMSec
    TSpinEdit* seLon[4] = {};
    QRadioButton *rbN = nullptr, *rbS = nullptr, *rbW = nullptr, *rbE = nullptr;
    TSpinEdit* seTZHora = nullptr;
    TSpinEdit* seTZMin = nullptr;
    QPushButton* btnValidarTZ = nullptr;
    QPushButton* btnDeAcuerdo = nullptr;
    QPushButton* btnCancelar = nullptr;
};

#pragma once
// "País y lugar": the country, place name and zone of the event panel's
// point, confirmed before the panel stores it as a place. The dialog neither
// reads nor writes the data file.
#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class TSpinEdit;

// The dialog's rules without Qt.
namespace SucesosNuevoLugar {

// The item to select for a prefilled country, -1 for none; a name not among
// the items is added and the items sorted.
int SeleccionarPais(std::vector<std::string>& Items, std::string_view Pais);

// The minutes passing 59 upward or 0 downward carry into the hours within
// -12..14; the hour text keeps "-0" (a zone between -1 and 0) while the hours
// stay at 0.
void PasoMinutos(std::string& HoraTexto, int& Min, bool Arriba);

enum class TFoco { Ninguno, Pais, Lugar };
// The checks of "Aceptar" in order: the message, empty when all pass.
std::string Validar(const std::string& Pais, const std::string& Lugar, TFoco& Foco);

}  // namespace SucesosNuevoLugar

class TFormSucesosNuevoLugar : public QDialog {
public:
    explicit TFormSucesosNuevoLugar(QWidget* AOwner = nullptr);
    void Preparar(const std::string& Pais, const std::string& Lugar, double ZonaHoras);

    // Valid after the dialog closed with OK.
    const std::string& Pais() const { return pais_; }
    const std::string& Lugar() const { return lugar_; }
    double Zona() const { return zona_; }

    void Aceptar();

private:
    void EscribirZona(const std::string& HoraTexto, int Min);
    std::string HoraTexto() const;
    int Minutos() const;
    void MinutosEnvueltos(bool Arriba);

    QComboBox* cbPais_;
    QLineEdit* edtLugar_;
    TSpinEdit* seTZHora_;
    TSpinEdit* seTZMin_;
    QPushButton* btnAceptar_;
    bool actualizando_ = false;
    std::string pais_;
    std::string lugar_;
    double zona_ = 0;
};

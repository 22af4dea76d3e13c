#pragma once
// The small dialog that asks for a country name; the caller checks the result.
#include <QDialog>
#include <string>

class QLineEdit;

// The dialog's values without Qt: the name handed back on "Guardar".
struct TPaisDatos {
    std::string Nombre;
    // Keeps the trimmed text; an empty name is returned as such.
    void Guardar(const std::string& texto);
};

class TFormPais : public QDialog {
public:
    explicit TFormPais(QWidget* AOwner = nullptr);
    QLineEdit* edtNombre() const { return edtNombre_; }
    // The result, valid after the dialog closed with OK.
    const std::string& Nombre() const { return datos_.Nombre; }
    void Guardar();

private:
    QLineEdit* edtNombre_;
    TPaisDatos datos_;
};

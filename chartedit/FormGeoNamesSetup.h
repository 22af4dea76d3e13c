#pragma once
// The dialog that asks for the GeoNames user name when none is known.
#include <QDialog>

class QLineEdit;

class TFormGeoNamesSetup : public QDialog {
public:
    explicit TFormGeoNamesSetup(QWidget* AOwner = nullptr);
    QLineEdit* Edit() const { return edit_; }
    // "Aceptar": saves the trimmed name and closes with OK; a blank name or a
    // failed save warns and keeps the dialog open.
    void Aceptar();

private:
    QLineEdit* edit_;
};

namespace FormGeoNamesSetup {

// True at once when a user name is known; otherwise the dialog, true on OK.
bool EnsureGeoNamesUser();

}  // namespace FormGeoNamesSetup

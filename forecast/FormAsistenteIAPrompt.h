#pragma once
// Shows the AI prompt read-only and copies it to the clipboard.
#include <string>

#include <QDialog>

#include "ComunData.h"

class QPlainTextEdit;

class TFormAsistenteIAPrompt : public QDialog {
public:
    explicit TFormAsistenteIAPrompt(QWidget* owner);
    void CargarPrompt(const TCartaData& carta, const std::string& nombre);
    QPlainTextEdit* Memo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
};

namespace FormAsistenteIAPrompt {
// Modal; the window is freed when it closes.
void Mostrar(QWidget* owner, const TCartaData& carta, const std::string& nombre);
}  // namespace FormAsistenteIAPrompt

#include "ExceptionGuard.h"

#include "MsgDlg.h"

namespace ExceptionGuard {

void Report(QWidget* parent, const std::string& message) {
    MsgDlg::Warning(parent, message.empty() ? std::string(kUnknownError) : message, MsgDlg::kTitle);
}

}  // namespace ExceptionGuard

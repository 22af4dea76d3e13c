#include "AppVersion.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

namespace AppVersion {

void ApplyAppIcon(QWidget* form) {
    if (QApplication::windowIcon().isNull()) {
        const QIcon icon(QStringLiteral(":/icons/MAINICON.png"));
        if (!icon.isNull()) QApplication::setWindowIcon(icon);
    }
    if (form && !QApplication::windowIcon().isNull()) form->setWindowIcon(QApplication::windowIcon());
}

}  // namespace AppVersion

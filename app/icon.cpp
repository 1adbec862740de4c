#include "app/icon.h"

QIcon MainIcon() {
    // The images live in the static GUI library: register them before the first use.
    Q_INIT_RESOURCE(cargosplit);
    QIcon icon;
    for (int size : {256, 128, 64, 48, 32, 16})
        icon.addFile(QStringLiteral(":/MAINICON/%1.png").arg(size), QSize(size, size));
    return icon;
}

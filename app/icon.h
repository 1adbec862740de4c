#pragma once

#include <QIcon>

/// The program icon "MAINICON" with its six images.
QIcon MainIcon();

#pragma once
#include <QIcon>

// The program's icon (host/data/trening.svg), drawn at the usual sizes.
QIcon AppIcon();

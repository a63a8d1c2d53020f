#include "jogak_resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE has to be used outside any namespace.
void JogakInitResources() { Q_INIT_RESOURCE(jogak); }

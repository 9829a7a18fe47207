#include "cards/table_handover.h"

#include "app/game.h"

void resetTable(Game&) { }
void handOverToTable(Game&, const QStringList&) { }
void startWaiting(Game&) { }

/*
 * TileWindow gets no natives from this registration, whose body is empty.
 */
#include "Native/NTileWindow.h"

void NTileWindow::RegisterFunctions()
{
}

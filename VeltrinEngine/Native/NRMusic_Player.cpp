#include "Native/NRMusic_Player.h"

void NRMusic_Player::RegisterFunctions()
{
}

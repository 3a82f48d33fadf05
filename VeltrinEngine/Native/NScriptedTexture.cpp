#include "Native/NScriptedTexture.h"

void NScriptedTexture::RegisterFunctions()
{
}

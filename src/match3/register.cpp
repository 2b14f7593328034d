#include "match3/register.h"

void RegisterMatch3Types() {}

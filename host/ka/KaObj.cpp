#include "KaObj.h"

KaObj::~KaObj() = default;

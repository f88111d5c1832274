#include "VoDbObjConvertor.h"

VoDbObjConvertor::~VoDbObjConvertor() = default;

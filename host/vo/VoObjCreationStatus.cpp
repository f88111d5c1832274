#include "VoObjCreationStatus.h"

#include <utility>

VoObjCreationStatus::VoObjCreationStatus(bool succeeded, RWClassicCString reason)
    : succeeded_(succeeded)
    , reason_(std::move(reason)) {}

VoObjCreationStatus::~VoObjCreationStatus() = default;

bool VoObjCreationStatus::succeeded() const {
    return succeeded_;
}

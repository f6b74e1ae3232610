/*
 * Registers a reset that sets the four shared clips to null.
 */
#include "meta/AddedSounds.h"

#include "platform/StaticReset.h"

namespace {

platform::StaticReset resetAddedSounds([] {
    AddedSounds::cashBill = AddedSounds::shop = AddedSounds::stopPointer = AddedSounds::celebration = nullptr;
});

} // namespace

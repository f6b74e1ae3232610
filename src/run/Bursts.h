#pragma once
// The particle bursts of the run's and the win screen's events, in one place so they keep one look: small, quick
// and bright, a few dozen pieces at most. `carry` is the velocity of what threw them (the running chain), so they
// stay with it rather than fall behind.

#include "platform/Math.h"

namespace Bursts {

void Pickup(const platform::Vec3& at, const platform::Vec3& carry);   // a donut joins the chain
void CashBill(const platform::Vec3& at, const platform::Vec3& carry); // a cash bill is taken
void Shop(const platform::Vec3& at, const platform::Vec3& carry);     // a piece is left at a shop
// A piece passes a gate.
void Gate(const platform::Vec3& at, const platform::Vec4& colour, const platform::Vec3& carry);
// Confetti from both top corners of the screen.
void Confetti();

} // namespace Bursts

#pragma once

namespace brisola::calc {

// The class of gtot by UNI EN 14501: 0 for gtot ≥ 0.50, 1 from 0.35, 2 from 0.15,
// 3 from 0.10, 4 below 0.10 (each lower bound belongs to its class).
int gtotClass(double gtot);

// Incentives for solar shading usually require class 2 or better.
bool belowIncentiveClass(int gtotClass);

} // namespace brisola::calc

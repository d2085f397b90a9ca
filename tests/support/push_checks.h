// The checks of one elastic push between two bodies (a rock on a rock, a
// data probe on a lighter enemy): what was true before, and what the push
// must leave.
#pragma once

#include "shell/object.h"

namespace testsupport {

// Where two bodies were and how they moved before a push.
struct PushStart {
    double x1, y1, vx1, vy1;
    double x2, y2, vx2, vy2;
};
PushStart BeforePush(const TObject& a, const TObject& b);

// After a push between a (mass m1) and b (mass m2) that started at `start`
// closer than `reach`: their momentum along the line between them is kept,
// their speed of approach along it has turned into the same speed apart,
// nothing changed across it, and they stand `reach` apart, each moved away
// from the other by the other's share of the overlap.
void ExpectElasticPush(const PushStart& start, const TObject& a, double m1, const TObject& b, double m2,
                       double reach);

}  // namespace testsupport

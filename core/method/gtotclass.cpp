#include "method/gtotclass.h"

namespace brisola::calc {

int gtotClass(double gtot)
{
    // The bounds are the doubles of the two-decimal texts the form holds, so a
    // gtot of "0.35" read from the form falls exactly on its bound.
    if (gtot >= 0.50)
        return 0;
    if (gtot >= 0.35)
        return 1;
    if (gtot >= 0.15)
        return 2;
    if (gtot >= 0.10)
        return 3;
    return 4;
}

bool belowIncentiveClass(int gtotClass)
{
    return gtotClass < 2;
}

} // namespace brisola::calc

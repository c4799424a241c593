#pragma once

#include <QList>

// The edge cases of the arithmetic that a user can reach by typing: the window
// tests type them, the tests of the arithmetic alone hand them over as values.
struct EdgeCase {
    const char* what;
    int reservoir, percent, lockout;
    const char *dose0, *concentration0, *dose1;
    const char *rate, *actual0, *concentration1, *actual1, *without, *with;
};

inline QList<EdgeCase> TypedEdgeCases()
{
    return {
        {"percent 0: no bolus, both intervals equal", 20, 0, 4, "1", "2", "3", "0.5000", "1.0000", "6.0000", "3.0000",
         "40", "40"},
        {"lockout 0: a bolus without end", 20, 10, 0, "1", "2", "3", "0.5000", "INF", "6.0000", "INF", "40", "0"},
        {"lockout 0 and percent 0: undefined", 20, 0, 0, "1", "2", "3", "0.5000", "NAN", "6.0000", "NAN", "40", "NAN"},
        // INF × 0 is undefined: the infusion part of a dose at an infinite rate.
        {"concentration 0: the rate has no bound", 20, 10, 4, "1", "0", "3", "INF", "NAN", "0.0000", "NAN", "0", "0"},
        {"dose 0 at row 0: rate 0", 20, 10, 4, "0", "2", "3", "0.0000", "0.0000", "INF", "NAN", "INF", "INF"},
        {"a rate below 0.00005 is written as 0", 20, 10, 4, "0.0001", "10", "3", "0.0000", "0.0001", "INF", "NAN",
         "INF", "INF"},
        // Clonidine 0.2 mg/d at 1 mg/ml in 40 ml: 40 / 0.32 comes out 124.99999999999997.
        {"a whole number of days reached by rounding stays whole", 40, 10, 4, "0.2", "1", "0.1", "0.2000", "0.3200",
         "0.5000", "0.1600", "200", "125"},
    };
}

// The worked examples: rows 0 and 1 with drugs, a reservoir of 20 ml, 10 % of
// the daily dose every 4 hours.
inline const EdgeCase& WorkedExampleOne()
{
    static const EdgeCase example {"worked example one", 20, 10, 4, "1", "2", "3", "0.5000", "1.6000", "6.0000",
                                   "4.8000", "40", "25"};
    return example;
}

// The rate is used as shown, 3.3333 (15.9999, not 16); 3.75 days is 3 whole
// days, never 4.
inline const EdgeCase& WorkedExampleTwo()
{
    static const EdgeCase example {"worked example two", 20, 10, 4, "10", "3", "4", "3.3333", "15.9999", "1.2000",
                                   "6.4000", "6", "3"};
    return example;
}

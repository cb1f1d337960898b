/*
 * Shared spring and transition constants, with the mapping of a spring onto an eased animation's
 * length and bounce.
 */
#include "core/services/Motion.h"

#include <cmath>

namespace Motion {

// For example, response 0.18 gives 0.18 × 1000 × 1.4 = 252 ms.
int Spring::durationMs() const { return static_cast<int>(std::lround(response * 1000.0 * 1.4)); }

double Spring::overshoot() const
{
    // At 1.0 and above there is no bounce; quick's 0.85 gives (1 − 0.85) × 6 = 0.9.
    if (dampingFraction >= 1.0)
        return 0.0;
    // A gentle OutBack: 0.85 damping gives a visible but small bounce.
    return (1.0 - dampingFraction) * 6.0;
}

// Function-local statics: built once, on first use, thread-safe.
const Spring &quick()
{
    static const Spring spring{0.18, 0.85, 0.0};
    return spring;
}

const Spring &standard()
{
    static const Spring spring{0.22, 0.95, 0.0};
    return spring;
}

const Spring &settle()
{
    static const Spring spring{0.2, 1.0, 0.0};
    return spring;
}

const Spring &gentle()
{
    static const Spring spring{0.25, 0.9, 0.0};
    return spring;
}

const Transition &fade()
{
    // Each step is opacity from, to, then scale from, to: insertion fades in, removal fades out,
    // and the scale stays unchanged.
    static const Transition transition{{0, 1, 1, 1}, {1, 0, 1, 1}};
    return transition;
}

const Transition &fadeOutShrink()
{
    static const Transition transition{{0, 1, 1, 1}, {1, 0, 1, 0.88}};
    return transition;
}

const Transition &fadeScale()
{
    static const Transition transition{{0, 1, 0.82, 1}, {1, 0, 1, 0.82}};
    return transition;
}

} // namespace Motion

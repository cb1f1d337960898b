#pragma once

// The shared animation curves and view transitions. Every animated state change picks one
// of these constants. Springs are given by response and damping fraction; on this toolkit
// they play as short eased animations (see Motion::Spring::durationMs and overshoot).
namespace Motion {

struct Spring {
    double response;        // seconds
    double dampingFraction; // 1.0 is critically damped: no overshoot
    double blendDuration;   // seconds

    // The eased animation that stands for the spring: it lasts about as long as the
    // spring takes to settle, and overshoots only when the spring is under-damped.
    int durationMs() const;
    double overshoot() const; // amplitude for an OutBack easing; 0 for a critically damped spring
};

struct TransitionStep {
    double opacityFrom;
    double opacityTo;
    double scaleFrom;
    double scaleTo;
};

struct Transition {
    TransitionStep insertion;
    TransitionStep removal;
};

const Spring &quick();
const Spring &standard();
const Spring &settle();
const Spring &gentle();

const Transition &fade();
const Transition &fadeOutShrink();
const Transition &fadeScale();

} // namespace Motion

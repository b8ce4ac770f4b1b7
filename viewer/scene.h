// The scene of the vantrel viewer: the numbers that define the world rectangle, the
// figure, the trail and the ball, the one-time OpenGL set-up and the drawing of a frame.
//
// The figure is the closed curve x(t) = halfWidth·cos(xFrequency·t),
// y(t) = halfHeight·sin(yFrequency·t) in the plane z = 0. A frame shows a red frame
// around the world rectangle, the latest trailLength points of the curve as a black
// line strip, and a yellow ball at the newest point; each new frame then moves the
// trail's start on by timeStep, while a redraw of the window shows the last frame again.
// All arithmetic is in double precision.
#ifndef VANTREL_VIEWER_SCENE_H
#define VANTREL_VIEWER_SCENE_H

#include <cstdint>

// ---------------------------------------------------------------------------
// Scene parameters (compiled in; nothing is read from outside)
// ---------------------------------------------------------------------------

extern double halfWidth;     ///< Half width of the world rectangle and x amplitude of the figure.
extern double halfHeight;    ///< Half height of the world rectangle and y amplitude of the figure.
extern double ballRadius;    ///< Radius of the ball, in world units.
extern double frameDelay;    ///< Least duration of an animated frame, in seconds.
extern int32_t animating;    ///< Non-zero while frames are drawn continuously; the a key toggles it.
extern double xFrequency;    ///< Frequency of the x coordinate (with cos); the r key changes it.
extern double yFrequency;    ///< Frequency of the y coordinate (with sin); the r key changes it.
extern double timeStep;      ///< Parameter distance between trail points, and the advance per frame.
extern int32_t trailLength;  ///< Number of points in the trail.
extern double trailStart;    ///< Parameter of the trail's oldest point in the next frame; only display() moves it.

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

/// One-time OpenGL state: white background, point size 4, the world rectangle as projection.
void initGL();
/// Draws one frame (frame, trail, ball), advances trailStart by one step and swaps buffers.
void display();
/// Draws the frame that display() drew last once more, unchanged and without advancing (the
/// first frame, advancing, when none is drawn yet): what the window shows when the window
/// system asks for it to be redrawn (an exposure, a resize).
void repaint();

#endif

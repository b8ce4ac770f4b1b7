// A GLUT window of the test's own in which the scene's code draws, made like the
// program's: its size, double-buffered RGB, set up by initGL().
#ifndef VANTREL_TESTS_SCENE_WINDOW_H
#define VANTREL_TESTS_SCENE_WINDOW_H

#include "x11_support.h"

/// Opens the window at (x, y) on $DISPLAY, waits until it shows and runs initGL(); once per process.
void openSceneWindow(int x, int y);

/// What the window shows now.
Picture sceneWindowPicture();

/// Whether the picture's outermost rows and columns show the red frame all round: on each side
/// every pixel is red, or black or yellow where the trail or the ball covers the frame, and at
/// least three in four are red.
bool framedOnEverySide(const Picture& picture);

#endif

// A GLUT window of the test's own in which the scene's code draws, made like the
// program's: 640 x 480, double-buffered RGB, set up by initGL().
#ifndef VANTREL_TESTS_SCENE_WINDOW_H
#define VANTREL_TESTS_SCENE_WINDOW_H

#include "x11_support.h"

/// Opens the window at (x, y) on $DISPLAY, waits until it shows and runs initGL(); once per process.
void openSceneWindow(int x, int y);

/// What the window shows now.
Picture sceneWindowPicture();

#endif

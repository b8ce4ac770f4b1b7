// What the web layer needs of GLUT's browser layer beyond its C interface (an emscripten JS library).
mergeInto(LibraryManager.library, {
  // Takes GLUT's touch handler, which glutInit puts on the window on a touch screen, off the window again.
  removeGlutTouchHandler__deps: ['$GLUT'],
  removeGlutTouchHandler: function () {
    ['touchstart', 'touchmove', 'touchend'].forEach(function (type) {
      window.removeEventListener(type, GLUT.touchHandler, true);
    });
  },
});

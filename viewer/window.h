// The program's window as it opens: its title and its size. The tests and the benchmark that
// open windows like it, or look for it, take these too.
#ifndef VANTREL_VIEWER_WINDOW_H
#define VANTREL_VIEWER_WINDOW_H

inline constexpr const char* WINDOW_TITLE = "Vantrel, Ver. 1, Sept 1, 2003, Dravelin";
inline constexpr int WINDOW_WIDTH = 640;  ///< pixels, 80 to a world unit
inline constexpr int WINDOW_HEIGHT = 480;

#endif

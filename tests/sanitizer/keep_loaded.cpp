// Preloaded into the tests of the sanitizer build: dlclose() leaves every module loaded.
// Mesa loads its OpenGL driver as a module and unloads it when the display closes. LeakSanitizer
// looks for leaks only at exit, and by then it could no longer name the library behind the driver's
// allocations, so the suppressions of lsan.supp, which name libraries, would not match them.
extern "C" int dlclose(void*) { return 0; }

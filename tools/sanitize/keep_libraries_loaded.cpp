// Sanitizer builds only: libraries that SDL opens at run time (the X11 and GL
// drivers, D-Bus) stay loaded to the end, so that LeakSanitizer can still name
// them in its report and the suppressions in lsan.supp match them. Without
// this, their frames show as "<unknown module>" once SDL has closed them.
extern "C" int dlclose(void*) {
    return 0;
}

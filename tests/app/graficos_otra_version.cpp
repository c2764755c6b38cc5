// A chart library built for an older version of its interface: the same
// functions, which the program must not call with its own arguments.
#include <QtGlobal>

extern "C" {

Q_DECL_EXPORT int plova_chart_version() {
    return 1;
}
Q_DECL_EXPORT void* plova_chart_new(void*) {
    return nullptr;
}
Q_DECL_EXPORT void plova_chart_clear(void*) {}
Q_DECL_EXPORT int plova_chart_add_trace(void*, const char*, const char*) {
    return 0;
}
Q_DECL_EXPORT void plova_chart_plot(void*, int, double, double) {}
Q_DECL_EXPORT void plova_chart_span(void*, double, double) {}

} // extern "C"

// The profile window as a module of its own, which the main window loads the first time the
// scoring window asks for a profile (ui/main/profilehandover.h): Qt PrintSupport, libzip and
// what libzip brings (libcrypto, libbz2) stay out of the program's start. The window, the
// report and the .docx writer live here; the kit the window takes from the program that loads
// it.
#include "ui/profile/profilewindow.h"

extern "C" Q_DECL_EXPORT hov::ProfileWindowEntry hovProfileWindow() {
    return hov::linkedProfileWindow();
}

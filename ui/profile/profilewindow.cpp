#include "ui/profile/profilewindow.h"

#include "ui/profile/frmnemudar.h"

namespace hov {

namespace {

QWidget* makeProfileWindow(const AppFolder& folder, QWidget* owner, const std::function<void()>& closed) {
    auto* window = new FrmNemudar(folder, owner);
    QObject::connect(window, &FrmNemudar::closed, owner, closed);
    return window;
}

bool handOverToProfileWindow(QWidget* window, const ProfileHandOver& input) {
    return static_cast<FrmNemudar*>(window)->handOver(input);
}

} // namespace

ProfileWindowEntry linkedProfileWindow() {
    return {&makeProfileWindow, &handOverToProfileWindow};
}

} // namespace hov

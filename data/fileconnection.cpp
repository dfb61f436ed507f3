#include "data/fileconnection.h"

#include <QAtomicInteger>

namespace hov {

QString nextConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("hov-file-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace hov

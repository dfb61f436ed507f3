#pragma once

#include "data/appfolder.h"
#include "data/databasefile.h"
#include "scoring/interpretation.h"
#include "scoring/tscores.h"

#include <QList>

namespace hov {

// dab.adz, the norms file: the norm table tp and the paragraph table Taf. Read only; every
// call reads the file. A read that fails says why (Result::failure()), so "could not read"
// is never taken for "no rows".
class NormsDb {
public:
    explicit NormsDb(const AppFolder& folder);

    bool isOpen() const { return file_.isOpen(); }
    const QString& path() const { return file_.path(); }

    // Every row of tp in table order (the first row of a repeated Score wins the look-up).
    Result<QList<NormRow>> normRows();
    // Every row of Taf in table order.
    Result<QList<ParagraphRow>> paragraphRows();

private:
    DatabaseFile file_;
};

} // namespace hov

#pragma once

#include "data/appfolder.h"

namespace hov {

// At start, when the operator chose so in the settings: the operator's password before the
// main window. True when the program may go on: no password, not asked at start, or the
// right one typed. A password file that cannot be read stops the start (the operator is
// told which file and why); so does the question cancelled. Three wrong passwords in a
// row make every further try wait 30 seconds.
bool admitOperator(const AppFolder& folder);

} // namespace hov

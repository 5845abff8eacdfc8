// The fixed-pitch font of the terminal and of the debug panes. A family counts only when it is
// installed and the face Qt resolves for it is fixed-pitch: on a machine with many fonts the
// system's "fixed" font may well resolve to a face that is not, and a terminal in a proportional
// font garbles every table a script draws.
#pragma once

#include <QFont>
#include <QStringList>

namespace zoq {

// The first installed fixed-pitch family of `preferred`, then of the common monospace families,
// then of every installed family; the TypeWriter-hinted system font when none is fixed-pitch.
QFont fixedPitchFont(const QStringList& preferred, qreal pointSize);

// The families tried after the preferred ones, in this order.
const QStringList& commonMonospaceFamilies();

}  // namespace zoq

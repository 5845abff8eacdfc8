/*
 * Runs up to three lists of family names through one test, firstFixed, and takes the first face
 * that passes. The installed families are read once per call, and that same list filters each
 * attempt. The system font returned at the very end is the one result that does not go through the
 * test.
 */
#include "terminal/qt/FontChoice.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <optional>

namespace zoq {

namespace {

// The hints steer Qt when it has to substitute a face; they do not guarantee one. pointSize must
// be above zero, as Qt requires of setPointSizeF.
QFont candidate(const QString& family, qreal pointSize) {
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(pointSize);
    return font;
}

// Qt falls back to another face for a family that is not installed, so a name alone proves
// nothing: the family must be there and the face it resolves to must be fixed-pitch.
std::optional<QFont> firstFixed(const QStringList& families, const QStringList& installed,
                                qreal pointSize) {
    for (const QString& family : families) {
        if (!installed.contains(family, Qt::CaseInsensitive)) continue;
        QFont font = candidate(family, pointSize);
        // QFontInfo describes the face Qt matched. Asking the QFont itself would only give back
        // the true that candidate() set.
        if (QFontInfo(font).fixedPitch()) return font;
    }
    return std::nullopt;
}

QStringList listedAsFixed(const QStringList& installed) {
    QStringList fixed;
    for (const QString& family : installed)
        if (QFontDatabase::isFixedPitch(family)) fixed.append(family);
    return fixed;
}

}  // namespace

const QStringList& commonMonospaceFamilies() {
    static const QStringList families = {
        QStringLiteral("DejaVu Sans Mono"),
        QStringLiteral("Liberation Mono"),
        QStringLiteral("Noto Mono"),
        QStringLiteral("Ubuntu Mono"),
        QStringLiteral("Cousine"),
        QStringLiteral("Source Code Pro"),
        QStringLiteral("Hack"),
        QStringLiteral("Fira Mono"),
        QStringLiteral("Droid Sans Mono"),
        QStringLiteral("Inconsolata"),
        QStringLiteral("Courier New"),
        QStringLiteral("FreeMono"),
        QStringLiteral("Nimbus Mono PS"),
        QStringLiteral("Courier"),
    };
    return families;
}

QFont fixedPitchFont(const QStringList& preferred, qreal pointSize) {
    const QStringList installed = QFontDatabase::families();
    if (auto font = firstFixed(preferred, installed, pointSize)) return *font;
    if (auto font = firstFixed(commonMonospaceFamilies(), installed, pointSize)) return *font;
    // Reached only when both named lists fail, since it queries the database for each installed
    // family. The families it reports as fixed are still tested on their resolved face.
    if (auto font = firstFixed(listedAsFixed(installed), installed, pointSize)) return *font;
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fallback.setStyleHint(QFont::TypeWriter);
    fallback.setFixedPitch(true);
    fallback.setPointSizeF(pointSize);
    return fallback;
}

}  // namespace zoq

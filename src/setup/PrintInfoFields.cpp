/*
 * Converts between a stored print-info record and the text and choice values the layout editor's
 * fields show, and reads a stock's default record from the database. fieldsFromRecord turns
 * numbers into text and out-of-range option codes into -1. applyFields goes the other way: it
 * parses each text and keeps the slot's own value where a text or choice is not usable. The
 * exceptions are the font size, which falls back to the program's size, and the border width,
 * which falls back to 1.
 */
#include "setup/PrintInfoFields.h"

#include "core/ResultSet.h"
#include "printing/LoadLabels.h"
#include "setup/CompanySetup.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace setup {
namespace {

QString numberText(double value)
{
    // Up to 15 significant digits in 'g' form, so 0.5 shows "0.5" and 1.25 shows "1.25", with no
    // trailing zeros.
    return QString::number(value, 'g', 15);
}

int choiceOf(qint16 value, int options)
{
    // A code outside the option group maps to -1, meaning no button is chosen: choiceOf(3, 3)
    // gives -1, while choiceOf(2, 3) gives 2.
    return value >= 0 && value < options ? value : -1;
}

template <typename T> void setIfChosen(int choice, T& field)
{
    if (choice >= 0)
        field = T(choice);
}

void setIfInches(const QString& text, double& field)
{
    if (const std::optional<double> value = inchesText(text))
        field = *value;
}

std::optional<double> fontSizeText(const QString& text)
{
    const std::optional<double> value = numericText(text);
    // A size outside the printable point range is treated like text that is not a number, so
    // applyFields uses programFontSize.
    if (!value || *value < printing::minFontPoints || *value > printing::maxFontPoints)
        return std::nullopt;
    return value;
}

// A whole pen width, rounded as the program always has (half to even).
std::optional<qint16> borderWidthText(const QString& text)
{
    const std::optional<double> value = numericText(text);
    if (!value)
        return std::nullopt;
    const double whole = std::nearbyint(*value);
    // A rounded width below 0 or above qint16's maximum is rejected, so "-1" falls back to width
    // 1.
    if (whole < 0 || whole > 32767)
        return std::nullopt;
    return qint16(whole);
}

} // namespace

PrintInfoFields fieldsFromRecord(const core::PrintInfoRecord& r, CapsShown caps)
{
    PrintInfoFields f;
    f.type = choiceOf(r.type, 3);
    f.font = r.font;
    f.fontsize = numberText(r.fontsize);
    f.underline = r.underline != 0;
    f.bold = r.bold != 0;
    f.border = r.border != 0;
    f.borderwidth = QString::number(r.borderwidth);
    f.alignment = choiceOf(r.alignment, 4);
    if (caps == CapsShown::OwnIndexOnly)
        f.caps = choiceOf(r.caps, 3);
    else
        f.caps = r.caps == 1 || r.caps == 2 ? r.caps : 0;
    f.xl = numberText(r.xl);
    f.xr = numberText(r.xr);
    f.yt = numberText(r.yt);
    f.yb = numberText(r.yb);
    return f;
}

void applyFields(const PrintInfoFields& f, core::PrintInfoRecord& slot, double programFontSize)
{
    setIfChosen(f.type, slot.type);
    slot.font = f.font.trimmed();
    slot.fontsize = fontSizeText(f.fontsize).value_or(programFontSize);
    slot.underline = f.underline ? 1 : 0;
    slot.bold = f.bold ? 1 : 0;
    if (f.border) {
        slot.border = 1;
        // An unusable width becomes 1. When the border is off, the stored width is left as it was.
        slot.borderwidth = borderWidthText(f.borderwidth).value_or(1);
    } else {
        slot.border = 0;
    }
    setIfChosen(f.alignment, slot.alignment);
    setIfChosen(f.caps, slot.caps);
    setIfInches(f.xl, slot.xl);
    setIfInches(f.xr, slot.xr);
    setIfInches(f.yt, slot.yt);
    setIfInches(f.yb, slot.yb);
}

std::optional<core::PrintInfoRecord> defaultRecord(core::Database& db, qint16 labelId, int seq)
{
    core::ResultSet row(db);
    // Both keys are bound as parameters; an empty result means the stock has no default for that
    // element.
    row.open(u"SELECT * FROM DefPrintInfo WHERE LabelID = ? AND seq = ?"_s, {labelId, seq});
    if (row.eof())
        return std::nullopt;
    return printing::readPrintInfoRecord(row);
}

} // namespace setup

#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

// One report of RecipientForms<FormYear>.xml as items placed in twips: the printed copy (or two or
// three copies sharing a page) of a form, drawn from the form catalogue and the panel table so that
// a box caption has one source. RecipientFormsFile writes it as a definition.
//
// Field names are those the printed-form fix-ups look up. The first copy on a page carries the
// payer and recipient blocks an envelope layout moves; a second or third copy's fields end in "_2"
// or "_3". Fields the fix-ups compose or mark:
// - "Mark_<key>_<code>": a check box, "X" when the bound value equals the code;
// - "Year_<key>": a year-only date, printed as its year;
// - "CompanyCSZ...", "RecipientCSZ...", "CompanyContactInfo...": composed from hidden helper fields;
// - "CorrectedMark...": bound to CorrectedReturn, "CORRECTED" on a correction.
struct CopyItem
{
    enum class Kind
    {
        Label,
        Field,
        Picture,
        Box,
        Line,
    };
    Kind kind = Kind::Label;
    QString name;
    QString bind; // Field, Picture: the query column; empty for a value the fix-ups fill
    QString text; // Label: the text; Field: the default value
    QString format; // "#,###.##" for amounts
    QRect rect; // twips within the detail section; a Line runs from topLeft to bottomRight
    double fontSize = 8;
    bool bold = false;
    bool wrap = false;
    char align = 'l'; // 'l', 'r', 'c'
    bool visible = true;
    int lineWidth = 10;
};

struct CopyReport
{
    QString name; // "2012_1099MISC_CopyB"
    int margin = 360; // all four sides
    int pageWidth = 12240; // Letter
    int pageHeight = 15840;
    std::vector<CopyItem> items;
    // A second page that follows each recipient's first (the rest of the instructions for the
    // recipient); empty for a copy of one page.
    std::vector<CopyItem> nextPage;

    int sectionWidth() const { return pageWidth - 2 * margin; }
    int sectionHeight() const { return pageHeight - 2 * margin; }
    const CopyItem* item(const QString& itemName) const;
};

namespace CopyLayout {

// A box that prints one city line from several stored fields, "City, ST ZIP" (a province in the
// place of the state): the city's field shows the line, the others ride hidden as "CityPart_" and
// their key.
struct CityBox
{
    std::string_view formId;
    std::string_view city, state, province, zip;
};
inline constexpr CityBox kCityBoxes[] = {
    {"1042S", "NQIFlowThroughPTPCity", "NQIFlowThroughPTPStateCode", "NQIFlowThroughPTPProvCode",
        "NQIFlowThroughPTPZipCode"},
    {"1099LTC", "CityOfInsured", "StateOfInsured", {}, "ZipCodeOfInsured"},
};

// The report that prints a copy caption of a form for a form year, named as the copy tables name
// it; nullopt-like empty name for a FormID outside the catalogue.
CopyReport Build(const QString& sFormYear, const QString& sFormID, const QString& sCaption);

// The query column a form's body field is bound to: its key, or "F." and the key where another
// table of the joined rows has a column of that name.
QString DetailBind(const QString& sKey);

// A box caption as the copy of a form year prints it: the panel's "20XX" placeholders become
// years (the form year, or the year before or after where the box speaks of one).
QString BoxCaption(const QString& sFormYear, const QString& sKey, const QString& sCaption);

// Lines a text takes in a width of twips at a font size (points), wrapped at blanks.
int TextLines(const QString& text, int width, double fontSize, bool bold = false);

} // namespace CopyLayout

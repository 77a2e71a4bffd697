#pragma once

#include <QList>
#include <QRect>
#include <QString>

struct CopyReport;

// The instructions for the recipient that print with some copies (the 1042-S and 1099-B
// instruction pages, the 1099-R Copy B with its instructions): what each box of the form means and
// what its codes stand for. Their words live in the program's resources, one text file per form
// (resources/instructions/<FormID>.txt), so that they can be read against the form box by box.
namespace RecipientInstructions {

struct Block
{
    enum class Kind
    {
        Heading,
        Subheading,
        Paragraph,
        Entry, // a term (a box, a code) in bold with its explanation beside it
    };
    Kind kind = Kind::Paragraph;
    QString term;
    QString text;
};

// The blocks of a form's instructions for a form year, in order ("{year}" and "{prior}" in the
// text become that year and the one before); empty for a form that has none.
QList<Block> Blocks(const QString& sFormID, const QString& sFormYear);

// Sets a form's instructions into the report: two columns from `top` to the foot of the first page,
// then two columns of the page that follows each recipient's first (CopyReport::nextPage). Whole
// blocks only; false when the text does not fit in that room (nothing is left out silently: the
// rest then runs past the second page's foot).
bool Place(CopyReport& report, const QString& sFormID, const QString& sFormYear, int top);

} // namespace RecipientInstructions

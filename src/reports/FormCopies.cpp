#include "reports/FormCopies.h"

#include "reports/PrintCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace FormCopies {

QString RecipientReportName(const QString& formYear, const QString& formID, bool gamblingMode)
{
    const QString id = formID.trimmed().toUpper();
    const int y = PrintCopies::YearNumber(formYear);
    QString code = QStringLiteral("B");
    if (id == u"W2G" || gamblingMode)
        code = QStringLiteral("BC");
    else if (id == u"1099R" && y > 2009 && y <= 2010)
        code = QStringLiteral("BC2");
    else if (id == u"1099R")
        code = QStringLiteral("BAndInstr");
    else if (id == u"1042S")
        code = QStringLiteral("C");
    return formYear + u'_' + formID + QStringLiteral("_Copy") + code;
}

DefinitionFile FindDefinitionFile(const QString& dataFolder, const QString& formYear)
{
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("ReportDefs"));
    if (!QFileInfo(folder).isDir())
        return {{}, QStringLiteral("Missing report definition folder. Please reinstall Tarnwick or contact support!")};
    const QString path = QDir(folder).filePath(QStringLiteral("RecipientForms") + formYear + QStringLiteral(".xml"));
    // The year names a file inside the folder, never another place.
    static const QRegularExpression plainYear(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]*")));
    if (!plainYear.match(formYear).hasMatch() || !QFileInfo(path).isFile())
        return {{},
            QStringLiteral("Missing '") + path
                + QStringLiteral("', report definition file. Please reinstall Tarnwick or contact support!")};
    return {path, {}};
}

} // namespace FormCopies

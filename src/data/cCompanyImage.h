#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

class RowReader;

// A company's logo: one CompanyLogo row. The object holds a picture exactly when LogoImage has a
// value; the company write stores it, or clears the stored one when it has none.
class cCompanyImage : public cRecord
{
public:
    QString CompanyID;
    std::optional<QByteArray> LogoImage;
    QString HasImage;
    QString WhoStamp;
    QString DateStamp;

    // Empty unless the CompanyID differs in newCI (a rename of the logo row).
    SqlStatement Update(const cCompanyImage& newCI) const;
    // The logo row with its picture when it has one.
    SqlStatement Insert() const;
    SqlStatement Delete() const;
    SqlStatement Exists() const;
    // The row, its picture included.
    void Read(const RowReader& row);
    // Writes this object's picture into its row, or NULL when it holds none.
    SqlStatement WriteImage() const;
    SqlStatement DeleteImage() const;

    bool LoadImageFromFile(const QString& path);
    // CompanyID, LogoImage (the picture in Base64 lines) and the stamps, run together.
    QString GetXML() const;
    // A copy with key and stamps but no picture.
    cCompanyImage Clone() const;
};

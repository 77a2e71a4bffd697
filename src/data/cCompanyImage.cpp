/*
 * Builds the statements for a CompanyLogo row and moves the picture between file, object and row.
 * A rename and a change of picture are separate statements: Update deals with the key and stamps
 * alone, and WriteImage or DeleteImage sets the picture column.
 */
#include "data/cCompanyImage.h"

#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

#include <QFile>

namespace {
const QString kTable = QStringLiteral("CompanyLogo");

RowKey KeyOf(const QString& companyID)
{
    return RowKey(kTable).Where(QStringLiteral("CompanyID"), companyID);
}
} // namespace

SqlStatement cCompanyImage::Update(const cCompanyImage& newCI) const
{
    return UpdateBuilder(kTable)
        .Exact(QStringLiteral("CompanyID"), CompanyID, newCI.CompanyID)
        .Where(KeyOf(CompanyID))
        .Build(newCI.WhoStamp, newCI.DateStamp);
}

void cCompanyImage::Read(const RowReader& row)
{
    CompanyID = row.Text(QStringLiteral("CompanyID"));
    LogoImage = row.Bytes(QStringLiteral("LogoImage"));
    row.Stamps(*this);
}

SqlStatement cCompanyImage::Insert() const
{
    InsertBuilder b(kTable);
    b.Always(QStringLiteral("CompanyID"), CompanyID);
    // Without a picture the column is left out of the statement altogether.
    if (LogoImage)
        b.Always(QStringLiteral("LogoImage"), *LogoImage);
    return b.Stamps(WhoStamp, DateStamp).Build();
}

SqlStatement cCompanyImage::Delete() const
{
    return KeyOf(CompanyID).Delete();
}

SqlStatement cCompanyImage::Exists() const
{
    return KeyOf(CompanyID).Exists();
}

SqlStatement cCompanyImage::WriteImage() const
{
    // The null variant still carries the byte array type, so the value is bound as a NULL of that
    // type and not as an untyped one.
    return KeyOf(CompanyID).SetColumn(
        QStringLiteral("LogoImage"), LogoImage ? QVariant(*LogoImage) : QVariant(QMetaType::fromType<QByteArray>()));
}

SqlStatement cCompanyImage::DeleteImage() const
{
    return KeyOf(CompanyID).SetColumn(QStringLiteral("LogoImage"), QVariant(QMetaType::fromType<QByteArray>()));
}

bool cCompanyImage::LoadImageFromFile(const QString& path)
{
    // Dropped before the path is checked, so a failed load leaves no old picture behind; a
    // WriteImage after it would then store NULL. Success depends on opening the file alone: a file
    // of zero bytes gives a picture that is set but empty.
    LogoImage.reset();
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    LogoImage = f.readAll();
    return true;
}

cCompanyImage cCompanyImage::Clone() const
{
    cCompanyImage copy = *this;
    copy.LogoImage.reset();
    return copy;
}

QString cCompanyImage::GetXML() const
{
    // The LogoImage element is present even without a picture, and is then empty.
    return XmlLines(QString())
        .Add(QStringLiteral("CompanyID"), CompanyID)
        .AddBase64(QStringLiteral("LogoImage"), LogoImage)
        .Stamps(WhoStamp, DateStamp)
        .Text();
}

#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

class RowReader;

// A recipient's POSTNET barcode picture (PNG): one RecipientBarcode row under the recipient's key.
// The object holds a picture exactly when Image has a value.
class cRecipientBarcode : public cRecord
{
public:
    QString CompanyID;
    QString FormID;
    QString BatchID;
    int Seq = 0;
    std::optional<QByteArray> Image;
    QString WhoStamp;
    QString DateStamp;

    // Empty unless a key column differs in newRCB.
    SqlStatement Update(const cRecipientBarcode& newRCB) const;
    // The row with its picture when it has one.
    SqlStatement Insert() const;
    SqlStatement Delete() const;
    SqlStatement Exists() const;
    // The row, its picture included.
    void Read(const RowReader& row);
    // Writes this object's picture into the row of its key.
    SqlStatement WriteImage() const;

    bool LoadImageFromFile(const QString& path);
    void CreateBlankStream() { Image = QByteArray(); }
    // The key, Image (the picture in Base64 lines) and the stamps, run together.
    QString GetXML() const;
    // Key and stamps; no picture.
    cRecipientBarcode Clone() const;

    // The barcode record of a recipient as every writer of recipients makes it: the recipient's
    // key, the given writer and time, and the POSTNET picture of its ZIP code and delivery point
    // (picture, when the caller has one drawn already for the same data, else drawn now).
    // nullopt, after the message "Unable to find barcode file. Please try again", when the
    // picture cannot be made.
    static std::optional<cRecipientBarcode> CreateRecipientBarcode(const QString& companyID, const QString& formID,
        const QString& batchID, int seq, const QString& zipCode, const QString& address1, const QString& whoStamp,
        const QString& dateStamp, std::optional<QByteArray> picture = std::nullopt);

    // The barcode data for a ZIP code: the ZIP itself for 5 or 9 digits, with the address's
    // delivery point added to a 9-digit ZIP; "99999999999" for anything else.
    static QString BarcodeData(const QString& zipCode, const QString& address1);
    // The two-digit delivery point of an address (the last two digits of its first run of digits,
    // blanks ignored), or the empty text when it holds no digit.
    static QString GetDeliveryPoint(const QString& address);
    // A PNG of the POSTNET bars of the data; nullopt when the bars cannot be made.
    static std::optional<QByteArray> RenderPostnet(const QString& data, QString* error = nullptr);
};

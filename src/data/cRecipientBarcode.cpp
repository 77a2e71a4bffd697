#include "data/cRecipientBarcode.h"

#include "app/Prompter.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

#include <QFile>
#include <QtEndian>

#include <zint.h>
#include <zlib.h>

#include <memory>

namespace {
const QString kTable = QStringLiteral("RecipientBarcode");

void AppendPngChunk(QByteArray& png, const char (&type)[5], QByteArrayView data)
{
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    png.append(length, 4);
    const qsizetype typeAt = png.size();
    png.append(type, 4);
    png.append(data);
    uLong crc = crc32(0L, nullptr, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(png.constData() + typeAt), uInt(4 + data.size()));
    char check[4];
    qToBigEndian<quint32>(quint32(crc), check);
    png.append(check, 4);
}

// A one-bit greyscale PNG of rows of packed pixels (most significant bit first, 1 = white). The
// pictures are small and their rows repeat, so a small deflate window does as well as the default
// one and spares setting up its tables for every recipient of an import.
std::optional<QByteArray> OneBitPng(const QByteArray& rows, int width, int height)
{
    const qsizetype stride = (width + 7) / 8;
    QByteArray filtered;
    filtered.reserve((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        filtered.append('\0'); // no filter
        filtered.append(rows.constData() + y * stride, stride);
    }
    z_stream z {};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 9, 1, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    QByteArray deflated(qsizetype(deflateBound(&z, uLong(filtered.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(filtered.data());
    z.avail_in = uInt(filtered.size());
    z.next_out = reinterpret_cast<Bytef*>(deflated.data());
    z.avail_out = uInt(deflated.size());
    const int finished = deflate(&z, Z_FINISH);
    deflated.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (finished != Z_STREAM_END)
        return std::nullopt;

    char header[13];
    qToBigEndian<quint32>(quint32(width), header);
    qToBigEndian<quint32>(quint32(height), header + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // greyscale
    header[10] = header[11] = header[12] = 0; // deflate, adaptive filtering, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendPngChunk(png, "IHDR", QByteArrayView(header, 13));
    AppendPngChunk(png, "IDAT", deflated);
    AppendPngChunk(png, "IEND", QByteArrayView());
    return png;
}

RowKey KeyOf(const cRecipientBarcode& b)
{
    return RowKey::Recipient(kTable, b.CompanyID, b.FormID, b.BatchID, b.Seq);
}
} // namespace

SqlStatement cRecipientBarcode::Update(const cRecipientBarcode& newRCB) const
{
    return UpdateBuilder(kTable)
        .RecipientKey(*this, newRCB)
        .Where(KeyOf(*this))
        .Build(newRCB.WhoStamp, newRCB.DateStamp);
}

SqlStatement cRecipientBarcode::Insert() const
{
    InsertBuilder b(kTable);
    b.RecipientKey(*this);
    if (Image)
        b.Always(QStringLiteral("Image"), *Image);
    return b.Stamps(WhoStamp, DateStamp).Build();
}

void cRecipientBarcode::Read(const RowReader& row)
{
    row.RecipientKey(*this);
    Image = row.Bytes(QStringLiteral("Image"));
    WhoStamp = row.Text(QStringLiteral("WhoStamp"));
    DateStamp = row.Text(QStringLiteral("DateStamp"));
}

SqlStatement cRecipientBarcode::Delete() const
{
    return KeyOf(*this).Delete();
}

SqlStatement cRecipientBarcode::Exists() const
{
    return KeyOf(*this).Exists();
}

SqlStatement cRecipientBarcode::WriteImage() const
{
    return KeyOf(*this).SetColumn(QStringLiteral("Image"),
                                  Image ? QVariant(*Image) : QVariant(QMetaType::fromType<QByteArray>()));
}

bool cRecipientBarcode::LoadImageFromFile(const QString& path)
{
    Image.reset();
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Image = f.readAll();
    return true;
}

cRecipientBarcode cRecipientBarcode::Clone() const
{
    cRecipientBarcode copy = *this;
    copy.Image.reset();
    return copy;
}

QString cRecipientBarcode::GetDeliveryPoint(const QString& address)
{
    QString compact = address;
    compact.remove(u' ');
    qsizetype start = 0;
    while (start < compact.size() && !(compact[start] >= u'0' && compact[start] <= u'9'))
        ++start;
    if (start == compact.size())
        return {};
    qsizetype end = start;
    while (end < compact.size() && compact[end] >= u'0' && compact[end] <= u'9')
        ++end;
    const QString run = compact.mid(start, end - start);
    return run.size() == 1 ? u'0' + run : run.right(2);
}

QString cRecipientBarcode::BarcodeData(const QString& zipCode, const QString& address1)
{
    QString data = zipCode;
    if (data.size() == 9)
        data += GetDeliveryPoint(address1);
    const bool digits = std::all_of(data.cbegin(), data.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits || (data.size() != 11 && data.size() != 5 && data.size() != 9))
        data = QStringLiteral("99999999999");
    return data;
}

std::optional<QByteArray> cRecipientBarcode::RenderPostnet(const QString& data, QString* error)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        if (error)
            *error = QStringLiteral("Unable to create the barcode.");
        return std::nullopt;
    }
    symbol->symbology = BARCODE_POSTNET;
    symbol->scale = 1.0f;
    const QByteArray ascii = data.toLatin1();
    if (ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(ascii.constData()),
                                   int(ascii.size()), 0)
        >= ZINT_ERROR) {
        if (error)
            *error = QString::fromLatin1(symbol->errtxt);
        return std::nullopt;
    }
    // zint hands over 24-bit RGB rows without padding, dark bars on white. Bars and gaps are pure
    // black and white: a one-bit picture is a fraction of the bytes to compress and to store,
    // which counts when an import draws one for every recipient.
    const int width = symbol->bitmap_width;
    const int height = symbol->bitmap_height;
    const qsizetype stride = (width + 7) / 8;
    QByteArray rows(stride * height, '\xff');
    for (int y = 0; y < height; ++y) {
        const unsigned char* pixel = symbol->bitmap + size_t(y) * size_t(width) * 3;
        char* bits = rows.data() + y * stride;
        for (int x = 0; x < width; ++x, pixel += 3)
            if (pixel[0] < 128)
                bits[x >> 3] = char(uchar(bits[x >> 3]) & ~(0x80 >> (x & 7)));
    }
    std::optional<QByteArray> png = OneBitPng(rows, width, height);
    if (!png && error)
        *error = QStringLiteral("Unable to write the barcode picture.");
    return png;
}

std::optional<cRecipientBarcode> cRecipientBarcode::CreateRecipientBarcode(const QString& companyID,
                                                                           const QString& formID,
                                                                           const QString& batchID, int seq,
                                                                           const QString& zipCode,
                                                                           const QString& address1,
                                                                           const QString& whoStamp,
                                                                           const QString& dateStamp)
{
    cRecipientBarcode b;
    b.CompanyID = companyID;
    b.FormID = formID;
    b.BatchID = batchID;
    b.Seq = seq;
    b.WhoStamp = whoStamp;
    b.DateStamp = dateStamp;
    b.Image = RenderPostnet(BarcodeData(zipCode, address1));
    if (!b.Image) {
        Prompter::current().warning(QString(), QStringLiteral("Unable to find barcode file. Please try again"));
        return std::nullopt;
    }
    return b;
}

QString cRecipientBarcode::GetXML() const
{
    return XmlLines(QString())
        .Add(QStringLiteral("CompanyID"), CompanyID)
        .Add(QStringLiteral("FormID"), FormID)
        .Add(QStringLiteral("BatchID"), BatchID)
        .Add(QStringLiteral("Seq"), QString::number(Seq))
        .AddBase64(QStringLiteral("Image"), Image)
        .Stamps(WhoStamp, DateStamp)
        .Text();
}

#include "data/cRecipientBarcode.h"

#include "app/Prompter.h"
#include "data/InsertBuilder.h"
#include "data/RecipientKey.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <memory>
#include <utility>
#include <zint.h>
#include <zlib.h>

namespace {
const QString kTable = QStringLiteral("RecipientBarcode");

// A PNG chunk is its length, its type, its data and a check over type and data. The chunk opened
// at `at` gets its length and check once its data has been appended.
qsizetype OpenPngChunk(QByteArray& png, const char (&type)[5])
{
    const qsizetype at = png.size();
    png.append(4, '\0');
    png.append(type, 4);
    return at;
}

void ClosePngChunk(QByteArray& png, qsizetype at)
{
    const qsizetype length = png.size() - at - 8;
    qToBigEndian<quint32>(quint32(length), png.data() + at);
    const uLong crc
        = crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(png.constData() + at + 4), uInt(4 + length));
    char check[4];
    qToBigEndian<quint32>(quint32(crc), check);
    png.append(check, 4);
}

// The compressor of this thread's pictures. The pictures are small and their rows repeat, so a
// small deflate window does as well as the default one; one stream reset between pictures spares
// setting up and freeing its tables for every recipient of an import. A reset stream writes the
// same bytes as a fresh one.
class PictureDeflater
{
public:
    PictureDeflater()
    {
        ready_ = deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 9, 1, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~PictureDeflater()
    {
        if (ready_)
            deflateEnd(&z_);
    }
    PictureDeflater(const PictureDeflater&) = delete;
    PictureDeflater& operator=(const PictureDeflater&) = delete;

    // Appends the deflated input to out; false when the stream could not finish.
    bool Deflate(QByteArrayView in, QByteArray& out)
    {
        if (!ready_ || deflateReset(&z_) != Z_OK)
            return false;
        const qsizetype at = out.size();
        out.resize(at + qsizetype(deflateBound(&z_, uLong(in.size()))));
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = uInt(in.size());
        z_.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z_.avail_out = uInt(out.size() - at);
        const int finished = deflate(&z_, Z_FINISH);
        out.resize(at + qsizetype(z_.total_out));
        return finished == Z_STREAM_END;
    }

private:
    z_stream z_ {};
    bool ready_ = false;
};

// A one-bit greyscale PNG of scan lines that each begin with their filter byte (0: none) followed
// by packed pixels (most significant bit first, 1 = white).
std::optional<QByteArray> OneBitPng(QByteArrayView lines, int width, int height)
{
    thread_local PictureDeflater deflater;
    QByteArray png;
    png.reserve(lines.size() + 128); // the lines hardly shrink; signature and chunk framing
    png.append("\x89PNG\r\n\x1a\n", 8);
    qsizetype chunk = OpenPngChunk(png, "IHDR");
    char header[13];
    qToBigEndian<quint32>(quint32(width), header);
    qToBigEndian<quint32>(quint32(height), header + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // greyscale
    header[10] = header[11] = header[12] = 0; // deflate, adaptive filtering, no interlace
    png.append(header, 13);
    ClosePngChunk(png, chunk);
    chunk = OpenPngChunk(png, "IDAT");
    if (!deflater.Deflate(lines, png))
        return std::nullopt;
    ClosePngChunk(png, chunk);
    ClosePngChunk(png, OpenPngChunk(png, "IEND"));
    return png;
}

// The scan lines of the POSTNET bars of a run of digits, as zint draws them at scale 1 (the pictures
// already stored were made that way): a full bar at each end, five bars per digit and per check
// digit (the digit that brings the sum of all digits to a multiple of ten), each bar 2 pixels wide
// with 2-pixel gaps, full bars 24 pixels tall and half bars the lower 12. nullopt when the data is
// not 1 to 38 digits.
constexpr int kMaxPostnetDigits = 38;
constexpr int kBarsHeight = 24;
constexpr int kHalfBarHeight = 12;

struct PostnetLines
{
    QByteArray lines; // filter byte and packed pixels per line
    int width = 0;
};

std::optional<PostnetLines> DrawPostnet(QStringView data)
{
    // Which of a digit's five bars are full bars, first bar in the highest bit.
    static constexpr quint8 kFullBars[10]
        = {0b11000, 0b00011, 0b00101, 0b00110, 0b01001, 0b01010, 0b01100, 0b10001, 0b10010, 0b10100};
    if (data.isEmpty() || data.size() > kMaxPostnetDigits)
        return std::nullopt;
    int sum = 0;
    for (const QChar c : data) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        sum += c.unicode() - u'0';
    }
    const int bars = 5 * int(data.size() + 1) + 2;
    PostnetLines out;
    out.width = 4 * bars - 2;
    const qsizetype stride = (out.width + 7) / 8;
    const qsizetype lineSize = stride + 1; // the filter byte (0: none) and the pixels
    out.lines = QByteArray(lineSize * kBarsHeight, '\xff');
    // The two lines the picture is made of: full bars alone above, every bar below.
    char* const top = out.lines.data();
    char* const foot = top + lineSize * (kBarsHeight - kHalfBarHeight);
    top[0] = foot[0] = 0;
    auto bar = [](char* line, int place) {
        // Bars start at every fourth pixel, so a bar's two pixels never straddle a byte.
        const int x = 4 * place;
        line[1 + (x >> 3)] = char(uchar(line[1 + (x >> 3)]) & ~(0xc0 >> (x & 7)));
    };
    int place = 0;
    auto digitBars = [&](int digit) {
        for (int i = 4; i >= 0; --i, ++place) {
            if ((kFullBars[digit] >> i) & 1)
                bar(top, place);
            bar(foot, place);
        }
    };
    bar(top, place);
    bar(foot, place++);
    for (const QChar c : data)
        digitBars(c.unicode() - u'0');
    digitBars((10 - sum % 10) % 10);
    bar(top, place);
    bar(foot, place);
    for (int y = 1; y < kBarsHeight; ++y)
        if (y != kBarsHeight - kHalfBarHeight)
            std::memcpy(top + y * lineSize, y < kBarsHeight - kHalfBarHeight ? top : foot, size_t(lineSize));
    return out;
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
    row.Stamps(*this);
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
    return KeyOf(*this).SetColumn(
        QStringLiteral("Image"), Image ? QVariant(*Image) : QVariant(QMetaType::fromType<QByteArray>()));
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
    // Every recipient written draws one of these, so the bars are laid straight into one-bit lines.
    // zint is asked only about data that cannot be drawn, for its account of why.
    if (const std::optional<PostnetLines> drawn = DrawPostnet(data)) {
        std::optional<QByteArray> png = OneBitPng(drawn->lines, drawn->width, kBarsHeight);
        if (!png && error)
            *error = QStringLiteral("Unable to write the barcode picture.");
        return png;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        if (error)
            *error = QStringLiteral("Unable to create the barcode.");
        return std::nullopt;
    }
    symbol->symbology = BARCODE_POSTNET;
    const QByteArray ascii = data.toLatin1();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(ascii.constData()), int(ascii.size()))
        >= ZINT_ERROR) {
        if (error)
            *error = QString::fromLatin1(symbol->errtxt);
        return std::nullopt;
    }
    if (error)
        *error = QStringLiteral("Unable to draw the barcode.");
    return std::nullopt;
}

std::optional<cRecipientBarcode> cRecipientBarcode::CreateRecipientBarcode(const QString& companyID,
    const QString& formID, const QString& batchID, int seq, const QString& zipCode, const QString& address1,
    const QString& whoStamp, const QString& dateStamp, std::optional<QByteArray> picture)
{
    cRecipientBarcode b;
    RecipientKey {companyID, formID, batchID, seq}.KeyTo(b);
    b.WhoStamp = whoStamp;
    b.DateStamp = dateStamp;
    b.Image = picture ? std::move(picture) : RenderPostnet(BarcodeData(zipCode, address1));
    if (!b.Image) {
        Prompter::current().warning(QString(), QStringLiteral("Unable to find barcode file. Please try again"));
        return std::nullopt;
    }
    return b;
}

QString cRecipientBarcode::GetXML() const
{
    return XmlLines(QString())
        .RecipientKey(*this)
        .AddBase64(QStringLiteral("Image"), Image)
        .Stamps(WhoStamp, DateStamp)
        .Text();
}

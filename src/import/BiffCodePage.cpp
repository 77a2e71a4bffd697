#include "import/BiffCodePage.h"

#include "app/AnsiText.h"

#include <QtEndian>
#include <algorithm>
#include <iterator>

namespace {

// The code pages a workbook of Excel 5 or 95 names, by the name the system's converters know them
// by. 32768 is Excel's own number for the Mac's Roman code page.
struct Named
{
    quint16 id;
    const char* name;
};
constexpr Named kConverters[] = {
    {437, "IBM437"},
    {737, "IBM737"},
    {775, "IBM775"},
    {850, "IBM850"},
    {852, "IBM852"},
    {855, "IBM855"},
    {857, "IBM857"},
    {860, "IBM860"},
    {861, "IBM861"},
    {862, "IBM862"},
    {863, "IBM863"},
    {864, "IBM864"},
    {865, "IBM865"},
    {866, "IBM866"},
    {869, "IBM869"},
    {874, "windows-874"},
    {932, "windows-932"},
    {936, "windows-936"},
    {949, "windows-949"},
    {950, "windows-950"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {10000, "macintosh"},
    {10006, "x-mac-greek"},
    {10007, "x-mac-cyrillic"},
    {10029, "x-mac-centraleurroman"},
    {10081, "x-mac-turkish"},
    {32768, "macintosh"},
};

} // namespace

BiffCodePage::BiffCodePage(quint16 id)
    : id_(id)
{
    switch (id) {
    case 1252:
    case 32769: // Excel's own number for Windows-1252
        kind_ = Kind::Ansi;
        name_ = "windows-1252";
        return;
    case 367:
    case 20127:
        kind_ = Kind::Ascii;
        name_ = "US-ASCII";
        return;
    case 1200:
        kind_ = Kind::Utf16;
        name_ = "UTF-16LE";
        return;
    default:
        break;
    }
    const auto named
        = std::find_if(std::begin(kConverters), std::end(kConverters), [id](const Named& n) { return n.id == id; });
    if (named == std::end(kConverters))
        return;
    name_ = named->name;
    if (QStringDecoder(name_).isValid())
        kind_ = Kind::Converter;
}

bool BiffCodePage::Readable() const
{
    return kind_ != Kind::Unknown;
}

QString BiffCodePage::Shown() const
{
    return name_ ? QStringLiteral("%1 (%2)").arg(id_).arg(QLatin1String(name_)) : QString::number(id_);
}

std::optional<QString> BiffCodePage::Decode(QByteArrayView bytes) const
{
    switch (kind_) {
    case Kind::Ansi:
        return AnsiText::Decode(bytes);
    case Kind::Ascii:
        if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) >= 0x80; }))
            return std::nullopt;
        return QString::fromLatin1(bytes);
    case Kind::Utf16: {
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
        return text;
    }
    case Kind::Converter: {
        // A decoder of its own for every text, made where it stands: the system's converter counts
        // the bytes it cannot read into the decoder it was made with, so a decoder moved after it
        // was made counts none, and one used again keeps the count of an earlier text. Stateless: a
        // character the bytes cut short is an error, not held for bytes to come.
        QStringDecoder decoder(name_, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    case Kind::Unknown:
        break;
    }
    return std::nullopt;
}

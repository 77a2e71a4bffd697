#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <optional>

// The code page of an older workbook written before BIFF8 (Excel 5 and 95), whose texts are bytes
// of the code page its CODEPAGE record names: Windows-1252 by the program's own table, US-ASCII and
// UTF-16 by Qt's, the other Windows, DOS and Mac code pages by the converters of the system's ICU,
// which Qt uses where it is built with it. A code page the program has no converter for is not
// Readable: such a workbook is refused by name, never read in another code page.
class BiffCodePage
{
public:
    static constexpr quint16 kWindows1252 = 1252;

    // The code page of a CODEPAGE record's value.
    explicit BiffCodePage(quint16 id = kWindows1252);

    quint16 Id() const { return id_; }
    bool Readable() const;
    // As a message names it: "1251 (windows-1251)", or the number alone for one the program does not know.
    QString Shown() const;
    // The text the bytes stand for; nullopt when they are no text of the code page (a byte sequence
    // it does not define, a character cut short).
    std::optional<QString> Decode(QByteArrayView bytes) const;

private:
    enum class Kind
    {
        Ansi,
        Ascii,
        Utf16,
        Converter,
        Unknown
    };
    quint16 id_;
    Kind kind_ = Kind::Unknown;
    const char* name_ = nullptr;
};

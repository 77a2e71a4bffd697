#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The small text transformations shared by the records, importers and service clients. None of
// them depends on the user's locale.

// The amount as document text: separators (",", ".", ";", "'") dropped and the digits read as
// cents, so "1,234.56" gives "1234.56" and "100" gives "1.00". Amounts already in two-decimal
// form come back unchanged; format whole or one-decimal amounts as "0.00" first. Fewer than two
// characters left after the separators are padded with zeros ("5" gives ".05"). Blank input gives
// the empty text and leaves sAmount alone; otherwise sAmount receives the result too.
QString NormalizeAmount(QString& sAmount);

// A form's date as "MM/DD/YYYY" (FormatDateMDY, which reads it as every date box does: UsDate), or
// a stamp as "MM/DD/YYYY hh:nn:ss" (FormatDateTimeMDY, 24-hour, which reads "YYYY-MM-DD[ hh:nn:ss]",
// "YYYY-MM-DDThh:nn:ss" and "M/D/YYYY[ h:nn:ss]").
// sDate receives the result. Blank input gives the empty text and leaves sDate alone. Text that
// is not a date gives the empty text, leaves sDate alone and sets *ok to false.
QString FormatDateMDY(QString& sDate, bool* ok = nullptr);
QString FormatDateTimeMDY(QString& sDate, bool* ok = nullptr);

// The date and time a text reads as, in the forms the two above read (midnight for a date
// alone); nullopt for text that is not a date.
std::optional<QDateTime> ReadDateText(const QString& sDate);

// The postal delivery point of an address: the last two digits of its first run of digits
// (blanks ignored), "0" and the digit for a one-digit run, the empty text without digits.
QString GetDeliveryPoint(const QString& sAddress);

// Element text as the program writes it: "&", "<" and ">" as "&amp;", "&lt;" and "&gt;", so that
// no value, wherever it came from, can add markup to a document.
QString XmlEscape(const QString& text);
// Element text as read from a document, in one pass: the five named entities and numeric character
// references ("&#233;", "&#xE9;") give their characters; an "&" that starts none of them, and a
// reference to NUL or past the last character, stay as written.
QString XmlUnescape(const QString& text);

// The text between the first "<sTag>" and the first "</sTag>" (case-sensitive, no decoding), or
// the empty text when either is missing.
QString GetTagValue(const QString& sXML, const QString& sTag);

// The double-quoted value of sAttr in the first empty element that begins "<sTag " and ends
// "/>", or the empty text. sTag may carry an attribute of its own to pick one element of several.
QString GetTagAttribute(const QString& sXML, const QString& sTag, const QString& sAttr);

// The whole content of a file. *ok is false when it cannot be read.
QByteArray ReadFileBytes(const QString& sPath, bool* ok = nullptr);

// A picture's size as "<width> x <height>" in pixels; the empty text for a blank path, a file that
// is not a picture, or one that cannot be read.
QString GetImageDimensions(const QString& sPath);

/*
 * Builds the pieces of SQL text that callers put into statements: quoted names, INSERT texts,
 * array literals, LIKE patterns and schema scripts. The static helpers give the same text whatever
 * the engine, while the virtual methods leave room for an engine's own form. substitute joins the
 * two, filling a shared schema text through the virtual blobType and changeCounter. The helpers
 * keep no state between calls, apart from constants built on first use.
 */
#include "app/SqlDialect.h"

#include "app/PostgreSQLDialect.h"
#include "app/SQLiteDialect.h"

#include <QRegularExpression>
#include <cstring>
#include <type_traits>

const SqlDialect& SqlDialect::of(DbEngine engine)
{
    // Both dialects are built on the first call and last until the program ends, so callers may
    // keep the reference.
    static const SQLiteDialect sqlite;
    static const PostgreSQLDialect postgres;
    return engine == DbEngine::PostgreSQL ? static_cast<const SqlDialect&>(postgres) : sqlite;
}

QString SqlDialect::limit(int rows) const
{
    return QStringLiteral(" LIMIT ") + QString::number(rows);
}

QString SqlDialect::datePart(DatePart part, const QString& expr) const
{
    // Stamps are fixed-width text, so a substring is exact on both engines. NULLIF keeps a
    // blank stamp NULL: PostgreSQL refuses to cast '' to an integer.
    int start = 1;
    // Two digits suit every part but the year. In "2024-03-15 09:05:07" the minute starts at
    // character 15, counted from 1 as SQL does, and gives "05", cast to 5. A stamp without a time
    // gives '' there, and so NULL.
    int length = 2;
    switch (part) {
    case DatePart::Year:
        length = 4;
        break;
    case DatePart::Month:
        start = 6;
        break;
    case DatePart::Day:
        start = 9;
        break;
    case DatePart::Hour:
        start = 12;
        break;
    case DatePart::Minute:
        start = 15;
        break;
    case DatePart::Second:
        start = 18;
        break;
    }
    return QStringLiteral("CAST(NULLIF(substr(%1, %2, %3), '') AS INTEGER)").arg(expr).arg(start).arg(length);
}

namespace {
template<typename View>
bool HasQuote(View identifier)
{
    if constexpr (std::is_same_v<View, QLatin1StringView>)
        return std::memchr(identifier.data(), '"', std::size_t(identifier.size())) != nullptr;
    else
        return identifier.contains(u'"');
}

template<typename View>
void AppendQuoted(QString& out, View identifier)
{
    // Every column of every row an import writes comes through here: the usual name, without a
    // quote of its own, is copied in one step.
    if (!HasQuote(identifier)) {
        // The text grows once by the name and its two quotes, and the characters are then stored
        // by position. The size must match exactly what the loop and the two quotes write.
        const qsizetype at = out.size();
        out.resize(at + identifier.size() + 2);
        QChar* to = out.data() + at;
        *to++ = u'"';
        for (const auto c : identifier)
            *to++ = QChar(c);
        *to = u'"';
        return;
    }
    // A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
    out += u'"';
    for (const auto c : identifier) {
        const QChar ch(c);
        if (ch == u'"')
            out += u'"';
        out += ch;
    }
    out += u'"';
}
} // namespace

QString SqlDialect::quote(const QString& identifier)
{
    QString out;
    out.reserve(identifier.size() + 2);
    appendQuoted(out, QStringView(identifier));
    return out;
}

void SqlDialect::appendQuoted(QString& out, QStringView identifier)
{
    AppendQuoted(out, identifier);
}

void SqlDialect::appendQuoted(QString& out, QLatin1StringView identifier)
{
    AppendQuoted(out, identifier);
}

QString SqlDialect::insertText(QStringView table, QStringView quotedColumns, qsizetype count)
{
    QString sql;
    // Three characters for each "?, ", and 32 to cover the fixed words and the quotes around the
    // table name.
    sql.reserve(table.size() + quotedColumns.size() + 3 * count + 32);
    sql += u"INSERT INTO ";
    appendQuoted(sql, table);
    sql += u" (";
    sql += quotedColumns;
    sql += u") VALUES (";
    // "?, ?, ..., ?" for up to kKept values is written once and cut to length.
    constexpr qsizetype kKept = 256;
    static const QString placeholders = [] {
        QString all = QStringLiteral("?");
        for (qsizetype i = 1; i < kKept; ++i)
            all += u", ?";
        return all;
    }();
    // Each value takes three characters except the first, which takes one: 3 values need 3 * 3 - 2
    // = 7, "?, ?, ?". A count of 0 must not come here, as the length would be negative; the loop
    // below then writes nothing.
    if (count > 0 && count <= kKept) {
        sql += QStringView(placeholders).first(3 * count - 2);
    } else {
        for (qsizetype i = 0; i < count; ++i)
            sql += i == 0 ? QStringView(u"?") : QStringView(u", ?");
    }
    sql += u')';
    return sql;
}

void SqlDialect::appendArrayText(QString& out, const QString& text)
{
    out += u'"';
    // Every value of a bulk write passes here: the runs between the characters escaped are
    // appended whole, not a character at a time.
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* run = begin;
    for (const QChar* c = begin; c != end; ++c) {
        if (*c != u'"' && *c != u'\\')
            continue;
        out.append(run, c - run);
        out += u'\\';
        // The next run starts at the escaped character itself, so it is copied after its
        // backslash: a"b goes out as a, then \, then "b.
        run = c;
    }
    out.append(run, end - run);
    out += u'"';
}

QString SqlDialect::textArray(const QStringList& values)
{
    QString out;
    // Two braces, then two quotes and a comma for each value. Escapes are not counted; they only
    // make the text grow further.
    qsizetype size = 2;
    for (const QString& v : values)
        size += v.size() + 3;
    out.reserve(size);
    out += u'{';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += u',';
        // Because each element is quoted, an empty text stays an element and the word NULL stays a
        // text instead of becoming SQL NULL. An empty list gives {}.
        appendArrayText(out, values.at(i));
    }
    out += u'}';
    return out;
}

QString SqlDialect::escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString SqlDialect::starPattern(const QString& text)
{
    // Escaping comes first, or the "%" put in for a star would itself be escaped. "5%*" becomes
    // "5\%%": a literal percent sign, then anything.
    return escapeLike(text).replace(QLatin1Char('*'), QLatin1Char('%'));
}

QString SqlDialect::wildcardPattern(const QString& text)
{
    // Only the backslash is escaped: "a_\*" becomes "a_\\%", where the underscore still matches
    // any one character.
    return QString(text).replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('*'), QLatin1Char('%'));
}

QString SqlDialect::substitute(QString schemaText) const
{
    // A token whose table name holds anything but ASCII letters and digits does not match and
    // stays in the text.
    static const QRegularExpression counter(QStringLiteral("\\{CHANGE_COUNTER \"([A-Za-z0-9]+)\"\\}"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = counter.globalMatch(schemaText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The result is built apart from schemaText, so the match positions stay valid while the
        // longer trigger text goes in.
        out += QStringView(schemaText).mid(from, m.capturedStart() - from);
        out += changeCounter(m.captured(1));
        from = m.capturedEnd();
    }
    out += QStringView(schemaText).mid(from);
    // These replacements run last, over the whole result, so the same tokens in the text from
    // changeCounter are filled too.
    return out.replace(QStringLiteral("{BLOB}"), blobType())
        .replace(QStringLiteral("{LINE_END}"),
            engine() == DbEngine::SQLite ? QStringLiteral("char(10)") : QStringLiteral("chr(10)"));
}

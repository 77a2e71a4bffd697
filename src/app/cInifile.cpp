#include "app/cInifile.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr int kMaxValue = 254;

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';'));
}

// The section name of a "[name]" line, or a null text for any other line.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

// The key of a "key=value" line, or a null text.
QString keyOf(const QString& line)
{
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (t.isEmpty() || isComment(t) || eq < 0)
        return QString();
    return t.left(eq).trimmed();
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList cInifile::readLines() const
{
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool cInifile::writeLines(const QStringList& lines)
{
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString& l : lines)
        f.write((l + QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

std::pair<int, int> cInifile::sectionBody(const QStringList& lines, const QString& section) const
{
    int first = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (name.isNull())
            continue;
        if (first >= 0)
            return {first, i};
        if (same(name, section))
            first = i + 1;
    }
    return {first, int(lines.size())};
}

QString cInifile::Value() const
{
    const QStringList lines = readLines();
    const auto [first, end] = sectionBody(lines, section_);
    for (int i = first; first >= 0 && i < end; ++i) {
        if (same(keyOf(lines[i]), key_)) {
            const QString t = lines[i].trimmed();
            return t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed().left(kMaxValue);
        }
    }
    return default_;
}

void cInifile::setValue(const QString& value)
{
    QString clean = value;
    clean.remove(QChar(0));
    QStringList lines = readLines();
    auto [first, end] = sectionBody(lines, section_);
    const QString line = key_ + QLatin1Char('=') + clean;
    if (first < 0) {
        lines << QLatin1Char('[') + section_ + QLatin1Char(']') << line;
    } else {
        int at = -1;
        for (int i = first; i < end && at < 0; ++i) {
            if (same(keyOf(lines[i]), key_))
                at = i;
        }
        if (at >= 0) {
            lines[at] = line;
        } else {
            // After the section's last non-blank line.
            int insertAt = end;
            while (insertAt > first && lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            lines.insert(insertAt, line);
        }
    }
    lastReturnCode_ = writeLines(lines) ? 1 : 0;
}

void cInifile::DeleteKey()
{
    QStringList lines = readLines();
    const auto [first, end] = sectionBody(lines, section_);
    for (int i = end - 1; first >= 0 && i >= first; --i) {
        if (same(keyOf(lines[i]), key_))
            lines.removeAt(i);
    }
    lastReturnCode_ = writeLines(lines) ? 1 : 0;
}

void cInifile::DeleteSection()
{
    QStringList lines = readLines();
    const auto [first, end] = sectionBody(lines, section_);
    if (first >= 0)
        lines.erase(lines.begin() + (first - 1), lines.begin() + end);
    lastReturnCode_ = writeLines(lines) ? 1 : 0;
}

QString cInifile::INISection() const
{
    const QStringList keys = EnumerateCurrentSection();
    if (keys.isEmpty())
        return default_;
    return keys.join(QChar(0)) + QChar(0);
}

void cInifile::setINISection(const QString& body)
{
    QStringList lines = readLines();
    auto [first, end] = sectionBody(lines, section_);
    const QStringList fresh = body.split(QChar(0), Qt::SkipEmptyParts);
    if (first < 0) {
        lines << QLatin1Char('[') + section_ + QLatin1Char(']') << fresh;
    } else {
        lines.erase(lines.begin() + first, lines.begin() + end);
        for (int i = 0; i < fresh.size(); ++i)
            lines.insert(first + i, fresh[i]);
    }
    lastReturnCode_ = writeLines(lines) ? 1 : 0;
}

QString cInifile::Sections() const
{
    const QStringList names = EnumerateAllSections();
    if (names.isEmpty())
        return default_;
    return names.join(QChar(0)) + QChar(0);
}

QStringList cInifile::EnumerateCurrentSection() const
{
    QStringList keys;
    const QStringList lines = readLines();
    const auto [first, end] = sectionBody(lines, section_);
    for (int i = first; first >= 0 && i < end; ++i) {
        const QString k = keyOf(lines[i]);
        if (!k.isEmpty())
            keys << k;
    }
    return keys;
}

QStringList cInifile::EnumerateAllSections() const
{
    QStringList names;
    for (const QString& l : readLines()) {
        const QString name = sectionName(l);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

int cInifile::CLngDefault(const QString& sString, int lDefault)
{
    bool ok = false;
    const double v = sString.trimmed().toDouble(&ok);
    if (!ok || v > 2147483647.0 || v < -2147483648.0)
        return lDefault;
    return int(qRound64(v));
}

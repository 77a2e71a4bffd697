#include "widgets/AccessKeys.h"

#include <QAbstractButton>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace AccessKeys {

namespace {

// The position of the character that becomes the key, or -1.
qsizetype Choose(const QString& caption, const QSet<QChar>& taken)
{
    const auto free = [&](qsizetype i) { return caption[i].isLetterOrNumber() && !taken.contains(caption[i].toLower()); };
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        if (wordStart && free(i))
            return i;
    }
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (free(i))
            return i;
    return -1;
}

} // namespace

QChar Of(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        ++i; // "&&" is a plain ampersand
    }
    return {};
}

void Assign(QWidget* root, const QString& reserved)
{
    // The record commands answer to the same keys on every screen, and choose first. Cancel and
    // Delete keep clear of the menu bar's C and D, and of Add's A on the batch screens.
    static const std::pair<const char*, char> commands[] = {{"cmdSave", 's'},   {"cmdNew", 'n'},    {"cmdEdit", 'e'},
                                                            {"cmdCancel", 'l'}, {"cmdDelete", 't'}, {"cmdSearch", 'g'}};
    const auto rank = [](const QAbstractButton* b) {
        for (std::size_t i = 0; i < std::size(commands); ++i)
            if (b->objectName() == QLatin1String(commands[i].first))
                return int(i);
        return int(std::size(commands));
    };
    QList<QAbstractButton*> buttons = root->findChildren<QAbstractButton*>();
    std::stable_sort(buttons.begin(), buttons.end(),
                     [&](const QAbstractButton* a, const QAbstractButton* b) { return rank(a) < rank(b); });
    QSet<QChar> taken;
    for (QChar c : reserved)
        taken.insert(c.toLower());
    for (const QAbstractButton* b : buttons)
        if (const QChar key = Of(b->text()); !key.isNull())
            taken.insert(key);
    for (QAbstractButton* b : buttons) {
        const QString caption = b->text();
        if (caption.isEmpty() || caption.contains(u'&'))
            continue;
        qsizetype at = -1;
        if (const int r = rank(b); r < int(std::size(commands))) {
            const QChar wanted = QLatin1Char(commands[r].second);
            if (!taken.contains(wanted))
                at = caption.indexOf(wanted, 0, Qt::CaseInsensitive);
        }
        if (at < 0)
            at = Choose(caption, taken);
        if (at < 0)
            continue;
        taken.insert(caption[at].toLower());
        b->setText(caption.left(at) + u'&' + caption.mid(at));
    }
}

} // namespace AccessKeys

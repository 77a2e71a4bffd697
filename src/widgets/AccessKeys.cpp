#include "widgets/AccessKeys.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <utility>

namespace AccessKeys {

namespace {

const char* const kExcluded = "accessKeysExcluded";

// The position of the character that becomes the key, or -1.
qsizetype Choose(const QString& caption, const QSet<QChar>& taken)
{
    const auto free
        = [&](qsizetype i) { return caption[i].isLetterOrNumber() && !taken.contains(caption[i].toLower()); };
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

// The caption without its access key ("&&" stays a plain ampersand).
QString Plain(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            if (caption[i + 1] == u'&')
                out += u"&&";
            else
                out += caption[i + 1];
            ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

// A button, or a label that leads to a box: what carries an access key.
struct Captioned
{
    QAbstractButton* button = nullptr;
    QLabel* label = nullptr;
    QString text() const { return button ? button->text() : label->text(); }
    void setText(const QString& t) const { button ? button->setText(t) : label->setText(t); }
    QString name() const { return button ? button->objectName() : QString(); }
};

bool Excluded(const QWidget* w, const QWidget* root)
{
    for (; w; w = w->parentWidget()) {
        if (w->property(kExcluded).toBool())
            return true;
        if (w == root)
            break;
    }
    return false;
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

void Exclude(QWidget* w)
{
    w->setProperty(kExcluded, true);
}

void Assign(QWidget* root, const QString& reserved)
{
    // The record commands answer to the same keys on every screen, and choose first. Cancel and
    // Delete keep clear of the menu bar's C and D, and of Add's A on the batch screens.
    static const std::pair<const char*, char> commands[] = {{"cmdSave", 's'}, {"cmdNew", 'n'}, {"cmdEdit", 'e'},
        {"cmdCancel", 'l'}, {"cmdDelete", 't'}, {"cmdSearch", 'g'}};
    const auto rank = [](const Captioned& c) {
        for (std::size_t i = 0; i < std::size(commands); ++i)
            if (c.name() == QLatin1String(commands[i].first))
                return int(i);
        return int(std::size(commands));
    };
    QList<Captioned> captions;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (!Excluded(b, root))
            captions.append({b, nullptr});
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->buddy() && !Excluded(l, root))
            captions.append({nullptr, l});
    std::stable_sort(
        captions.begin(), captions.end(), [&](const Captioned& a, const Captioned& b) { return rank(a) < rank(b); });

    QSet<QChar> taken;
    for (QChar c : reserved)
        taken.insert(c.toLower());
    // Keys given by hand stay where they are free; one that another caption has already, or the
    // menu bar's, is given up and chosen anew below.
    for (const Captioned& c : captions) {
        const QChar key = Of(c.text());
        if (key.isNull())
            continue;
        if (taken.contains(key))
            c.setText(Plain(c.text()));
        else
            taken.insert(key);
    }
    for (const Captioned& c : captions) {
        const QString caption = c.text();
        if (caption.isEmpty() || !Of(caption).isNull())
            continue;
        // Choose among the caption as shown: a plain "&&" is no place for a key.
        qsizetype at = -1;
        if (const int r = rank(c); r < int(std::size(commands))) {
            const QChar wanted = QLatin1Char(commands[r].second);
            if (!taken.contains(wanted))
                at = caption.indexOf(wanted, 0, Qt::CaseInsensitive);
        }
        if (at < 0)
            at = Choose(caption, taken);
        if (at < 0)
            continue;
        taken.insert(caption[at].toLower());
        c.setText(caption.left(at) + u'&' + caption.mid(at));
    }
}

} // namespace AccessKeys

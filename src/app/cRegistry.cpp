/*
 * Keeps registry-style keys and values in QSettings stores, one store per root, with the key path
 * as a settings group. A value is two entries side by side: the data under its name, and its type
 * under the same name with a prefix. Reading, writing and deleting handle the pair together.
 * Methods that reach a store open it afresh for the current root, key and value name, so those
 * that change it sync before returning success. Failures go through fail(), which keeps a number
 * and text for the caller.
 */
#include "app/cRegistry.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <memory>

namespace {

// A settings entry needs a name, so a key's unnamed default value is stored under this one.
const QString kDefaultValueName = QStringLiteral("(Default)");
// QSettings keeps no empty groups; this entry is what lets a key without values exist for
// KeyExists().
const QString kKeyMarker = QStringLiteral("(key)");
const QString kTypePrefix = QStringLiteral("(type)");

// One native store per root; the current user's is the program's own settings file.
std::unique_ptr<QSettings> store(uint32_t root)
{
    // Other roots get their number as eight hex digits in the name: HKEY_CLASSES_ROOT ends in
    // "-80000000".
    const QString app = root == cRegistry::HKEY_CURRENT_USER
        ? QStringLiteral("Tarnwick")
        : QStringLiteral("Tarnwick-%1").arg(root, 8, 16, QLatin1Char('0'));
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarnwick"), app);
}

bool isHidden(const QString& name)
{
    return name.startsWith(kKeyMarker) || name.startsWith(kTypePrefix);
}

// "%NAME%" pieces replaced by the environment's values; unknown names stay as written.
QString expandEnvironment(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("%([^%]+)%"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        // With X set to 1, "a%X%b" is built as "a", then "1", and last becomes 4, so the return
        // adds "b" and gives "a1b".
        out += env.contains(m.captured(1)) ? env.value(m.captured(1)) : m.captured(0);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

} // namespace

QString cRegistry::group() const
{
    QString g = sectionKey_;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading separators go, so "\A\B" becomes "A/B" and a path of separators alone counts as
    // empty, which DeleteKey() tests for.
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    return g;
}

QString cRegistry::valueName() const
{
    return valueKey_.isEmpty() ? kDefaultValueName : valueKey_;
}

// Returns false so that a caller can record the error and leave in one statement. A later success
// does not clear the record.
bool cRegistry::fail(int number, const QString& text) const
{
    errorNumber_ = number;
    errorText_ = text;
    return false;
}

bool cRegistry::KeyExists() const
{
    auto s = store(classKey_);
    s->beginGroup(group());
    // The marker and type entries count here as well, so a key made by CreateKey() exists before
    // it has a value.
    return !s->childKeys().isEmpty() || !s->childGroups().isEmpty();
}

bool cRegistry::CreateKey()
{
    auto s = store(classKey_);
    s->setValue(group() + QLatin1Char('/') + kKeyMarker, true);
    // The status is only meaningful for this write once sync() has tried to put it in the store.
    s->sync();
    if (s->status() != QSettings::NoError)
        return fail(ErrKeyAccess, QStringLiteral("Failed to create registry Key: '") + sectionKey_);
    return true;
}

bool cRegistry::DeleteKey()
{
    auto s = store(classKey_);
    // An empty group must be refused: QSettings::remove() with an empty name would clear the whole
    // store.
    if (group().isEmpty() || !KeyExists())
        return fail(ErrKeyAccess,
            QStringLiteral("Failed to delete registry Key: '%1',Section: '%2").arg(classKey_).arg(sectionKey_));
    s->remove(group());
    s->sync();
    return true;
}

bool cRegistry::DeleteValue()
{
    if (!KeyExists())
        return fail(ErrKeyAccess,
            QStringLiteral("Failed to open key '%1',Section: '%2' for delete access").arg(classKey_).arg(sectionKey_));
    auto s = store(classKey_);
    s->beginGroup(group());
    if (!s->contains(valueName()))
        return fail(ErrKeyAccess,
            QStringLiteral("Failed to delete registry Key: '%1',Section: '%2',Key: '%3")
                .arg(classKey_)
                .arg(sectionKey_, valueKey_));
    s->remove(valueName());
    // The type entry has to go with its value; left behind, it would keep the key alive for
    // KeyExists().
    s->remove(kTypePrefix + valueName());
    s->endGroup();
    s->sync();
    return true;
}

QVariant cRegistry::Value()
{
    auto s = store(classKey_);
    s->beginGroup(group());
    // On this path ValueType keeps its earlier setting.
    if (!s->contains(valueName()))
        return default_;
    const QVariant raw = s->value(valueName());
    // An entry without a stored type is read as REG_SZ.
    const int type = s->value(kTypePrefix + valueName(), int(REG_SZ)).toInt();
    // The type found also governs the next setValue() on this object, unless setValueType() is
    // called in between.
    valueType_ = type;
    switch (type) {
    case REG_SZ:
    case REG_MULTI_SZ:
        return raw.toString();
    case REG_EXPAND_SZ:
        return expandEnvironment(raw.toString());
    case REG_DWORD:
        return raw.toInt();
    default:
        return raw.toByteArray();
    }
}

bool cRegistry::setValue(const QVariant& value)
{
    const auto refused = [&](int number) {
        return fail(number,
            QStringLiteral("Failed to set registry value Key: '%1',Section: '%2',Key: '%3' to value: '%4'")
                .arg(classKey_)
                .arg(sectionKey_, valueKey_, lastWritten_.toString()));
    };
    QVariant stored;
    int type = valueType_;
    switch (valueType_) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = value.toString();
        static const QRegularExpression variable(QStringLiteral("%[^%]+%"));
        // The text decides between the two string types, whichever was set: "%TEMP%/a" is stored
        // as REG_EXPAND_SZ, "100%" as REG_SZ because it has a single percent sign.
        type = text.contains(variable) ? REG_EXPAND_SZ : REG_SZ;
        stored = text;
        break;
    }
    case REG_BINARY:
        if (value.metaType().id() != QMetaType::QByteArray)
            return fail(ErrKeyAccess, QStringLiteral("Failed to set registry value: a binary value needs bytes"));
        stored = value.toByteArray();
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        const int id = value.metaType().id();
        // The QVariant's type decides, not its content: the text "5" is not stored either, and the
        // call still returns true.
        if (id != QMetaType::Int && id != QMetaType::Short && id != QMetaType::UInt && id != QMetaType::UShort)
            return true; // nothing written, as for any value that is not a whole number
        stored = value.toInt();
        // Both number types are stored as REG_DWORD, so Value() needs one case for them.
        type = REG_DWORD;
        break;
    }
    default:
        // REG_MULTI_SZ ends here: Value() can read it, but it cannot be written.
        return refused(ErrWriteRefused);
    }
    auto s = store(classKey_);
    s->beginGroup(group());
    s->setValue(valueName(), stored);
    s->setValue(kTypePrefix + valueName(), type);
    s->endGroup();
    s->sync();
    if (s->status() != QSettings::NoError)
        return refused(ErrKeyAccess);
    lastWritten_ = value;
    return true;
}

QStringList cRegistry::EnumerateValues() const
{
    auto s = store(classKey_);
    s->beginGroup(group());
    QStringList names;
    for (const QString& k : s->childKeys()) {
        // The default value is listed under an empty name, the form in which setValueKey() takes
        // it.
        if (!isHidden(k))
            names << (k == kDefaultValueName ? QString() : k);
    }
    return names;
}

QStringList cRegistry::EnumerateSections() const
{
    auto s = store(classKey_);
    s->beginGroup(group());
    return s->childGroups();
}

bool cRegistry::CreateEXEAssociation(const QString& sExePath, const QString& sClassName,
    const QString& sClassDescription, const QString& sAssociation, int lDefaultIconIndex)
{
    const uint32_t classKey = classKey_;
    const QString sectionKey = sectionKey_;
    const QString valueKey = valueKey_;
    // The lone percent sign of "%1" does not make this text REG_EXPAND_SZ in setValue(), provided
    // sExePath has none.
    const QString command = sExePath + QStringLiteral(" \"%1\"");
    const QString extension = QLatin1Char('.') + sAssociation;
    QList<std::pair<QString, QString>> keys = {
        {extension, sClassName},
        {extension + QStringLiteral("\\shell\\open\\command"), command},
        {sClassName, sClassDescription},
        {sClassName + QStringLiteral("\\shell\\open\\command"), command},
    };
    if (lDefaultIconIndex >= 0)
        keys.append(
            {sClassName + QStringLiteral("\\DefaultIcon"), sExePath + u',' + QString::number(lDefaultIconIndex)});
    classKey_ = HKEY_CLASSES_ROOT;
    // An empty value name makes each setValue() below write the default value of its key.
    valueKey_.clear();
    bool written = true;
    for (const auto& [key, value] : keys) {
        sectionKey_ = key;
        // The texts are only stored when ValueType is REG_SZ or REG_EXPAND_SZ. Keys written before
        // a refusal stay.
        if (!setValue(value)) {
            written = false;
            break;
        }
    }
    // The loop leaves by break rather than return so that these three are restored after a failure
    // too.
    classKey_ = classKey;
    sectionKey_ = sectionKey;
    valueKey_ = valueKey;
    return written;
}

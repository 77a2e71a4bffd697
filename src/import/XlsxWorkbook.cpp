#include "import/XlsxWorkbook.h"

#include "import/ImportLimits.h"
#include "import/NumberFormats.h"
#include "import/WorkbookXmlReader.h"
#include "import/ZipEntryDevice.h"

#include <QDir>
#include <QFileInfo>
#include <zip.h>

namespace {

// An attribute of a workbook part as text.
QString text(std::string_view value)
{
    return Utf8Text(value);
}

// A whole number as QString::toLongLong reads one (white space around it allowed); 0 when it is none.
qint64 wholeNumber(std::string_view value)
{
    bool ok = false;
    const qint64 n = text(value).toLongLong(&ok);
    return ok ? n : 0;
}

QString resolve(const QString& fromPart, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = fromPart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : fromPart.left(slash + 1);
    return QDir::cleanPath(folder + target);
}

QString relationsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

} // namespace

XlsxWorkbook::~XlsxWorkbook()
{
    sheetXml_.reset();
    sheetDevice_.reset();
    if (archive_)
        zip_discard(archive_);
}

std::unique_ptr<WorkbookSource> XlsxWorkbook::Open(const QString& path, QString* error)
{
    std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook);
    book->path_ = path;
    if (!book->load(error))
        return nullptr;
    return book;
}

QString XlsxWorkbook::damaged(const QString& why) const
{
    return QStringLiteral("The workbook %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path_), why);
}

qint64 XlsxWorkbook::entryIndex(const QString& name) const
{
    return zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

std::unique_ptr<ZipEntryDevice> XlsxWorkbook::openEntry(const QString& name, qint64 maxBytes, QString* error) const
{
    const qint64 index = entryIndex(name);
    if (index < 0) {
        *error = damaged(QStringLiteral("its part %1 is missing").arg(name));
        return nullptr;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (stat.size > static_cast<zip_uint64_t>(maxBytes)) {
            *error = damaged(QStringLiteral("its part %1 expands to more than %2 bytes").arg(name).arg(maxBytes));
            return nullptr;
        }
        // Spreadsheet XML packs about 10 to 1; a large part packed hundreds to one is a zip bomb.
        const ImportLimits& limits = ImportLimits::Current();
        if ((stat.valid & ZIP_STAT_COMP_SIZE) && stat.size > static_cast<zip_uint64_t>(limits.bombCheckBytes)
            && stat.size / std::max<zip_uint64_t>(stat.comp_size, 1)
                > static_cast<zip_uint64_t>(limits.maxPackingRatio)) {
            *error = damaged(QStringLiteral("its part %1 expands %2 times (a zip bomb?)")
                                 .arg(name)
                                 .arg(stat.size / std::max<zip_uint64_t>(stat.comp_size, 1)));
            return nullptr;
        }
    }
    auto device = std::make_unique<ZipEntryDevice>(archive_, index, maxBytes);
    if (!device->open(QIODevice::ReadOnly)) {
        *error = damaged(QStringLiteral("its part %1 does not open (%2)").arg(name, device->failure()));
        return nullptr;
    }
    return device;
}

bool XlsxWorkbook::xmlFailure(
    const WorkbookXmlReader& xml, const ZipEntryDevice& device, const QString& part, QString* error) const
{
    if (!device.failure().isEmpty())
        *error = damaged(QStringLiteral("%1: %2").arg(part, device.failure()));
    else if (xml.hasError())
        *error = damaged(QStringLiteral("%1, line %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
    else
        return false;
    return true;
}

bool XlsxWorkbook::readText(WorkbookXmlReader& xml, QString& text, QString* error) const
{
    // Gathers the text of an element in pieces, so a giant text stops at the cell limit.
    const qsizetype limit = ImportLimits::Current().maxCellChars;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == WorkbookXmlReader::Characters) {
            xml.appendText(text);
            if (text.size() > limit) {
                *error = damaged(
                    QStringLiteral("a text on line %1 holds more than %2 characters").arg(xml.lineNumber()).arg(limit));
                return false;
            }
        } else if (token == WorkbookXmlReader::EndElement) {
            return true;
        } else if (token == WorkbookXmlReader::StartElement) {
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}

bool XlsxWorkbook::readRelations(
    const QString& part, QHash<QString, QString>& targets, QHash<QString, QString>& types, QString* error) const
{
    auto device = openEntry(part, ImportLimits::Current().maxPartXmlBytes, error);
    if (!device)
        return false;
    WorkbookXmlReader xml(device.get(), ImportLimits::Current().maxXmlTokenBytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == WorkbookXmlReader::StartElement && xml.name() == "Relationship") {
            const QString id = text(xml.attribute("Id"));
            if (xml.attribute("TargetMode") != "External") {
                targets.insert(id, text(xml.attribute("Target")));
                types.insert(id, text(xml.attribute("Type")));
            }
        }
    }
    return !xmlFailure(xml, *device, part, error);
}

bool XlsxWorkbook::readWorkbook(const QString& part, QStringList& relationIds, QString* error)
{
    auto device = openEntry(part, ImportLimits::Current().maxPartXmlBytes, error);
    if (!device)
        return false;
    WorkbookXmlReader xml(device.get(), ImportLimits::Current().maxXmlTokenBytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != WorkbookXmlReader::StartElement)
            continue;
        if (xml.name() == "workbookPr") {
            const std::string_view v = xml.attribute("date1904");
            date1904_ = v == "1" || v == "true";
        } else if (xml.name() == "sheet") {
            // The sheet's relationship: its id attribute of the relationships' namespace.
            QString id;
            for (size_t i = 0; i < xml.attributeCount(); ++i) {
                const WorkbookXmlReader::AttributeView a = xml.attributeAt(i);
                if (a.name == "id" && !a.namespaceUri.empty())
                    id = text(a.value);
            }
            sheetNames_.append(text(xml.attribute("name")));
            relationIds.append(id);
        }
    }
    return !xmlFailure(xml, *device, part, error);
}

bool XlsxWorkbook::readStyles(const QString& part, QString* error)
{
    auto device = openEntry(part, ImportLimits::Current().maxPartXmlBytes, error);
    if (!device)
        return false;
    QHash<int, NumberFormats::Kind> formats;
    WorkbookXmlReader xml(device.get(), ImportLimits::Current().maxXmlTokenBytes);
    bool inCellXfs = false;
    std::vector<int> xfFormats;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == WorkbookXmlReader::EndElement && xml.name() == "cellXfs")
            inCellXfs = false;
        if (token != WorkbookXmlReader::StartElement)
            continue;
        if (xml.name() == "numFmt") {
            const int id = text(xml.attribute("numFmtId")).toInt();
            formats.insert(id, NumberFormats::FromCode(text(xml.attribute("formatCode"))));
        } else if (xml.name() == "cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == "xf") {
            xfFormats.push_back(text(xml.attribute("numFmtId")).toInt());
            xml.skipCurrentElement();
        }
    }
    if (xmlFailure(xml, *device, part, error))
        return false;
    xfStyles_.reserve(xfFormats.size());
    for (int id : xfFormats)
        xfStyles_.push_back(formats.value(id, NumberFormats::BuiltIn(id)));
    return true;
}

bool XlsxWorkbook::readSharedStrings(const QString& part, QString* error)
{
    auto device = openEntry(part, ImportLimits::Current().maxPartXmlBytes, error);
    if (!device)
        return false;
    WorkbookXmlReader xml(device.get(), ImportLimits::Current().maxXmlTokenBytes);
    QString item;
    int depth = 0; // inside <si>
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == WorkbookXmlReader::StartElement) {
            if (xml.name() == "si") {
                item.clear();
                depth = 1;
            } else if (depth && xml.name() == "rPh") {
                xml.skipCurrentElement(); // phonetic reading, not part of the text
            } else if (depth && xml.name() == "t") {
                QString piece;
                if (!readText(xml, piece, error)) {
                    if (error->isEmpty())
                        xmlFailure(xml, *device, part, error);
                    return false;
                }
                item += piece;
                if (item.size() > ImportLimits::Current().maxCellChars) {
                    *error = damaged(QStringLiteral("a shared text holds more than %1 characters")
                                         .arg(ImportLimits::Current().maxCellChars));
                    return false;
                }
            }
        } else if (token == WorkbookXmlReader::EndElement && xml.name() == "si") {
            strings_.emplace_back(stringPool_.size(), item.size());
            stringPool_ += item;
            depth = 0;
        }
    }
    if (xmlFailure(xml, *device, part, error))
        return false;
    stringPool_.squeeze();
    return true;
}

bool XlsxWorkbook::load(QString* error)
{
    const ImportLimits& limits = ImportLimits::Current();
    int zipError = 0;
    archive_ = zip_open(QFile::encodeName(path_).constData(), ZIP_RDONLY, &zipError);
    if (!archive_) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, zipError);
        *error = damaged(
            QStringLiteral("it is not a valid zip archive (%1)").arg(QString::fromUtf8(zip_error_strerror(&ze))));
        zip_error_fini(&ze);
        return false;
    }
    if (zip_get_num_entries(archive_, 0) > limits.maxZipEntries) {
        *error = damaged(QStringLiteral("its archive holds more than %1 entries").arg(limits.maxZipEntries));
        return false;
    }
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    {
        QHash<QString, QString> targets, types;
        if (entryIndex(QStringLiteral("_rels/.rels")) >= 0
            && readRelations(QStringLiteral("_rels/.rels"), targets, types, error)) {
            for (auto it = types.cbegin(); it != types.cend(); ++it)
                if (it.value().endsWith(QLatin1String("/officeDocument")))
                    workbookPart = resolve(QString(), targets.value(it.key()));
        } else if (!error->isEmpty()) {
            return false;
        }
    }
    if (entryIndex(workbookPart) < 0) {
        *error = QStringLiteral("The file %1 is not an Excel workbook.").arg(QDir::toNativeSeparators(path_));
        return false;
    }
    QStringList relationIds;
    if (!readWorkbook(workbookPart, relationIds, error))
        return false;
    QHash<QString, QString> targets, types;
    const QString rels = relationsOf(workbookPart);
    if (entryIndex(rels) >= 0 && !readRelations(rels, targets, types, error))
        return false;
    for (int i = 0; i < sheetNames_.size(); ++i) {
        const QString target = targets.value(relationIds.at(i));
        sheetParts_.append(target.isEmpty() ? QString() : resolve(workbookPart, target));
    }
    QString stylesPart, stringsPart;
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        if (it.value().endsWith(QLatin1String("/styles")))
            stylesPart = resolve(workbookPart, targets.value(it.key()));
        else if (it.value().endsWith(QLatin1String("/sharedStrings")))
            stringsPart = resolve(workbookPart, targets.value(it.key()));
    }
    if (!stylesPart.isEmpty() && entryIndex(stylesPart) >= 0 && !readStyles(stylesPart, error))
        return false;
    if (!stringsPart.isEmpty() && entryIndex(stringsPart) >= 0 && !readSharedStrings(stringsPart, error))
        return false;
    return true;
}

bool XlsxWorkbook::startSheet(int index, QString* error)
{
    sheetXml_.reset();
    sheetDevice_.reset();
    sheet_ = index;
    declaredWidth_ = 0;
    lastRow_ = 0;
    sheetDone_ = true;
    if (index < 0 || index >= sheetParts_.size() || sheetParts_.at(index).isEmpty()) {
        *error = damaged(QStringLiteral("the sheet %1 has no part in the archive").arg(sheetNames_.value(index)));
        return false;
    }
    sheetDevice_ = openEntry(sheetParts_.at(index), ImportLimits::Current().maxSheetXmlBytes, error);
    if (!sheetDevice_)
        return false;
    // A sheet holds millions of small elements: it is read by expat, which knows the sheet's
    // elements by their namespace and local name, and its attributes by their own names.
    sheetXml_ = std::make_unique<WorkbookXmlReader>(sheetDevice_.get(), ImportLimits::Current().maxXmlTokenBytes);
    WorkbookXmlReader& xml = *sheetXml_;
    while (!xml.atEnd()) {
        if (xml.readNext() != WorkbookXmlReader::StartElement)
            continue;
        if (xml.is("dimension")) {
            const QString ref = text(xml.attribute("ref"));
            const QString last = ref.section(QLatin1Char(':'), -1);
            qint64 row = 0;
            int column = 0;
            if (ParseCellAddress(last, row, column))
                declaredWidth_ = column + 1;
        } else if (xml.is("sheetData")) {
            sheetDone_ = false;
            return true;
        }
    }
    if (xmlFailure(xml, *sheetDevice_, sheetParts_.at(index), error))
        return false;
    return true; // a sheet without a data section has no rows
}

bool XlsxWorkbook::nextRow(qint64& row, std::vector<RowCell>& cells, QString* error)
{
    cells.clear();
    if (sheetDone_ || !sheetXml_)
        return false;
    WorkbookXmlReader& xml = *sheetXml_;
    const QString& part = sheetParts_.at(sheet_);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == WorkbookXmlReader::EndElement && xml.is("sheetData"))
            break;
        if (token != WorkbookXmlReader::StartElement || !xml.is("row"))
            continue;
        const std::string_view r = xml.attribute("r");
        row = r.empty() ? lastRow_ + 1 : wholeNumber(r);
        if (row <= lastRow_ || row > 1048576) {
            *error = damaged(QStringLiteral("the sheet %1 numbers its rows out of order (row %2)")
                                 .arg(sheetNames_.at(sheet_))
                                 .arg(text(r)));
            sheetDone_ = true;
            return false;
        }
        lastRow_ = row;
        rowChars_ = 0;
        rowShared_.clear();
        int column = -1;
        while (xml.readNextStartElement()) {
            if (!xml.is("c")) {
                xml.skipCurrentElement();
                continue;
            }
            SheetCell cell;
            if (!readCell(cell, column, error)) {
                if (error->isEmpty())
                    xmlFailure(xml, *sheetDevice_, part, error);
                sheetDone_ = true;
                return false;
            }
            // Cells come in ascending columns (readCell refuses any other order).
            cells.push_back({column, std::move(cell)});
        }
        if (xmlFailure(xml, *sheetDevice_, part, error)) {
            sheetDone_ = true;
            return false;
        }
        return true;
    }
    sheetDone_ = true;
    xmlFailure(xml, *sheetDevice_, part, error);
    return false;
}

bool XlsxWorkbook::chargeRow(qsizetype chars, QString* error)
{
    // A row holds at most so much text, however often its cells name the same shared text: memory
    // follows what the row really brings, not what its cells can claim.
    rowChars_ += chars;
    if (rowChars_ <= ImportLimits::Current().maxRowChars)
        return true;
    *error = tooMuchText(lastRow_, sheetNames_.at(sheet_));
    return false;
}

bool XlsxWorkbook::readCell(SheetCell& cell, int& column, QString* error)
{
    WorkbookXmlReader& xml = *sheetXml_;
    const QString ref = text(xml.attribute("r"));
    const QString& sheet = sheetNames_.at(sheet_);
    if (ref.isEmpty()) {
        ++column;
    } else {
        qint64 row = 0;
        int at = 0;
        if (!ParseCellAddress(ref, row, at) || at <= column) {
            *error = damaged(QStringLiteral("the sheet %1 holds a cell at the address %2").arg(sheet, ref));
            return false;
        }
        column = at;
    }
    if (column >= ImportLimits::Current().maxColumns) {
        *error = tooManyColumns(lastRow_, sheet);
        return false;
    }
    const std::string type(xml.attribute("t")); // kept: the attributes go with the next element
    const int style = text(xml.attribute("s")).toInt();
    QString value;
    QString inlineText;
    bool hasValue = false;
    bool hasFormula = false;
    while (xml.readNextStartElement()) {
        if (xml.is("v")) {
            hasValue = true;
            if (!readText(xml, value, error))
                return false;
        } else if (xml.is("f")) {
            hasFormula = true;
            xml.skipCurrentElement();
        } else if (xml.is("is")) {
            hasValue = true;
            while (xml.readNextStartElement()) {
                if (xml.is("t")) {
                    if (!readText(xml, inlineText, error))
                        return false;
                } else if (xml.is("r")) {
                    while (xml.readNextStartElement()) {
                        if (xml.is("t")) {
                            if (!readText(xml, inlineText, error))
                                return false;
                        } else {
                            xml.skipCurrentElement();
                        }
                    }
                } else {
                    xml.skipCurrentElement();
                }
                if (inlineText.size() > ImportLimits::Current().maxCellChars) {
                    *error = damaged(QStringLiteral("a text holds more than %1 characters")
                                         .arg(ImportLimits::Current().maxCellChars));
                    return false;
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        return true; // reported by the caller with the line
    if (!chargeRow(value.size() + inlineText.size(), error))
        return false;
    if (!hasValue) {
        cell = hasFormula ? SheetCell::Unreadable(QStringLiteral("its formula's result is not stored in the file."))
                          : SheetCell();
        return true;
    }
    if (type == "inlineStr") {
        cell = SheetCell::FromText(inlineText);
    } else if (type == "s") {
        bool ok = false;
        const qint64 i = value.trimmed().toLongLong(&ok);
        if (!ok || i < 0 || i >= static_cast<qint64>(strings_.size())) {
            cell = SheetCell::Unreadable(QStringLiteral("it refers to a shared text the workbook does not hold."));
        } else if (const auto seen = rowShared_.constFind(i); seen != rowShared_.cend()) {
            cell = SheetCell::FromText(seen.value()); // shares the row's one copy
        } else {
            const auto& [at, size] = strings_[static_cast<size_t>(i)];
            if (!chargeRow(size, error))
                return false;
            cell = SheetCell::FromText(stringPool_.mid(at, size));
            rowShared_.insert(i, cell.text);
        }
    } else if (type == "str") {
        cell = SheetCell::FromText(value);
    } else if (type == "b") {
        cell = SheetCell::FromBoolean(value.trimmed() == QLatin1String("1"));
    } else if (type == "e") {
        cell = SheetCell::Unreadable(QStringLiteral("it holds the error value %1.").arg(value));
    } else if (type == "d") {
        const QDateTime stamp = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (stamp.isValid())
            cell = SheetCell::FromDate(stamp.date(), stamp.time());
        else if (const QTime t = QTime::fromString(value.trimmed(), Qt::ISODate); t.isValid())
            cell = SheetCell::FromDate(QDate(), t);
        else if (const QDate d = QDate::fromString(value.trimmed(), Qt::ISODate); d.isValid())
            cell = SheetCell::FromDate(d);
        else
            cell = SheetCell::Unreadable(QStringLiteral("its date %1 is not a date.").arg(value));
    } else {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok) {
            cell = SheetCell::Unreadable(QStringLiteral("its number %1 is not a number.").arg(value.left(40)));
            return true;
        }
        using NumberFormats::Kind;
        const Kind kind = style >= 0 && static_cast<size_t>(style) < xfStyles_.size()
            ? xfStyles_[static_cast<size_t>(style)]
            : Kind::Plain;
        cell = kind == Kind::Plain ? SheetCell::FromNumber(number)
                                   : DateFromSerial(number, date1904_, kind == Kind::Time);
    }
    return true;
}

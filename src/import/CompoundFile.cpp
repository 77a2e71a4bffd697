#include "import/CompoundFile.h"

#include "import/ByteReads.h"

#include <QtEndian>
#include <algorithm>

namespace {

using ByteReads::U16;
using ByteReads::U32;

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr qsizetype kMiniSector = 64;
constexpr quint32 kMiniCutoff = 4096;
constexpr qsizetype kEntryBytes = 128;
constexpr qsizetype kMaxEntries = 1 << 16;

const QString kBrokenHeader = CompoundFile::Damaged(QStringLiteral("its header is not one of a workbook"));
const QString kBrokenTable = CompoundFile::Damaged(QStringLiteral("its allocation table is broken"));
const QString kBrokenChains = CompoundFile::Damaged(QStringLiteral("its sector chains are broken"));
const QString kBrokenDirectory = CompoundFile::Damaged(QStringLiteral("its directory is broken"));
const QString kBrokenMini = CompoundFile::Damaged(QStringLiteral("its small-stream table is broken"));
const QString kTooShort = CompoundFile::Damaged(QStringLiteral("it is cut short"));
const QString kSharedSector = CompoundFile::Damaged(QStringLiteral("two of its sector chains share a sector"));

// Who took a sector, on the maps of checkStreams: none yet, the directory, the small-stream table,
// the small streams' own stream, then the directory's entries from kFirstEntry on.
enum Owner : quint32
{
    kNobody = 0,
    kDirectory = 1,
    kMiniTable = 2,
    kMiniStream = 3,
    kFirstEntry = 4
};

} // namespace

QString CompoundFile::Damaged(const QString& what)
{
    return QStringLiteral("it is damaged (%1)").arg(what);
}

bool CompoundFile::Open(const QByteArray& file, QString* why)
{
    file_ = &file;
    fat_.clear();
    miniFat_.clear();
    miniStream_.clear();
    hasMini_ = false;
    entries_.clear();
    rootStreams_.clear();
    if (file.size() < 512) {
        *why = kTooShort;
        return false;
    }
    // The fixed values of the format: version 3 has 512-byte sectors, version 4 4096-byte ones;
    // small streams are kept in 64-byte sectors below 4096 bytes.
    const quint16 major = U16(file, 26);
    const quint16 shift = U16(file, 30);
    if (U16(file, 28) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12)) || U16(file, 32) != 6
        || U32(file, 56) != kMiniCutoff || (major == 3 && U32(file, 40) != 0)) {
        *why = kBrokenHeader;
        return false;
    }
    sector_ = qsizetype(1) << shift;
    if (file.size() < 2 * sector_) {
        *why = kTooShort;
        return false;
    }
    // A last sector the file cuts short is read as far as it goes.
    const qint64 body = file.size() - sector_;
    if (body / sector_ >= qint64(kEndOfChain) - 1) {
        *why = kBrokenHeader;
        return false;
    }
    sectors_ = quint32((body + sector_ - 1) / sector_);
    if (!(readFat(why) && readDirectory(why) && readMiniStream(why) && checkStreams(why)))
        return false;
    findRootStreams();
    return true;
}

bool CompoundFile::readFat(QString* why)
{
    const quint32 count = U32(*file_, 44);
    if (count == 0 || count > sectors_) {
        *why = kBrokenTable;
        return false;
    }
    std::vector<quint32> fatSectors;
    fatSectors.reserve(count);
    for (quint32 i = 0; i < 109 && i < count; ++i)
        fatSectors.push_back(U32(*file_, 76 + 4 * i));
    // Further table sectors are listed in a chain of their own, each sector's last word its next.
    const qsizetype perSector = sector_ / 4 - 1;
    quint32 difat = U32(*file_, 68);
    std::vector<bool> seen(sectors_, false);
    while (fatSectors.size() < count) {
        if (difat >= sectors_ || seen[difat]) {
            *why = kBrokenTable;
            return false;
        }
        seen[difat] = true;
        const qsizetype at = (qsizetype(difat) + 1) * sector_;
        for (qsizetype i = 0; i < perSector && fatSectors.size() < count; ++i)
            fatSectors.push_back(U32(*file_, at + 4 * i));
        difat = U32(*file_, at + 4 * perSector);
    }
    std::fill(seen.begin(), seen.end(), false);
    fat_.reserve(size_t(count) * size_t(sector_ / 4));
    for (const quint32 s : fatSectors) {
        if (s >= sectors_ || seen[s]) {
            *why = kBrokenTable;
            return false;
        }
        seen[s] = true;
        const qsizetype at = (qsizetype(s) + 1) * sector_;
        for (qsizetype i = 0; i < sector_; i += 4)
            fat_.push_back(U32(*file_, at + i));
    }
    return true;
}

bool CompoundFile::follow(
    quint32 start, const std::vector<quint32>& table, size_t count, std::vector<quint32>& chain) const
{
    chain.clear();
    std::vector<bool> seen(count, false);
    for (quint32 s = start; s != kEndOfChain;) {
        if (s >= count || s >= table.size() || seen[s])
            return false;
        seen[s] = true;
        chain.push_back(s);
        s = table[s];
    }
    return true;
}

bool CompoundFile::readChain(quint32 start, QByteArray& out, QString* why) const
{
    out.clear();
    std::vector<quint32> chain;
    if (!follow(start, fat_, sectors_, chain)) {
        *why = kBrokenChains;
        return false;
    }
    out.reserve(qsizetype(chain.size()) * sector_);
    for (const quint32 s : chain) {
        const qsizetype at = (qsizetype(s) + 1) * sector_;
        const qsizetype available = std::min(sector_, file_->size() - at);
        out.append(file_->constData() + at, available);
        if (available < sector_)
            out.append(sector_ - available, '\0');
    }
    return true;
}

bool CompoundFile::readDirectory(QString* why)
{
    QByteArray directory;
    if (!readChain(U32(*file_, 48), directory, why))
        return false;
    const bool version3 = sector_ == 512;
    const qsizetype count = directory.size() / kEntryBytes;
    // A workbook's directory has a few dozen entries; every entry's chain is followed below.
    if (count > kMaxEntries) {
        *why = kBrokenDirectory;
        return false;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = i * kEntryBytes;
        Entry entry;
        entry.type = quint8(directory.at(at + 66));
        const quint16 nameBytes = U16(directory, at + 64);
        const bool linksFit = [&] {
            for (const qsizetype link : {68, 72, 76}) {
                const quint32 id = U32(directory, at + link);
                if (id != kNoStream && id >= quint64(count))
                    return false;
            }
            return true;
        }();
        if (entry.type == 0) {
            entries_.push_back(entry);
            continue;
        }
        if ((entry.type != 1 && entry.type != 2 && entry.type != 5) || (entry.type == 5) != (i == 0) || nameBytes > 64
            || nameBytes % 2 != 0 || !linksFit) {
            *why = kBrokenDirectory;
            return false;
        }
        for (int c = 0; c + 2 < nameBytes; c += 2)
            entry.name += QChar(U16(directory, at + c));
        entry.left = U32(directory, at + 68);
        entry.right = U32(directory, at + 72);
        entry.child = U32(directory, at + 76);
        entry.start = U32(directory, at + 116);
        // Version 3 keeps a stream's size in 32 bits; writers leave junk in the upper half.
        entry.size = version3 ? U32(directory, at + 120)
                              : (quint64(U32(directory, at + 124)) << 32) | U32(directory, at + 120);
        if (entry.type != 1 && entry.size > quint64(file_->size())) {
            *why = kBrokenDirectory;
            return false;
        }
        entries_.push_back(entry);
    }
    if (entries_.empty() || entries_.front().type != 5) {
        *why = kBrokenDirectory;
        return false;
    }
    return true;
}

bool CompoundFile::readMiniStream(QString* why)
{
    const Entry& root = entries_.front();
    const bool anySmall = std::any_of(entries_.begin(), entries_.end(),
        [](const Entry& e) { return e.type == 2 && e.size > 0 && e.size < kMiniCutoff; });
    hasMini_ = anySmall;
    if (!anySmall)
        return true;
    QByteArray table;
    if (!readChain(U32(*file_, 60), table, why) || !readChain(root.start, miniStream_, why))
        return false;
    if (root.size > quint64(miniStream_.size())) {
        *why = kBrokenMini;
        return false;
    }
    miniStream_.truncate(qsizetype(root.size));
    miniFat_.reserve(size_t(table.size() / 4));
    for (qsizetype i = 0; i + 4 <= table.size(); i += 4)
        miniFat_.push_back(U32(table, i));
    return true;
}

CompoundFile::Claim CompoundFile::claim(quint32 start, const std::vector<quint32>& table, std::vector<quint32>& owners,
    quint32 owner, quint64* length) const
{
    quint64 n = 0;
    for (quint32 s = start; s != kEndOfChain; s = table[s]) {
        if (s >= owners.size() || s >= table.size())
            return Claim::Broken;
        if (owners[s] != kNobody)
            return owners[s] == owner ? Claim::Broken : Claim::Shared; // a loop, or another's sector
        owners[s] = owner;
        ++n;
    }
    *length = n;
    return Claim::Alone;
}

bool CompoundFile::checkStreams(QString* why)
{
    // Every stream's chain, not only the workbook's: other readers of the file follow them too.
    // One map of the sectors taken serves every chain, so a file of tens of thousands of entries
    // costs one walk over its sectors, and a sector in two chains (two streams, or a stream and the
    // directory) is damage: the file says two things of one sector.
    std::vector<quint32> big(sectors_, kNobody);
    std::vector<quint32> mini(size_t(miniStream_.size() / kMiniSector), kNobody);
    const auto stands = [&](Claim claim, bool small) {
        if (claim == Claim::Alone)
            return true;
        *why = claim == Claim::Shared ? kSharedSector : small ? kBrokenMini : kBrokenChains;
        return false;
    };
    quint64 length = 0;
    if (!stands(claim(U32(*file_, 48), fat_, big, kDirectory, &length), false))
        return false;
    if (hasMini_
        && !(stands(claim(U32(*file_, 60), fat_, big, kMiniTable, &length), false)
            && stands(claim(entries_.front().start, fat_, big, kMiniStream, &length), false)))
        return false;
    for (size_t i = 1; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.type != 2 || entry.size == 0)
            continue;
        const bool small = entry.size < kMiniCutoff;
        const quint32 owner = kFirstEntry + quint32(i);
        if (!stands(small ? claim(entry.start, miniFat_, mini, owner, &length)
                          : claim(entry.start, fat_, big, owner, &length),
                small))
            return false;
        if (length * quint64(small ? kMiniSector : sector_) < entry.size) {
            *why = small ? kBrokenMini : kBrokenChains;
            return false;
        }
    }
    return true;
}

void CompoundFile::findRootStreams()
{
    // A storage's entries hang from its child as a tree of left and right siblings; the links
    // were checked to name entries, and each entry is visited once, whatever loops they make.
    rootStreams_.clear();
    std::vector<bool> visited(entries_.size(), false);
    std::vector<quint32> pending {entries_.front().child};
    while (!pending.empty()) {
        const quint32 i = pending.back();
        pending.pop_back();
        if (i >= entries_.size() || visited[i])
            continue;
        visited[i] = true;
        const Entry& entry = entries_[i];
        if (entry.type == 2)
            rootStreams_.push_back(i);
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    std::sort(rootStreams_.begin(), rootStreams_.end());
}

bool CompoundFile::streamOf(const Entry& entry, QByteArray& out, QString* why) const
{
    out.clear();
    if (entry.size == 0)
        return true;
    if (entry.size >= kMiniCutoff) {
        if (!readChain(entry.start, out, why))
            return false;
    } else {
        std::vector<quint32> chain;
        if (!follow(entry.start, miniFat_, size_t(miniStream_.size() / kMiniSector), chain)) {
            *why = kBrokenMini;
            return false;
        }
        out.reserve(qsizetype(chain.size()) * kMiniSector);
        for (const quint32 s : chain)
            out.append(miniStream_.constData() + qsizetype(s) * kMiniSector, kMiniSector);
    }
    if (out.size() < qsizetype(entry.size)) {
        *why = Damaged(QStringLiteral("its workbook stream is cut short"));
        return false;
    }
    out.truncate(qsizetype(entry.size));
    return true;
}

bool CompoundFile::Stream(const QStringList& names, QByteArray& out, QString* why) const
{
    // A file of both formats keeps its newer copy in "Workbook" and its Excel 5 copy in "Book":
    // the names are tried in their order, not in the directory's.
    for (const QString& name : names)
        for (const size_t i : rootStreams_)
            if (entries_[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return streamOf(entries_[i], out, why);
    // A newer-format workbook saved with a password is wrapped, enciphered, in a compound file.
    const bool encrypted = std::any_of(rootStreams_.begin(), rootStreams_.end(), [this](size_t i) {
        return entries_[i].name.compare(QLatin1String("EncryptedPackage"), Qt::CaseInsensitive) == 0;
    });
    *why = encrypted ? QStringLiteral("it is protected with a password; save it in Excel without the password "
                                      "and choose it again")
                     : QStringLiteral("it holds no workbook");
    return false;
}

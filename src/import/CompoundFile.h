#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// An OLE2 compound file (the container of an older-format workbook) held in memory. Open checks
// its whole structure before anything is read from it: the header against the format's fixed
// values, every allocation table and sector chain against the file's real size (no chain leaves
// the file, loops or is shorter than its stream), and every directory entry. A stream is then
// read only through checked chains, so no field of a hostile file can make a read leave the file
// or an allocation exceed it.
class CompoundFile
{
public:
    // False with the reason (a phrase such as "it is damaged (its sector chains are broken)") when
    // the structure cannot be followed.
    bool Open(const QByteArray& file, QString* why);

    // The stream of the file's own (the root storage's) named by the first of names it holds (letter
    // case aside): of a file with both "Workbook" and "Book", the one named first. Streams inside
    // storages (embedded objects) are not the file's. False with the reason when there is none (a
    // password-protected newer-format workbook, which is wrapped in a compound file, says so).
    bool Stream(const QStringList& names, QByteArray& out, QString* why) const;

    // The reason a damaged workbook is refused for: "it is damaged (" + what + ")".
    static QString Damaged(const QString& what);

private:
    struct Entry
    {
        QString name;
        quint8 type = 0; // 0 unused, 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
        quint32 left = 0xFFFFFFFF; // the entries of a storage: a tree from its child by siblings
        quint32 right = 0xFFFFFFFF;
        quint32 child = 0xFFFFFFFF;
    };
    // Whether a chain walked over the map of sectors taken stands alone.
    enum class Claim
    {
        Alone,
        Broken,
        Shared
    };

    bool readFat(QString* why);
    // The sectors of the chain at start in table, checked: each within count, none twice.
    bool follow(quint32 start, const std::vector<quint32>& table, size_t count, std::vector<quint32>& chain) const;
    bool readChain(quint32 start, QByteArray& out, QString* why) const;
    bool readDirectory(QString* why);
    bool readMiniStream(QString* why);
    // Every chain walked once over one map of the sectors taken: no chain leaves its table, loops,
    // is shorter than its stream, or shares a sector with another.
    bool checkStreams(QString* why);
    Claim claim(quint32 start, const std::vector<quint32>& table, std::vector<quint32>& owners, quint32 owner,
        quint64* length) const;
    void findRootStreams();
    bool streamOf(const Entry& entry, QByteArray& out, QString* why) const;

    const QByteArray* file_ = nullptr;
    qsizetype sector_ = 512;
    quint32 sectors_ = 0; // whole sectors after the header
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray miniStream_;
    bool hasMini_ = false; // the small-stream table and stream were read
    std::vector<Entry> entries_;
    std::vector<size_t> rootStreams_; // the streams of the root storage, in directory order
};

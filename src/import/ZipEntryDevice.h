#pragma once

#include <QIODevice>
#include <QString>

struct zip;
struct zip_file;

// One entry of an open zip archive as a sequential device, inflated as it is read, so that an XML
// reader on it holds only a small window of the entry. Reading stops with an error once the entry
// has given more than maxBytes (an archive may claim any size for an entry: the limit counts what
// actually comes out).
class ZipEntryDevice final : public QIODevice
{
public:
    ZipEntryDevice(zip* archive, qint64 index, qint64 maxBytes);
    ~ZipEntryDevice() override;

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    // The reason reading stopped early ("" when it did not).
    const QString& failure() const { return failure_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip* archive_;
    zip_file* file_ = nullptr;
    qint64 index_;
    qint64 maxBytes_;
    qint64 delivered_ = 0;
    QString failure_;
};

#include "import/ZipEntryDevice.h"

#include <zip.h>

ZipEntryDevice::ZipEntryDevice(zip* archive, qint64 index, qint64 maxBytes)
    : archive_(archive)
    , index_(index)
    , maxBytes_(maxBytes)
{ }

ZipEntryDevice::~ZipEntryDevice()
{
    close();
}

bool ZipEntryDevice::open(OpenMode mode)
{
    if (mode != QIODevice::ReadOnly)
        return false;
    file_ = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index_), 0);
    if (!file_) {
        failure_ = QString::fromUtf8(zip_strerror(archive_));
        return false;
    }
    return QIODevice::open(mode);
}

void ZipEntryDevice::close()
{
    if (file_) {
        zip_fclose(file_);
        file_ = nullptr;
    }
    QIODevice::close();
}

qint64 ZipEntryDevice::readData(char* data, qint64 maxSize)
{
    if (!file_ || !failure_.isEmpty())
        return -1;
    const zip_int64_t n = zip_fread(file_, data, static_cast<zip_uint64_t>(maxSize));
    if (n < 0) {
        failure_ = QString::fromUtf8(zip_file_strerror(file_));
        return -1;
    }
    delivered_ += n;
    if (delivered_ > maxBytes_) {
        failure_ = QStringLiteral("a part expands to more than %1 bytes").arg(maxBytes_);
        return -1;
    }
    return n;
}
